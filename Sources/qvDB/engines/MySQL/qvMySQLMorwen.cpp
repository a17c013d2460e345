/*
 * Registers the MySQL table builder and gives it the engine's behaviour. Schema rowsets and
 * catalogue snapshots come from TqvMySQLCatalogReader over the builder's open connection. Dropping
 * a table first clears the foreign keys that point at it, a database lookup follows the server's
 * letter-case setting, and reading columns turns TINYINT(1) columns into the bit type. The
 * anonymous builderClass ties the name, the dialect singleton and a factory together for Class()
 * and BuilderClass().
 */
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"

#include "qvADO/qvADOConsts.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvSchemaCache.h"
#include "qvDB/engines/MySQL/qvMySQLCatalogReader.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"
#include "qvDB/sql/qvSQLScript.h"

#include <algorithm>

namespace {

// The dialect the builder class hands out, the same singleton on every call.
const TqvCustomSQLInfo &info() {
  return TqvMySQLInfo::Instance();
}
std::unique_ptr<TqvMorwen> create() {
  return std::make_unique<TqvMySQLMorwen>();
}
// Built at compile time from the name and the two functions above; Class() and BuilderClass() both
// return this one object.
constexpr TqvBuilderClass builderClass("TqvMySQLMorwen", &info, &create);

} // namespace

// dbtMySQL picks the engine, and MakeParser<TqvMySQLParser> has the base build its statement
// generator as the MySQL parser.
TqvMySQLMorwen::TqvMySQLMorwen() : TqvMorwen(dbtMySQL, &MakeParser<TqvMySQLParser>) {}

const TqvBuilderClass &TqvMySQLMorwen::Class() {
  return builderClass;
}
const TqvBuilderClass &TqvMySQLMorwen::BuilderClass() const {
  return Class();
}

std::unique_ptr<TqvRecordset> TqvMySQLMorwen::ReadSchema(int schema,
                                                         const std::vector<TqvVariant> &restrictions) {
  return TqvMySQLCatalogReader::Rowset(OpenConnection(), schema, restrictions, OwnerName());
}

std::unique_ptr<TqvSchemaCache> TqvMySQLMorwen::ReadCatalogSnapshot(const std::string &owner) {
  return TqvMySQLCatalogReader::Snapshot(OpenConnection(), owner);
}

// CheckConnection runs before anything else. A missing table returns false without running any
// statement. Each incoming key is dropped from the table that holds it (FkTableName), and only
// then is the table dropped.
bool TqvMySQLMorwen::DropTable(const std::string &table) {
  CheckConnection(true);
  if (!TableExists(table))
    return false;
  for (const TqvForeignKeyRef &key : IncomingForeignKeys(table))
    ExecSQL(Info().DropConstraintSQL(key.FkTableName, key.FkName), true);
  ExecSQL(Info().DropTableSQL(table), true);
  return true;
}

bool TqvMySQLMorwen::DatabaseExists(const std::string &name) {
  auto connection = GetConnection();
  if (!connection)
    return false;
  // A connection that exists but is closed is opened first, so the name list and the variable
  // query below can run.
  if (connection->State() == qvado::adStateClosed)
    Open();
  std::vector<std::string> names;
  ReadDatabaseNames(names, true);
  // Only a value of "0" gives exact comparison. No row, or any other value such as 1 or 2, falls
  // back to SameText, so "Shop" then matches "shop".
  auto rows = CatalogueQuery("SELECT @@lower_case_table_names");
  const bool exact = rows && rows->RecordCount() > 0 && rows->Value(0).ToString() == "0";
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string &n) { return exact ? n == name : SameText(n, name); });
}

// The extra catalogue query runs only when the base read something and at least one column came
// back with the TINYINT name; otherwise the base count is returned as it is.
int TqvMySQLMorwen::ReadColumns(const std::string &table, TqvResTableInfo &definition) {
  const int count = TqvMorwen::ReadColumns(table, definition);
  const TqvSQLDataType &types = Info().DataTypeClass();
  const std::string tinyInt = types.TypeOf(tpTinyInt);
  bool anyTinyInt = false;
  for (int i = 0; i < definition.ColumnCount(); ++i)
    anyTinyInt = anyTinyInt || SameText(definition.Column(i).TypeName, tinyInt);
  if (count <= 0 || !anyTinyInt)
    return count;
  const std::string owner = OwnerName();
  // With no owner the current database (DATABASE()) is searched. The LIKE pattern also takes
  // tinyint(1) with a suffix, such as "tinyint(1) unsigned".
  auto rows = CatalogueQuery("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " +
                             (owner.empty() ? std::string("DATABASE()") : Info().QuoteLiteral(owner)) +
                             " AND TABLE_NAME = " + Info().QuoteLiteral(table) +
                             " AND COLUMN_TYPE LIKE 'tinyint(1)%'");
  if (!rows)
    return count;
  // Only columns that are found in the definition and still carry the TINYINT name switch to the
  // bit type; the returned count stays the base's.
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
    if (TqvResRecordInfo *column = definition.FindColumn(rows->Value(0).ToString()))
      if (SameText(column->TypeName, tinyInt))
        column->TypeName = types.TypeOf(tpBit);
  return count;
}

void TqvMySQLMorwen::UseDatabase(const std::string &database, const std::string &password,
                                 const std::string &folder) {
  // The base switches to the database first, and then the database name is set as the user name.
  TqvMorwen::UseDatabase(database, password, folder);
  SetUserName(database);
}
