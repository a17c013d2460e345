/*
 * Builds SQL Anywhere connection strings and database file paths. A database is reached through
 * its file, so the server argument is ignored.
 */
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"

#include <filesystem>

namespace {

// The error_code overload makes an unreadable path count as missing instead of throwing. An empty
// folder counts as missing too.
bool folderExists(const std::string &folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

} // namespace

const TqvSQLAnyWhereConnectionInfo &TqvSQLAnyWhereConnectionInfo::Instance() {
  static const TqvSQLAnyWhereConnectionInfo instance;
  return instance;
}

std::string TqvSQLAnyWhereConnectionInfo::BuildConnectionString(const std::string &,
                                                                const std::string &database,
                                                                const std::string &user,
                                                                const std::string &password) const {
  return OleDbString({}, {}, DatabaseKey(), database, user, password);
}

// Returns empty when the folder is missing. Otherwise it returns the folder with a trailing
// delimiter, then the name, then ".db".
std::string TqvSQLAnyWhereConnectionInfo::DatabaseFileName(const std::string &folder,
                                                           const std::string &databaseName) const {
  if (!folderExists(folder))
    return {};
  return IncludeTrailingPathDelimiter(folder) + databaseName + ".db";
}
