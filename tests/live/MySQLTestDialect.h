/*
 * Answers the catalogue questions that structure reading asks of MySQL. It builds
 * INFORMATION_SCHEMA queries for table existence and constraints, and states fixed facts about
 * names, keys and lengths. It also maps a live column's numeric data type to a MySQL type name.
 * Every method is const and keeps no state, so calls may come in any order.
 */
#pragma once
// The MySQL dialect's catalogue facts for the live tests of structure reading: catalogue queries,
// key facts and the type mapping of live columns with MySQL's type names. The statement
// catalogue of the dialects provides the same operations to the table builder.
#include "qvCore/qvDBInfo.h"
#include "qvCore/qvSysUtils.h"
#include "qvDB/qvCatalogDialect.h"

namespace livetest {

class MySQLTestDialect : public TqvCatalogDialect {
public:
  std::string EngineName() const override { return "MySQL"; }
  // Both names pass through escape before they are spliced into the quoted literals; owner is
  // matched against table_schema.
  std::string TableExistsSQL(std::string_view table, std::string_view owner) const override {
    return "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_name = '" + escape(table) +
           "' and table_schema = '" + escape(owner) + "'";
  }
  std::string ConstraintsSQL(std::string_view table, std::string_view name,
                             std::string_view owner) const override {
    std::string sql = "SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_SCHEMA='" +
                      escape(owner) + "' AND TABLE_NAME='" + escape(table) + "'";
    // An empty name keeps every constraint of the table, while a non-empty one narrows the query
    // to that single constraint.
    if (!name.empty())
      sql += " AND CONSTRAINT_NAME='" + escape(name) + "'";
    return sql;
  }
  // Names come back unchanged, so any matching relies on the case the caller passes in.
  std::string CaseName(std::string_view name) const override { return std::string(name); }
  bool IsUserTable(std::string_view) const override { return true; }
  bool HasPrimaryKeyName() const override { return false; }
  std::string DescKeyword() const override { return "DESC"; }
  std::string PrimaryKeyType() const override { return "PRIMARY KEY"; }
  bool IsLengthlessType(std::string_view name) const override {
    // Only CHAR and VARCHAR, in any case, carry a length; every other name, unknown ones included,
    // counts as lengthless.
    return !SameText(name, "CHAR") && !SameText(name, "VARCHAR");
  }
  // Integer division drops the remainder: 60 becomes 20, and 10 becomes 3.
  int AdjustLength(int length) const override { return length / 3; }
  bool ReadsColumnDescriptions() const override { return false; }

  std::string MapColumnType(const TqvResRecordInfo &c) const override {
    switch (c.DataType) {
    case 2:
    case 18:
      return "SMALLINT";
    case 3:
    case 19:
      return "INT";
    case 4:
      return "DOUBLE";
    case 5:
      return "FLOAT";
    case 6:
      return "DOUBLE";
    case 7:
    case 133:
      return "DATE";
    case 8:
    case 203:
      return "TEXT";
    case 11:
      return "TINYINT(1)";
    case 14:
      return "DECIMAL";
    case 16:
    case 17:
      return "TINYINT";
    case 20:
    case 21:
      return "BIGINT";
    case 64:
    case 134:
    case 135:
    case 137:
      return "DATETIME";
    case 128:
      // A long column or a length above 8000 gives MEDIUMBLOB; for example, Length 9000 gives
      // MEDIUMBLOB and Length 16 gives BINARY.
      return c.IsLong() || c.Length > 8000 ? "MEDIUMBLOB" : "BINARY";
    case 129:
    case 130:
    case 200:
    case 202: {
      static const char *const kinds[] = {"CHAR", "CHAR", "VARCHAR", "VARCHAR", "TEXT", "TEXT"};
      int kind = c.CharacterKind();
      // CharacterKind is read one-based into kinds, so 3 gives VARCHAR and 5 gives TEXT, while 0
      // or 7 give "unknown".
      return kind >= 1 && kind <= 6 ? kinds[kind - 1] : "unknown";
    }
    case 131:
    case 139:
      return "DECIMAL";
    case 201:
      return "TEXT";
    case 204:
      return "VARBINARY";
    case 205:
      return "MEDIUMBLOB";
    default:
      return "unknown";
    }
  }

private:
  // Doubles every backslash and single quote, so O'Brien becomes O''Brien and one backslash
  // becomes two.
  static std::string escape(std::string_view text) {
    std::string out;
    for (char ch : text) {
      if (ch == '\\' || ch == '\'')
        out += ch;
      out += ch;
    }
    return out;
  }
};

} // namespace livetest
