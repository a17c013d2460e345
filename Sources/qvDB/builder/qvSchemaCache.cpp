/*
 * Serves schema requests from cached whole rowsets. Put stores one rowset per schema id, and
 * Filter copies out the rows that match the non-empty restrictions, mapping each restriction
 * position to a column through RestrictionColumns. Name matching follows the cache's case rule. A
 * per-column row index is built lazily the first time Filter keys on a column, then reused by
 * later calls.
 */
#include "qvDB/builder/qvSchemaCache.h"

#include "qvADO/qvADOConsts.h"
#include "qvCore/text/qvSysUtils.h"

using namespace qvado;

const std::vector<std::string> &TqvSchemaCache::RestrictionColumns(int schema) {
  static const std::map<int, std::vector<std::string>> columns = {
      {adSchemaCatalogs, {"CATALOG_NAME"}},
      {adSchemaTables, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}},
      {adSchemaColumns, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"}},
      {adSchemaTableConstraints,
       {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_CATALOG", "TABLE_SCHEMA",
        "TABLE_NAME", "CONSTRAINT_TYPE"}},
      {adSchemaIndexes, {"TABLE_CATALOG", "TABLE_SCHEMA", "INDEX_NAME", "TYPE", "TABLE_NAME"}},
      {adSchemaForeignKeys,
       {"PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA",
        "FK_TABLE_NAME"}},
      {adSchemaPrimaryKeys, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"}},
  };
  // Unknown schemas get an empty list, so Filter then applies no restriction and returns every
  // cached row.
  static const std::vector<std::string> none;
  auto it = columns.find(schema);
  return it == columns.end() ? none : it->second;
}

std::string TqvSchemaCache::key(const std::string &name) const {
  return caseSensitive_ ? name : LowerCase(name);
}

bool TqvSchemaCache::same(const std::string &a, const std::string &b) const {
  return caseSensitive_ ? a == b : SameText(a, b);
}

void TqvSchemaCache::Put(int schema, std::unique_ptr<TqvRecordset> rowset) {
  Entry entry;
  entry.rowset = std::move(rowset);
  // Replacing a schema's rowset also drops its old indexes, since a fresh Entry with an empty
  // byColumn takes its place.
  rowsets_[schema] = std::move(entry);
}

std::unique_ptr<TqvRecordset> TqvSchemaCache::Filter(int schema,
                                                     const std::vector<TqvVariant> &restrictions) const {
  auto found = rowsets_.find(schema);
  if (found == rowsets_.end())
    return nullptr;
  const Entry &entry = found->second;
  const TqvRecordset &all = *entry.rowset;
  const auto &names = RestrictionColumns(schema);

  struct Condition {
    int field;
    std::string value;
  };
  std::vector<Condition> conditions;
  // Restrictions beyond the known columns are ignored, as are null and empty ones, which mean any
  // value.
  for (size_t i = 0; i < restrictions.size() && i < names.size(); ++i) {
    if (restrictions[i].IsNull())
      continue;
    std::string value = restrictions[i].ToString();
    if (value.empty())
      continue;
    // The cache holds one database; another catalog is not its to answer.
    if (EndsText("_CATALOG", names[i]) && schema != adSchemaForeignKeys && !same(value, catalog_))
      return nullptr;
    int field = all.FindField(names[i]);
    // A restriction column absent from the rowset adds no condition, so it matches every row.
    if (field >= 0)
      conditions.push_back({field, value});
  }

  auto result = std::make_unique<TqvRecordset>();
  for (int f = 0; f < all.FieldCount(); ++f)
    result->AddField(all.Field(f));
  const auto matches = [&](long long row) {
    for (const auto &c : conditions) {
      const TqvVariant &value = all.ValueAt(row, c.field);
      // Text values are compared directly; values of other types are compared through their
      // ToString form.
      if (!(value.IsText() ? same(std::get<std::string>(value.value()), c.value)
                           : same(value.ToString(), c.value)))
        return false;
    }
    return true;
  };
  const auto append = [&](long long row) {
    std::vector<TqvVariant> values;
    values.reserve(size_t(all.FieldCount()));
    for (int f = 0; f < all.FieldCount(); ++f)
      values.push_back(all.ValueAt(row, f));
    result->AppendRow(std::move(values));
  };
  if (conditions.empty()) {
    for (long long row = 0; row < all.RecordCount(); ++row)
      append(row);
    return result;
  }
  // Look the rows up by the table name when it is given (the most selective), else by the last condition.
  const Condition *keyCondition = &conditions.back();
  for (const auto &condition : conditions)
    if (EndsText("TABLE_NAME", all.Field(condition.field).Name))
      keyCondition = &condition;
  const Condition &key = *keyCondition;
  // byColumn is mutable, so this const method can fill it. The index is keyed by field number,
  // then by the key() form of each value, so 'Orders' and 'ORDERS' share one row list when case is
  // ignored.
  auto &index = entry.byColumn[key.field];
  if (index.empty())
    for (long long row = 0; row < all.RecordCount(); ++row)
      index[this->key(all.ValueAt(row, key.field).ToString())].push_back(row);
  auto rows = index.find(this->key(key.value));
  if (rows != index.end())
    for (long long row : rows->second)
      if (matches(row))
        append(row);
  return result;
}
