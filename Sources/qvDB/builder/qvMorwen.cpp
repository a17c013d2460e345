/*
 * Implements the generic table builder on top of the connection-owning base class. Builds run
 * through a fixed order: TargetTableName and BuildDefinition map the definition's table names to
 * the live ones, KeepIncomingKeys saves the foreign keys of other tables before a drop, the
 * generator's script runs in one transaction, and RestoreIncomingKeys creates the saved keys
 * again. keptKeys_ carries those keys between the drop and the restore, possibly across builds of
 * several tables. The rest drops, empties and switches constraints through dialect statements, and
 * rewrites the connection string to change database or user.
 */
#include "qvDB/builder/qvMorwen.h"

#include "qvADO/qvADOConsts.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvConnectionInfo.h"
#include "qvDB/registry/qvConnectionValue.h"
#include "qvDB/sql/qvSQLScript.h"

#include <algorithm>
#include <map>

namespace {

std::unique_ptr<TqvCustomSQLParser> commonParser(TqvParserHost *host) {
  return std::make_unique<TqvCustomSQLParser>(host);
}

const TqvCustomSQLInfo &commonInfo() {
  return TqvCustomSQLInfo::Instance();
}

std::unique_ptr<TqvMorwen> createCommon() {
  return std::make_unique<TqvMorwen>();
}

// The descriptor of the generic builder, returned by Class(); it pairs the "Common" dialect with a
// factory making a plain TqvMorwen.
constexpr TqvBuilderClass commonClass("TqvMorwen", &commonInfo, &createCommon);

} // namespace

// The generator is created in the member initialiser with this builder as its host, after the base
// class is complete, so it can query the live database through it.
TqvMorwen::TqvMorwen() : TqvMorwen(dbtUnknown, &commonParser) {}

TqvMorwen::TqvMorwen(TqvDBType engine, ParserClass parserClass)
    : TqvCustomBuilder(engine), parser_(parserClass(this)) {}

TqvMorwen::~TqvMorwen() = default;

const TqvBuilderClass &TqvMorwen::Class() {
  return commonClass;
}

const TqvBuilderClass &TqvMorwen::BuilderClass() const {
  return Class();
}

std::unique_ptr<TqvRecordset> TqvMorwen::Execute(const std::string &statement, int options) {
  // Only statements run without records that hold more than leading comments reach OnStatement, so
  // a script's comment-only piece or a catalogue query read with rows is never announced.
  if (OnStatement && (options & qvado::adExecuteNoRecords) && !StripLeadingComments(statement).empty())
    OnStatement(statement);
  return TqvCustomBuilder::Execute(statement, options);
}

bool TqvMorwen::IsTableValid(const TqvResTableInfo &definition) const {
  return definition.Header().Valid;
}

// ---- Tables

bool TqvMorwen::DropTable(const std::string &table) {
  CheckConnection(true);
  if (!TableExists(table))
    return false;
  // ExecSQL with noRecords passes through Execute above, so OnStatement sees the drop.
  ExecSQL(Info().DropTableSQL(table), true);
  return true;
}

bool TqvMorwen::ClearTable(const std::string &table) {
  if (!TableExists(table))
    return false;
  ExecSQL(Info().DeleteAllSQL(table), true);
  return true;
}

namespace {

using ConstraintStatement = std::string (TqvCustomSQLInfo::*)(std::string_view, std::string_view) const;

// An empty statement from the dialect means the engine cannot switch constraints, so nothing runs.
// With a name, one statement switches that key; with none, the table's own (outgoing) foreign-key
// names are read and each distinct one is switched.
void switchConstraints(TqvMorwen &builder, const std::string &table, const std::string &name,
                       ConstraintStatement statement) {
  const TqvCustomSQLInfo &info = builder.Info();
  if ((info.*statement)(table, name).empty())
    return;
  if (!name.empty()) {
    builder.ExecSQL((info.*statement)(table, name), true);
    return;
  }
  std::vector<std::string> names;
  builder.ReadReferenceNames(table, names, true, true);
  std::vector<std::string> done;
  for (const std::string &key : names) {
    if (ContainsText(done, key))
      continue; // a key over several columns is listed once per column
    done.push_back(key);
    builder.ExecSQL((info.*statement)(table, key), true);
  }
}

} // namespace

void TqvMorwen::DisableConstraints(const std::string &table, const std::string &name) {
  switchConstraints(*this, table, name, &TqvCustomSQLInfo::DisableConstraintSQL);
}

void TqvMorwen::EnableConstraints(const std::string &table, const std::string &name) {
  switchConstraints(*this, table, name, &TqvCustomSQLInfo::EnableConstraintSQL);
}

std::string TqvMorwen::GetTableScript(const std::string &table, const TqvResTableInfo &definition,
                                      bool recreate, int parts) {
  return parser_->TableScript(table, definition, recreate, parts);
}

bool TqvMorwen::BuildTable(const std::string &table, const TqvResTableInfo &definition, bool dropFirst,
                           int parts) {
  if (!IsTableValid(definition))
    return false;
  const std::string name = TargetTableName(table);
  // The drop happens only when the table part is asked for; other parts alone alter the live table
  // in place.
  if (dropFirst && (parts & qvPartTable)) {
    // Must come before the drop: once the table is gone, the keys of other tables referencing it
    // are gone too and could no longer be read.
    KeepIncomingKeys(name);
    DropTable(name);
  }
  // After a drop the table is missing, so this is the create script; else it alters the table.
  const auto built = BuildDefinition(definition);
  ExecuteScript(GetTableScript(name, *built, false, parts));
  // Without the foreign-key part the kept keys stay in keptKeys_ until a later build of this table
  // that includes it.
  if (parts & qvPartForeignKeys)
    RestoreIncomingKeys(name);
  return true;
}

std::vector<TqvIncomingKey> TqvMorwen::IncomingKeys(const std::string &table) {
  std::vector<TqvIncomingKey> keys;
  if (!TableExists(table))
    return keys;
  for (const TqvForeignKeyRef &ref : IncomingForeignKeys(table)) {
    // Self-references are skipped: they belong to the table itself and come back from its own
    // definition.
    if (SameText(ref.FkTableName, table))
      continue;
    TqvResTableInfo owner;
    // The owning table's structure is read and its constraint rows merged, so a key over several
    // columns becomes one row; a key the merge cannot find by name is not kept.
    ReadStructure(ref.FkTableName, owner);
    TqvResTableConstraintInfo merged;
    parser_->MergedConstraints(owner, merged);
    if (const TqvResConstraintItemInfo *row = merged.FindByName(ref.FkName))
      keys.push_back({ref.FkTableName, ref.FkName, parser_->ForeignKeySQL(ref.FkTableName, *row)});
  }
  return keys;
}

void TqvMorwen::KeepIncomingKeys(const std::string &table) {
  // Keys owned by this table that were kept for another table's rebuild are forgotten, since they
  // disappear with this table.
  std::erase_if(keptKeys_, [&](const KeptKey &key) { return SameText(key.Key.FkTable, table); });
  for (TqvIncomingKey &key : IncomingKeys(table))
    keptKeys_.push_back({std::move(key), table});
}

void TqvMorwen::RestoreIncomingKeys(const std::string &table) {
  std::vector<TqvIncomingKey> keys;
  // Moves every kept key that references this table out of the list, so each is restored at most
  // once.
  std::erase_if(keptKeys_, [&](const KeptKey &key) {
    if (!SameText(key.PkTable, table))
      return false;
    keys.push_back(key.Key);
    return true;
  });
  if (keys.empty())
    return;
  // The live keys are read once; a kept key already present, for example one the script itself
  // created, is not created twice.
  const std::vector<TqvForeignKeyRef> present = IncomingForeignKeys(table);
  std::string failed;
  for (const TqvIncomingKey &key : keys) {
    const bool exists = std::any_of(present.begin(), present.end(), [&](const TqvForeignKeyRef &ref) {
      return SameText(ref.FkTableName, key.FkTable) && SameText(ref.FkName, key.FkName);
    });
    if (exists)
      continue;
    // Every key is tried; failures are collected as "table.key" joined by ", ", e.g.
    // "ORDERS.FK_ORDERS_CUST, LINES.FK_LINES_ORD", and raised together afterwards.
    try {
      ExecSQL(key.Statement, true);
    } catch (const std::exception &) {
      failed += (failed.empty() ? "" : ", ") + key.FkTable + "." + key.FkName;
    }
  }
  if (!failed.empty())
    throw EqvError(
        "The foreign keys " + failed + " to the rebuilt table " + table +
        " could not be created again: rows of their tables refer to rows " + table +
        " no longer holds; mend or delete those rows, then build their tables again to add the keys");
}

TqvStatementPlan TqvMorwen::BuildPlan(const std::string &table, const TqvResTableInfo &definition,
                                      bool dropFirst, int parts) {
  // An invalid definition yields an empty plan rather than an error.
  if (!IsTableValid(definition))
    return {};
  return parser_->TablePlan(TargetTableName(table), *BuildDefinition(definition), dropFirst, parts);
}

std::string TqvMorwen::BuildTableName(const std::string &table) const {
  return UpperCase(table);
}

// For "Customers": a live "CUSTOMERS" or "customers" is returned as the server spells it; with no
// live table the generic build name "CUSTOMERS" is used.
std::string TqvMorwen::TargetTableName(const std::string &table) {
  const std::string live = LiveTableName(table);
  return live.empty() ? BuildTableName(table) : live;
}

std::unique_ptr<TqvResTableInfo> TqvMorwen::BuildDefinition(const TqvResTableInfo &definition) {
  auto copy = std::make_unique<TqvResTableInfo>();
  copy->Reset(definition.Header().Name);
  copy->Header().Valid = definition.Header().Valid;
  copy->Header().Pk = definition.Header().Pk;
  copy->Header().PkName = definition.Header().PkName;
  // The old name goes with each column: it tells the generator to rename the live column.
  for (int i = 0; i < definition.ColumnCount(); ++i)
    copy->AddColumnCopy(definition.Column(i)).OldColumnName = definition.Column(i).OldColumnName;
  for (int i = 0; i < definition.IndexCount(); ++i)
    copy->AddIndexCopy(definition.IndexRow(i));
  // Each table is looked up once, however many key rows name it (a lookup asks the server).
  std::map<std::string, std::string> targets;
  auto target = [&](const std::string &table) {
    auto found = targets.find(table);
    if (found == targets.end())
      found = targets.emplace(table, TargetTableName(table)).first;
    return found->second;
  };
  for (int i = 0; i < definition.ConstraintCount(); ++i) {
    TqvResConstraintItemInfo &row = copy->AddConstraintCopy(definition.ConstraintRow(i));
    // Both ends of each key row are mapped, so a key naming this table itself also gets its live
    // spelling.
    row.FkTableName = target(row.FkTableName);
    row.PkTableName = target(row.PkTableName);
  }
  return copy;
}

std::string TqvMorwen::BuildScript(const std::string &table, const TqvResTableInfo &definition, bool recreate,
                                   int parts) {
  return GetTableScript(TargetTableName(table), *BuildDefinition(definition), recreate, parts);
}

// ---- Databases

std::string TqvMorwen::DefaultDatabaseFile(const std::string &name) {
  return name;
}

bool TqvMorwen::CreateDatabase(const std::string &name, int size, const std::string &, bool force,
                               const std::string &fileName) {
  // The generic DropDatabase does nothing, so with force the create statement runs whether or not
  // the database exists.
  if (force)
    DropDatabase(name);
  else if (DatabaseExists(name))
    return false;
  return ExecSQL(Info().CreateDatabaseSQL(name, fileName, size), true);
}

bool TqvMorwen::DropDatabase(const std::string &) {
  return false;
}

bool TqvMorwen::DatabaseExists(const std::string &name) {
  auto connection = GetConnection();
  if (!connection || connection->State() == qvado::adStateClosed)
    return false;
  const std::string query = Info().DatabaseExistsSQL(name);
  // The dialect's own existence query is preferred; otherwise the catalogue rowset restricted to
  // the name is counted.
  if (!query.empty()) {
    auto rows = CatalogueQuery(query);
    return rows && rows->RecordCount() > 0;
  }
  return OpenCatalogs(TqvVariant(name))->RecordCount() > 0;
}

const TqvCustomConnectionInfo &TqvMorwen::ConnectionInfo() const {
  return TqvCustomConnectionInfo::OfType(Engine());
}

void TqvMorwen::SwitchConnection(const std::string &server, const std::string &database,
                                 const std::string &user, const std::string &password, bool switchUser) {
  const TqvCustomConnectionInfo &info = ConnectionInfo();
  std::string text = ConnectionString();
  // A blank string is built whole from the engine's template; otherwise only the user (with
  // switchUser) or the database (when the engine has a database key) changes, and the password is
  // always replaced.
  if (Trim(text).empty()) {
    text = info.BuildConnectionString(server, database, user, password);
  } else {
    if (switchUser)
      text = SetConnectionValue(text, info.UserKey(), user);
    else if (!info.DatabaseKey().empty())
      text = SetConnectionValue(text, info.DatabaseKey(), database);
    text = SetConnectionValue(text, info.PasswordKey(), password);
  }
  SetConnectionString(text);
}

void TqvMorwen::UseDatabase(const std::string &database, const std::string &password, const std::string &) {
  const TqvCustomConnectionInfo &info = ConnectionInfo();
  // Server and user are taken from the current string, so only the database and password change,
  // and the builder's user name follows the string.
  const std::string server = info.ConnectionValue(ConnectionString(), info.ServerKey());
  const std::string user = info.ConnectionValue(ConnectionString(), info.UserKey());
  SwitchConnection(server, database, user, password, false);
  SetUserName(user);
}
