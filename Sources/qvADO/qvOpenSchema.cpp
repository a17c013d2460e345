// TqvConnection::OpenSchema: the OLE DB schema rowsets built from the ODBC catalog functions.
#include "qvADO/qvColumnReader.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvSchemaRowset.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <functional>
#include <optional>

using qvodbc::Handle;
using qvodbc::Widen;
using qvodbc::WText;
using namespace qvado;

namespace {

// One text argument of a catalog function: NULL when there is no restriction.
class Arg {
public:
  // A default Arg is NULL with length 0, which the catalog functions read as no restriction.
  Arg() = default;
  explicit Arg(const std::optional<std::string> &text) {
    if (text)
      wide_ = Widen(*text);
  }
  SQLWCHAR *ptr() { return wide_ ? wide_->data() : nullptr; }
  // SQL_NTS tells the driver that the text ends at the terminator Widen appends.
  SQLSMALLINT len() const { return wide_ ? SQLSMALLINT(SQL_NTS) : SQLSMALLINT(0); }

private:
  std::optional<WText> wide_;
};

// The catalog functions' results read by column position (names differ between ODBC versions).
struct Result {
  std::unique_ptr<TqvRecordset> rows;
  long long count() const { return rows->RecordCount(); }
  // Catalog columns are numbered from 1 as ODBC numbers them; at subtracts one for ValueAt's
  // 0-based index.
  const TqvVariant &at(long long row, int column) const { return rows->ValueAt(row, column - 1); }
  std::string text(long long row, int column) const { return at(row, column).ToString(); }
  // NULL gives 0, and so does a value whose text std::stoll cannot parse; int64 values are taken
  // directly and others through their text, e.g. the string "5" gives 5.
  std::int64_t number(long long row, int column) const {
    const TqvVariant &v = at(row, column);
    if (v.IsNull())
      return 0;
    if (auto i = std::get_if<std::int64_t>(&v.value()))
      return *i;
    try {
      return std::stoll(v.ToString());
    } catch (...) {
      return 0;
    }
  }
};

class SchemaReader {
public:
  explicit SchemaReader(TqvConnection::Impl &impl) : impl_(impl) {}

  // Each catalog call runs on a statement of its own; FetchResult reads its rows into a recordset
  // that the returned Result keeps after the statement handle is freed at the end of call.
  Result call(const std::function<SQLRETURN(SQLHSTMT)> &function, const char *what) {
    Handle stmt = impl_.NewStatement();
    stmt.check(function(stmt.get()), what);
    return {qvodbc::FetchResult(stmt, false, impl_.narrowUtf8)};
  }

  // Pattern arguments (SQLTables, SQLColumns) take names literally: "_" and "%" are escaped.
  std::optional<std::string> pattern(const std::optional<std::string> &name) {
    if (!name)
      return name;
    // The escape text is asked of the driver on first need and kept for this reader. An empty
    // answer is asked for again on the next call, and the names then pass unescaped.
    if (escape_.empty())
      escape_ = impl_.InfoText(SQL_SEARCH_PATTERN_ESCAPE);
    if (escape_.empty())
      return name;
    std::string out;
    for (char c : *name) {
      // find(c) == 0 holds when c is the escape text's first character, so the escape character is
      // escaped too; e.g. with escape "\" the name "my_tab" becomes "my\_tab".
      if (c == '_' || c == '%' || escape_.find(c) == 0)
        out += escape_;
      out += c;
    }
    return out;
  }

  Result tables(const std::optional<std::string> &catalog, const std::optional<std::string> &schema,
                const std::optional<std::string> &table, const std::optional<std::string> &type) {
    // The table type is a list argument, not a pattern, so it is passed unescaped.
    Arg c(pattern(catalog)), s(pattern(schema)), t(pattern(table)), y(type);
    return call(
        [&](SQLHSTMT h) {
          return SQLTablesW(h, c.ptr(), c.len(), s.ptr(), s.len(), t.ptr(), t.len(), y.ptr(), y.len());
        },
        "SQLTables");
  }

  // The tables a per-table catalog function is called for: the given one, or every table.
  std::vector<std::array<std::optional<std::string>, 3>> tablesFor(const std::optional<std::string> &catalog,
                                                                   const std::optional<std::string> &schema,
                                                                   const std::optional<std::string> &table) {
    std::vector<std::array<std::optional<std::string>, 3>> list;
    // With a table named, catalog and schema are passed through as given, even when absent.
    if (table) {
      list.push_back({catalog, schema, table});
      return list;
    }
    // Only entries of type "TABLE" are listed, so with no table named the per-table functions
    // never visit views. Columns 1 to 3 of SQLTables are catalog, schema and table name; a NULL
    // stays nullopt so that later calls pass NULL.
    Result r = tables(catalog, schema, std::nullopt, std::string("TABLE"));
    for (long long i = 0; i < r.count(); ++i) {
      auto opt = [&](int col) -> std::optional<std::string> {
        if (r.at(i, col).IsNull())
          return std::nullopt;
        return r.text(i, col);
      };
      list.push_back({opt(1), opt(2), opt(3)});
    }
    return list;
  }

  Result primaryKeys(const std::optional<std::string> &catalog, const std::optional<std::string> &schema,
                     const std::string &table) {
    // SQLPrimaryKeys, SQLStatistics and SQLForeignKeys take ordinary arguments, not patterns, so
    // their names go unescaped.
    Arg c(catalog), s(schema), t(table);
    return call(
        [&](SQLHSTMT h) { return SQLPrimaryKeysW(h, c.ptr(), c.len(), s.ptr(), s.len(), t.ptr(), t.len()); },
        "SQLPrimaryKeys");
  }

  Result statistics(const std::optional<std::string> &catalog, const std::optional<std::string> &schema,
                    const std::string &table) {
    Arg c(catalog), s(schema), t(table);
    return call(
        [&](SQLHSTMT h) {
          // SQL_INDEX_ALL lists non-unique indexes as well as unique ones; SQL_QUICK lets the
          // driver leave cardinality and pages uncomputed, so they may come back NULL.
          return SQLStatisticsW(h, c.ptr(), c.len(), s.ptr(), s.len(), t.ptr(), t.len(), SQL_INDEX_ALL,
                                SQL_QUICK);
        },
        "SQLStatistics");
  }

  Result foreignKeys(const std::optional<std::string> &pkCatalog, const std::optional<std::string> &pkSchema,
                     const std::optional<std::string> &pkTable, const std::optional<std::string> &fkCatalog,
                     const std::optional<std::string> &fkSchema, const std::optional<std::string> &fkTable) {
    Arg pc(pkCatalog), ps(pkSchema), pt(pkTable), fc(fkCatalog), fs(fkSchema), ft(fkTable);
    return call(
        [&](SQLHSTMT h) {
          return SQLForeignKeysW(h, pc.ptr(), pc.len(), ps.ptr(), ps.len(), pt.ptr(), pt.len(), fc.ptr(),
                                 fc.len(), fs.ptr(), fs.len(), ft.ptr(), ft.len());
        },
        "SQLForeignKeys");
  }

  TqvConnection::Impl &impl_;

private:
  std::string escape_;
};

TqvVariant textOrNull(const Result &r, long long row, int column) {
  const TqvVariant &v = r.at(row, column);
  return v.IsNull() ? TqvVariant() : TqvVariant(v.ToString());
}

bool isCharacter(long long t) {
  return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR ||
         t == SQL_WLONGVARCHAR;
}
bool isBinary(long long t) {
  return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}
bool isLong(long long t) {
  return t == SQL_LONGVARCHAR || t == SQL_WLONGVARCHAR || t == SQL_LONGVARBINARY;
}
bool isVariable(long long t) {
  return t == SQL_VARCHAR || t == SQL_WVARCHAR || t == SQL_VARBINARY || isLong(t);
}
bool isExactNumeric(long long t) {
  return t == SQL_DECIMAL || t == SQL_NUMERIC;
}
bool isNumber(long long t) {
  return isExactNumeric(t) || t == SQL_TINYINT || t == SQL_SMALLINT || t == SQL_INTEGER || t == SQL_BIGINT ||
         t == SQL_REAL || t == SQL_FLOAT || t == SQL_DOUBLE;
}
bool isDateTime(long long t) {
  return t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TYPE_TIMESTAMP || t == SQL_DATE ||
         t == SQL_TIME || t == SQL_TIMESTAMP;
}

// The OLE DB type code of a column as the columns rowset reports it.
int schemaTypeOf(long long sqlType, bool isUnsigned) {
  switch (sqlType) {
  case SQL_CHAR:
  case SQL_VARCHAR:
  case SQL_LONGVARCHAR:
    return adChar;
  case SQL_WCHAR:
  case SQL_WVARCHAR:
  case SQL_WLONGVARCHAR:
    return adWChar;
  case SQL_BINARY:
  case SQL_VARBINARY:
  case SQL_LONGVARBINARY:
    return adBinary;
  case SQL_DATE:
    return adDBDate;
  case SQL_TIME:
    return adDBTime;
  case SQL_TIMESTAMP:
    return adDBTimeStamp;
  default:
    return qvodbc::ADOTypeOf(SQLSMALLINT(sqlType), isUnsigned);
  }
}

std::unique_ptr<TqvRecordset> catalogs(SchemaReader &reader, const std::vector<TqvVariant> &r) {
  // The catalog restriction is compared exactly, case included.
  auto name = RestrictionText(r, 0);
  // A catalog of "%" with empty schema and table names is ODBC's request for the list of catalogs;
  // rows with an empty catalog name are left out below.
  SQLWCHAR all[] = {'%', 0};
  SQLWCHAR empty[] = {0};
  Result result = reader.call(
      [&](SQLHSTMT h) { return SQLTablesW(h, all, SQL_NTS, empty, 0, empty, 0, nullptr, 0); }, "SQLTables");
  auto rowset = NewSchemaRowset(adSchemaCatalogs);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < result.count(); ++i) {
    std::string catalog = result.text(i, 1);
    if (catalog.empty() || (name && catalog != *name))
      continue;
    row.Set("CATALOG_NAME", catalog).Append();
  }
  return rowset;
}

std::unique_ptr<TqvRecordset> tables(SchemaReader &reader, const std::vector<TqvVariant> &r) {
  auto type = RestrictionText(r, 3);
  Result result = reader.tables(RestrictionText(r, 0), RestrictionText(r, 1), RestrictionText(r, 2), type);
  auto rowset = NewSchemaRowset(adSchemaTables);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < result.count(); ++i) {
    // A driver's "BASE TABLE" is reported as OLE DB's "TABLE", and the type restriction is checked
    // again here, ignoring case, after that renaming.
    std::string tableType = result.text(i, 4);
    if (tableType == "BASE TABLE")
      tableType = "TABLE";
    if (type && !SameText(tableType, *type))
      continue;
    row.Set("TABLE_CATALOG", textOrNull(result, i, 1))
        .Set("TABLE_SCHEMA", textOrNull(result, i, 2))
        .Set("TABLE_NAME", result.text(i, 3))
        .Set("TABLE_TYPE", tableType)
        .Set("DESCRIPTION", textOrNull(result, i, 5))
        .Append();
  }
  return rowset;
}

std::unique_ptr<TqvRecordset> columns(SchemaReader &reader, const std::vector<TqvVariant> &r) {
  // In SQLColumns the catalog is an ordinary argument, so only the schema, table and column names
  // are escaped as patterns.
  Arg c(RestrictionText(r, 0)), s(reader.pattern(RestrictionText(r, 1))),
      t(reader.pattern(RestrictionText(r, 2))), n(reader.pattern(RestrictionText(r, 3)));
  Result result = reader.call(
      [&](SQLHSTMT h) {
        return SQLColumnsW(h, c.ptr(), c.len(), s.ptr(), s.len(), t.ptr(), t.len(), n.ptr(), n.len());
      },
      "SQLColumns");
  auto rowset = NewSchemaRowset(adSchemaColumns);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < result.count(); ++i) {
    // SQLColumns positions: 5 DATA_TYPE, 6 TYPE_NAME, 7 COLUMN_SIZE, 9 DECIMAL_DIGITS, 11
    // NULLABLE, 12 REMARKS, 13 COLUMN_DEF, 16 CHAR_OCTET_LENGTH, 17 ORDINAL_POSITION.
    const long long type = result.number(i, 5);
    // Signedness is judged by "unsigned" appearing in the type name, e.g. "int unsigned".
    const bool isUnsigned = FindText(result.text(i, 6), "unsigned") != std::string::npos;
    // SQL_NULLABLE_UNKNOWN counts as nullable, like SQL_NULLABLE.
    const bool nullable = result.number(i, 11) != SQL_NO_NULLS;
    int flags = 0;
    // E.g. a nullable INTEGER gets FIXEDLENGTH, ISNULLABLE and MAYBENULL; a NOT NULL VARCHAR gets
    // no flags; a LONGVARBINARY gets ISLONG and no FIXEDLENGTH.
    if (!isVariable(type))
      flags |= DBCOLUMNFLAGS_ISFIXEDLENGTH;
    if (isLong(type))
      flags |= DBCOLUMNFLAGS_ISLONG;
    if (nullable)
      flags |= DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL;
    const TqvVariant &size = result.at(i, 7);
    // A column counts as having a default whenever COLUMN_DEF is not NULL; DATA_TYPE comes from
    // schemaTypeOf, so narrow and wide character types keep apart.
    row.Set("TABLE_CATALOG", textOrNull(result, i, 1))
        .Set("TABLE_SCHEMA", textOrNull(result, i, 2))
        .Set("TABLE_NAME", result.text(i, 3))
        .Set("COLUMN_NAME", result.text(i, 4))
        .Set("ORDINAL_POSITION", result.number(i, 17))
        .Set("COLUMN_HASDEFAULT", !result.at(i, 13).IsNull())
        .Set("COLUMN_DEFAULT", textOrNull(result, i, 13))
        .Set("COLUMN_FLAGS", flags)
        .Set("IS_NULLABLE", nullable)
        .Set("DATA_TYPE", schemaTypeOf(type, isUnsigned))
        .Set("DESCRIPTION", textOrNull(result, i, 12));
    if (isCharacter(type) || isBinary(type)) {
      row.Set("CHARACTER_MAXIMUM_LENGTH", size);
      // A binary column's octet length is its COLUMN_SIZE; a character column's comes from
      // CHAR_OCTET_LENGTH, which for wide or multibyte text exceeds its character count.
      row.Set("CHARACTER_OCTET_LENGTH", isBinary(type) ? size : result.at(i, 16));
    } else if (isNumber(type)) {
      row.Set("NUMERIC_PRECISION", size);
      // Scale is set only for DECIMAL and NUMERIC; for date and time types the same DECIMAL_DIGITS
      // column gives the fractional-second precision.
      if (isExactNumeric(type))
        row.Set("NUMERIC_SCALE", result.at(i, 9));
    } else if (isDateTime(type)) {
      row.Set("DATETIME_PRECISION", result.at(i, 9));
    }
    row.Append();
  }
  return rowset;
}

std::unique_ptr<TqvRecordset> primaryKeys(SchemaReader &reader, const std::vector<TqvVariant> &r) {
  auto rowset = NewSchemaRowset(adSchemaPrimaryKeys);
  TqvSchemaRow row(*rowset);
  for (const auto &t :
       reader.tablesFor(RestrictionText(r, 0), RestrictionText(r, 1), RestrictionText(r, 2))) {
    Result result = reader.primaryKeys(t[0], t[1], *t[2]);
    // SQLPrimaryKeys positions: 4 COLUMN_NAME, 5 KEY_SEQ (reported as ORDINAL), 6 PK_NAME.
    for (long long i = 0; i < result.count(); ++i)
      row.Set("TABLE_CATALOG", textOrNull(result, i, 1))
          .Set("TABLE_SCHEMA", textOrNull(result, i, 2))
          .Set("TABLE_NAME", result.text(i, 3))
          .Set("COLUMN_NAME", result.text(i, 4))
          .Set("ORDINAL", result.number(i, 5))
          .Set("PK_NAME", textOrNull(result, i, 6))
          .Append();
  }
  return rowset;
}

// One column of one index, as SQLStatistics returns it: an index over several columns gives
// several rows with the same name.
struct IndexRow {
  std::string name;
  bool unique;
  long long type;
  std::int64_t ordinal;
  std::string column;
  std::string order;
  TqvVariant cardinality;
  TqvVariant pages;
  TqvVariant filter;
};

// The index rows of one table (statistics rows left out) and which index is the primary key.
std::vector<IndexRow> indexRows(SchemaReader &reader, const std::array<std::optional<std::string>, 3> &t,
                                std::string &primaryName) {
  Result stats = reader.statistics(t[0], t[1], *t[2]);
  std::vector<IndexRow> rows;
  for (long long i = 0; i < stats.count(); ++i) {
    // Column 7 is TYPE, and SQL_TABLE_STAT rows describe the table, not an index; rows with a NULL
    // INDEX_NAME (column 6) are skipped too. Column 4 is NON_UNIQUE, so 0 means unique; 8 to 13
    // are ordinal, column, ASC_OR_DESC, cardinality, pages and filter.
    if (stats.number(i, 7) == SQL_TABLE_STAT || stats.at(i, 6).IsNull())
      continue;
    rows.push_back({stats.text(i, 6), stats.number(i, 4) == 0, stats.number(i, 7), stats.number(i, 8),
                    stats.text(i, 9), stats.text(i, 10), stats.at(i, 11), stats.at(i, 12), stats.at(i, 13)});
  }
  // The primary key is the index named like the key, or else the unique index on exactly its columns.
  Result pk = reader.primaryKeys(t[0], t[1], *t[2]);
  primaryName.clear();
  if (pk.count() > 0) {
    // The key's name is taken from its first row, and the key's columns in the order
    // SQLPrimaryKeys lists them.
    std::string keyName = pk.text(0, 6);
    std::vector<std::string> keyColumns;
    for (long long i = 0; i < pk.count(); ++i)
      keyColumns.push_back(pk.text(i, 4));
    // The name match ignores case; e.g. key "PK_Orders" picks the index "pk_orders".
    for (const auto &row : rows)
      if (!keyName.empty() && SameText(row.name, keyName))
        primaryName = row.name;
    // The fallback compares columns in order, ignoring case: a key on (id, line) matches a unique
    // index on (id, line) but not one on (line, id).
    if (primaryName.empty()) {
      for (const auto &row : rows) {
        if (!row.unique)
          continue;
        std::vector<std::string> cols;
        for (const auto &other : rows)
          if (other.name == row.name)
            cols.push_back(other.column);
        if (cols.size() == keyColumns.size() &&
            std::equal(cols.begin(), cols.end(), keyColumns.begin(),
                       [](const std::string &a, const std::string &b) { return SameText(a, b); })) {
          primaryName = row.name;
          break;
        }
      }
    }
  }
  return rows;
}

std::unique_ptr<TqvRecordset> indexes(SchemaReader &reader, const std::vector<TqvVariant> &r) {
  auto indexName = RestrictionText(r, 2);
  auto type = RestrictionText(r, 3);
  auto rowset = NewSchemaRowset(adSchemaIndexes);
  TqvSchemaRow row(*rowset);
  for (const auto &t :
       reader.tablesFor(RestrictionText(r, 0), RestrictionText(r, 1), RestrictionText(r, 4))) {
    std::string primaryName;
    for (const auto &ix : indexRows(reader, t, primaryName)) {
      // Clustered indexes report as B-tree, hashed ones as hash, any other kind as other.
      int indexType = ix.type == SQL_INDEX_CLUSTERED ? DBPROPVAL_IT_BTREE
                      : ix.type == SQL_INDEX_HASHED  ? DBPROPVAL_IT_HASH
                                                     : DBPROPVAL_IT_OTHER;
      // Restrictions are applied after the index type is known: the name ignoring case, the type
      // as the decimal text of its OLE DB code.
      if (indexName && !SameText(ix.name, *indexName))
        continue;
      if (type && type != std::to_string(indexType))
        continue;
      // Catalog and schema come from tablesFor: the restriction as given or what SQLTables listed,
      // NULL when absent.
      row.Set("TABLE_CATALOG", t[0] ? TqvVariant(*t[0]) : TqvVariant())
          .Set("TABLE_SCHEMA", t[1] ? TqvVariant(*t[1]) : TqvVariant())
          .Set("TABLE_NAME", *t[2])
          .Set("INDEX_NAME", ix.name)
          .Set("PRIMARY_KEY", !primaryName.empty() && ix.name == primaryName)
          .Set("UNIQUE", ix.unique)
          .Set("CLUSTERED", ix.type == SQL_INDEX_CLUSTERED)
          .Set("TYPE", indexType)
          .Set("ORDINAL_POSITION", ix.ordinal)
          .Set("COLUMN_NAME", ix.column)
          .Set("COLLATION", ix.order == "A"   ? TqvVariant(DB_COLLATION_ASC)
                            : ix.order == "D" ? TqvVariant(DB_COLLATION_DESC)
                                              : TqvVariant())
          .Set("CARDINALITY", ix.cardinality)
          .Set("PAGES", ix.pages)
          .Set("FILTER_CONDITION", ix.filter)
          .Append();
    }
  }
  return rowset;
}

// ODBC's deferrability codes in OLE DB's terms.
TqvVariant deferrability(const TqvVariant &odbc) {
  // Only integer codes are translated; NULL and unknown codes give NULL.
  if (auto code = std::get_if<std::int64_t>(&odbc.value())) {
    switch (*code) {
    case SQL_INITIALLY_DEFERRED:
      return DBPROPVAL_DF_INITIALLY_DEFERRED;
    case SQL_INITIALLY_IMMEDIATE:
      return DBPROPVAL_DF_INITIALLY_IMMEDIATE;
    case SQL_NOT_DEFERRABLE:
      return DBPROPVAL_DF_NOT_DEFERRABLE;
    default:
      break;
    }
  }
  return TqvVariant();
}

std::unique_ptr<TqvRecordset> foreignKeys(SchemaReader &reader, const std::vector<TqvVariant> &r) {
  // Restrictions 0 to 2 are the key's catalog, schema and table, 3 to 5 the foreign key's.
  auto pkTable = RestrictionText(r, 2);
  auto fkTable = RestrictionText(r, 5);
  auto rowset = NewSchemaRowset(adSchemaForeignKeys);
  TqvSchemaRow row(*rowset);
  // SQLForeignKeys positions: 9 KEY_SEQ, 10 UPDATE_RULE, 11 DELETE_RULE, 12 FK_NAME, 13 PK_NAME,
  // 14 DEFERRABILITY; the two rules stay NULL when the driver gives none.
  auto add = [&](const Result &result) {
    for (long long i = 0; i < result.count(); ++i)
      row.Set("PK_TABLE_CATALOG", textOrNull(result, i, 1))
          .Set("PK_TABLE_SCHEMA", textOrNull(result, i, 2))
          .Set("PK_TABLE_NAME", result.text(i, 3))
          .Set("PK_COLUMN_NAME", result.text(i, 4))
          .Set("FK_TABLE_CATALOG", textOrNull(result, i, 5))
          .Set("FK_TABLE_SCHEMA", textOrNull(result, i, 6))
          .Set("FK_TABLE_NAME", result.text(i, 7))
          .Set("FK_COLUMN_NAME", result.text(i, 8))
          .Set("ORDINAL", result.number(i, 9))
          .Set("UPDATE_RULE", result.at(i, 10).IsNull()
                                  ? TqvVariant()
                                  : TqvVariant(ReferentialRuleText(result.number(i, 10))))
          .Set("DELETE_RULE", result.at(i, 11).IsNull()
                                  ? TqvVariant()
                                  : TqvVariant(ReferentialRuleText(result.number(i, 11))))
          .Set("FK_NAME", textOrNull(result, i, 12))
          .Set("PK_NAME", textOrNull(result, i, 13))
          .Set("DEFERRABILITY", deferrability(result.at(i, 14)))
          .Append();
  };
  // SQLForeignKeys needs a key table or a foreign-key table; with neither restricted it is called
  // once per table as the foreign-key table.
  if (pkTable || fkTable) {
    add(reader.foreignKeys(RestrictionText(r, 0), RestrictionText(r, 1), pkTable, RestrictionText(r, 3),
                           RestrictionText(r, 4), fkTable));
  } else {
    for (const auto &t : reader.tablesFor(RestrictionText(r, 3), RestrictionText(r, 4), std::nullopt))
      add(reader.foreignKeys(RestrictionText(r, 0), RestrictionText(r, 1), std::nullopt, t[0], t[1], t[2]));
  }
  return rowset;
}

std::unique_ptr<TqvRecordset> tableConstraints(SchemaReader &reader, const std::vector<TqvVariant> &r) {
  auto name = RestrictionText(r, 2);
  // Restriction 2 is the constraint name, 3 to 5 the table, and 6 the constraint type, all
  // compared ignoring case.
  auto type = RestrictionText(r, 6);
  auto rowset = NewSchemaRowset(adSchemaTableConstraints);
  TqvSchemaRow row(*rowset);
  for (const auto &t :
       reader.tablesFor(RestrictionText(r, 3), RestrictionText(r, 4), RestrictionText(r, 5))) {
    auto add = [&](const std::string &constraint, const char *kind) {
      if ((name && !SameText(constraint, *name)) || (type && !SameText(kind, *type)))
        return;
      row.Set("CONSTRAINT_CATALOG", t[0] ? TqvVariant(*t[0]) : TqvVariant())
          .Set("CONSTRAINT_SCHEMA", t[1] ? TqvVariant(*t[1]) : TqvVariant())
          .Set("CONSTRAINT_NAME", constraint)
          .Set("TABLE_CATALOG", t[0] ? TqvVariant(*t[0]) : TqvVariant())
          .Set("TABLE_SCHEMA", t[1] ? TqvVariant(*t[1]) : TqvVariant())
          .Set("TABLE_NAME", *t[2])
          .Set("CONSTRAINT_TYPE", kind)
          .Set("IS_DEFERRABLE", false)
          .Set("INITIALLY_DEFERRED", false)
          .Append();
    };
    std::string primaryName;
    std::vector<std::string> seen;
    for (const auto &ix : indexRows(reader, t, primaryName)) {
      // Each unique index yields one constraint, from its first column row; the index found to be
      // the primary key is reported as PRIMARY KEY, and non-unique indexes yield none.
      if (!ix.unique || std::find(seen.begin(), seen.end(), ix.name) != seen.end())
        continue;
      seen.push_back(ix.name);
      add(ix.name, ix.name == primaryName ? "PRIMARY KEY" : "UNIQUE");
    }
    Result fks = reader.foreignKeys(std::nullopt, std::nullopt, std::nullopt, t[0], t[1], t[2]);
    for (long long i = 0; i < fks.count(); ++i) {
      // Column 12 is FK_NAME; unnamed foreign keys and names already reported (one row per column,
      // or a unique index of the same name) are left out.
      std::string fk = fks.text(i, 12);
      if (fk.empty() || std::find(seen.begin(), seen.end(), fk) != seen.end())
        continue;
      seen.push_back(fk);
      add(fk, "FOREIGN KEY");
    }
  }
  return rowset;
}

} // namespace

std::unique_ptr<TqvRecordset> TqvConnection::OpenSchema(int schema,
                                                        const std::vector<TqvVariant> &restrictions) {
  // SQLite connections never reach the ODBC catalog functions here, so callers must answer from
  // SQLite's own catalogue first, as KeyColumns does.
  if (impl().lite)
    throw EqvDatabaseError(
        "A SQLite connection has no schema rowsets: its engine reads SQLite's own catalogue");
  // One reader serves the whole request, so the search-pattern escape is looked up once for all of
  // its catalog calls.
  SchemaReader reader(impl());
  switch (schema) {
  case adSchemaCatalogs:
    return catalogs(reader, restrictions);
  case adSchemaTables:
    return tables(reader, restrictions);
  case adSchemaColumns:
    return columns(reader, restrictions);
  case adSchemaPrimaryKeys:
    return primaryKeys(reader, restrictions);
  case adSchemaIndexes:
    return indexes(reader, restrictions);
  case adSchemaForeignKeys:
    return foreignKeys(reader, restrictions);
  case adSchemaTableConstraints:
    return tableConstraints(reader, restrictions);
  default:
    return NewSchemaRowset(schema); // throws for schemas this layer does not provide
  }
}
