/*
 * Answers OLE DB schema rowset requests for MySQL and MariaDB by querying information_schema and
 * translating the result rows into schema rowsets. Rowset dispatches on the schema id and turns
 * restriction values into WHERE conditions through Where, where an absent catalog restriction
 * means the given database, or DATABASE() when none is named. Snapshot reads the tables, columns,
 * foreign keys, indexes, primary keys and table constraints of one database once into a
 * TqvSchemaCache. Indexes come from STATISTICS rows grouped by table and index name, leaving out
 * non-unique indexes that match a foreign key's columns. Foreign keys join KEY_COLUMN_USAGE with
 * REFERENTIAL_CONSTRAINTS in memory.
 */
#include "qvDB/engines/MySQL/qvMySQLCatalogReader.h"

#include "qvADO/qvSchemaRowset.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvCatalogRows.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"

#include <algorithm>
#include <map>
#include <optional>

using namespace qvado;

namespace {

using Restriction = std::optional<std::string>;

// A string literal for MySQL (backslashes and quotes escaped by the dialect).
std::string literal(const std::string &text) {
  // Equal and Catalog put each restriction value into the SQL only through this quoting.
  return TqvMySQLInfo::Instance().QuoteLiteral(text);
}

// WHERE conditions; a catalog that is not given is the database.
class Where {
public:
  // Conditions are kept in call order and joined with AND. database_ is the fallback that Catalog
  // uses when no value is given.
  explicit Where(std::string database) : database_(std::move(database)) {}
  // An absent restriction adds no condition, so that column matches every row.
  void Equal(const std::string &column, const Restriction &value) {
    if (value)
      parts_.push_back(column + " = " + literal(*value));
  }
  // Always adds a condition: the given value, else the named database, else DATABASE(). For
  // example, an absent value with database "shop" compares the column to the quoted literal of
  // shop.
  void Catalog(const std::string &column, const Restriction &value) {
    parts_.push_back(column + " = " +
                     (value               ? literal(*value)
                      : database_.empty() ? "DATABASE()"
                                          : literal(database_)));
  }
  void Raw(std::string condition) { parts_.push_back(std::move(condition)); }
  // With no conditions the text is empty and the query is unfiltered; two conditions a and b give
  // " WHERE a AND b".
  std::string Text() const {
    std::string out;
    for (const auto &p : parts_)
      out += (out.empty() ? " WHERE " : " AND ") + p;
    return out;
  }

private:
  std::string database_;
  std::vector<std::string> parts_;
};

using Rows = TqvCatalogRows;

// ---- Columns

struct TypeInfo {
  // name is matched case-insensitively against DATA_TYPE. type and unsignedType are the ADO types
  // for the plain and unsigned forms, and kind picks which length or precision fields are filled.
  // variable and isLong drive the fixed-length and long column flags.
  const char *name;
  int type;
  int unsignedType;
  enum Kind { Number, Exact, Character, Binary, DateTime, Other } kind;
  bool variable;
  bool isLong;
};

// A linear, case-insensitive search that returns null for a type not listed. The caller handles
// bit itself and gives unknown types a fallback.
const TypeInfo *typeInfo(const std::string &dataType) {
  static const TypeInfo types[] = {
      {"tinyint", adTinyInt, adUnsignedTinyInt, TypeInfo::Number, false, false},
      {"smallint", adSmallInt, adUnsignedSmallInt, TypeInfo::Number, false, false},
      {"mediumint", adInteger, adUnsignedInt, TypeInfo::Number, false, false},
      {"int", adInteger, adUnsignedInt, TypeInfo::Number, false, false},
      {"integer", adInteger, adUnsignedInt, TypeInfo::Number, false, false},
      {"bigint", adBigInt, adUnsignedBigInt, TypeInfo::Number, false, false},
      {"decimal", adNumeric, adNumeric, TypeInfo::Exact, false, false},
      {"numeric", adNumeric, adNumeric, TypeInfo::Exact, false, false},
      {"float", adSingle, adSingle, TypeInfo::Number, false, false},
      {"double", adDouble, adDouble, TypeInfo::Number, false, false},
      {"real", adDouble, adDouble, TypeInfo::Number, false, false},
      {"year", adSmallInt, adSmallInt, TypeInfo::Number, false, false},
      {"date", adDBDate, adDBDate, TypeInfo::DateTime, false, false},
      {"time", adDBTime, adDBTime, TypeInfo::DateTime, false, false},
      {"datetime", adDBTimeStamp, adDBTimeStamp, TypeInfo::DateTime, false, false},
      {"timestamp", adDBTimeStamp, adDBTimeStamp, TypeInfo::DateTime, false, false},
      {"char", adWChar, adWChar, TypeInfo::Character, false, false},
      {"varchar", adWChar, adWChar, TypeInfo::Character, true, false},
      {"tinytext", adWChar, adWChar, TypeInfo::Character, true, true},
      {"text", adWChar, adWChar, TypeInfo::Character, true, true},
      {"mediumtext", adWChar, adWChar, TypeInfo::Character, true, true},
      {"longtext", adWChar, adWChar, TypeInfo::Character, true, true},
      {"json", adWChar, adWChar, TypeInfo::Character, true, true},
      {"enum", adWChar, adWChar, TypeInfo::Character, false, false},
      {"set", adWChar, adWChar, TypeInfo::Character, false, false},
      {"binary", adBinary, adBinary, TypeInfo::Binary, false, false},
      {"varbinary", adBinary, adBinary, TypeInfo::Binary, true, false},
      {"tinyblob", adBinary, adBinary, TypeInfo::Binary, true, true},
      {"blob", adBinary, adBinary, TypeInfo::Binary, true, true},
      {"mediumblob", adBinary, adBinary, TypeInfo::Binary, true, true},
      {"longblob", adBinary, adBinary, TypeInfo::Binary, true, true},
      {"uuid", adGUID, adGUID, TypeInfo::Other, false, false},
  };
  for (const auto &t : types)
    if (SameText(dataType, t.name))
      return &t;
  return nullptr;
}

// MariaDB writes string defaults as literals with MySQL's backslash escapes; the definition
// keeps the standard form, where only the quote is doubled.
std::string standardLiteral(const std::string &text) {
  // Text not wrapped in single quotes, such as numbers, expressions or a one-character value, is
  // returned unchanged.
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
    return text;
  std::string out = "'";
  // Walks the characters between the quotes. A backslash counts as an escape only when a character
  // other than the closing quote follows it, so a backslash just before the closing quote is
  // copied as is.
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    char c = text[i];
    // For example, 'it\'s' becomes 'it''s', and 'a\nb' becomes a, line feed, b inside quotes. An
    // escaped character with no case of its own, such as a second backslash, yields that
    // character.
    if (c == '\\' && i + 2 < text.size()) {
      char e = text[++i];
      switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '0':
        out += '\0';
        break;
      case 'Z':
        out += '\x1A';
        break;
      case '\'':
        out += "''";
        break;
      default:
        out += e;
        break;
      }
    } else {
      // Every other character is copied unchanged, including both quotes of an already doubled
      // quote.
      out += c;
    }
  }
  return out + "'";
}

void appendColumns(TqvRecordset &rowset, const Rows &r) {
  TqvSchemaRow row(rowset);
  for (long long i = 0; i < r.count(); ++i) {
    const std::string dataType = r.text(i, 6);
    // The unsigned marker is only in COLUMN_TYPE (for example "int(10) unsigned"), not in
    // DATA_TYPE.
    const bool isUnsigned = FindText(r.text(i, 7), "unsigned") != std::string::npos;
    const bool nullable = SameText(r.text(i, 5), "YES");
    // bit is rebuilt on each pass. A bit column whose NUMERIC_PRECISION is null or 1 stays
    // boolean; any wider one becomes binary.
    TypeInfo bit{"bit", adBoolean, adBoolean, TypeInfo::Other, false, false};
    const TqvVariant &bits = r.at(i, 10);
    if (SameText(dataType, "bit") && !(bits.IsNull() || bits == TqvVariant(std::int64_t(1))))
      bit = {"bit", adBinary, adBinary, TypeInfo::Binary, false, false};
    // A type missing from the table is reported as a variable-length character column.
    static const TypeInfo other{"", adWChar, adWChar, TypeInfo::Character, true, false};
    const TypeInfo *t = SameText(dataType, "bit") ? &bit : typeInfo(dataType);
    if (!t)
      t = &other;
    int flags = 0;
    // Fixed-length comes from the table entry, long from the text and blob entries, and nullable
    // sets both nullability bits.
    if (!t->variable)
      flags |= DBCOLUMNFLAGS_ISFIXEDLENGTH;
    if (t->isLong)
      flags |= DBCOLUMNFLAGS_ISLONG;
    if (nullable)
      flags |= DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL;
    TqvVariant def = r.textOrNull(i, 4);
    // A default spelled as the text NULL counts as no default, so COLUMN_HASDEFAULT is false for
    // it. Any other default is rewritten by standardLiteral.
    if (def.ToString() == "NULL")
      def = TqvVariant();
    else if (!def.IsNull())
      def = standardLiteral(def.ToString());
    row.Set("TABLE_CATALOG", r.text(i, 0))
        .Set("TABLE_NAME", r.text(i, 1))
        .Set("COLUMN_NAME", r.text(i, 2))
        .Set("ORDINAL_POSITION", r.at(i, 3))
        .Set("COLUMN_HASDEFAULT", !def.IsNull())
        .Set("COLUMN_DEFAULT", def)
        .Set("COLUMN_FLAGS", flags)
        .Set("IS_NULLABLE", nullable)
        .Set("DATA_TYPE", isUnsigned ? t->unsignedType : t->type)
        .Set("TYPE_NAME", r.text(i, 7))
        .Set("IS_AUTOINCREMENT", FindText(r.text(i, 16), "auto_increment") != std::string::npos)
        .Set("CHARACTER_SET_NAME", r.textOrNull(i, 13))
        .Set("COLLATION_NAME", r.textOrNull(i, 14));
    // An empty comment leaves DESCRIPTION unset.
    std::string comment = r.text(i, 15);
    if (!comment.empty())
      row.Set("DESCRIPTION", comment);
    switch (t->kind) {
    case TypeInfo::Character:
      row.Set("CHARACTER_MAXIMUM_LENGTH", r.at(i, 8)).Set("CHARACTER_OCTET_LENGTH", r.at(i, 9));
      break;
    case TypeInfo::Binary:
      if (SameText(dataType, "bit")) { // BIT(n) holds (n + 7) / 8 bytes
        // Only a bit wider than one bit reaches this branch, so bits is set here. For example,
        // bit(12) gives 19 / 8 = 2 bytes.
        std::int64_t bytes = (std::get<std::int64_t>(bits.value()) + 7) / 8;
        row.Set("CHARACTER_MAXIMUM_LENGTH", bytes).Set("CHARACTER_OCTET_LENGTH", bytes);
      } else {
        row.Set("CHARACTER_MAXIMUM_LENGTH", r.at(i, 8)).Set("CHARACTER_OCTET_LENGTH", r.at(i, 9));
      }
      break;
    case TypeInfo::Exact:
      // Exact types get precision and scale; plain numbers below get precision only.
      row.Set("NUMERIC_PRECISION", r.at(i, 10)).Set("NUMERIC_SCALE", r.at(i, 11));
      break;
    case TypeInfo::Number:
      row.Set("NUMERIC_PRECISION", r.at(i, 10));
      break;
    case TypeInfo::DateTime:
      // Date and time types carry DATETIME_PRECISION only.
      row.Set("DATETIME_PRECISION", r.at(i, 12));
      break;
    case TypeInfo::Other:
      break;
    }
    row.Append();
  }
}

// Ordering by table and then ordinal position keeps each table's columns together and in declared
// order.
std::unique_ptr<TqvRecordset> columns(TqvConnection &c, Where where) {
  auto rowset = NewSchemaRowset(adSchemaColumns);
  appendColumns(
      *rowset,
      QueryCatalog(
          c, "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE,"
             " DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH,"
             " NUMERIC_PRECISION, NUMERIC_SCALE, DATETIME_PRECISION, CHARACTER_SET_NAME, COLLATION_NAME,"
             " COLUMN_COMMENT, EXTRA FROM information_schema.COLUMNS" +
                 where.Text() + " ORDER BY TABLE_NAME, ORDINAL_POSITION"));
  return rowset;
}

// ---- Foreign keys

std::unique_ptr<TqvRecordset> foreignKeys(TqvConnection &c, const Restriction &pkCatalog,
                                          const Restriction &pkTable, const Restriction &fkCatalog,
                                          const Restriction &fkTable, const std::string &database) {
  // Two queries joined here: the server joins these two views by scanning every table's keys.
  Where columns(database);
  // KEY_COLUMN_USAGE rows with no referenced table are not foreign-key columns and are left out.
  // Both the referencing and the referenced schema fall back to the database when their
  // restriction is absent.
  columns.Raw("REFERENCED_TABLE_NAME IS NOT NULL");
  columns.Catalog("TABLE_SCHEMA", fkCatalog);
  columns.Equal("TABLE_NAME", fkTable);
  columns.Catalog("REFERENCED_TABLE_SCHEMA", pkCatalog);
  columns.Equal("REFERENCED_TABLE_NAME", pkTable);
  Rows k = QueryCatalog(
      c, "SELECT REFERENCED_TABLE_SCHEMA, REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME, TABLE_SCHEMA,"
         " TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, CONSTRAINT_NAME"
         " FROM information_schema.KEY_COLUMN_USAGE" +
             columns.Text() + " ORDER BY TABLE_NAME, CONSTRAINT_NAME, ORDINAL_POSITION");
  // This query filters on the referencing schema and the two table names but not on the referenced
  // schema. The key-column rows above decide which constraints are looked up.
  Where keys(database);
  keys.Catalog("CONSTRAINT_SCHEMA", fkCatalog);
  keys.Equal("TABLE_NAME", fkTable);
  keys.Equal("REFERENCED_TABLE_NAME", pkTable);
  Rows r = QueryCatalog(c, "SELECT CONSTRAINT_SCHEMA, TABLE_NAME, CONSTRAINT_NAME, UPDATE_RULE, DELETE_RULE,"
                           " UNIQUE_CONSTRAINT_NAME FROM information_schema.REFERENTIAL_CONSTRAINTS" +
                               keys.Text());
  struct Rules {
    std::string update, remove;
    TqvVariant keyName;
  };
  // Keyed by schema, table and constraint name joined with line feeds, the same form keyOf builds
  // below for each key-column row.
  std::map<std::string, Rules> rules;
  const auto keyOf = [](const std::string &schema, const std::string &table, const std::string &name) {
    return schema + '\n' + table + '\n' + name;
  };
  // RESTRICT, the rule of a key declared without one, is NO ACTION to InnoDB.
  const auto rule = [](const std::string &text) {
    return SameText(text, "RESTRICT") ? std::string("NO ACTION") : text;
  };
  for (long long i = 0; i < r.count(); ++i)
    rules[keyOf(r.text(i, 0), r.text(i, 1), r.text(i, 2))] = {rule(r.text(i, 3)), rule(r.text(i, 4)),
                                                              r.textOrNull(i, 5)};

  auto rowset = NewSchemaRowset(adSchemaForeignKeys);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < k.count(); ++i) {
    auto found = rules.find(keyOf(k.text(i, 3), k.text(i, 4), k.text(i, 7)));
    // A key column whose constraint has no row in the second query is left out of the rowset.
    if (found == rules.end())
      continue;
    // One rowset row per key column, in the first query's order. Each column of a key repeats the
    // key's update and delete rules and its referenced unique constraint name.
    row.Set("PK_TABLE_CATALOG", k.text(i, 0))
        .Set("PK_TABLE_NAME", k.text(i, 1))
        .Set("PK_COLUMN_NAME", k.text(i, 2))
        .Set("FK_TABLE_CATALOG", k.text(i, 3))
        .Set("FK_TABLE_NAME", k.text(i, 4))
        .Set("FK_COLUMN_NAME", k.text(i, 5))
        .Set("ORDINAL", k.at(i, 6))
        .Set("UPDATE_RULE", found->second.update)
        .Set("DELETE_RULE", found->second.remove)
        .Set("PK_NAME", found->second.keyName)
        .Set("FK_NAME", k.text(i, 7))
        .Set("DEFERRABILITY", DBPROPVAL_DF_NOT_DEFERRABLE)
        .Append();
  }
  return rowset;
}

// ---- Indexes and primary keys

Rows statistics(TqvConnection &c, const Restriction &catalog, const Restriction &table,
                const Restriction &index, const std::string &database) {
  Where where(database);
  where.Catalog("TABLE_SCHEMA", catalog);
  where.Equal("TABLE_NAME", table);
  where.Equal("INDEX_NAME", index);
  // Puts each index's columns in one consecutive run, ordered by position. PRIMARY comes first in
  // each table because the false comparison sorts first, then unique before non-unique, then by
  // name. indexes() and primaryKeys() depend on this grouping.
  return QueryCatalog(
      c, "SELECT TABLE_SCHEMA, TABLE_NAME, NON_UNIQUE, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, COLLATION,"
         " CARDINALITY, INDEX_TYPE FROM information_schema.STATISTICS" +
             where.Text() +
             " ORDER BY TABLE_NAME, INDEX_NAME <> 'PRIMARY', NON_UNIQUE, INDEX_NAME,"
             " SEQ_IN_INDEX");
}

// The indexes MariaDB made for foreign keys: named like a key of the table, on exactly its
// columns, not unique. Keys are "table\ncolumn list" texts of the foreign keys.
std::vector<std::string> foreignKeyIndexes(const TqvRecordset &fks) {
  std::vector<std::string> keys;
  const int table = fks.FindField("FK_TABLE_NAME"), name = fks.FindField("FK_NAME"),
            column = fks.FindField("FK_COLUMN_NAME");
  std::string current, columns;
  // Runs one step past the last row, and the empty key of that step flushes the last group. The
  // rows of one key must be consecutive, as foreignKeys() orders them. For example, key fk_o of
  // Orders on CustId then Site gives "orders\nfk_o\ncustid,site,".
  for (long long i = 0; i <= fks.RecordCount(); ++i) {
    std::string key =
        i < fks.RecordCount()
            ? LowerCase(fks.ValueAt(i, table).ToString() + "\n" + fks.ValueAt(i, name).ToString())
            : std::string();
    if (key != current) {
      if (!current.empty())
        keys.push_back(current + "\n" + columns);
      current = key;
      columns.clear();
    }
    if (i < fks.RecordCount())
      columns += LowerCase(fks.ValueAt(i, column).ToString()) + ",";
  }
  // Sorted so that indexes() can binary_search it.
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::unique_ptr<TqvRecordset> indexes(const Rows &r, const TqvRecordset &fks, const Restriction &type) {
  // r must be rows from statistics(), so that each index forms one consecutive run.
  const auto implicit = foreignKeyIndexes(fks);
  auto rowset = NewSchemaRowset(adSchemaIndexes);
  TqvSchemaRow row(*rowset);
  // Each pass consumes one run, and a run always holds at least its first row, so the loop always
  // advances.
  for (long long first = 0; first < r.count();) {
    // One index: consecutive rows of the same table and index name.
    long long end = first;
    std::string columns;
    // Builds the same lowercase, comma-terminated column list as foreignKeyIndexes, so the keys
    // compare equal when table, name and column order all match.
    while (end < r.count() && r.text(end, 1) == r.text(first, 1) && r.text(end, 3) == r.text(first, 3))
      columns += LowerCase(r.text(end++, 5)) + ",";
    // NON_UNIQUE of 0 means the index is unique.
    const bool unique = r.at(first, 2) == TqvVariant(std::int64_t(0));
    const std::string key = LowerCase(r.text(first, 1) + "\n" + r.text(first, 3)) + "\n" + columns;
    // Only such a match is dropped. A unique index, or one with other columns or another order,
    // stays even when it carries a key's name.
    if (!unique && std::binary_search(implicit.begin(), implicit.end(), key)) {
      first = end;
      continue;
    }
    const bool primary = r.text(first, 3) == "PRIMARY";
    const std::string indexType = r.text(first, 8);
    // Index types other than BTREE, HASH and FULLTEXT, such as SPATIAL, are reported as other.
    const int typeCode = SameText(indexType, "BTREE")      ? DBPROPVAL_IT_BTREE
                         : SameText(indexType, "HASH")     ? DBPROPVAL_IT_HASH
                         : SameText(indexType, "FULLTEXT") ? DBPROPVAL_IT_CONTENT
                                                           : DBPROPVAL_IT_OTHER;
    // The type restriction is compared with the decimal text of the code, so it must be given as
    // that number. A mismatch skips the whole run.
    if (type && *type != std::to_string(typeCode)) {
      first = end;
      continue;
    }
    // Each column of the index becomes its own row that repeats the index-wide flags.
    for (long long i = first; i < end; ++i) {
      const std::string collation = r.text(i, 6);
      row.Set("TABLE_CATALOG", r.text(i, 0))
          .Set("TABLE_NAME", r.text(i, 1))
          .Set("INDEX_NAME", r.text(i, 3))
          .Set("PRIMARY_KEY", primary)
          .Set("UNIQUE", unique)
          // InnoDB stores the rows in primary-key order.
          .Set("CLUSTERED", primary)
          .Set("TYPE", typeCode)
          .Set("ORDINAL_POSITION", r.at(i, 4))
          .Set("COLUMN_NAME", r.text(i, 5))
          .Set("COLLATION", collation == "A"   ? TqvVariant(DB_COLLATION_ASC)
                            : collation == "D" ? TqvVariant(DB_COLLATION_DESC)
                                               : TqvVariant())
          .Set("CARDINALITY", r.at(i, 7))
          .Set("INTEGRATED", primary)
          .Append();
    }
    first = end;
  }
  return rowset;
}

// Keeps only the rows of the index named PRIMARY; every row's PK_NAME is PRIMARY.
std::unique_ptr<TqvRecordset> primaryKeys(const Rows &r) {
  auto rowset = NewSchemaRowset(adSchemaPrimaryKeys);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i)
    if (r.text(i, 3) == "PRIMARY")
      row.Set("TABLE_CATALOG", r.text(i, 0))
          .Set("TABLE_NAME", r.text(i, 1))
          .Set("COLUMN_NAME", r.text(i, 5))
          .Set("ORDINAL", r.at(i, 4))
          .Set("PK_NAME", "PRIMARY")
          .Append();
  return rowset;
}

// ---- Tables, catalogs, constraints

std::unique_ptr<TqvRecordset> tables(TqvConnection &c, Where where, const Restriction &type) {
  // The catalogue's table type is renamed before the type restriction applies. BASE TABLE becomes
  // TABLE and SYSTEM VIEW becomes SYSTEM TABLE, so a restriction must use the new words; other
  // types pass through unchanged.
  Rows r = QueryCatalog(
      c, "SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, TABLE_COMMENT FROM information_schema.TABLES" +
             where.Text() + " ORDER BY TABLE_NAME");
  auto rowset = NewSchemaRowset(adSchemaTables);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i) {
    std::string tableType = r.text(i, 2);
    if (tableType == "BASE TABLE")
      tableType = "TABLE";
    else if (tableType == "SYSTEM VIEW")
      tableType = "SYSTEM TABLE";
    if (type && !SameText(tableType, *type))
      continue;
    row.Set("TABLE_CATALOG", r.text(i, 0)).Set("TABLE_NAME", r.text(i, 1)).Set("TABLE_TYPE", tableType);
    if (!r.text(i, 3).empty())
      row.Set("DESCRIPTION", r.text(i, 3));
    row.Append();
  }
  return rowset;
}

std::unique_ptr<TqvRecordset> catalogs(TqvConnection &c, const Restriction &name) {
  // With an empty database and only an Equal condition there is no schema fallback, so an
  // unrestricted call lists every schema on the server.
  Where where("");
  where.Equal("SCHEMA_NAME", name);
  Rows r = QueryCatalog(c, "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA" + where.Text() +
                               " ORDER BY SCHEMA_NAME");
  auto rowset = NewSchemaRowset(adSchemaCatalogs);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i)
    row.Set("CATALOG_NAME", r.text(i, 0)).Append();
  return rowset;
}

std::unique_ptr<TqvRecordset> tableConstraints(TqvConnection &c, Where where, const Restriction &type) {
  where.Equal("CONSTRAINT_TYPE", type);
  Rows r =
      QueryCatalog(c, "SELECT CONSTRAINT_SCHEMA, CONSTRAINT_NAME, TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_TYPE"
                      " FROM information_schema.TABLE_CONSTRAINTS" +
                          where.Text() + " ORDER BY TABLE_NAME, CONSTRAINT_NAME");
  auto rowset = NewSchemaRowset(adSchemaTableConstraints);
  TqvSchemaRow row(*rowset);
  // Every constraint is reported as neither deferrable nor initially deferred.
  for (long long i = 0; i < r.count(); ++i)
    row.Set("CONSTRAINT_CATALOG", r.text(i, 0))
        .Set("CONSTRAINT_NAME", r.text(i, 1))
        .Set("TABLE_CATALOG", r.text(i, 2))
        .Set("TABLE_NAME", r.text(i, 3))
        .Set("CONSTRAINT_TYPE", r.text(i, 4))
        .Set("IS_DEFERRABLE", false)
        .Set("INITIALLY_DEFERRED", false)
        .Append();
  return rowset;
}

} // namespace

// RestrictionText reads restriction i. The positions follow each schema's restriction order, and
// position 1 is never read.
std::unique_ptr<TqvRecordset> TqvMySQLCatalogReader::Rowset(TqvConnection &c, int schema,
                                                            const std::vector<TqvVariant> &r,
                                                            const std::string &database) {
  auto at = [&](size_t i) { return RestrictionText(r, i); };
  switch (schema) {
  case adSchemaCatalogs:
    return catalogs(c, at(0));
  case adSchemaTables: {
    Where where(database);
    where.Catalog("TABLE_SCHEMA", at(0));
    where.Equal("TABLE_NAME", at(2));
    return tables(c, where, at(3));
  }
  case adSchemaColumns: {
    Where where(database);
    where.Catalog("TABLE_SCHEMA", at(0));
    where.Equal("TABLE_NAME", at(2));
    where.Equal("COLUMN_NAME", at(3));
    return columns(c, where);
  }
  case adSchemaPrimaryKeys:
    // Primary keys reuse the statistics query restricted to the index named PRIMARY.
    return primaryKeys(statistics(c, at(0), at(2), std::string("PRIMARY"), database));
  case adSchemaIndexes: {
    // Indexes also need the table's foreign keys toward any referenced table, so that the indexes
    // made for those keys can be recognised.
    Rows stats = statistics(c, at(0), at(4), at(2), database);
    auto fks = foreignKeys(c, std::nullopt, std::nullopt, at(0), at(4), database);
    return indexes(stats, *fks, at(3));
  }
  case adSchemaForeignKeys:
    return foreignKeys(c, at(0), at(2), at(3), at(5), database);
  case adSchemaTableConstraints: {
    Where where(database);
    where.Equal("CONSTRAINT_SCHEMA", at(0));
    where.Equal("CONSTRAINT_NAME", at(2));
    where.Catalog("TABLE_SCHEMA", at(3));
    where.Equal("TABLE_NAME", at(5));
    return tableConstraints(c, where, at(6));
  }
  default:
    return NewSchemaRowset(schema); // fails for rowsets that are not provided
  }
}

std::unique_ptr<TqvSchemaCache> TqvMySQLCatalogReader::Snapshot(TqvConnection &c,
                                                                const std::string &database) {
  // One query reads the current database and lower_case_table_names. Only a setting of 0 makes the
  // cache compare names case-sensitively.
  Rows facts = QueryCatalog(c, "SELECT DATABASE(), @@lower_case_table_names");
  // An empty database argument means the connection's current database.
  const std::string name = database.empty() ? facts.text(0, 0) : database;
  const bool caseSensitive = facts.text(0, 1) == "0";
  auto cache = std::make_unique<TqvSchemaCache>(name, caseSensitive);
  Where inDatabase(name);
  // An absent value falls back to name, or to DATABASE() if name is empty.
  inDatabase.Catalog("TABLE_SCHEMA", std::nullopt);

  cache->Put(adSchemaTables, tables(c, inDatabase, std::nullopt));
  cache->Put(adSchemaColumns, columns(c, inDatabase));
  // The foreign keys are read once and used twice: first to filter the indexes, then moved into
  // the cache. The move must stay after indexes().
  auto fks = foreignKeys(c, name, std::nullopt, name, std::nullopt, name);
  // One statistics query serves both the indexes and the primary keys.
  Rows stats = statistics(c, name, std::nullopt, std::nullopt, name);
  cache->Put(adSchemaIndexes, indexes(stats, *fks, std::nullopt));
  cache->Put(adSchemaPrimaryKeys, primaryKeys(stats));
  cache->Put(adSchemaForeignKeys, std::move(fks));
  cache->Put(adSchemaTableConstraints, tableConstraints(c, inDatabase, std::nullopt));
  return cache;
}
