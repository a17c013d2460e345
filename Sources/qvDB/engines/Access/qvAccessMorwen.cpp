/*
 * Provides the Access table builder. It registers a constant builder class that yields the Access
 * SQL info and new builders, and places default database files under the application's Data
 * folder. Creating a database always ends in false or an error. UseDatabase repoints the
 * connection at a database file and keeps the user of the current connection string.
 */
#include "qvDB/engines/Access/qvAccessMorwen.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/Access/qvAccessDialect.h"
#include "qvDB/registry/qvConnectionInfo.h"
#include "qvDB/sql/qvSQLText.h"

#include <filesystem>

namespace {

const TqvCustomSQLInfo &info() {
  return TqvAccessInfo::Instance();
}
std::unique_ptr<TqvMorwen> create() {
  return std::make_unique<TqvAccessMorwen>();
}
// Class() and BuilderClass() hand out this one object for every TqvAccessMorwen.
constexpr TqvBuilderClass builderClass("TqvAccessMorwen", &info, &create);

} // namespace

TqvAccessMorwen::TqvAccessMorwen() : TqvMorwen(dbtAccess, &MakeParser<TqvAccessParser>) {}

const TqvBuilderClass &TqvAccessMorwen::Class() {
  return builderClass;
}
const TqvBuilderClass &TqvAccessMorwen::BuilderClass() const {
  return Class();
}

std::string TqvAccessMorwen::DefaultDatabaseFile(const std::string &name) {
  const std::filesystem::path folder = std::filesystem::path(AppFolder()) / "Data";
  std::error_code error;
  // Errors from creating the folder are ignored here and the is_directory check below decides. A
  // location that cannot be made yields an empty path, not an exception.
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error))
    return {};
  return (folder / (name + ".mdb")).string();
}

bool TqvAccessMorwen::CreateDatabase(const std::string &name, int, const std::string &, bool force,
                                     const std::string &fileName) {
  const std::string file = fileName.empty() ? DefaultDatabaseFile(name) : fileName;
  std::error_code error;
  // With force unset, an existing file ends the call with false. Every other path throws,
  // including force on an existing file.
  if (!force && std::filesystem::exists(file, error))
    return false;
  throw EqvError(qvsql::Format(
      Lookup("RSErrorNoJetCatalog", "Cannot create the Access database \"%s\": creating Access databases "
                                    "needs the Jet database catalogue (ADOX.Catalog), which is not available "
                                    "on this system"),
      {file}));
}

void TqvAccessMorwen::UseDatabase(const std::string &database, const std::string &password,
                                  const std::string &folder) {
  const TqvCustomConnectionInfo &connection = ConnectionInfo();
  // The user comes from the current connection string, so the switch below keeps it and changes
  // only the file and password.
  const std::string user = connection.ConnectionValue(ConnectionString(), connection.UserKey());
  // An empty folder names no folder (not the root of the file system).
  std::string file =
      Trim(folder).empty() ? std::string() : connection.DatabaseFileName(ExpandAppPath(folder), database);
  // A database name with a blank folder, or a folder the connection info turns into an empty name,
  // falls back to the Data folder; the result can still be empty when that folder cannot be made.
  if (file.empty())
    file = DefaultDatabaseFile(database);
  SwitchConnection({}, file, user, password, false);
  SetUserName(user);
}
