// Changing a live SQLite table: in place where SQLite can, else by making it anew with its rows
// (a new table, the rows copied, the old dropped, the new renamed, indexes and triggers created
// again, the foreign keys checked), all in the one transaction its script runs in.
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteDialect.h"
#include "qvDB/engines/SQLite/qvSQLiteRebuildError.h"
#include "qvDB/sql/qvColumnDefault.h"
#include "qvDB/sql/qvSQLText.h"

#include <algorithm>

using qvsql::Format;

namespace {

const TqvSQLiteInfo &sqlite() {
  return TqvSQLiteInfo::Instance();
}

bool isKeyRow(const TqvResIndexItemInfo &row) {
  return row.PrimaryKey || (row.Constraint && row.Unique);
}

const TqvResIndexItemInfo *primaryKey(const TqvResTableIndexInfo &indexes) {
  for (int i = 0; i < indexes.Count(); ++i)
    if (indexes.Item(i).Valid && indexes.Item(i).PrimaryKey)
      return &indexes.Item(i);
  return nullptr;
}

// Whether the column is in the definition's primary key or one of its unique constraints.
bool inKey(const TqvResTableInfo &definition, const std::string &column) {
  for (int i = 0; i < definition.IndexCount(); ++i) {
    const TqvResIndexItemInfo &row = definition.IndexRow(i);
    if (row.Valid && isKeyRow(row) && SameText(Trim(row.ColumnName), Trim(column)))
      return true;
  }
  return false;
}

// The marker between the texts of a table's triggers as one catalogue answer.
constexpr char triggerSeparator = '\x1F';

} // namespace

std::string TqvSQLiteParser::PlainIndexesScript(const std::string &table,
                                                const TqvResTableInfo &definition) const {
  TqvResTableIndexInfo merged;
  MergedIndexes(definition, merged);
  std::string script;
  for (int i = 0; i < merged.Count(); ++i) {
    const TqvResIndexItemInfo &row = merged.Item(i);
    if (row.Valid && !isKeyRow(row) && !row.ColumnName.empty())
      AppendStatement(
          script, Info().CreateIndexSQL(table, row.IndexName, row.ColumnName, row.Unique, row.Clustered, {}));
  }
  return script;
}

std::string TqvSQLiteParser::WithForeignKeyChecks(const std::string &table, const std::string &script) const {
  std::string result = script;
  AppendStatement(result, "PRAGMA foreign_keys = OFF", true);
  AppendStatement(result, sqlite().ForeignKeyCheckSQL(table));
  std::vector<std::string> checked = {table};
  if (Builder() != nullptr)
    for (const TqvForeignKeyRef &key : Builder()->IncomingForeignKeys(table))
      if (!ContainsText(checked, key.FkTableName)) {
        checked.push_back(key.FkTableName);
        AppendStatement(result, sqlite().ForeignKeyCheckSQL(key.FkTableName));
      }
  AppendStatement(result, "PRAGMA foreign_keys = ON");
  return result;
}

std::string TqvSQLiteParser::RebuildReason(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                           int parts) const {
  TqvResTableInfo renamed;
  LiveAfterRenames(definition, live, Info(), renamed);
  if (parts & qvPartTable) {
    for (int i = 0; i < definition.ColumnCount(); ++i) {
      const TqvResRecordInfo &column = definition.Column(i);
      if (!column.Valid)
        continue;
      const TqvResRecordInfo *liveColumn = renamed.FindColumn(column.Name);
      if (liveColumn == nullptr) {
        if (column.Identity)
          return "adds the identity column " + column.Name;
        if (!column.AllowNull && column.Default.empty())
          return "adds the NOT NULL column " + column.Name + " without a default";
        if (!qvsql::DefaultExpression(column, Info()).empty())
          return "adds the column " + column.Name + " with the default " + column.Default;
        if (inKey(definition, column.Name))
          return "adds the key column " + column.Name;
      } else if (!ColumnDiff(*liveColumn, column).empty()) {
        return "changes the column " + column.Name;
      }
    }
    for (int i = 0; i < renamed.ColumnCount(); ++i)
      if (DropsColumn(definition, renamed.Column(i).Name))
        return "drops the column " + renamed.Column(i).Name;
  }
  if (parts & qvPartIndexes) {
    TqvResTableIndexInfo wanted;
    TqvResTableIndexInfo existing;
    MergedIndexes(definition, wanted);
    MergedIndexes(renamed, existing);
    const TqvResIndexItemInfo *wantedKey = primaryKey(wanted);
    const TqvResIndexItemInfo *liveKey = primaryKey(existing);
    if ((wantedKey == nullptr) != (liveKey == nullptr) ||
        (wantedKey != nullptr && !SameText(wantedKey->ColumnName, liveKey->ColumnName)))
      return "changes the primary key";
    for (int i = 0; i < wanted.Count(); ++i) {
      const TqvResIndexItemInfo &row = wanted.Item(i);
      if (!row.Valid || row.PrimaryKey)
        continue;
      const TqvResIndexItemInfo *liveRow = existing.FindByName(row.IndexName);
      const bool keyed = isKeyRow(row) || (liveRow != nullptr && isKeyRow(*liveRow));
      if (keyed &&
          (liveRow == nullptr || isKeyRow(row) != isKeyRow(*liveRow) || !IndexDiff(*liveRow, row).empty()))
        return "changes the unique constraint " + row.IndexName;
    }
    for (int i = 0; i < existing.Count(); ++i) {
      const TqvResIndexItemInfo &liveRow = existing.Item(i);
      if (liveRow.PrimaryKey || !isKeyRow(liveRow))
        continue;
      const TqvResIndexItemInfo *row = wanted.FindByName(liveRow.IndexName);
      if (row == nullptr || !row->Valid)
        return "drops the unique constraint " + liveRow.IndexName;
    }
  }
  if (parts & qvPartForeignKeys) {
    TqvResTableConstraintInfo wanted;
    TqvResTableConstraintInfo existing;
    MergedConstraints(definition, wanted);
    MergedConstraints(renamed, existing);
    for (int i = 0; i < wanted.Count(); ++i) {
      const TqvResConstraintItemInfo &key = wanted.Item(i);
      if (!key.Valid)
        continue;
      const TqvResConstraintItemInfo *liveKey = existing.FindByName(key.FkName);
      if (liveKey == nullptr || !ForeignKeyDiff(*liveKey, key).empty())
        return "adds or changes the foreign key " + key.FkName;
    }
    for (int i = 0; i < existing.Count(); ++i) {
      const TqvResConstraintItemInfo *key = wanted.FindByName(existing.Item(i).FkName);
      if (key == nullptr || !key->Valid)
        return "drops the foreign key " + existing.Item(i).FkName;
    }
  }
  return {};
}

std::string TqvSQLiteParser::RebuildScript(const std::string &table, const TqvResTableInfo &definition,
                                           const TqvResTableInfo &live, int parts) const {
  const TqvCustomSQLInfo &info = Info();
  // The table as it is to be: the definition's parts, the live table's for the others. The
  // foreign-key pass follows the pass that made the columns and indexes as defined (a build runs
  // both, a script shows both), so it takes those from the definition too.
  const bool keysPass = !(parts & qvPartTable) && (parts & qvPartForeignKeys);
  const bool definedColumns = (parts & qvPartTable) || keysPass;
  TqvResTableInfo target;
  target.Reset(table);
  const TqvResTableInfo &columns = definedColumns ? definition : live;
  for (int i = 0; i < columns.ColumnCount(); ++i)
    if (columns.Column(i).Valid)
      target.AddColumnCopy(columns.Column(i));
  // The live column whose values a column of the new table takes: its own, or the one it renames
  // (the definition's column says so: copies of columns leave their old names behind).
  auto sourceOf = [&](const TqvResRecordInfo &column) -> const TqvResRecordInfo * {
    if (const TqvResRecordInfo *same = live.FindColumn(column.Name))
      return same;
    const TqvResRecordInfo *defined = definition.FindColumn(column.Name);
    return definedColumns && defined != nullptr ? RenamedColumn(*defined, definition, live) : nullptr;
  };
  // The name a live column has in the new table; empty when the new table has it no more.
  auto newName = [&](const std::string &liveName) -> std::string {
    const TqvResRecordInfo *liveColumn = live.FindColumn(Trim(liveName));
    for (int c = 0; c < target.ColumnCount() && liveColumn != nullptr; ++c)
      if (sourceOf(target.Column(c)) == liveColumn)
        return Trim(target.Column(c).Name);
    return {};
  };
  const TqvResTableInfo &indexes = ((parts & qvPartIndexes) || keysPass) ? definition : live;
  for (int i = 0; i < indexes.IndexCount(); ++i)
    if (indexes.IndexRow(i).Valid)
      target.AddIndexCopy(indexes.IndexRow(i));
  if (parts & qvPartForeignKeys) {
    for (int i = 0; i < definition.ConstraintCount(); ++i)
      if (definition.ConstraintRow(i).Valid)
        target.AddConstraintCopy(definition.ConstraintRow(i));
  } else {
    // The live foreign keys stay, on their columns' new names; a key whose column the new table
    // has no more goes with it (the definition cannot keep a key on a column it drops).
    std::vector<std::string> lostKeys;
    for (int i = 0; i < live.ConstraintCount(); ++i)
      if (newName(live.ConstraintRow(i).FkColumnName).empty())
        lostKeys.push_back(live.ConstraintRow(i).FkName);
    for (int i = 0; i < live.ConstraintCount(); ++i)
      if (live.ConstraintRow(i).Valid && !ContainsText(lostKeys, live.ConstraintRow(i).FkName)) {
        TqvResConstraintItemInfo &key = target.AddConstraintCopy(live.ConstraintRow(i));
        key.FkColumnName = newName(key.FkColumnName);
      }
  }

  const std::string building = SQLiteRebuildingName(table);
  std::string script = CreateTableStatement(building, target);
  // Every column the new table shares with the old one takes its values, a renamed column from
  // its old name. In the foreign-key pass the earlier pass has given every column its defined
  // name.
  std::string into;
  std::string from;
  for (int i = 0; i < target.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = target.Column(i);
    const TqvResRecordInfo *source = sourceOf(column);
    if (source == nullptr && !keysPass)
      continue;
    into += (into.empty() ? "" : ", ") + info.QuoteName(Trim(column.Name));
    from += (from.empty() ? "" : ", ") + info.QuoteName(Trim(keysPass ? column.Name : source->Name));
  }
  if (!into.empty())
    AppendStatement(script, Format("INSERT INTO %s (%s) SELECT %s FROM %s",
                                   {info.QuoteName(building), into, from, info.QuoteName(table)}));
  // An identity column's counter goes on where the old table's stopped, past the keys of rows
  // deleted since, so that no key is given out twice.
  bool numbered = false;
  for (int i = 0; i < target.ColumnCount(); ++i)
    numbered = numbered || IdentityOf(target.Column(i)) != nullptr;
  if (numbered) {
    AppendStatement(script,
                    Format("DELETE FROM sqlite_sequence WHERE name = '%s'", {info.EscapeLiteral(building)}));
    AppendStatement(script,
                    Format("INSERT INTO sqlite_sequence (name, seq) SELECT '%s', seq FROM sqlite_sequence "
                           "WHERE name = '%s' COLLATE NOCASE",
                           {info.EscapeLiteral(building), info.EscapeLiteral(table)}));
  }
  const std::string drop = info.DropTableSQL(table);
  std::string lost;
  for (int i = 0; i < live.ColumnCount(); ++i) {
    const TqvResRecordInfo &liveColumn = live.Column(i);
    bool kept = false;
    for (int c = 0; c < target.ColumnCount() && !kept; ++c)
      kept = sourceOf(target.Column(c)) == &liveColumn;
    if (!kept)
      lost += (lost.empty() ? "" : ", ") + liveColumn.Name;
  }
  if (!lost.empty())
    NoteDestructive(drop, "drops the column" + std::string(lost.find(',') == std::string::npos ? " " : "s ") +
                              lost + " of " + table + " with their values (the table is made anew)");
  AppendStatement(script, drop);
  // Views and triggers that name the table keep naming it: renaming in SQLite's legacy way leaves
  // them as they are (the current way checks them first and fails, the table they name being
  // gone at that moment).
  AppendStatement(script, "PRAGMA legacy_alter_table = ON");
  AppendStatement(script, sqlite().RenameTableSQL(building, table));
  AppendStatement(script, "PRAGMA legacy_alter_table = OFF");
  AppendStatement(script, PlainIndexesScript(table, target));
  // The table's triggers went with it: they are created again as the catalogue held them.
  if (Builder() != nullptr)
    if (const auto triggers = Builder()->QueryFirstValue(
            Format("SELECT group_concat(sql, char(31)) FROM sqlite_master WHERE type = 'trigger' AND "
                   "tbl_name = '%s' COLLATE NOCASE",
                   {info.EscapeLiteral(table)})))
      for (const std::string &trigger : SplitText(*triggers, std::string(1, triggerSeparator)))
        AppendStatement(script, trigger);
  return WithForeignKeyChecks(table, script);
}

std::string TqvSQLiteParser::InPlaceScript(const std::string &table, const TqvResTableInfo &definition,
                                           const TqvResTableInfo &live, int parts) const {
  std::string script;
  if (parts & qvPartTable) {
    // Only added columns and renames are left (RebuildReason): every other column is as defined,
    // whatever way the catalogue spells it (an identity column's integer type, for one).
    TqvResTableInfo renamed;
    LiveAfterRenames(definition, live, Info(), renamed);
    for (int i = 0; i < definition.ColumnCount(); ++i) {
      const TqvResRecordInfo &column = definition.Column(i);
      if (!column.Valid)
        continue;
      if (renamed.FindColumn(column.Name) == nullptr)
        AppendStatement(script, Info().AddColumnSQL(table, ColumnClause(column, true, true)));
      else if (live.FindColumn(column.Name) == nullptr)
        if (const TqvResRecordInfo *source = RenamedColumn(column, definition, live))
          AppendStatement(script, Info().RenameColumnSQL(table, Trim(source->Name), Trim(column.Name),
                                                         ColumnClause(column, true, true)));
    }
  }
  if (parts & qvPartIndexes) {
    // The primary key is the same (RebuildReason) whatever the catalogue calls it.
    TqvResTableInfo renamed;
    LiveAfterRenames(definition, live, Info(), renamed);
    std::string keyName;
    for (int i = 0; i < definition.IndexCount(); ++i)
      if (definition.IndexRow(i).Valid && definition.IndexRow(i).PrimaryKey)
        keyName = definition.IndexRow(i).IndexName;
    for (int i = 0; i < renamed.IndexCount(); ++i)
      if (renamed.IndexRow(i).PrimaryKey && !keyName.empty())
        renamed.IndexRow(i).IndexName = keyName;
    AppendStatement(script, AlterIndexesScript(definition, renamed, table));
  }
  return script;
}
