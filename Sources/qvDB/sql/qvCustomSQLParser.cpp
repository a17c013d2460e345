/*
 * Builds the SQL that creates, rebuilds or alters one table from its definition, comparing it with
 * the live table read through the parser host. TableScript chooses between CreateScript and
 * AlterTableScript. The alter path reads the live structure and maps renamed columns to their new
 * names with LiveAfterRenames. It then changes columns, indexes and foreign keys wherever a
 * field-by-field difference report is not empty. Dialect text comes from the TqvCustomSQLInfo
 * returned by Info(). TablePlan sets classifying_ so NoteDestructive records data-losing
 * statements in destructive_, which each TableScript call clears, and then marks the matching
 * statements of the split script.
 */
#include "qvDB/sql/qvCustomSQLParser.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvColumnDefault.h"
#include "qvDB/sql/qvSQLScript.h"
#include "qvDB/sql/qvSQLText.h"

#include <algorithm>

using qvsql::Format;
using qvsql::Int;

namespace {

// Statements are joined with a semicolon and line break, and TablePlan later splits the script
// with SplitSQLScript to recover each statement text.
const char *const statementSeparator = ";\r\n";
const char *const lineBreak = "\r\n";

// Booleans appear in difference reports as "1" or "0".
std::string flag(bool value) {
  return value ? "1" : "0";
}

// Adds one "Field|old;new" line to a difference report.
void addDiff(std::string &report, const char *field, const std::string &oldValue,
             const std::string &newValue) {
  // The first entry gets no leading break. For example, an empty report with "AllowNull", "1", "0"
  // becomes "AllowNull|1;0", and a second entry follows after "\r\n".
  if (!report.empty())
    report += lineBreak;
  report += Format("%s|%s;%s", {field, oldValue, newValue});
}

} // namespace

// builder_ may be null. TableExists then answers false, LiveBuilder throws, and IndexSQL passes an
// empty user name.
TqvCustomSQLParser::TqvCustomSQLParser(TqvParserHost *builder) : builder_(builder) {}

// Returns the object from TqvCustomSQLInfo::Instance() by reference.
const TqvCustomSQLInfo &TqvCustomSQLParser::InfoClass() const {
  return TqvCustomSQLInfo::Instance();
}

// A whitespace-only statement is ignored, and a whitespace-only script is replaced rather than
// joined. With script "A" and statement "B", prepend gives "B;\r\nA" and append gives "A;\r\nB".
// Prepending is how drops are put ahead of the statements that build.
void TqvCustomSQLParser::AppendStatement(std::string &script, const std::string &statement, bool prepend) {
  if (Trim(statement).empty())
    return;
  if (Trim(script).empty())
    script = statement;
  else if (prepend)
    script = statement + statementSeparator + script;
  else
    script += statementSeparator + statement;
}

// Without a host this is false, so with no connection every table is treated as new and gets a
// create script.
bool TqvCustomSQLParser::TableExists(const std::string &table) const {
  return builder_ != nullptr && builder_->TableExists(table);
}

// Used by steps that must read the live database. It throws EqvError with a looked-up message when
// no host was given.
TqvParserHost &TqvCustomSQLParser::LiveBuilder() const {
  if (builder_ == nullptr)
    throw EqvError(Lookup("RSErrorInvalidConnectionObject", "数据库访问对象未初始化,\r\n请先设置数据库连接"));
  return *builder_;
}

// ---- Clauses and item statements

std::string TqvCustomSQLParser::ColumnClause(const TqvResRecordInfo &column, bool includeNull,
                                             bool includeDefault) const {
  // Builds "name type [identity words] [default] [null]", with default and nullability in the
  // order the dialect wants. An unnamed column yields an empty clause, which callers skip.
  const TqvCustomSQLInfo &info = Info();
  const std::string name = Trim(column.Name);
  if (name.empty())
    return {};
  // An identity column takes the engine's identity type or words, and never a default: its
  // values come from its counter.
  const TqvIdentitySyntax *identity = IdentityOf(column);
  includeDefault = includeDefault && identity == nullptr;
  std::string result = info.QuoteName(name) + " ";
  // An identity type replaces the whole type description, so the column's length, precision and
  // scale are not written.
  result +=
      identity != nullptr && !identity->Type.empty() ? std::string(identity->Type) : TypeDescription(column);
  if (identity != nullptr && !identity->Words.empty())
    result += " " + std::string(identity->Words);

  std::string defaultText;
  // The default is written only when asked for and the column has one.
  if (includeDefault && !column.Default.empty())
    defaultText = "default " + qvsql::DefaultValueSQL(column, info);
  // With includeNull false nullability is left unstated, as in an ALTER that does not change it.
  const std::string nullText = includeNull ? (column.AllowNull ? "NULL" : "NOT NULL") : "";
  // For example, a NOT NULL int column "id" with default 0 gives the name, "int", "default 0" and
  // then "NOT NULL" where DefaultBeforeNull holds; empty parts leave extra spaces.
  if (info.DefaultBeforeNull())
    return result + " " + defaultText + " " + nullText;
  return result + " " + nullText + " " + defaultText;
}

std::string TqvCustomSQLParser::PrimaryKeySQL(const std::string &table, const std::string &columns,
                                              int number, const std::string &name) const {
  // Column names are separated by ";", and empty pieces are skipped. Each name is quoted and the
  // names are joined with commas, so "A;;B" gives two quoted names.
  std::string joined;
  for (const std::string &piece : SplitText(columns, ";")) {
    if (piece.empty())
      continue;
    if (!joined.empty())
      joined += ",";
    joined += Info().QuoteName(piece);
  }
  // No columns means no statement, and AppendStatement drops the empty result.
  if (joined.empty())
    return {};
  std::string keyName = name;
  // A generated name is "PK_", the upper-cased table and the position when above zero. Table
  // "orders" gives "PK_ORDERS" at position 0 and "PK_ORDERS2" at position 2.
  if (keyName.empty())
    keyName = "PK_" + UpperCase(table) + (number > 0 ? Int(number) : "");
  // The key is requested as clustered.
  return Info().AddPrimaryKeySQL(table, keyName, joined, true);
}

// The spec separates keys with "|", and each key is either "col;col" or "Name(col;col)". For
// "PK_A(id;code)|x", the first key is named PK_A on id and code, and the second gets a generated
// name with position 1. Empty pieces still count toward the position.
std::string TqvCustomSQLParser::PrimaryKeysSQL(const std::string &table, const std::string &spec) const {
  std::string script;
  const TqvStringArray pieces = SplitText(spec, "|");
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string &piece = pieces[i];
    if (piece.empty())
      continue;
    std::string name;
    std::string columns = piece;
    const auto open = piece.find('(');
    if (open != std::string::npos) {
      name = piece.substr(0, open);
      columns = piece.substr(open + 1);
      // Removes the last character, taken as the closing parenthesis.
      if (!columns.empty())
        columns.pop_back();
    }
    AppendStatement(script, PrimaryKeySQL(table, columns, static_cast<int>(i), name));
  }
  return script;
}

// Makes no statement here. AlterColumnsScript reads an empty result as no default dropped, and
// AppendStatement skips it.
std::string TqvCustomSQLParser::DropDefaultSQL(const std::string &, const std::string &) const {
  return {};
}

// Nothing is built without columns. A primary key takes precedence over a constraint, and a row
// that is neither becomes a plain index.
std::string TqvCustomSQLParser::IndexSQL(const std::string &table, const TqvResIndexItemInfo &row) const {
  const std::string &columns = row.ColumnName;
  if (columns.empty())
    return {};
  if (row.PrimaryKey)
    return Info().AddPrimaryKeySQL(table, row.IndexName, columns, row.Clustered);
  if (row.Constraint)
    return Info().AddConstraintSQL(table, row.IndexName, columns, row.Unique, row.Clustered);
  return Info().CreateIndexSQL(table, row.IndexName, columns, row.Unique, row.Clustered,
                               builder_ != nullptr ? builder_->UserName() : std::string());
}

// The statement is built on the row's FkTableName; the table argument is not used.
std::string TqvCustomSQLParser::ForeignKeySQL(const std::string &,
                                              const TqvResConstraintItemInfo &row) const {
  return Info().AddForeignKeySQL(row.FkTableName, row.FkName, row.FkColumnName, row.PkTableName,
                                 row.PkColumnName, row.UpdateRule, row.DeleteRule);
}

// ---- Difference reports

std::string TqvCustomSQLParser::ColumnDiff(const TqvResRecordInfo &oldColumn,
                                           const TqvResRecordInfo &newColumn) const {
  // Compares defaults as well. AlterColumnsScript calls ColumnChanges without them because it
  // handles defaults separately.
  return ColumnChanges(oldColumn, newColumn, true);
}

std::string TqvCustomSQLParser::ColumnChanges(const TqvResRecordInfo &oldColumn,
                                              const TqvResRecordInfo &newColumn, bool withDefault) const {
  const TqvCustomSQLInfo &info = Info();
  // Two identity columns are built with the type of the engine's identity form where it has one
  // (SQLite's INTEGER, Access's COUNTER), whatever integer type the definition gives them.
  const TqvIdentitySyntax *identity = IdentityOf(oldColumn) != nullptr ? IdentityOf(newColumn) : nullptr;
  auto builtType = [&](const TqvResRecordInfo &column) {
    return info.TypeText(
        identity != nullptr && !identity->Type.empty() ? std::string(identity->Type) : column.TypeName, 0, 0);
  };
  const std::string t1 = builtType(oldColumn);
  const std::string t2 = builtType(newColumn);
  std::string report;
  if (!SameText(t1, t2))
    addDiff(report, "TypeName", t1, t2);
  if (oldColumn.AllowNull != newColumn.AllowNull)
    addDiff(report, "AllowNull", flag(oldColumn.AllowNull), flag(newColumn.AllowNull));
  // Identity is compared only where the dialect has an identity form.
  if (ComparesIdentity() && oldColumn.Identity != newColumn.Identity)
    addDiff(report, "Identity", flag(oldColumn.Identity), flag(newColumn.Identity));
  // An identity column is built without a default: its values come from its counter.
  if (withDefault && IdentityOf(newColumn) == nullptr && !qvsql::SameDefault(oldColumn, newColumn, info))
    addDiff(report, "Default", oldColumn.Default, newColumn.Default);
  // Length is reported when the type texts differ at all, or when the lengths differ for a type
  // that has a length. For example, varchar(20) to varchar(40) adds "Length|20;40".
  if (t1 != t2 || (oldColumn.Length != newColumn.Length && !info.IsLengthlessType(t1)))
    addDiff(report, "Length", Int(oldColumn.Length), Int(newColumn.Length));
  // For a type that ignores precision, the report stops before precision and scale.
  if (SameText(t1, t2) && info.IgnoresPrecision(t1))
    return report;
  if (oldColumn.Precision != newColumn.Precision)
    addDiff(report, "Precision", Int(oldColumn.Precision), Int(newColumn.Precision));
  if (oldColumn.Scale != newColumn.Scale)
    addDiff(report, "Scale", Int(oldColumn.Scale), Int(newColumn.Scale));
  return report;
}

std::string TqvCustomSQLParser::IndexDiff(const TqvResIndexItemInfo &oldRow,
                                          const TqvResIndexItemInfo &newRow) const {
  std::string report;
  // Names count as equal when either one matches the other's qualified name, so a schema prefix
  // alone does not make a difference.
  if (!SameText(oldRow.IndexName, newRow.IndexName) && !SameText(oldRow.IndexName, newRow.QualifiedName()) &&
      !SameText(newRow.IndexName, oldRow.QualifiedName()))
    addDiff(report, "INDEX_NAME", oldRow.IndexName, newRow.IndexName);
  if (oldRow.PrimaryKey != newRow.PrimaryKey)
    addDiff(report, "PRIMARY_KEY", flag(oldRow.PrimaryKey), flag(newRow.PrimaryKey));
  if (oldRow.Unique != newRow.Unique)
    addDiff(report, "UNIQUE", flag(oldRow.Unique), flag(newRow.Unique));
  if (ComparesClustered() && oldRow.Clustered != newRow.Clustered)
    addDiff(report, "CLUSTERED", flag(oldRow.Clustered), flag(newRow.Clustered));
  if (!SameText(oldRow.ColumnName, newRow.ColumnName))
    addDiff(report, "COLUMN_NAME", oldRow.ColumnName, newRow.ColumnName);
  // Collation is compared as a number.
  if (oldRow.Collation != newRow.Collation)
    addDiff(report, "COLLATION", Int(oldRow.Collation), Int(newRow.Collation));
  return report;
}

// Dialects can override this to leave clustering out of the comparison; here it is always
// compared.
bool TqvCustomSQLParser::ComparesClustered() const {
  return true;
}
bool TqvCustomSQLParser::ComparesIdentity() const {
  return IdentityForm() != nullptr;
}

std::string TqvCustomSQLParser::ForeignKeyDiff(const TqvResConstraintItemInfo &oldRow,
                                               const TqvResConstraintItemInfo &newRow) const {
  std::string report;
  // Adds an entry only when SameText finds the two texts different.
  auto compare = [&](const char *field, const std::string &a, const std::string &b) {
    if (!SameText(a, b))
      addDiff(report, field, a, b);
  };
  compare("FK_NAME", oldRow.FkName, newRow.FkName);
  compare("PK_TABLE_NAME", oldRow.PkTableName, newRow.PkTableName);
  compare("PK_COLUMN_NAME", oldRow.PkColumnName, newRow.PkColumnName);
  compare("FK_TABLE_NAME", oldRow.FkTableName, newRow.FkTableName);
  compare("FK_COLUMN_NAME", oldRow.FkColumnName, newRow.FkColumnName);
  // Rules are compared as the engine holds them once built: no rule, RESTRICT and a rule the
  // engine cannot make are all built without a clause and read back as NO ACTION. Compared as
  // written, such a key would be dropped and added on every build.
  const TqvCustomSQLInfo &info = Info();
  // The report still shows the rules as written, not as built. The first argument of
  // BuiltForeignKeyRule is false for the update rule and true for the delete rule.
  if (info.BuiltForeignKeyRule(false, oldRow.UpdateRule) !=
      info.BuiltForeignKeyRule(false, newRow.UpdateRule))
    addDiff(report, "UPDATE_RULE", oldRow.UpdateRule, newRow.UpdateRule);
  if (info.BuiltForeignKeyRule(true, oldRow.DeleteRule) != info.BuiltForeignKeyRule(true, newRow.DeleteRule))
    addDiff(report, "DELETE_RULE", oldRow.DeleteRule, newRow.DeleteRule);
  return report;
}

std::string TqvCustomSQLParser::PrimaryKeyDiff(const TqvResTableInfo &definition) const {
  // Reads the live primary key through the host, so it throws without one. It reports
  // "PK|live;defined" when that text differs from the definition's Pk text, and returns empty
  // otherwise.
  const std::string live = LiveBuilder().ReadPrimaryKey(definition.Header().Name);
  const std::string &defined = definition.Header().Pk;
  return SameText(live, defined) ? std::string() : Format("PK|%s;%s", {live, defined});
}

// ---- Scripts

void TqvCustomSQLParser::MergedIndexes(const TqvResTableInfo &definition,
                                       TqvResTableIndexInfo &target) const {
  // Copies each index row with its column name quoted for the dialect and merges the copies into
  // target using the dialect's DESC keyword. The definition itself is left unchanged.
  TqvResTableInfo quoted;
  for (int i = 0; i < definition.IndexCount(); ++i)
    quoted.AddIndexCopy(definition.IndexRow(i)).ColumnName =
        Info().QuoteBareName(definition.IndexRow(i).ColumnName);
  quoted.MergeIndexes(target, Info().DescKeyword());
}

void TqvCustomSQLParser::MergedConstraints(const TqvResTableInfo &definition,
                                           TqvResTableConstraintInfo &target) const {
  // Does the same for foreign keys, quoting both the referencing and referenced columns before
  // merging.
  TqvResTableInfo quoted;
  for (int i = 0; i < definition.ConstraintCount(); ++i) {
    const TqvResConstraintItemInfo &row = definition.ConstraintRow(i);
    TqvResConstraintItemInfo &copy = quoted.AddConstraintCopy(row);
    copy.PkColumnName = Info().QuoteBareName(row.PkColumnName);
    copy.FkColumnName = Info().QuoteBareName(row.FkColumnName);
  }
  quoted.MergeConstraints(target);
}

// Skips invalid columns. A column whose identity is deferred takes DeferredIdentityClause, and
// clauses are joined with bare commas.
std::string TqvCustomSQLParser::ColumnClauses(const TqvResTableInfo &definition) const {
  std::string clauses;
  for (int i = 0; i < definition.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = definition.Column(i);
    if (!column.Valid)
      continue;
    // A column without a name has no clause and cannot be created.
    const std::string clause =
        DefersIdentity(column) ? DeferredIdentityClause(column) : ColumnClause(column, true, true);
    if (clause.empty())
      continue;
    if (!clauses.empty())
      clauses += ",";
    clauses += clause;
  }
  return clauses;
}

// Makes one statement for each valid merged index.
std::string TqvCustomSQLParser::IndexesScript(const std::string &table,
                                              const TqvResTableInfo &definition) const {
  TqvResTableIndexInfo merged;
  MergedIndexes(definition, merged);
  std::string script;
  for (int i = 0; i < merged.Count(); ++i)
    if (merged.Item(i).Valid)
      AppendStatement(script, IndexSQL(table, merged.Item(i)));
  return script;
}

std::string TqvCustomSQLParser::ForeignKeysScript(const std::string &table,
                                                  const TqvResTableInfo &definition) const {
  TqvResTableConstraintInfo merged;
  MergedConstraints(definition, merged);
  std::string script;
  for (int i = 0; i < merged.Count(); ++i)
    if (merged.Item(i).Valid)
      AppendStatement(script, ForeignKeySQL(table, merged.Item(i)));
  return script;
}

// Asks the host for foreign keys of other tables that point at this table, and drops each one on
// its own table. It throws without a host.
std::string TqvCustomSQLParser::DropIncomingKeysScript(const std::string &table) const {
  std::string script;
  for (const TqvForeignKeyRef &key : LiveBuilder().IncomingForeignKeys(table))
    AppendStatement(script, Info().DropConstraintSQL(key.FkTableName, key.FkName));
  return script;
}

std::string TqvCustomSQLParser::TableScript(const std::string &table, const TqvResTableInfo &definition,
                                            bool recreate, int parts) const {
  // Without columns a definition describes no table: altering would drop every live column,
  // rebuilding would drop the table and create nothing.
  if ((parts & qvPartTable) && definition.ColumnCount() == 0)
    throw EqvDefinitionError("The definition of table " + table + " has no columns: it is not built");
  // Notes belong only to the script this call builds, which TablePlan relies on.
  destructive_.clear();
  // Alters only when not rebuilding and the table exists; otherwise it creates. With no host
  // TableExists is false, so the result is a create script.
  if (!recreate && TableExists(table))
    return Trim(AlterTableScript(table, definition, parts));
  return Trim(CreateScript(table, definition, recreate, parts));
}

std::string TqvCustomSQLParser::CreateScript(const std::string &table, const TqvResTableInfo &definition,
                                             bool recreate, int parts) const {
  // The order is CREATE TABLE with its counters, indexes, keyed identity (only when both table and
  // indexes are asked for), and then foreign keys. For a rebuild, the drops are prepended.
  std::string script;
  if (parts & qvPartTable) {
    const std::string clauses = ColumnClauses(definition);
    // If no column produced a clause, no CREATE TABLE is made, though counters are still appended.
    if (!clauses.empty())
      script = Info().CreateTableSQL(table, clauses);
    AppendStatement(script, CountersScript(table, definition));
  }
  if (parts & qvPartIndexes)
    AppendStatement(script, IndexesScript(table, definition));
  if ((parts & qvPartTable) && (parts & qvPartIndexes))
    AppendStatement(script, KeyedIdentityScript(table, definition));
  if (parts & qvPartForeignKeys)
    AppendStatement(script, ForeignKeysScript(table, definition));
  if (recreate && (parts & qvPartTable)) {
    // The existence test and the DROP are joined by a line break and added as a single statement
    // text.
    const std::string drop = Info().IfExistsSQL(table) + lineBreak + Info().DropTableSQL(table);
    // The drop is noted only when the table exists, since dropping an absent table loses no rows.
    if (TableExists(table))
      NoteDestructive(drop, "drops table " + table + " with its rows to create it again (rebuild)");
    AppendStatement(script, drop, true);
    // It is prepended after the drop, so the keys of other tables that point here come before the
    // table's own drop.
    AppendStatement(script, DropIncomingKeysScript(table), true);
  }
  return script;
}

std::string TqvCustomSQLParser::AlterTableScript(const std::string &table, const TqvResTableInfo &definition,
                                                 int parts) const {
  // A missing table returns an empty script, which also covers the case without a host, before
  // LiveBuilder could throw.
  if (!TableExists(table))
    return {};
  TqvResTableInfo live;
  LiveBuilder().ReadStructure(table, live);
  std::string script;
  if (parts & qvPartTable)
    script = AlterColumnsScript(definition, live, table);
  // Keys and indexes follow a renamed column: they compare with the table as the renames leave it.
  TqvResTableInfo renamed;
  // AlterColumnsScript builds its own copy from the same inputs; this one serves the index and key
  // steps.
  LiveAfterRenames(definition, live, Info(), renamed);
  if (parts & qvPartIndexes)
    AppendStatement(script, AlterIndexesScript(definition, renamed, table));
  if (parts & qvPartForeignKeys)
    AppendStatement(script, AlterForeignKeysScript(definition, renamed, table));
  return script;
}

std::string TqvCustomSQLParser::AlterColumnsScript(const TqvResTableInfo &definition,
                                                   const TqvResTableInfo &live,
                                                   const std::string &table) const {
  const TqvCustomSQLInfo &info = Info();
  // An empty table argument falls back to the definition's own name.
  const std::string name = table.empty() ? definition.Header().Name : table;
  // Renamed columns are compared under their new names; queries of the live database still use
  // the names the columns have there until the script runs.
  TqvResTableInfo renamed;
  LiveAfterRenames(definition, live, Info(), renamed);
  std::string script;
  for (int i = 0; i < definition.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = definition.Column(i);
    if (!column.Valid)
      continue;
    // The lookup uses the renamed live copy and the definition's name. No match means the column
    // is new and is added.
    const TqvResRecordInfo *liveColumn = renamed.FindColumn(column.Name);
    if (liveColumn == nullptr) {
      AppendStatement(script, AddColumnScript(name, column, definition, live));
      continue;
    }
    // The live table is searched under the new name, so a miss means the match came through a
    // rename.
    const TqvResRecordInfo *source = live.FindColumn(column.Name);
    const bool renames = source == nullptr;
    if (renames) {
      source = RenamedColumn(column, definition, live);
      const std::string rename =
          info.RenameColumnSQL(name, source->Name, column.Name, ColumnClause(column, true, true));
      // Where the rename redefines the column (MySQL's CHANGE) it changes the type with it.
      if (classifying_ && info.AlterRedefinesColumn())
        NoteDestructive(rename, ColumnChangeReason(*source, column, name));
      AppendStatement(script, rename);
      // A redefining rename has already written the full clause, so nothing more is done for this
      // column.
      if (info.AlterRedefinesColumn())
        continue;
    }
    // Switching identity on reads the live column under the name it has until the script runs.
    AppendStatement(script, IdentitySwitchScript(name, *source, column));
    // Dialects with NullOnlyWhenChanged state NULL or NOT NULL only when nullability differs.
    // Other dialects state it in every ALTER.
    const bool nullChange = info.NullOnlyWhenChanged() ? liveColumn->AllowNull != column.AllowNull : true;
    // A column whose live type is not altered in place still takes a new default: setting one
    // leaves the column as it is.
    const bool reshaped =
        info.IsAlterableType(liveColumn->TypeName) &&
        !ColumnChanges(*liveColumn, *AlteredColumn(column, *liveColumn, true), false).empty();
    // Defaults of identity columns are ignored.
    const bool defaultChanged =
        IdentityOf(column) == nullptr && !qvsql::SameDefault(*liveColumn, column, info);
    if (!reshaped && !defaultChanged)
      continue;
    bool defaultDropped = false;
    if (reshaped) {
      // The default is dropped before a change of base type only. For example, int to bigint drops
      // it first, but varchar(20) to varchar(40) does not.
      if (!SameText(info.TypeText(column.TypeName, 0, 0), info.TypeText(liveColumn->TypeName, 0, 0))) {
        const std::string dropDefault = DropDefaultSQL(name, source->Name);
        defaultDropped = !dropDefault.empty();
        AppendStatement(script, dropDefault);
      }
      const bool redefines = info.AlterRedefinesColumn();
      // The clause states nullability when redefining or when nullChange holds. It carries the
      // default only when redefining.
      const std::string alter = info.AlterColumnSQL(
          name, ColumnClause(*AlteredColumn(column, *liveColumn, false), redefines || nullChange, redefines));
      // Classifying may query the live table (NULL counts): only plans do it.
      if (classifying_)
        NoteDestructive(alter, ColumnChangeReason(*source, column, name));
      AppendStatement(script, alter);
      if (redefines)
        continue; // the clause carried the default
    }
    // A default dropped with the type comes back when the definition has one.
    if (defaultChanged || (defaultDropped && !column.Default.empty() && IdentityOf(column) == nullptr))
      AppendStatement(script, DefaultChangeSQL(name, source->Name, column, defaultDropped));
  }
  // A foreign key on a column that goes cannot stay, and the engines refuse to drop a column
  // a key still uses: such keys are dropped first, here rather than with the other keys.
  const std::vector<std::string> droppedKeys = ForeignKeysOnDroppedColumns(definition, renamed);
  for (const std::string &key : droppedKeys)
    AppendStatement(script, DropForeignKeySQL(name, key, definition, live));
  // Then the indexes on such columns, where the engine refuses to drop an indexed column or
  // drops the index with it (after which dropping the index would fail).
  TqvResTableIndexInfo liveIndexes;
  MergedIndexes(renamed, liveIndexes);
  // Where the dialect reports ShrinksIndexesOfDroppedColumns, no index is dropped at this step.
  if (!info.ShrinksIndexesOfDroppedColumns())
    for (const std::string &index : IndexesOnDroppedColumns(definition, renamed))
      if (const TqvResIndexItemInfo *row = liveIndexes.FindByName(index))
        AppendStatement(script, DropIndexRowSQL(name, *row));
  // The renamed copy keeps the live column order, so live.Column(i) is the live form of
  // renamed.Column(i). DropsColumn checks the definition by the new name.
  for (int i = 0; i < renamed.ColumnCount(); ++i) {
    const TqvResRecordInfo &liveColumn = renamed.Column(i);
    if (!DropsColumn(definition, liveColumn.Name))
      continue;
    AppendStatement(script, DropDefaultSQL(name, liveColumn.Name));
    // A dropped identity column also has its counter dropped, where the dialect has an identity
    // form.
    if (liveColumn.Identity && IdentityForm() != nullptr)
      AppendStatement(script, IdentityStatements(IdentityForm()->DropCounter, name, liveColumn.Name, 0));
    const std::string drop = info.DropColumnSQL(name, liveColumn.Name);
    std::string reason = "drops column " + liveColumn.Name + " of " + name;
    // If a definition column names this one as its rename source, the column is dropped anyway.
    // This happens because the dialect does not rename, so the reason adds that the values are
    // lost and the new column starts empty.
    for (int c = 0; c < definition.ColumnCount(); ++c)
      if (definition.Column(c).Valid &&
          RenamedColumn(definition.Column(c), definition, live) == &live.Column(i))
        reason += " with its values: " + info.EngineName() + " cannot rename it to " +
                  definition.Column(c).Name + ", which is added empty";
    // Every dropped column is noted, though NoteDestructive records it only while classifying.
    NoteDestructive(drop, reason);
    AppendStatement(script, drop);
  }
  return script;
}

std::string TqvCustomSQLParser::DefaultChangeSQL(const std::string &table, const std::string &liveName,
                                                 const TqvResRecordInfo &column, bool defaultDropped) const {
  // Unless a default was already dropped, the old default is dropped first. Then the new value is
  // set; with no value and nothing dropped, DropDefaultValueSQL clears it. A dropped default with
  // no new value yields nothing.
  std::string script;
  if (!defaultDropped)
    AppendStatement(script, DropDefaultSQL(table, liveName));
  const std::string value = qvsql::DefaultValueSQL(column, Info());
  if (!value.empty())
    AppendStatement(script, Info().SetDefaultSQL(table, column.Name, value));
  else if (!defaultDropped)
    AppendStatement(script, Info().DropDefaultValueSQL(table, column.Name));
  return script;
}

const TqvResRecordInfo *TqvCustomSQLParser::RenamedColumn(const TqvResRecordInfo &column,
                                                          const TqvResTableInfo &definition,
                                                          const TqvResTableInfo &live) {
  // Returns null when there is no old name, when the old name equals the new one, or when the live
  // table already has the new name.
  const std::string oldName = Trim(column.OldColumnName);
  if (oldName.empty() || SameText(oldName, column.Name) || live.FindColumn(column.Name) != nullptr)
    return nullptr;
  // An old name that is still a valid column of the definition is kept, not renamed. For
  // OldColumnName "qty" and Name "quantity", where live has only qty and the definition has no
  // valid qty, the live qty is returned.
  const TqvResRecordInfo *kept = definition.FindColumn(oldName);
  if (kept != nullptr && kept->Valid)
    return nullptr;
  return live.FindColumn(oldName);
}

void TqvCustomSQLParser::LiveAfterRenames(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                          const TqvCustomSQLInfo &dialect, TqvResTableInfo &renamed) {
  // Builds a copy of the live table that applies the definition's renames to columns, index
  // columns and foreign key columns. It also applies them to referenced columns of keys that point
  // at the table itself.
  renamed.Reset(live.Header().Name);
  std::vector<std::pair<std::string, std::string>> renames; // old name, new name
  // Where the dialect does not rename columns, no rename is collected and the copy keeps the live
  // names.
  for (int i = 0; i < definition.ColumnCount() && dialect.RenamesColumns(); ++i) {
    const TqvResRecordInfo &column = definition.Column(i);
    if (const TqvResRecordInfo *source = column.Valid ? RenamedColumn(column, definition, live) : nullptr)
      renames.emplace_back(source->Name, column.Name);
  }
  // Names are matched after trimming, and a name with no rename is returned untrimmed.
  auto newName = [&renames](const std::string &name) {
    for (const auto &rename : renames)
      if (SameText(rename.first, Trim(name)))
        return rename.second;
    return name;
  };
  for (int i = 0; i < live.ColumnCount(); ++i) {
    TqvResRecordInfo &column = renamed.AddColumn();
    column.Assign(live.Column(i), true, false);
    column.Name = newName(live.Column(i).Name);
  }
  for (int i = 0; i < live.IndexCount(); ++i) {
    TqvResIndexItemInfo &row = renamed.AddIndexCopy(live.IndexRow(i));
    row.ColumnName = newName(row.ColumnName);
  }
  for (int i = 0; i < live.ConstraintCount(); ++i) {
    TqvResConstraintItemInfo &row = renamed.AddConstraintCopy(live.ConstraintRow(i));
    row.FkColumnName = newName(row.FkColumnName);
    if (SameText(row.PkTableName, live.Header().Name)) // a key of the table on itself
      row.PkColumnName = newName(row.PkColumnName);
  }
}

bool TqvCustomSQLParser::DropsColumn(const TqvResTableInfo &definition, const std::string &liveColumn) {
  // A live column is dropped when the definition lacks it or marks it invalid.
  const TqvResRecordInfo *column = definition.FindColumn(liveColumn);
  return column == nullptr || !column->Valid;
}

std::vector<std::string> TqvCustomSQLParser::ForeignKeysOnDroppedColumns(const TqvResTableInfo &definition,
                                                                         const TqvResTableInfo &live) {
  std::vector<std::string> names;
  for (int i = 0; i < live.ConstraintCount(); ++i) {
    const TqvResConstraintItemInfo &row = live.ConstraintRow(i);
    bool drops = false; // a merged row lists its columns with commas
    for (const std::string &column : SplitText(row.FkColumnName, ","))
      drops = drops || (live.FindColumn(Trim(column)) != nullptr && DropsColumn(definition, Trim(column)));
    if (!drops)
      continue;
    bool listed = false;
    // A key already in the list is not added again.
    for (const std::string &name : names)
      listed = listed || SameText(name, row.FkName);
    if (!listed)
      names.push_back(row.FkName);
  }
  return names;
}

std::vector<std::string> TqvCustomSQLParser::IndexesOnDroppedColumns(const TqvResTableInfo &definition,
                                                                     const TqvResTableInfo &live) const {
  const std::vector<std::string> keys = ForeignKeysOnDroppedColumns(definition, live);
  auto dropped = [&](const std::string &column) {
    return live.FindColumn(column) != nullptr && DropsColumn(definition, column);
  };
  std::vector<std::string> names;
  for (int i = 0; i < live.IndexCount(); ++i) {
    const TqvResIndexItemInfo &row = live.IndexRow(i);
    // Live rows list one column each, so one index appears in several rows; only its first dropped
    // row is examined.
    if (!dropped(row.ColumnName) || ContainsText(names, row.IndexName) || ContainsText(keys, row.IndexName))
      continue; // kept, listed already, or dropped with its foreign key
    bool everyColumn = true;
    for (int j = 0; j < live.IndexCount(); ++j)
      if (SameText(live.IndexRow(j).IndexName, row.IndexName))
        everyColumn = everyColumn && dropped(live.IndexRow(j).ColumnName);
    // For an index on (a, b) with only a dropped, a dialect that shrinks indexes keeps it on b and
    // it is not listed. Other dialects list it.
    if (everyColumn || !Info().ShrinksIndexesOfDroppedColumns())
      names.push_back(row.IndexName);
  }
  return names;
}

std::string TqvCustomSQLParser::DropIndexRowSQL(const std::string &table,
                                                const TqvResIndexItemInfo &row) const {
  if (row.PrimaryKey)
    return Info().DropPrimaryKeySQL(table, row.IndexName);
  if (row.Constraint)
    return Info().DropConstraintSQL(table, row.IndexName);
  return Info().DropIndexSQL(table, row.IndexName);
}

std::string TqvCustomSQLParser::ReplaceIndexSQL(const std::string &table, const TqvResIndexItemInfo &liveRow,
                                                const TqvResIndexItemInfo &row) const {
  std::string script = DropIndexRowSQL(table, liveRow);
  AppendStatement(script, IndexSQL(table, row));
  return script;
}

std::string TqvCustomSQLParser::DropForeignKeySQL(const std::string &table, const std::string &fkName,
                                                  const TqvResTableInfo &, const TqvResTableInfo &) const {
  return Info().DropConstraintSQL(table, fkName);
}

std::string TqvCustomSQLParser::AlterIndexesScript(const TqvResTableInfo &definition,
                                                   const TqvResTableInfo &live,
                                                   const std::string &table) const {
  // Indexes are compared merged, one entry per index name: new ones are created, changed ones are
  // replaced, and those gone from the definition are dropped.
  const std::string name = table.empty() ? definition.Header().Name : table;
  TqvResTableIndexInfo wanted;
  TqvResTableIndexInfo existing;
  MergedIndexes(definition, wanted);
  MergedIndexes(live, existing);
  // KeyAddedWithColumns yields at most one name, which is empty when no key came with a column.
  const std::string addedWithColumn = KeyAddedWithColumns(definition, live);
  // Indexes on dropped columns are gone by now (AlterColumnsScript).
  const std::vector<std::string> droppedFirst = IndexesOnDroppedColumns(definition, live);
  std::string script;
  for (int i = 0; i < wanted.Count(); ++i) {
    const TqvResIndexItemInfo &row = wanted.Item(i);
    if (!row.Valid)
      continue;
    // An index dropped with its columns counts as absent, so a definition that still has it
    // creates it again.
    const TqvResIndexItemInfo *liveRow =
        ContainsText(droppedFirst, row.IndexName) ? nullptr : existing.FindByName(row.IndexName);
    if (liveRow == nullptr) {
      // A key added together with an identity column (AlterColumnsScript) is there already.
      if (addedWithColumn.empty() || !SameText(row.IndexName, addedWithColumn))
        AppendStatement(script, IndexSQL(name, row));
    } else if (!IndexDiff(*liveRow, row).empty()) {
      AppendStatement(script, ReplaceIndexSQL(name, *liveRow, row));
    }
  }
  // Indexes gone from the definition are dropped before anything is created.
  for (int i = 0; i < existing.Count(); ++i) {
    const TqvResIndexItemInfo &liveRow = existing.Item(i);
    const TqvResIndexItemInfo *row = definition.FindIndex(liveRow.IndexName);
    if ((row == nullptr || !row->Valid) && !ContainsText(droppedFirst, liveRow.IndexName))
      AppendStatement(script, DropIndexRowSQL(name, liveRow), true);
  }
  return script;
}

std::string TqvCustomSQLParser::AlterForeignKeysScript(const TqvResTableInfo &definition,
                                                       const TqvResTableInfo &live,
                                                       const std::string &table) const {
  // Keys are compared merged: new ones are added, changed ones are dropped and added again, and
  // those gone from the definition are dropped first.
  const std::string name = table.empty() ? definition.Header().Name : table;
  TqvResTableConstraintInfo wanted;
  TqvResTableConstraintInfo existing;
  MergedConstraints(definition, wanted);
  MergedConstraints(live, existing);
  std::string script;
  for (int i = 0; i < wanted.Count(); ++i) {
    const TqvResConstraintItemInfo &row = wanted.Item(i);
    if (!row.Valid)
      continue;
    const TqvResConstraintItemInfo *liveRow = existing.FindByName(row.FkName);
    if (liveRow == nullptr) {
      AppendStatement(script, ForeignKeySQL(name, row));
    } else if (!ForeignKeyDiff(*liveRow, row).empty()) {
      AppendStatement(script, DropForeignKeySQL(name, row.FkName, definition, live));
      AppendStatement(script, ForeignKeySQL(name, row));
    }
  }
  // Keys on columns that go are dropped with the columns (AlterColumnsScript).
  const std::vector<std::string> droppedWithColumns = ForeignKeysOnDroppedColumns(definition, live);
  for (int i = 0; i < existing.Count(); ++i) {
    const TqvResConstraintItemInfo &liveRow = existing.Item(i);
    const TqvResConstraintItemInfo *row = definition.FindConstraint(liveRow.FkName);
    const bool goesWithColumn =
        std::any_of(droppedWithColumns.begin(), droppedWithColumns.end(),
                    [&](const std::string &key) { return SameText(key, liveRow.FkName); });
    if ((row == nullptr || !row->Valid) && !goesWithColumn)
      AppendStatement(script, DropForeignKeySQL(name, liveRow.FkName, definition, live), true);
  }
  return script;
}

// ---- Classification

void TqvCustomSQLParser::NoteDestructive(const std::string &statements, const std::string &reason) const {
  // An empty reason means the change loses nothing, and nothing is recorded outside TablePlan.
  if (classifying_ && !reason.empty())
    destructive_.push_back({statements, true, reason});
}

TqvStatementPlan TqvCustomSQLParser::TablePlan(const std::string &table, const TqvResTableInfo &definition,
                                               bool recreate, int parts) const {
  // The guard resets classifying_ when TablePlan returns or throws.
  classifying_ = true;
  TqvScopeGuard done([this] { classifying_ = false; });
  const std::string script = TableScript(table, definition, recreate, parts);
  // Splitting follows the dialect's handling of backslash escapes, so quoted separators do not
  // split a statement.
  const bool backslashes = Info().BackslashEscapes();
  TqvStatementPlan plan;
  for (const std::string &piece : SplitSQLScript(script, backslashes)) {
    if (Trim(piece).empty())
      continue;
    // Each non-blank statement starts as not destructive. It is marked when its trimmed text
    // equals a piece of a noted statement, and the first matching reason is kept.
    TqvPlannedStatement statement{piece, false, {}};
    // The recorded statements are the very texts the script was put together from.
    for (const TqvPlannedStatement &note : destructive_)
      for (const std::string &noted : SplitSQLScript(note.Text, backslashes))
        if (!statement.Destructive && Trim(noted) == Trim(piece)) {
          statement.Destructive = true;
          statement.Reason = note.Reason;
        }
    plan.push_back(std::move(statement));
  }
  return plan;
}

std::string TqvCustomSQLParser::TypeDescription(const TqvResRecordInfo &column) const {
  // The type is trimmed and lower-cased before TypeText adds precision and scale, and "(length)"
  // follows for types that have a length. For example, VARCHAR with length 50 ends in "(50)".
  const std::string type = LowerCase(Trim(column.TypeName));
  std::string text = Info().TypeText(type, column.Precision, column.Scale);
  if (!Info().IsLengthlessType(type))
    text += Format("(%d)", {Int(column.Length)});
  return text;
}

std::string TqvCustomSQLParser::ColumnChangeReason(const TqvResRecordInfo &liveColumn,
                                                   const TqvResRecordInfo &column,
                                                   const std::string &table) const {
  // Joins with " and " up to three reasons: a narrowing type, NOT NULL over existing NULLs, and an
  // identity change. An empty result means the change is not destructive.
  const TqvCustomSQLInfo &info = Info();
  std::string reason;
  if (!HoldsEveryValue(info.TypeCapacity(liveColumn), info.TypeCapacity(column)))
    reason = Format("narrows %s of %s from %s to %s",
                    {liveColumn.Name, table, TypeDescription(liveColumn), TypeDescription(column)});
  if (liveColumn.AllowNull && !column.AllowNull) {
    std::optional<std::string> count;
    // Counting NULLs queries the live table. Without a host, or with an unreadable answer, the
    // count is -1 and is reported as uncounted. A count of 0 adds no reason, while 3 gives "which
    // holds 3 NULLs".
    if (builder_ != nullptr)
      count = builder_->QueryFirstValue(info.CountNullsSQL(table, liveColumn.Name));
    const int nulls = count ? StrToIntDef(Trim(*count), -1) : -1;
    if (nulls != 0) {
      if (!reason.empty())
        reason += " and ";
      reason += nulls > 0 ? Format("sets NOT NULL on %s of %s, which holds %d NULLs",
                                   {liveColumn.Name, table, Int(nulls)})
                          : Format("sets NOT NULL on %s of %s, whose NULLs could not be counted",
                                   {liveColumn.Name, table});
    }
  }
  const std::string identity = IdentityChangeReason(liveColumn, column, table);
  if (!identity.empty())
    reason += (reason.empty() ? "" : " and ") + identity;
  return reason;
}
