/*
 * Registers the Oracle table builder and implements its database handling. Creating a database
 * makes a tablespace, a user and the user's grants. Using a database means reconnecting to the
 * same server as that user. Column and schema lookups use the upper-case names the catalogue
 * holds.
 */
#include "qvDB/engines/Oracle/qvOracleMorwen.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/Oracle/qvOracleDialect.h"
#include "qvDB/registry/qvConnectionInfo.h"

#include <filesystem>

namespace {

const TqvCustomSQLInfo &info() {
  return TqvOracleInfo::Instance();
}
std::unique_ptr<TqvMorwen> create() {
  return std::make_unique<TqvOracleMorwen>();
}
constexpr TqvBuilderClass builderClass("TqvOracleMorwen", &info, &create);

// name.dbf in the "Data" folder of the application, the folder created when missing.
std::string defaultDataFile(const std::string &name) {
  const std::filesystem::path folder = std::filesystem::path(AppFolder()) / "Data";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".dbf")).string();
}

} // namespace

// CreateDatabase grants these in this order.
const char *const TqvOracleMorwen::Privileges[4] = {"UNLIMITED TABLESPACE", "CONNECT", "DBA", "RESOURCE"};

TqvOracleMorwen::TqvOracleMorwen() : TqvMorwen(dbtOracle, &MakeParser<TqvOracleParser>) {}

const TqvBuilderClass &TqvOracleMorwen::Class() {
  return builderClass;
}
const TqvBuilderClass &TqvOracleMorwen::BuilderClass() const {
  return Class();
}

TqvVariant TqvOracleMorwen::SchemaRestriction() const {
  // With no user the variant is empty, so nothing restricts the schema; user "app" restricts it to
  // APP.
  return UserName().empty() ? TqvVariant() : TqvVariant(UpperCase(UserName()));
}

std::unique_ptr<TqvRecordset> TqvOracleMorwen::OpenColumns(const std::string &table) {
  // The table name is upper-cased for the catalogue lookup, so any letter case of a name created
  // through QuoteName finds it.
  return TqvMorwen::OpenColumns(UpperCase(table));
}

bool TqvOracleMorwen::CreateDatabase(const std::string &name, int size, const std::string &password,
                                     bool force, const std::string &fileName) {
  const TqvCustomSQLInfo &dialect = Info();
  // Without force, a true result from the user lookup ends creation with false; with force the
  // lookup is skipped.
  if (!force && ExecSQL(dialect.UserExistsSQL(name), false))
    return false;
  // An existing tablespace is kept along with its file. Otherwise any old file at the target path
  // is removed first, with errors ignored, and then the tablespace is created.
  if (!ExecSQL(dialect.TablespaceExistsSQL(name), false)) {
    const std::string file = fileName.empty() ? defaultDataFile(name) : fileName;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ExecSQL(dialect.CreateTablespaceSQL(name, file, size), true);
  }
  // The user's default tablespace is the one with the same name, and TEMP is its temporary
  // tablespace.
  ExecSQL(dialect.CreateUserSQL(name, password, name, "TEMP"), true);
  for (const char *privilege : Privileges)
    ExecSQL(dialect.GrantSQL(privilege, name), true);
  return true;
}

void TqvOracleMorwen::UseDatabase(const std::string &database, const std::string &password,
                                  const std::string &) {
  const TqvCustomConnectionInfo &connection = ConnectionInfo();
  // Only the server is kept from the current connection string; the connection is then switched to
  // the database name as the user, with that user's own password.
  const std::string server = connection.ConnectionValue(ConnectionString(), connection.ServerKey());
  SwitchConnection(server, {}, database, password, true);
  // Recorded as the user name, which OwnerName and SchemaRestriction return.
  SetUserName(database);
}
