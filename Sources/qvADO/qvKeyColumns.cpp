// The key a table's rows are found by when they are changed: its primary key, else its first
// unique key.
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <map>

namespace {

using Columns = std::vector<std::pair<long long, std::string>>; // (position, name)

// Sorting the (position, name) pairs puts the names in key order, whatever order the catalogue
// listed them in; e.g. {(2,"b"),(1,"a")} gives {"a","b"}.
std::vector<std::string> inOrder(Columns columns) {
  std::sort(columns.begin(), columns.end());
  std::vector<std::string> names;
  for (auto &[position, name] : columns)
    names.push_back(std::move(name));
  return names;
}

long long number(const TqvVariant &value) {
  return VarToIntDef(value);
}

} // namespace

std::vector<std::string> TqvConnection::KeyColumns(const std::string &table, std::string *kind) {
  Impl &in = impl();
  if (in.lite) {
    const std::string quoted = QuoteIdentifier(table);
    Columns key;
    if (auto info = run("PRAGMA table_info(" + quoted + ")", true, false, nullptr))
      for (long long r = 0; r < info->RecordCount(); ++r)
        if (number(info->ValueAt(r, 5)) > 0) // pk: the column's position in the key
          key.emplace_back(number(info->ValueAt(r, 5)), info->ValueAt(r, 1).ToString());
    if (!key.empty()) {
      if (kind)
        *kind = "primary";
      return inOrder(std::move(key));
    }
    // Column 2 of index_list is the unique flag and column 1 the index name; the first unique
    // index in the list's order that has columns is taken.
    if (auto list = run("PRAGMA index_list(" + quoted + ")", true, false, nullptr))
      for (long long r = 0; r < list->RecordCount(); ++r) {
        if (number(list->ValueAt(r, 2)) == 0) // not unique
          continue;
        Columns unique;
        // Column 0 of each index_info row is the column's position within the index, and column 2
        // is its name.
        if (auto info = run("PRAGMA index_info(" + QuoteIdentifier(list->ValueAt(r, 1).ToString()) + ")",
                            true, false, nullptr))
          for (long long c = 0; c < info->RecordCount(); ++c)
            unique.emplace_back(number(info->ValueAt(c, 0)), info->ValueAt(c, 2).ToString());
        if (!unique.empty()) {
          if (kind)
            *kind = "unique";
          return inOrder(std::move(unique));
        }
      }
    return {};
  }

  // Only the third restriction, the table name, is set; catalog and schema stay unrestricted, so
  // tables of that name in any schema contribute.
  const std::vector<TqvVariant> tableOnly = {TqvVariant(), TqvVariant(), TqvVariant(table)};
  Columns key;
  if (auto pk = OpenSchema(qvado::adSchemaPrimaryKeys, tableOnly)) {
    const int column = pk->FindField("COLUMN_NAME"), ordinal = pk->FindField("ORDINAL");
    for (long long r = 0; r < pk->RecordCount(); ++r)
      key.emplace_back(number(pk->ValueAt(r, ordinal)), pk->ValueAt(r, column).ToString());
  }
  if (!key.empty()) {
    if (kind)
      *kind = "primary";
    return inOrder(std::move(key));
  }
  std::map<std::string, Columns> unique;
  // The indexes rowset takes the table name as its fifth restriction.
  if (auto indexes = OpenSchema(qvado::adSchemaIndexes, {TqvVariant(), TqvVariant(), TqvVariant(),
                                                         TqvVariant(), TqvVariant(table)})) {
    const int name = indexes->FindField("INDEX_NAME"), isUnique = indexes->FindField("UNIQUE"),
              ordinal = indexes->FindField("ORDINAL_POSITION"), column = indexes->FindField("COLUMN_NAME");
    for (long long r = 0; r < indexes->RecordCount(); ++r)
      if (VarToBoolDef(indexes->ValueAt(r, isUnique)))
        unique[indexes->ValueAt(r, name).ToString()].emplace_back(number(indexes->ValueAt(r, ordinal)),
                                                                  indexes->ValueAt(r, column).ToString());
  }
  // unique is keyed by index name, so std::map hands back the alphabetically first unique index,
  // not the first in catalogue order; e.g. indexes "UQ_b" and "AK_a" give AK_a's columns.
  if (unique.empty())
    return {};
  if (kind)
    *kind = "unique";
  return inOrder(std::move(unique.begin()->second));
}
