// TqvCustomSQLParser: identity columns in create and alter scripts. The forms are data of each
// dialect (qvIdentitySyntax.h); this part puts them in order around the other statements.
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvSQLText.h"

using qvsql::Format;
using qvsql::Int;

// A version set on the parser itself wins when it is positive. Otherwise the builder answers, and
// without a builder the result is 0, which the host treats as unknown.
int TqvCustomSQLParser::ServerVersion() const {
  if (serverVersion_ > 0)
    return serverVersion_;
  return builder_ != nullptr ? builder_->ServerVersion() : 0;
}

// Null means the dialect has no identity form for this server version. Every caller in this file
// then writes no identity statements.
const TqvIdentitySyntax *TqvCustomSQLParser::IdentityForm() const {
  return Info().IdentityForm(ServerVersion());
}

// The result is null both for a column that is not an identity and for a dialect without a form,
// so callers test only one pointer.
const TqvIdentitySyntax *TqvCustomSQLParser::IdentityOf(const TqvResRecordInfo &column) const {
  return column.Identity ? IdentityForm() : nullptr;
}

// Assign copies the column into a fresh record built with a null argument, and then only Identity
// is overwritten. The caller owns the returned copy.
std::unique_ptr<TqvResRecordInfo> TqvCustomSQLParser::WithIdentity(const TqvResRecordInfo &column,
                                                                   bool identity) {
  auto copy = std::make_unique<TqvResRecordInfo>(nullptr);
  copy->Assign(column, true, false);
  copy->Identity = identity;
  return copy;
}

// Returns true only for an identity column whose form has NeedsKey. AddColumnScript,
// KeyedIdentityScript and KeyAddedWithColumns all branch on this.
bool TqvCustomSQLParser::DefersIdentity(const TqvResRecordInfo &column) const {
  const TqvIdentitySyntax *identity = IdentityOf(column);
  return identity != nullptr && identity->NeedsKey;
}

// The clause leaves out both identity and default. KeyedIdentityScript is the counterpart that
// alters such columns to their full clause, identity included.
std::string TqvCustomSQLParser::DeferredIdentityClause(const TqvResRecordInfo &column) const {
  auto plain = WithIdentity(column, false);
  plain->Default.clear();
  return ColumnClause(*plain, true, true);
}

// Each text of the form is filled through IdentityText with table, column and last, and becomes a
// statement of its own. An empty span gives an empty script.
std::string TqvCustomSQLParser::IdentityStatements(std::span<const std::string_view> texts,
                                                   const std::string &table, const std::string &column,
                                                   long long last) const {
  std::string script;
  for (std::string_view text : texts)
    AppendStatement(script, IdentityText(text, Info(), {table, column, last}));
  return script;
}

// Writes the counter statements of each valid identity column, in column order, each started at 0.
// Nothing is written when the dialect has no identity form.
std::string TqvCustomSQLParser::CountersScript(const std::string &table,
                                               const TqvResTableInfo &definition) const {
  std::string script;
  for (int i = 0; i < definition.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = definition.Column(i);
    const TqvIdentitySyntax *identity = IdentityOf(column);
    if (column.Valid && identity != nullptr)
      AppendStatement(script, IdentityStatements(identity->Counter, table, Trim(column.Name), 0));
  }
  return script;
}

// Writes one alter statement per valid column that defers its identity. The statement carries the
// full clause, including the identity that the deferred clause left out.
std::string TqvCustomSQLParser::KeyedIdentityScript(const std::string &table,
                                                    const TqvResTableInfo &definition) const {
  std::string script;
  for (int i = 0; i < definition.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = definition.Column(i);
    if (column.Valid && DefersIdentity(column))
      AppendStatement(script, Info().AlterColumnSQL(table, ColumnClause(column, true, true)));
  }
  return script;
}

// Returns the name of a wanted key that is not live yet and lists column, so it can go into the
// column's own add statement; empty when there is none. A primary key only counts while the live
// table has none; any other row counts only as a unique constraint. Each comma-separated piece of
// ColumnName is trimmed and compared, ignoring case, to both the quoted and the bare name. For
// example, ColumnName "A, ID" yields " ID", which trims to "ID" and matches column "ID".
std::string TqvCustomSQLParser::KeyAddedWithColumn(const TqvResTableInfo &definition,
                                                   const TqvResTableInfo &live,
                                                   const std::string &column) const {
  TqvResTableIndexInfo wanted;
  TqvResTableIndexInfo existing;
  MergedIndexes(definition, wanted);
  MergedIndexes(live, existing);
  // The live table may already have a primary key. In that case a wanted one is not offered, since
  // a second primary key cannot be added.
  bool livePrimaryKey = false;
  for (int i = 0; i < existing.Count(); ++i)
    livePrimaryKey = livePrimaryKey || existing.Item(i).PrimaryKey;
  const std::string quoted = Info().QuoteBareName(column);
  for (int i = 0; i < wanted.Count(); ++i) {
    const TqvResIndexItemInfo &row = wanted.Item(i);
    const bool key = row.PrimaryKey ? !livePrimaryKey : row.Constraint && row.Unique;
    // A key that is already live under the same name does not come with the new column, so it is
    // skipped.
    if (!row.Valid || !key || existing.FindByName(row.IndexName) != nullptr)
      continue;
    for (const std::string &piece : SplitText(row.ColumnName, ","))
      if (SameText(Trim(piece), quoted) || SameText(Trim(piece), column))
        return row.IndexName;
  }
  return {};
}

// Only columns that defer identity and are not live yet are searched. The first key found wins,
// and the result is empty when no such column has one.
std::string TqvCustomSQLParser::KeyAddedWithColumns(const TqvResTableInfo &definition,
                                                    const TqvResTableInfo &live) const {
  for (int i = 0; i < definition.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = definition.Column(i);
    if (!column.Valid || !DefersIdentity(column) || live.FindColumn(column.Name) != nullptr)
      continue;
    const std::string key = KeyAddedWithColumn(definition, live, Trim(column.Name));
    if (!key.empty())
      return key;
  }
  return {};
}

// Builds the add-column statement first, then appends the counter statements of an identity
// column, started at 0.
std::string TqvCustomSQLParser::AddColumnScript(const std::string &table, const TqvResRecordInfo &column,
                                                const TqvResTableInfo &definition,
                                                const TqvResTableInfo &live) const {
  const TqvCustomSQLInfo &info = Info();
  const std::string clause = ColumnClause(column, true, true);
  std::string script;
  // An identity column that needs a key gets it in the same statement: added alone, it would be
  // refused, and added without its identity, its rows could not be numbered.
  if (DefersIdentity(column)) {
    const std::string key = KeyAddedWithColumn(definition, live, Trim(column.Name));
    TqvResTableIndexInfo wanted;
    MergedIndexes(definition, wanted);
    // The key row is looked up again in a fresh merge to get its columns and kind. An empty key
    // name leaves script empty.
    if (const TqvResIndexItemInfo *row = key.empty() ? nullptr : wanted.FindByName(key))
      script = info.AddColumnWithKeySQL(table, clause, row->IndexName, row->ColumnName, row->PrimaryKey);
  }
  // This is the path for columns without a deferred key, or whose key was found nowhere.
  if (script.empty())
    script = info.AddColumnSQL(table, clause);
  if (const TqvIdentitySyntax *identity = IdentityOf(column))
    AppendStatement(script, IdentityStatements(identity->Counter, table, Trim(column.Name), 0));
  return script;
}

// Returns empty when identity does not change or the dialect has no form. It is also empty when
// the form has no switch statements but the alter itself switches identity, since AlteredColumn
// carries it there. Otherwise a missing switch is an error.
std::string TqvCustomSQLParser::IdentitySwitchScript(const std::string &table,
                                                     const TqvResRecordInfo &liveColumn,
                                                     const TqvResRecordInfo &column) const {
  const TqvIdentitySyntax *form = IdentityForm();
  if (form == nullptr || liveColumn.Identity == column.Identity)
    return {};
  const std::span<const std::string_view> statements = column.Identity ? form->SwitchOn : form->SwitchOff;
  if (statements.empty() && form->AlterSwitches)
    return {};
  if (statements.empty())
    throw EqvDefinitionError(
        Format("%s cannot switch identity %s on the live column %s of table %s: "
               "rebuild the table to change it",
               {Info().EngineName(), column.Identity ? "on" : "off", column.Name, table}));
  // A counter started on a column with values starts past the highest of them.
  long long last = 0;
  // The highest value reported for the live column is passed on as last. Without a builder, or
  // when the query returns no row, last stays 0.
  if (column.Identity && builder_ != nullptr) {
    last =
        HighestValue(builder_->QueryFirstValue(HighestValueSQL(Info(), table, liveColumn.Name))).value_or(0);
  }
  return IdentityStatements(statements, table, Trim(column.Name), last);
}

// Where the alter carries identity, the copy keeps the wanted flag. Otherwise it keeps the live
// flag only when compared is set, and is off when it is not. For example, with the live column off
// and the wanted one on, the copy is off, and IdentitySwitchScript writes the switch.
std::unique_ptr<TqvResRecordInfo> TqvCustomSQLParser::AlteredColumn(const TqvResRecordInfo &column,
                                                                    const TqvResRecordInfo &liveColumn,
                                                                    bool compared) const {
  const TqvIdentitySyntax *form = IdentityForm();
  if (form != nullptr && form->AlterSwitches)
    return WithIdentity(column, column.Identity);
  // Where the alter statement cannot carry identity, the switch is statements of its own.
  return WithIdentity(column, compared && liveColumn.Identity);
}

// Applies only to a switch on that goes through the alter statement. It counts the live rows that
// match the form's Renumbered condition. A count of 0 gives no reason. A reply of " 12 " trims to
// 12 and gives "numbers 12 rows anew". No builder, no row, or a non-number gives -1, which
// produces the uncounted message.
std::string TqvCustomSQLParser::IdentityChangeReason(const TqvResRecordInfo &liveColumn,
                                                     const TqvResRecordInfo &column,
                                                     const std::string &table) const {
  const TqvIdentitySyntax *form = IdentityForm();
  if (form == nullptr || !form->AlterSwitches || liveColumn.Identity || !column.Identity)
    return {};
  std::optional<std::string> count;
  if (builder_ != nullptr)
    count = builder_->QueryFirstValue(Format(
        "SELECT COUNT(*) FROM %s WHERE %s",
        {Info().QuoteName(table), IdentityText(form->Renumbered, Info(), {table, liveColumn.Name, 0})}));
  const int renumbered = count ? StrToIntDef(Trim(*count), -1) : -1;
  if (renumbered == 0)
    return {};
  return renumbered > 0
             ? Format("switches identity on %s of %s, which numbers %d rows anew",
                      {liveColumn.Name, table, Int(renumbered)})
             : Format("switches identity on %s of %s, whose rows to be numbered could not be counted",
                      {liveColumn.Name, table});
}
