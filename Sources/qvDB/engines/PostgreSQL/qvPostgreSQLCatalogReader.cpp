/*
 * Builds OLE DB schema rowsets for a PostgreSQL connection by querying pg_catalog directly. Rowset
 * turns an ADO schema code and its restriction list into a Where of SQL conditions, runs one
 * catalog query through QueryCatalog, and copies each result row into the rowset by column
 * position. Because of that, the SELECT column order and the r.text, r.flag and r.at indices in
 * each builder must change together. Indexes and primary keys share a single index-column query.
 * Snapshot runs the same builders once for the current schema and stores their rowsets in a
 * TqvSchemaCache, while DefinitionDefault rewrites default expressions and reports sequence-backed
 * columns.
 */
#include "qvDB/engines/PostgreSQL/qvPostgreSQLCatalogReader.h"

#include "qvADO/qvADOConsts.h"
#include "qvADO/qvSchemaRowset.h"
#include "qvCore/model/qvOleDbTypes.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvCatalogRows.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLDialect.h"

#include <cstdint>
#include <optional>

using namespace qvado;

namespace {

using Restriction = std::optional<std::string>;

// Restriction values reach the SQL only as quoted string literals made by the dialect, never
// spliced in bare.
std::string literal(const std::string &text) {
  return TqvPostgreSQLInfo::Instance().QuoteLiteral(text);
}

// WHERE conditions. A name restriction finds the name as given or in lower case, the form built
// names have; the schema is the restriction's or the session's current one.
class Where {
public:
  // An absent restriction adds no condition, so the column stays unfiltered. Otherwise both
  // spellings are accepted: "Orders" gives (c.relname = 'Orders' OR c.relname = 'orders').
  void Name(const std::string &column, const Restriction &value) {
    if (value)
      parts_.push_back("(" + column + " = " + literal(*value) + " OR " + column + " = " +
                       literal(TqvPostgreSQLInfo::Instance().CaseName(*value)) + ")");
  }
  // Unlike Name, this always adds a condition: an absent restriction pins the column to
  // current_schema() instead of leaving every schema open.
  void Schema(const std::string &column, const Restriction &value) {
    parts_.push_back(column + " = " + (value ? literal(*value) : std::string("current_schema()")));
  }
  void Raw(std::string condition) { parts_.push_back(std::move(condition)); }
  // The first part is prefixed with " WHERE " and each later one with " AND ". For example, Schema
  // then Name gives " WHERE n.nspname = current_schema() AND (c.relname = 'X' OR c.relname =
  // 'x')". With no parts the result is empty.
  std::string Text() const {
    std::string out;
    for (const auto &p : parts_)
      out += (out.empty() ? " WHERE " : " AND ") + p;
    return out;
  }

private:
  std::vector<std::string> parts_;
};

using Rows = TqvCatalogRows;

// ---- Columns

struct TypeInfo {
  // Compared exactly, so only the internal type name matches, not the name format_type shows.
  const char *name; // pg_type.typname
  int type;
  // Chooses which length or precision columns appendColumns derives from atttypmod.
  enum Kind { Number, Exact, Character, Binary, DateTime, Other } kind;
  bool fixed;
  bool isLong;
  // Read only for the Number kind; numeric takes its precision and scale from the modifier
  // instead.
  int precision; // of the number kinds
};

// Linear search by exact name. Any type not listed, such as interval or a user enum, returns
// nullptr, and appendColumns then treats it as a variable-length character column.
const TypeInfo *typeInfo(const std::string &typeName) {
  static const TypeInfo types[] = {
      {"int2", adSmallInt, TypeInfo::Number, true, false, 5},
      {"int4", adInteger, TypeInfo::Number, true, false, 10},
      {"int8", adBigInt, TypeInfo::Number, true, false, 19},
      {"numeric", adNumeric, TypeInfo::Exact, true, false, 0},
      {"float4", adSingle, TypeInfo::Number, true, false, 7},
      {"float8", adDouble, TypeInfo::Number, true, false, 15},
      {"bool", adBoolean, TypeInfo::Other, true, false, 0},
      {"date", adDBDate, TypeInfo::DateTime, true, false, 0},
      {"time", adDBTime, TypeInfo::DateTime, true, false, 0},
      {"timestamp", adDBTimeStamp, TypeInfo::DateTime, true, false, 0},
      {"timestamptz", adDBTimeStamp, TypeInfo::DateTime, true, false, 0},
      {"bpchar", adWChar, TypeInfo::Character, true, false, 0},
      {"varchar", adWChar, TypeInfo::Character, false, false, 0},
      {"text", adWChar, TypeInfo::Character, false, true, 0},
      {"json", adWChar, TypeInfo::Character, false, true, 0},
      {"jsonb", adWChar, TypeInfo::Character, false, true, 0},
      {"bytea", adBinary, TypeInfo::Binary, false, true, 0},
      {"uuid", adGUID, TypeInfo::Other, true, false, 0},
  };
  for (const auto &t : types)
    if (typeName == t.name)
      return &t;
  return nullptr;
}

// The end of the quoted literal that starts text ('...' with quotes doubled inside), or npos.
std::size_t literalEnd(const std::string &text) {
  // Only text that begins with a single quote can start a literal.
  if (text.empty() || text[0] != '\'')
    return std::string::npos;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == '\'') {
      // A doubled quote is an escaped quote, so both characters are skipped. For 'it''s'::text,
      // the quotes at 3 and 4 pair up, and the closing quote at 6 returns 7, the offset of "::".
      if (i + 1 < text.size() && text[i + 1] == '\'')
        ++i;
      else
        return i + 1;
    }
  // No closing quote was found, so the literal is unterminated and nothing is stripped.
  return std::string::npos;
}

// Result columns by position: 0 to 3 are catalog, schema, table and column; 4 is the default
// expression; 5 is attnotnull; 6 is typname; 7 is format_type; 8 is atttypmod; 9 is attidentity;
// 10 is attnum; 11 is the column comment.
void appendColumns(TqvRecordset &rowset, const Rows &r) {
  TqvSchemaRow row(rowset);
  static const TypeInfo other{"", adWChar, TypeInfo::Character, false, false, 0};
  for (long long i = 0; i < r.count(); ++i) {
    const std::string typeName = r.text(i, 6);
    const TypeInfo *t = typeInfo(typeName);
    if (!t)
      t = &other;
    // Column 5 is attnotnull, so nullability is its negation.
    const bool nullable = !r.flag(i, 5);
    int flags = 0;
    if (t->fixed)
      flags |= DBCOLUMNFLAGS_ISFIXEDLENGTH;
    if (t->isLong)
      flags |= DBCOLUMNFLAGS_ISLONG;
    if (nullable)
      flags |= DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL;
    bool serial = false;
    const TqvVariant &expression = r.at(i, 4);
    const std::string defaultText =
        expression.IsNull() ? std::string()
                            : TqvPostgreSQLCatalogReader::DefinitionDefault(expression.ToString(),
                                                                            typeName == "bool", serial);
    // attidentity is empty for ordinary columns; a nextval() default found by DefinitionDefault
    // also counts as identity.
    const bool identity = !r.text(i, 9).empty() || serial;
    // An identity column reports no default even when DefinitionDefault returned text, so
    // COLUMN_HASDEFAULT is false for it.
    const TqvVariant def = defaultText.empty() || identity ? TqvVariant() : TqvVariant(defaultText);
    row.Set("TABLE_CATALOG", r.text(i, 0))
        .Set("TABLE_SCHEMA", r.text(i, 1))
        .Set("TABLE_NAME", r.text(i, 2))
        .Set("COLUMN_NAME", r.text(i, 3))
        .Set("ORDINAL_POSITION", r.at(i, 10))
        .Set("COLUMN_HASDEFAULT", !def.IsNull())
        .Set("COLUMN_DEFAULT", def)
        .Set("COLUMN_FLAGS", flags)
        .Set("IS_NULLABLE", nullable)
        .Set("DATA_TYPE", t->type)
        .Set("TYPE_NAME", r.text(i, 7))
        .Set("IS_AUTOINCREMENT", identity);
    // An empty comment leaves DESCRIPTION unset rather than setting an empty string.
    if (!r.text(i, 11).empty())
      row.Set("DESCRIPTION", r.text(i, 11));
    // atttypmod: a character length plus 4; a numeric's precision and scale in its two halves,
    // plus 4; a time's fractional digits. -1 where the column has none.
    const std::int64_t modifier = r.number(i, 8);
    // Types that fell back to the character default also take the Character branch, so their
    // modifier is read as a length.
    switch (t->kind) {
    case TypeInfo::Character:
      // varchar(40) stores 44, giving a length of 40 and an octet length of 160 at four bytes per
      // character. Unbounded text and varchar store -1 and set neither.
      if (modifier >= 4)
        row.Set("CHARACTER_MAXIMUM_LENGTH", modifier - 4).Set("CHARACTER_OCTET_LENGTH", (modifier - 4) * 4);
      break;
    // For numeric(10,2) the modifier is ((10 << 16) | 2) + 4 = 655366. Subtracting 4 and shifting
    // right by 16 gives precision 10, and the low 16 bits give scale 2.
    case TypeInfo::Exact:
      // A numeric without precision holds any number: kept as the widest every engine takes.
      if (modifier >= 4)
        row.Set("NUMERIC_PRECISION", ((modifier - 4) >> 16) & 0xFFFF)
            .Set("NUMERIC_SCALE", (modifier - 4) & 0xFFFF);
      else
        row.Set("NUMERIC_PRECISION", std::int64_t(38)).Set("NUMERIC_SCALE", std::int64_t(10));
      break;
    // Integer and float types report the fixed precision from the type table, for example 10 for
    // int4.
    case TypeInfo::Number:
      row.Set("NUMERIC_PRECISION", t->precision);
      break;
    case TypeInfo::DateTime:
      // A time or timestamp without stated fractional digits has modifier -1 and is reported with
      // 6.
      row.Set("DATETIME_PRECISION", modifier >= 0 ? modifier : std::int64_t(6));
      break;
    case TypeInfo::Binary:
    // Binary, boolean and uuid columns carry no length or precision columns.
    case TypeInfo::Other:
      break;
    }
    row.Append();
  }
}

// Keeps tables, partitioned tables, views, materialized views and foreign tables. It skips system
// columns (attnum <= 0) and dropped columns, and orders rows by table name, then by column number.
std::unique_ptr<TqvRecordset> columns(TqvConnection &c, const Where &where) {
  auto rowset = NewSchemaRowset(adSchemaColumns);
  appendColumns(
      *rowset,
      QueryCatalog(
          c, "SELECT current_database(), n.nspname, c.relname, a.attname, pg_get_expr(d.adbin, d.adrelid),"
             " a.attnotnull, t.typname, format_type(a.atttypid, a.atttypmod), a.atttypmod, a.attidentity,"
             " a.attnum, col_description(c.oid, a.attnum)"
             " FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
             " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
             " JOIN pg_catalog.pg_type t ON t.oid = a.atttypid"
             " LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum" +
                 where.Text() +
                 " AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND a.attnum > 0 AND NOT a.attisdropped"
                 " ORDER BY c.relname, a.attnum"));
  return rowset;
}

// ---- Indexes and primary keys

// One row per index column, primary keys first.
Rows indexColumns(TqvConnection &c, const Where &where) {
  // unnest with ordinality turns each key column into a row numbered from 1, and k.ord <=
  // indnkeyatts drops INCLUDE columns. An expression column has key number 0 and no matching
  // attribute, so COALESCE falls back to pg_get_indexdef's text for that position. Bit 1 of
  // indoption marks a descending column. Ordering by NOT indisprimary puts primary-key rows first
  // within each table.
  return QueryCatalog(
      c, "SELECT current_database(), n.nspname, t.relname, i.relname, x.indisprimary, x.indisunique,"
         " k.ord, COALESCE(a.attname, pg_get_indexdef(x.indexrelid, k.ord::int, true)),"
         " x.indoption[k.ord - 1] & 1, am.amname"
         " FROM pg_catalog.pg_index x JOIN pg_catalog.pg_class t ON t.oid = x.indrelid"
         " JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid"
         " JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace"
         " JOIN pg_catalog.pg_am am ON am.oid = i.relam"
         " CROSS JOIN LATERAL unnest(x.indkey) WITH ORDINALITY AS k(attnum, ord)"
         " LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum" +
             where.Text() +
             " AND t.relkind IN ('r', 'p') AND k.ord <= x.indnkeyatts"
             " ORDER BY t.relname, NOT x.indisprimary, i.relname, k.ord");
}

// The access method decides TYPE: btree and hash map directly, gin and gist count as content, and
// anything else, such as brin, counts as other.
std::unique_ptr<TqvRecordset> indexes(const Rows &r, const Restriction &type) {
  auto rowset = NewSchemaRowset(adSchemaIndexes);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i) {
    const std::string method = r.text(i, 9);
    const int typeCode = method == "btree"                     ? DBPROPVAL_IT_BTREE
                         : method == "hash"                    ? DBPROPVAL_IT_HASH
                         : method == "gin" || method == "gist" ? DBPROPVAL_IT_CONTENT
                                                               : DBPROPVAL_IT_OTHER;
    // The TYPE restriction is compared with the decimal text of the code, so only a numeric
    // restriction can match, and it is applied after the query.
    if (type && *type != std::to_string(typeCode))
      continue;
    const bool primary = r.flag(i, 4);
    row.Set("TABLE_CATALOG", r.text(i, 0))
        .Set("TABLE_SCHEMA", r.text(i, 1))
        .Set("TABLE_NAME", r.text(i, 2))
        .Set("INDEX_NAME", r.text(i, 3))
        .Set("PRIMARY_KEY", primary)
        .Set("UNIQUE", r.flag(i, 5))
        .Set("CLUSTERED", false)
        .Set("TYPE", typeCode)
        .Set("ORDINAL_POSITION", r.at(i, 6))
        .Set("COLUMN_NAME", r.text(i, 7))
        .Set("COLLATION", r.flag(i, 8) ? DB_COLLATION_DESC : DB_COLLATION_ASC)
        .Set("INTEGRATED", false)
        .Append();
  }
  return rowset;
}

// Only rows with the indisprimary flag (column 4) are kept. PK_NAME is the name of the index that
// backs the key.
std::unique_ptr<TqvRecordset> primaryKeys(const Rows &r) {
  auto rowset = NewSchemaRowset(adSchemaPrimaryKeys);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i)
    if (r.flag(i, 4))
      row.Set("TABLE_CATALOG", r.text(i, 0))
          .Set("TABLE_SCHEMA", r.text(i, 1))
          .Set("TABLE_NAME", r.text(i, 2))
          .Set("COLUMN_NAME", r.text(i, 7))
          .Set("ORDINAL", r.at(i, 6))
          .Set("PK_NAME", r.text(i, 3))
          .Append();
  return rowset;
}

// ---- Foreign keys

std::string ruleName(const std::string &code) {
  // Maps the confupdtype and confdeltype letters. Any other letter, including 'a', becomes NO
  // ACTION, which keeps RESTRICT apart from it.
  if (code == "c")
    return "CASCADE";
  if (code == "n")
    return "SET NULL";
  if (code == "d")
    return "SET DEFAULT";
  if (code == "r")
    return "RESTRICT";
  return "NO ACTION";
}

// fk: conditions on the referencing table (ft, fn), pk: on the referenced one (pt, pn).
std::unique_ptr<TqvRecordset> foreignKeys(TqvConnection &c, const Where &where) {
  // unnest over conkey and confkey together pairs each referencing column with the referenced
  // column at the same position, numbered by k.ord. The pt and pn aliases restrict the referenced
  // side and ft and fn the referencing side. Rows are ordered by referencing table, constraint
  // name, then position.
  Rows r =
      QueryCatalog(c, "SELECT current_database(), pn.nspname, pt.relname, pa.attname, fn.nspname, ft.relname,"
                      " fa.attname, k.ord, o.confupdtype, o.confdeltype, pi.relname, o.conname"
                      " FROM pg_catalog.pg_constraint o"
                      " JOIN pg_catalog.pg_class ft ON ft.oid = o.conrelid"
                      " JOIN pg_catalog.pg_namespace fn ON fn.oid = ft.relnamespace"
                      " JOIN pg_catalog.pg_class pt ON pt.oid = o.confrelid"
                      " JOIN pg_catalog.pg_namespace pn ON pn.oid = pt.relnamespace"
                      " LEFT JOIN pg_catalog.pg_class pi ON pi.oid = o.conindid"
                      " CROSS JOIN LATERAL unnest(o.conkey, o.confkey) WITH ORDINALITY AS k(fk, pk, ord)"
                      " JOIN pg_catalog.pg_attribute fa ON fa.attrelid = o.conrelid AND fa.attnum = k.fk"
                      " JOIN pg_catalog.pg_attribute pa ON pa.attrelid = o.confrelid AND pa.attnum = k.pk" +
                          where.Text() + " AND o.contype = 'f' ORDER BY ft.relname, o.conname, k.ord");
  auto rowset = NewSchemaRowset(adSchemaForeignKeys);
  TqvSchemaRow row(*rowset);
  // The single database name in column 0 fills both catalogs. DEFERRABILITY is set to not
  // deferrable for every row, whatever the constraint says.
  for (long long i = 0; i < r.count(); ++i)
    row.Set("PK_TABLE_CATALOG", r.text(i, 0))
        .Set("PK_TABLE_SCHEMA", r.text(i, 1))
        .Set("PK_TABLE_NAME", r.text(i, 2))
        .Set("PK_COLUMN_NAME", r.text(i, 3))
        .Set("FK_TABLE_CATALOG", r.text(i, 0))
        .Set("FK_TABLE_SCHEMA", r.text(i, 4))
        .Set("FK_TABLE_NAME", r.text(i, 5))
        .Set("FK_COLUMN_NAME", r.text(i, 6))
        .Set("ORDINAL", r.at(i, 7))
        .Set("UPDATE_RULE", ruleName(r.text(i, 8)))
        .Set("DELETE_RULE", ruleName(r.text(i, 9)))
        .Set("PK_NAME", r.text(i, 10))
        .Set("FK_NAME", r.text(i, 11))
        .Set("DEFERRABILITY", DBPROPVAL_DF_NOT_DEFERRABLE)
        .Append();
  return rowset;
}

// ---- Tables, catalogs, constraints

std::unique_ptr<TqvRecordset> tables(TqvConnection &c, const Where &where, const Restriction &type) {
  // relkind r, p and f are reported as TABLE, and v and m as VIEW.
  Rows r = QueryCatalog(
      c, "SELECT current_database(), n.nspname, c.relname, c.relkind, obj_description(c.oid, 'pg_class')"
         " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace" +
             where.Text() + " AND c.relkind IN ('r', 'p', 'v', 'm', 'f') ORDER BY c.relname");
  auto rowset = NewSchemaRowset(adSchemaTables);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i) {
    const std::string kind = r.text(i, 3);
    const std::string tableType = kind == "r" || kind == "p" || kind == "f" ? "TABLE" : "VIEW";
    // The type filter is applied in the loop after the query, so the SQL returns views even when
    // only tables are asked for.
    if (type && !SameText(tableType, *type))
      continue;
    row.Set("TABLE_CATALOG", r.text(i, 0))
        .Set("TABLE_SCHEMA", r.text(i, 1))
        .Set("TABLE_NAME", r.text(i, 2))
        .Set("TABLE_TYPE", tableType);
    // An empty comment leaves DESCRIPTION unset.
    if (!r.text(i, 4).empty())
      row.Set("DESCRIPTION", r.text(i, 4));
    row.Append();
  }
  return rowset;
}

// Lists only databases a client may connect to, leaving out templates. The Raw part always exists,
// so the WHERE clause is never empty.
std::unique_ptr<TqvRecordset> catalogs(TqvConnection &c, const Restriction &name) {
  Where where;
  where.Raw("NOT datistemplate AND datallowconn");
  where.Name("datname", name);
  Rows r = QueryCatalog(c, "SELECT datname FROM pg_catalog.pg_database" + where.Text() + " ORDER BY datname");
  auto rowset = NewSchemaRowset(adSchemaCatalogs);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i)
    row.Set("CATALOG_NAME", r.text(i, 0)).Append();
  return rowset;
}

// Only p, u, f and c constraints are fetched, so every row that is not p, u or f is a CHECK
// constraint.
std::unique_ptr<TqvRecordset> tableConstraints(TqvConnection &c, const Where &where,
                                               const Restriction &type) {
  Rows r = QueryCatalog(
      c, "SELECT current_database(), n.nspname, o.conname, t.relname, o.contype, o.condeferrable,"
         " o.condeferred FROM pg_catalog.pg_constraint o"
         " JOIN pg_catalog.pg_class t ON t.oid = o.conrelid"
         " JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace" +
             where.Text() + " AND o.contype IN ('p', 'u', 'f', 'c') ORDER BY t.relname, o.conname");
  auto rowset = NewSchemaRowset(adSchemaTableConstraints);
  TqvSchemaRow row(*rowset);
  for (long long i = 0; i < r.count(); ++i) {
    const std::string kind = r.text(i, 4);
    const std::string constraintType = kind == "p"   ? "PRIMARY KEY"
                                       : kind == "u" ? "UNIQUE"
                                       : kind == "f" ? "FOREIGN KEY"
                                                     : "CHECK";
    // The type restriction is applied after the query, against the mapped name.
    if (type && !SameText(constraintType, *type))
      continue;
    row.Set("CONSTRAINT_CATALOG", r.text(i, 0))
        .Set("CONSTRAINT_SCHEMA", r.text(i, 1))
        .Set("CONSTRAINT_NAME", r.text(i, 2))
        .Set("TABLE_CATALOG", r.text(i, 0))
        .Set("TABLE_SCHEMA", r.text(i, 1))
        .Set("TABLE_NAME", r.text(i, 3))
        .Set("CONSTRAINT_TYPE", constraintType)
        .Set("IS_DEFERRABLE", r.flag(i, 5))
        .Set("INITIALLY_DEFERRED", r.flag(i, 6))
        .Append();
  }
  return rowset;
}

} // namespace

// Steps run in order. The text is trimmed first. A default starting with nextval( sets serial and
// returns empty. A leading literal followed by :: loses its cast. A parenthesised negative number
// loses its parentheses, so (-1.5) becomes -1.5. For a boolean column, true and false become 1 and
// 0. Anything else, such as now() or 42, passes through unchanged.
std::string TqvPostgreSQLCatalogReader::DefinitionDefault(const std::string &expression, bool isBoolean,
                                                          bool &serial) {
  std::string text = Trim(expression);
  serial = StartsText("nextval(", text);
  if (serial)
    return {};
  // 'literal'::type -> 'literal'
  const std::size_t end = literalEnd(text);
  // The cast is stripped only when :: follows the literal immediately; a literal followed by
  // anything else keeps its full text.
  if (end != std::string::npos && text.compare(end, 2, "::") == 0)
    text.resize(end);
  // (-1) -> -1
  if (text.size() > 2 && text.front() == '(' && text.back() == ')' && text[1] == '-' &&
      text.find_first_not_of("0123456789.", 2) == text.size() - 1)
    text = text.substr(1, text.size() - 2);
  // Only a bare true or false left after the earlier steps is converted.
  if (isBoolean) {
    if (SameText(text, "true"))
      return "1";
    if (SameText(text, "false"))
      return "0";
  }
  return text;
}

// Each case reads restrictions by their position in that schema's OLE DB restriction list. at(i)
// gives the i-th one as an optional string.
std::unique_ptr<TqvRecordset> TqvPostgreSQLCatalogReader::Rowset(TqvConnection &c, int schema,
                                                                 const std::vector<TqvVariant> &r) {
  auto at = [&](size_t i) { return RestrictionText(r, i); };
  switch (schema) {
  case adSchemaCatalogs:
    return catalogs(c, at(0));
  // Restriction 1 is the schema, 2 is the table name and 3 is the table type, which is filtered
  // after the query.
  case adSchemaTables: {
    Where where;
    where.Schema("n.nspname", at(1));
    where.Name("c.relname", at(2));
    return tables(c, where, at(3));
  }
  case adSchemaColumns: {
    Where where;
    where.Schema("n.nspname", at(1));
    where.Name("c.relname", at(2));
    where.Name("a.attname", at(3));
    return columns(c, where);
  }
  // x.indisprimary narrows the shared index-column query to primary keys inside the SQL.
  case adSchemaPrimaryKeys: {
    Where where;
    where.Schema("n.nspname", at(1));
    where.Name("t.relname", at(2));
    where.Raw("x.indisprimary");
    return primaryKeys(indexColumns(c, where));
  }
  // Restriction 2 is the index name, 3 is the type, applied later in indexes, and 4 is the table
  // name.
  case adSchemaIndexes: {
    Where where;
    where.Schema("n.nspname", at(1));
    where.Name("i.relname", at(2));
    where.Name("t.relname", at(4));
    return indexes(indexColumns(c, where), at(3));
  }
  // A schema condition is added only for a side that is restricted. If only the PK table "orders"
  // is given, the referenced side is pinned to the current schema and referencing tables may be in
  // any schema. With no restrictions at all, only the referencing side is pinned.
  case adSchemaForeignKeys: {
    Where where;
    if (at(1) || at(2))
      where.Schema("pn.nspname", at(1));
    where.Name("pt.relname", at(2));
    if (at(4) || at(5) || !(at(1) || at(2)))
      where.Schema("fn.nspname", at(4));
    where.Name("ft.relname", at(5));
    return foreignKeys(c, where);
  }
  // Restriction 2 is the constraint name, 4 is the table schema, 5 is the table name and 6 is the
  // constraint type.
  case adSchemaTableConstraints: {
    Where where;
    where.Name("o.conname", at(2));
    where.Schema("n.nspname", at(4));
    where.Name("t.relname", at(5));
    return tableConstraints(c, where, at(6));
  }
  default:
    return NewSchemaRowset(schema); // fails for rowsets that are not provided
  }
}

// The database name comes from the single row of the first query and names the cache.
std::unique_ptr<TqvSchemaCache> TqvPostgreSQLCatalogReader::Snapshot(TqvConnection &c) {
  Rows facts = QueryCatalog(c, "SELECT current_database()");
  // Builds ask for tables under any letter case of their names (built names are lower case).
  auto cache = std::make_unique<TqvSchemaCache>(facts.text(0, 0));
  const auto inSchema = [](const char *column) {
    Where where;
    where.Schema(column, std::nullopt);
    return where;
  };
  // Every rowset is unrestricted apart from the current schema.
  cache->Put(adSchemaTables, tables(c, inSchema("n.nspname"), std::nullopt));
  cache->Put(adSchemaColumns, columns(c, inSchema("n.nspname")));
  // The index-column rows are read once and feed both the indexes and the primary-key rowsets.
  Rows keys = indexColumns(c, inSchema("n.nspname"));
  cache->Put(adSchemaIndexes, indexes(keys, std::nullopt));
  cache->Put(adSchemaPrimaryKeys, primaryKeys(keys));
  // Foreign keys are limited by the referencing table's schema, so keys pointing into other
  // schemas are still listed.
  cache->Put(adSchemaForeignKeys, foreignKeys(c, inSchema("fn.nspname")));
  cache->Put(adSchemaTableConstraints, tableConstraints(c, inSchema("n.nspname"), std::nullopt));
  return cache;
}
