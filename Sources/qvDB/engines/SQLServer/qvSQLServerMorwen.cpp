/*
 * Implements the SQL Server table builder and its registration record. Schemas default to dbo when
 * there is no user or the user is SA, and catalogs use the owner as cased by the dialect.
 * BuildTable runs a table's whole script as one batch. Before a drop it keeps the foreign keys
 * that point into the table, and it restores them afterwards. CreateDatabase makes a local data
 * file's folder before it issues CREATE DATABASE.
 */
#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLServer/qvSQLServerDialect.h"

#include <cctype>
#include <filesystem>

namespace {

const TqvCustomSQLInfo &info() {
  return TqvSQLServerInfo::Instance();
}
std::unique_ptr<TqvMorwen> create() {
  return std::make_unique<TqvSQLServerMorwen>();
}
constexpr TqvBuilderClass builderClass("TqvSQLServerMorwen", &info, &create);

// A path written for a Windows server ("D:\db\Shop_Data.mdf", "\\host\share\..."): its folder
// is on the server's machine, not on this one.
bool isServerPath(const std::string &path) {
  // C:\x matches by its drive letter and \\host\share matches by the UNC prefix. /data/x matches
  // neither and is treated as local.
  return (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') ||
         path.rfind("\\\\", 0) == 0;
}

} // namespace

TqvSQLServerMorwen::TqvSQLServerMorwen() : TqvMorwen(dbtSQLServer, &MakeParser<TqvSQLServerParser>) {}

const TqvBuilderClass &TqvSQLServerMorwen::Class() {
  return builderClass;
}
const TqvBuilderClass &TqvSQLServerMorwen::BuilderClass() const {
  return Class();
}

TqvVariant TqvSQLServerMorwen::SchemaRestriction() const {
  const std::string user = UserName();
  // No user, or SA, maps to dbo; any other user is its own schema.
  return user.empty() || SameText(user, "SA") ? TqvVariant("dbo") : TqvVariant(user);
}

TqvVariant TqvSQLServerMorwen::CatalogRestriction() {
  const std::string owner = OwnerName();
  // No owner gives an empty variant, meaning no catalog restriction.
  return owner.empty() ? TqvVariant() : TqvVariant(Dialect().CaseName(owner));
}

std::string TqvSQLServerMorwen::BuildTableName(const std::string &table) const {
  return table;
}

// One batch: the drops of a rebuild (incoming keys, then the table) are part of the script.
bool TqvSQLServerMorwen::BuildTable(const std::string &table, const TqvResTableInfo &definition,
                                    bool dropFirst, int parts) {
  // An invalid definition builds nothing and returns false.
  if (!IsTableValid(definition))
    return false;
  // SQL Server will not drop a table that other tables reference. So those incoming keys are kept
  // first, but only when the table itself is rebuilt.
  if (dropFirst && (parts & qvPartTable))
    KeepIncomingKeys(table);
  ExecSQL(GetTableScript(table, definition, dropFirst, parts), true);
  // The kept keys are restored whenever the foreign-key part is built.
  if (parts & qvPartForeignKeys)
    RestoreIncomingKeys(table);
  return true;
}

bool TqvSQLServerMorwen::CreateDatabase(const std::string &name, int size, const std::string &, bool force,
                                        const std::string &fileName) {
  // Without force, an existing database is left alone and false is returned.
  if (!force && DatabaseExists(name))
    return false;
  if (!isServerPath(fileName)) {
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    // A bare file name has no folder to create, so this is raised as an error.
    if (folder.empty())
      throw EqvError("Cannot create directory: the database file name '" + fileName + "' names no folder");
    std::error_code error;
    // A folder that already exists is not an error. Any other failure returns false before any SQL
    // runs.
    std::filesystem::create_directories(folder, error);
    if (error)
      return false;
  }
  // A server path skips the folder step, because that folder lives on the server's machine.
  return ExecSQL(Info().CreateDatabaseSQL(name, fileName, size), true);
}
