/*
 * Builds empty recordsets whose fields follow fixed layouts, one per supported schema kind, and
 * fills them one row at a time through TqvSchemaRow. A row's values are set by field name with
 * Set, then handed to the recordset by Append, which starts a fresh all-NULL row. Set remembers
 * the order in which names came in the previous row, so rows set in the same order skip the name
 * lookup. Two helpers turn ODBC referential rule codes into text and read optional restriction
 * values.
 */
#include "qvADO/qvSchemaRowset.h"

#include "qvADO/qvADOConsts.h"
#include "qvCore/text/qvErrors.h"

#include <sql.h>
#include <sqlext.h>

namespace {

// One field of a layout: its name and its ADO type constant from qvado.
struct Column {
  const char *name;
  int type;
};

using namespace qvado;

// The layouts are function-local statics, built on the first call and kept for the life of the
// program, so the returned reference never dangles. Any schema number outside the switch throws
// EqvError naming that number.
const std::vector<Column> &columnsOf(int schema) {
  static const std::vector<Column> catalogs = {{"CATALOG_NAME", adVarWChar}, {"DESCRIPTION", adVarWChar}};
  static const std::vector<Column> tables = {
      {"TABLE_CATALOG", adVarWChar},   {"TABLE_SCHEMA", adVarWChar}, {"TABLE_NAME", adVarWChar},
      {"TABLE_TYPE", adVarWChar},      {"TABLE_GUID", adGUID},       {"DESCRIPTION", adVarWChar},
      {"TABLE_PROPID", adUnsignedInt}, {"DATE_CREATED", adDate},     {"DATE_MODIFIED", adDate}};
  static const std::vector<Column> columns = {{"TABLE_CATALOG", adVarWChar},
                                              {"TABLE_SCHEMA", adVarWChar},
                                              {"TABLE_NAME", adVarWChar},
                                              {"COLUMN_NAME", adVarWChar},
                                              {"COLUMN_GUID", adGUID},
                                              {"COLUMN_PROPID", adUnsignedInt},
                                              {"ORDINAL_POSITION", adUnsignedInt},
                                              {"COLUMN_HASDEFAULT", adBoolean},
                                              {"COLUMN_DEFAULT", adVarWChar},
                                              {"COLUMN_FLAGS", adUnsignedInt},
                                              {"IS_NULLABLE", adBoolean},
                                              {"DATA_TYPE", adUnsignedSmallInt},
                                              {"TYPE_GUID", adGUID},
                                              {"CHARACTER_MAXIMUM_LENGTH", adUnsignedInt},
                                              {"CHARACTER_OCTET_LENGTH", adUnsignedInt},
                                              {"NUMERIC_PRECISION", adUnsignedSmallInt},
                                              {"NUMERIC_SCALE", adSmallInt},
                                              {"DATETIME_PRECISION", adUnsignedInt},
                                              {"CHARACTER_SET_CATALOG", adVarWChar},
                                              {"CHARACTER_SET_SCHEMA", adVarWChar},
                                              {"CHARACTER_SET_NAME", adVarWChar},
                                              {"COLLATION_CATALOG", adVarWChar},
                                              {"COLLATION_SCHEMA", adVarWChar},
                                              {"COLLATION_NAME", adVarWChar},
                                              {"DOMAIN_CATALOG", adVarWChar},
                                              {"DOMAIN_SCHEMA", adVarWChar},
                                              {"DOMAIN_NAME", adVarWChar},
                                              {"DESCRIPTION", adVarWChar},
                                              // the engine's own name of the type ("int(10) unsigned")
                                              {"TYPE_NAME", adVarWChar},
                                              // whether the column is an identity (auto-increment)
                                              // column; NULL where the catalogue does not tell
                                              {"IS_AUTOINCREMENT", adBoolean}};
  static const std::vector<Column> constraints = {
      {"CONSTRAINT_CATALOG", adVarWChar}, {"CONSTRAINT_SCHEMA", adVarWChar},
      {"CONSTRAINT_NAME", adVarWChar},    {"TABLE_CATALOG", adVarWChar},
      {"TABLE_SCHEMA", adVarWChar},       {"TABLE_NAME", adVarWChar},
      {"CONSTRAINT_TYPE", adVarWChar},    {"IS_DEFERRABLE", adBoolean},
      {"INITIALLY_DEFERRED", adBoolean},  {"DESCRIPTION", adVarWChar}};
  static const std::vector<Column> indexes = {{"TABLE_CATALOG", adVarWChar},
                                              {"TABLE_SCHEMA", adVarWChar},
                                              {"TABLE_NAME", adVarWChar},
                                              {"INDEX_CATALOG", adVarWChar},
                                              {"INDEX_SCHEMA", adVarWChar},
                                              {"INDEX_NAME", adVarWChar},
                                              {"PRIMARY_KEY", adBoolean},
                                              {"UNIQUE", adBoolean},
                                              {"CLUSTERED", adBoolean},
                                              {"TYPE", adUnsignedSmallInt},
                                              {"FILL_FACTOR", adInteger},
                                              {"INITIAL_SIZE", adInteger},
                                              {"NULLS", adInteger},
                                              {"SORT_BOOKMARKS", adBoolean},
                                              {"AUTO_UPDATE", adBoolean},
                                              {"NULL_COLLATION", adInteger},
                                              {"ORDINAL_POSITION", adUnsignedInt},
                                              {"COLUMN_NAME", adVarWChar},
                                              {"COLUMN_GUID", adGUID},
                                              {"COLUMN_PROPID", adUnsignedInt},
                                              {"COLLATION", adSmallInt},
                                              {"CARDINALITY", adUnsignedBigInt},
                                              {"PAGES", adInteger},
                                              {"FILTER_CONDITION", adVarWChar},
                                              {"INTEGRATED", adBoolean}};
  static const std::vector<Column> foreignKeys = {
      {"PK_TABLE_CATALOG", adVarWChar}, {"PK_TABLE_SCHEMA", adVarWChar}, {"PK_TABLE_NAME", adVarWChar},
      {"PK_COLUMN_NAME", adVarWChar},   {"PK_COLUMN_GUID", adGUID},      {"PK_COLUMN_PROPID", adUnsignedInt},
      {"FK_TABLE_CATALOG", adVarWChar}, {"FK_TABLE_SCHEMA", adVarWChar}, {"FK_TABLE_NAME", adVarWChar},
      {"FK_COLUMN_NAME", adVarWChar},   {"FK_COLUMN_GUID", adGUID},      {"FK_COLUMN_PROPID", adUnsignedInt},
      {"ORDINAL", adUnsignedInt},       {"UPDATE_RULE", adVarWChar},     {"DELETE_RULE", adVarWChar},
      {"PK_NAME", adVarWChar},          {"FK_NAME", adVarWChar},         {"DEFERRABILITY", adSmallInt}};
  static const std::vector<Column> primaryKeys = {
      {"TABLE_CATALOG", adVarWChar}, {"TABLE_SCHEMA", adVarWChar}, {"TABLE_NAME", adVarWChar},
      {"COLUMN_NAME", adVarWChar},   {"COLUMN_GUID", adGUID},      {"COLUMN_PROPID", adUnsignedInt},
      {"ORDINAL", adUnsignedInt},    {"PK_NAME", adVarWChar}};
  // Each case returns one of the lists above, so the field order of a rowset is exactly its list's
  // order.
  switch (schema) {
  case adSchemaCatalogs:
    return catalogs;
  case adSchemaTables:
    return tables;
  case adSchemaColumns:
    return columns;
  case adSchemaTableConstraints:
    return constraints;
  case adSchemaIndexes:
    return indexes;
  case adSchemaForeignKeys:
    return foreignKeys;
  case adSchemaPrimaryKeys:
    return primaryKeys;
  default:
    throw EqvError("Schema rowset " + std::to_string(schema) + " is not supported.");
  }
}

} // namespace

// Each field gets only Name and Type, and its other TqvFieldInfo members keep their defaults. An
// unsupported schema throws before any field is added, and the unique_ptr frees the empty
// recordset.
std::unique_ptr<TqvRecordset> NewSchemaRowset(int schema) {
  auto rowset = std::make_unique<TqvRecordset>();
  for (const auto &c : columnsOf(schema)) {
    TqvFieldInfo field;
    field.Name = c.name;
    field.Type = c.type;
    rowset->AddField(std::move(field));
  }
  return rowset;
}

// values_ starts with one default value per field. fields_ maps each field name to its index; with
// duplicate names, emplace keeps the first index.
TqvSchemaRow::TqvSchemaRow(TqvRecordset &rowset) : rowset_(rowset), values_(size_t(rowset.FieldCount())) {
  for (int i = 0; i < rowset.FieldCount(); ++i)
    fields_.emplace(rowset.Field(i).Name, i);
}

// Fast path: when order_ at position next_ holds this same name, its index is reused with no
// search. Otherwise order_ is searched (the last match wins), then fields_, and the name found is
// recorded at position next_. For example, a first row setting NAME then TYPE leaves order_ as
// [NAME, TYPE], and each later row in that order hits the fast path twice.
TqvSchemaRow &TqvSchemaRow::Set(const char *field, TqvVariant value) {
  int index = -1;
  if (next_ < order_.size() && order_[next_].first == field) {
    index = order_[next_].second;
  } else {
    for (const auto &known : order_)
      if (known.first == field)
        index = known.second;
    if (index < 0) {
      auto found = fields_.find(field);
      // An unknown name throws before next_ moves, and nothing is stored.
      if (found == fields_.end())
        throw EqvError(std::string("The schema rowset has no field ") + field);
      index = found->second;
    }
    if (next_ < order_.size())
      order_[next_] = {field, index};
    else
      order_.emplace_back(field, index);
  }
  ++next_;
  // Setting a field twice in one row keeps the last value.
  values_[size_t(index)] = std::move(value);
  return *this;
}

// Fields not set in this row go to the recordset as default values. Resetting next_ makes the next
// row's Set calls start matching order_ again from its first entry.
void TqvSchemaRow::Append() {
  rowset_.AppendRow(std::move(values_));
  values_.assign(size_t(rowset_.FieldCount()), TqvVariant());
  next_ = 0;
}

// Any code other than cascade, set null or set default, including SQL_NO_ACTION and SQL_RESTRICT,
// reads as "NO ACTION".
std::string ReferentialRuleText(long long rule) {
  switch (rule) {
  case SQL_CASCADE:
    return "CASCADE";
  case SQL_SET_NULL:
    return "SET NULL";
  case SQL_SET_DEFAULT:
    return "SET DEFAULT";
  default:
    return "NO ACTION"; // SQL_NO_ACTION and SQL_RESTRICT
  }
}

// Gives no restriction when index i is past the end of the list, when its value is NULL, or when
// its text is empty. Otherwise it gives the value as text.
std::optional<std::string> RestrictionText(const std::vector<TqvVariant> &restrictions, size_t i) {
  if (i >= restrictions.size() || restrictions[i].IsNull())
    return std::nullopt;
  std::string text = restrictions[i].ToString();
  if (text.empty())
    return std::nullopt;
  return text;
}
