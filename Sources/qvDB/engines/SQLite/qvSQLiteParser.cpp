// The SQLite statement generator: tables created whole, changed in place where SQLite can, else
// rebuilt (qvSQLiteRebuild.h).
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteDialect.h"
#include "qvDB/sql/qvColumnDefault.h"
#include "qvDB/sql/qvSQLText.h"

using qvsql::Format;

namespace {

const TqvSQLiteInfo &sqlite() {
  return TqvSQLiteInfo::Instance();
}

// "CONSTRAINT name " where the key has a name.
std::string constraintName(const std::string &name) {
  return Trim(name).empty() ? std::string() : "CONSTRAINT " + sqlite().QuoteName(Trim(name)) + " ";
}

} // namespace

const TqvCustomSQLInfo &TqvSQLiteParser::InfoClass() const {
  return sqlite();
}

bool TqvSQLiteParser::ComparesClustered() const {
  return false;
}

std::string TqvSQLiteParser::CreateTableStatement(const std::string &table,
                                                  const TqvResTableInfo &definition) const {
  std::string clauses = ColumnClauses(definition);
  if (clauses.empty())
    return {};
  // Errors name the table as its definition does, also while it is built under another name.
  const std::string &shown = Trim(definition.Header().Name).empty() ? table : definition.Header().Name;
  TqvResTableIndexInfo indexes;
  MergedIndexes(definition, indexes);
  // An identity column is the table's INTEGER PRIMARY KEY, declared with the column.
  std::string identity;
  for (int i = 0; i < definition.ColumnCount(); ++i)
    if (definition.Column(i).Valid && IdentityOf(definition.Column(i)) != nullptr) {
      if (!identity.empty())
        throw EqvDefinitionError(Format("Table %s has two identity columns (%s, %s): SQLite numbers only "
                                        "the table's INTEGER PRIMARY KEY",
                                        {shown, identity, definition.Column(i).Name}));
      identity = Trim(definition.Column(i).Name);
    }
  bool identityIsKey = identity.empty();
  for (int i = 0; i < indexes.Count(); ++i) {
    const TqvResIndexItemInfo &row = indexes.Item(i);
    if (!row.Valid || row.ColumnName.empty())
      continue;
    if (row.PrimaryKey) {
      if (!identity.empty() && SameText(row.ColumnName, Info().QuoteBareName(identity))) {
        identityIsKey = true;
        continue;
      }
      clauses += ", " + constraintName(row.IndexName) + "PRIMARY KEY (" + row.ColumnName + ")";
    } else if (row.Constraint && row.Unique) {
      clauses += ", " + constraintName(row.IndexName) + "UNIQUE (" + row.ColumnName + ")";
    }
  }
  if (!identityIsKey)
    throw EqvDefinitionError(Format("Table %s: its identity column %s must be the whole primary key, "
                                    "since SQLite numbers only the table's INTEGER PRIMARY KEY",
                                    {shown, identity}));
  TqvResTableConstraintInfo keys;
  MergedConstraints(definition, keys);
  for (int i = 0; i < keys.Count(); ++i) {
    const TqvResConstraintItemInfo &key = keys.Item(i);
    if (!key.Valid || key.FkColumnName.empty())
      continue;
    std::string rules;
    auto rule = [&](const char *event, bool onDelete, const std::string &text) {
      const std::string built = Info().BuiltForeignKeyRule(onDelete, text);
      if (built != "NO ACTION")
        rules += Format(" ON %s %s", {event, built});
    };
    rule("UPDATE", false, key.UpdateRule);
    rule("DELETE", true, key.DeleteRule);
    clauses += ", " + constraintName(key.FkName) + "FOREIGN KEY (" + key.FkColumnName + ") REFERENCES " +
               Info().QuoteName(key.PkTableName) + " (" + key.PkColumnName + ")" + rules;
  }
  return Info().CreateTableSQL(table, clauses);
}

std::string TqvSQLiteParser::CreateScript(const std::string &table, const TqvResTableInfo &definition,
                                          bool recreate, int parts) const {
  std::string script;
  if (parts & qvPartTable)
    script = CreateTableStatement(table, definition);
  if (parts & qvPartIndexes)
    AppendStatement(script, PlainIndexesScript(table, definition));
  if (recreate && (parts & qvPartTable) && TableExists(table)) {
    const std::string drop = Info().DropTableSQL(table);
    NoteDestructive(drop, "drops table " + table + " with its rows to create it again (rebuild)");
    AppendStatement(script, drop, true);
    script = WithForeignKeyChecks(table, script);
  }
  return script;
}

std::string TqvSQLiteParser::AlterTableScript(const std::string &table, const TqvResTableInfo &definition,
                                              int parts) const {
  if (!TableExists(table))
    return {};
  TqvResTableInfo live;
  Builder()->ReadStructure(table, live);
  const std::string reason = RebuildReason(definition, live, parts);
  if (!reason.empty())
    return RebuildScript(table, definition, live, parts);
  return InPlaceScript(table, definition, live, parts);
}
