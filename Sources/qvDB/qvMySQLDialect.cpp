#include "qvDB/qvMySQLDialect.h"

#include "qvDB/qvSQLText.h"

#include <array>

using qvsql::Format;

namespace {

constexpr std::array<const char *, qvCommonTypeCount> mySQLNames = {
    "TINYINT", "SMALLINT", "INT",        "BIGINT",   "FLOAT",      "DOUBLE", "DOUBLE",    "DOUBLE",
    "DECIMAL", "DECIMAL",  "TINYINT(1)", "DATETIME", "DATETIME",   "DATE",   "CHAR",      "CHAR",
    "VARCHAR", "VARCHAR",  "TEXT",       "TEXT",     "MEDIUMBLOB", "BINARY", "VARBINARY", "unknown"};

} // namespace

TqvMySQLDataType::TqvMySQLDataType() : TqvSQLDataType(mySQLNames) {}

const TqvMySQLDataType &TqvMySQLDataType::Instance() {
  static const TqvMySQLDataType instance;
  return instance;
}

const TqvMySQLInfo &TqvMySQLInfo::Instance() {
  static const TqvMySQLInfo instance;
  return instance;
}

const TqvSQLDataType &TqvMySQLInfo::DataTypeClass() const {
  return TqvMySQLDataType::Instance();
}

std::string TqvMySQLInfo::EngineName() const {
  return "MySQL";
}

std::string TqvMySQLInfo::TableExistsSQL(std::string_view table, std::string_view owner) const {
  return Format(
      "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_name = '%s' and table_schema = '%s'",
      {EscapeLiteral(table), EscapeLiteral(owner)});
}

std::string TqvMySQLInfo::DatabaseExistsSQL(std::string_view name) const {
  return Format("SELECT schema_name FROM INFORMATION_SCHEMA.SCHEMATA WHERE schema_name = '%s'",
                {EscapeLiteral(name)});
}

// MySQL has no CLUSTERED keyword: MariaDB takes the word after PRIMARY KEY or
// UNIQUE as the index name, so a clustered unique key would be created under the
// name "CLUSTERED" instead of its own. The key is written without it.
std::string TqvMySQLInfo::AddPrimaryKeySQL(std::string_view table, std::string_view name,
                                           std::string_view columns, bool) const {
  return TqvCustomSQLInfo::AddPrimaryKeySQL(table, name, columns, false);
}

std::string TqvMySQLInfo::ConstraintKind(bool unique, bool) const {
  return unique ? "UNIQUE " : "";
}

std::string TqvMySQLInfo::CreateIndexSQL(std::string_view table, std::string_view name,
                                         std::string_view columns, bool unique, bool,
                                         std::string_view) const {
  return Format("CREATE %s INDEX %s ON %s (%s) ",
                {unique ? "UNIQUE" : "", QuoteName(name), QuoteName(table), columns});
}

std::string TqvMySQLInfo::DropPrimaryKeySQL(std::string_view table, std::string_view) const {
  return Format("ALTER TABLE %s DROP PRIMARY KEY", {QuoteName(table)});
}

// MySQL names the table after the index; "DROP INDEX table.index" is a syntax error.
std::string TqvMySQLInfo::DropIndexSQL(std::string_view table, std::string_view name) const {
  return Format("DROP INDEX %s ON %s", {QuoteName(name), QuoteName(table)});
}

std::string TqvMySQLInfo::AlterColumnSQL(std::string_view table, std::string_view columnClause) const {
  return Format("ALTER TABLE %s MODIFY %s", {QuoteName(table), columnClause});
}

std::string TqvMySQLInfo::ConstraintsSQL(std::string_view table, std::string_view constraintName,
                                         std::string_view owner) const {
  std::string result =
      Format("SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_SCHEMA='%s' AND TABLE_NAME='%s'",
             {EscapeLiteral(owner), EscapeLiteral(table)});
  if (!constraintName.empty())
    result += Format(" AND %s='%s'", {"CONSTRAINT_NAME", EscapeLiteral(constraintName)});
  return result;
}

int TqvMySQLInfo::AdjustLength(int length) const {
  return length / 3;
}

// A backslash escapes the next character in MySQL's string literals: doubled
// first, so that a name ending in one cannot swallow the closing quote.
std::string TqvMySQLInfo::EscapeLiteral(std::string_view text) const {
  return qvsql::DoubleChar(qvsql::DoubleChar(text, '\\'), '\'');
}

std::string TqvMySQLInfo::DelimitName(std::string_view name) const {
  return "`" + qvsql::DoubleChar(name, '`') + "`";
}

const TqvCustomSQLInfo &TqvMySQLParser::InfoClass() const {
  return TqvMySQLInfo::Instance();
}

bool TqvMySQLParser::ComparesClustered() const {
  return false;
}
