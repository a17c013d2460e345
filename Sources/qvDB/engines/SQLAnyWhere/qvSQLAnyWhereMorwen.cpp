/*
 * Implements the SQL Anywhere table builder and its registration record. The record is a constexpr
 * TqvBuilderClass that holds the builder's name, an accessor for the dialect info and a factory.
 * The builder restricts schemas to the upper-cased user, never creates a database, and switches
 * databases by file.
 */
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereMorwen.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"
#include "qvDB/registry/qvConnectionInfo.h"

namespace {

const TqvCustomSQLInfo &info() {
  return TqvSQLAnyWhereInfo::Instance();
}
std::unique_ptr<TqvMorwen> create() {
  return std::make_unique<TqvSQLAnyWhereMorwen>();
}
constexpr TqvBuilderClass builderClass("TqvSQLAnyWhereMorwen", &info, &create);

} // namespace

TqvSQLAnyWhereMorwen::TqvSQLAnyWhereMorwen() : TqvMorwen(dbtSQLAnyWhere, &MakeParser<TqvSQLAnyWhereParser>) {}

const TqvBuilderClass &TqvSQLAnyWhereMorwen::Class() {
  return builderClass;
}
const TqvBuilderClass &TqvSQLAnyWhereMorwen::BuilderClass() const {
  return Class();
}

TqvVariant TqvSQLAnyWhereMorwen::SchemaRestriction() const {
  // An empty user gives an empty variant, meaning no restriction. A user dba gives DBA.
  return UserName().empty() ? TqvVariant() : TqvVariant(UpperCase(UserName()));
}

bool TqvSQLAnyWhereMorwen::CreateDatabase(const std::string &, int, const std::string &, bool,
                                          const std::string &) {
  return false;
}

void TqvSQLAnyWhereMorwen::UseDatabase(const std::string &database, const std::string &password,
                                       const std::string &folder) {
  const TqvCustomConnectionInfo &connection = ConnectionInfo();
  // The user is read from the current connection string before switching, so the new connection
  // keeps the same user.
  const std::string user = connection.ConnectionValue(ConnectionString(), connection.UserKey());
  // An empty folder names no folder (not the root of the file system).
  std::string file = Trim(folder).empty() ? std::string() : connection.DatabaseFileName(folder, database);
  // DatabaseFileName returns empty for a missing folder. In that case, or with no folder at all,
  // DefaultDatabaseFile of the bare name is used instead.
  if (file.empty())
    file = DefaultDatabaseFile(database);
  SwitchConnection({}, file, user, password, false);
  SetUserName(user);
}
