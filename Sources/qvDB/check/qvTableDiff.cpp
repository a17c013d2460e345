#include "qvDB/check/qvTableDiff.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvColumnDefault.h"
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvSQLDataType.h"

#include <algorithm>

namespace {

int typePosition(const std::string &typeName) {
  const std::string common = TqvSQLTrans::Instance().ToCommonType(Trim(typeName));
  return TqvSQLDataType::Instance().IndexOfType(common.empty() ? Trim(typeName) : common);
}

bool takesLength(int pos) {
  return pos == tpChar || pos == tpNChar || pos == tpVarChar || pos == tpNVarChar || pos == tpBinary ||
         pos == tpVarBinary;
}

bool takesPrecision(int pos) {
  return pos == tpNumeric || pos == tpDecimal;
}

std::string typeText(const TqvResRecordInfo &column, const TqvCustomSQLInfo &dialect) {
  const int pos = typePosition(column.TypeName);
  std::string text = dialect.TypeText(Trim(column.TypeName), 0, 0);
  if (takesLength(pos))
    text += "(" + std::to_string(column.Length) + ")";
  else if (takesPrecision(pos))
    text += "(" + std::to_string(column.Precision) + "," + std::to_string(column.Scale) + ")";
  return text;
}

// The changes of one column, "type VARCHAR(20) -> VARCHAR(30), null -> not null"; empty when
// the two agree.
std::string columnChanges(const TqvResRecordInfo &defined, const TqvResRecordInfo &live,
                          const TqvCustomSQLInfo &dialect) {
  std::vector<std::string> changes;
  const int definedPos = typePosition(defined.TypeName);
  // Identity columns of engines whose identity form has a type of its own (SQLite's INTEGER,
  // Access's COUNTER) are built with that type, whatever integer type the definition names.
  const TqvIdentitySyntax *identity = dialect.IdentityForm(0);
  const bool builtAsIdentity =
      defined.Identity && live.Identity && identity != nullptr && !identity->Type.empty();
  const bool sameType = builtAsIdentity || SameText(dialect.TypeText(Trim(defined.TypeName), 0, 0),
                                                    dialect.TypeText(Trim(live.TypeName), 0, 0));
  bool sizes = false;
  if (sameType && takesLength(definedPos) && defined.Length != live.Length)
    sizes = true;
  if (sameType && takesPrecision(definedPos) &&
      (defined.Precision != live.Precision || defined.Scale != live.Scale))
    sizes = true;
  if (!sameType || sizes)
    changes.push_back("type " + typeText(live, dialect) + " -> " + typeText(defined, dialect));
  if (defined.AllowNull != live.AllowNull)
    changes.push_back(live.AllowNull ? "null -> not null" : "not null -> null");
  if (!dialect.IdentityForms().empty() && defined.Identity != live.Identity)
    changes.push_back(live.Identity ? "identity -> no identity" : "no identity -> identity");
  if (!qvsql::SameDefault(live, defined, dialect)) {
    auto shown = [](const std::string &value) { return value.empty() ? std::string("none") : value; };
    changes.push_back("default " + shown(live.Default) + " -> " + shown(defined.Default));
  }
  std::string text;
  for (const std::string &change : changes)
    text += (text.empty() ? "" : ", ") + change;
  return text;
}

std::string join(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Names of one kind compared by a key text: what only the definition has, what only the
// database has, and what both have with different keys.
template <class Key>
void compareNamed(const std::vector<std::pair<std::string, Key>> &defined,
                  const std::vector<std::pair<std::string, Key>> &live, std::vector<std::string> &added,
                  std::vector<std::string> &dropped, std::vector<std::string> &changed) {
  // Plain loop variables, not structured bindings: lambdas capture them on every compiler.
  for (const auto &item : defined) {
    const std::string &name = item.first;
    const auto other = std::find_if(live.begin(), live.end(),
                                    [&](const auto &entry) { return SameText(entry.first, name); });
    if (other == live.end())
      added.push_back(name);
    else if (!SameText(other->second, item.second))
      changed.push_back(name);
  }
  for (const auto &item : live) {
    const std::string &name = item.first;
    if (std::none_of(defined.begin(), defined.end(),
                     [&](const auto &entry) { return SameText(entry.first, name); }))
      dropped.push_back(name);
  }
}

// Each index once: its name and a text of what makes it (kind and columns).
std::vector<std::pair<std::string, std::string>> indexes(const TqvResTableInfo &table) {
  TqvResTableIndexInfo merged;
  table.MergeIndexes(merged, "");
  std::vector<std::pair<std::string, std::string>> list;
  for (int i = 0; i < merged.Count(); ++i) {
    const TqvResIndexItemInfo &index = merged.Item(i);
    // The primary key is named differently on each engine (PRIMARY on MySQL): it is compared
    // under one name.
    const std::string name = index.PrimaryKey ? std::string("primary key") : index.IndexName;
    std::string key = std::string(index.PrimaryKey ? "P" : index.Unique ? "U" : "I") + ":";
    for (const std::string &column : SplitText(index.ColumnName, ","))
      key += UpperCase(Trim(column)) + ",";
    list.emplace_back(name, key);
  }
  return list;
}

// Each foreign key once: its name and a text of its columns and the table and columns it
// refers to.
std::vector<std::pair<std::string, std::string>> foreignKeys(const TqvResTableInfo &table) {
  TqvResTableConstraintInfo merged;
  table.MergeConstraints(merged);
  std::vector<std::pair<std::string, std::string>> list;
  for (int i = 0; i < merged.Count(); ++i) {
    const TqvResConstraintItemInfo &key = merged.Item(i);
    list.emplace_back(key.FkName,
                      UpperCase(key.FkColumnName + ">" + key.PkTableName + "(" + key.PkColumnName + ")"));
  }
  return list;
}

} // namespace

bool TqvTableDifference::Empty() const {
  return ColumnsAdded.empty() && ColumnsDropped.empty() && ColumnsChanged.empty() && IndexesAdded.empty() &&
         IndexesDropped.empty() && IndexesChanged.empty() && KeysAdded.empty() && KeysDropped.empty() &&
         KeysChanged.empty();
}

std::string TqvTableDifference::Summary() const {
  std::string text;
  auto part = [&text](const char *what, const std::vector<std::string> &names) {
    if (!names.empty())
      text += (text.empty() ? "" : "; ") + std::string(what) + ": " + join(names);
  };
  part("columns added", ColumnsAdded);
  part("columns dropped", ColumnsDropped);
  part("columns changed", ColumnsChanged);
  part("indexes added", IndexesAdded);
  part("indexes dropped", IndexesDropped);
  part("indexes changed", IndexesChanged);
  part("keys added", KeysAdded);
  part("keys dropped", KeysDropped);
  part("keys changed", KeysChanged);
  return text;
}

TqvTableDifference CompareTables(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                 const TqvCustomSQLInfo &dialect) {
  TqvTableDifference difference;
  for (int i = 0; i < definition.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = definition.Column(i);
    const TqvResRecordInfo *other = live.FindColumn(Trim(column.Name));
    // A column renamed where the engine can rename it keeps its values: a change, not an
    // addition and a drop.
    const TqvResRecordInfo *renamed = (other == nullptr && dialect.RenamesColumns() && column.Valid)
                                          ? TqvCustomSQLParser::RenamedColumn(column, definition, live)
                                          : nullptr;
    if (other == nullptr && renamed == nullptr) {
      difference.ColumnsAdded.push_back(column.Name);
      continue;
    }
    std::string changes = columnChanges(column, renamed != nullptr ? *renamed : *other, dialect);
    if (renamed != nullptr)
      changes = "renamed from " + renamed->Name + (changes.empty() ? "" : ", " + changes);
    if (!changes.empty())
      difference.ColumnsChanged.push_back(column.Name + " (" + changes + ")");
  }
  for (int i = 0; i < live.ColumnCount(); ++i) {
    const std::string &name = live.Column(i).Name;
    bool renamedAway = false;
    for (int c = 0; c < definition.ColumnCount() && dialect.RenamesColumns(); ++c)
      renamedAway = renamedAway || (definition.Column(c).Valid &&
                                    TqvCustomSQLParser::RenamedColumn(definition.Column(c), definition,
                                                                      live) == &live.Column(i));
    if (definition.FindColumn(name) == nullptr && !renamedAway)
      difference.ColumnsDropped.push_back(name);
  }
  // The index an engine makes for a foreign key (named after the key, on MySQL) is part of the
  // key, not an index of its own.
  // Indexes and keys on a renamed column follow it.
  TqvResTableInfo renamed;
  TqvCustomSQLParser::LiveAfterRenames(definition, live, dialect, renamed);
  auto liveIndexes = indexes(renamed);
  const auto liveKeys = foreignKeys(renamed);
  std::erase_if(liveIndexes, [&](const auto &index) {
    return std::any_of(liveKeys.begin(), liveKeys.end(),
                       [&](const auto &key) { return SameText(key.first, index.first); });
  });
  compareNamed(indexes(definition), liveIndexes, difference.IndexesAdded, difference.IndexesDropped,
               difference.IndexesChanged);
  compareNamed(foreignKeys(definition), liveKeys, difference.KeysAdded, difference.KeysDropped,
               difference.KeysChanged);
  return difference;
}
