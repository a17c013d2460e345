/*
 * Builds SQLite connection strings from a database file name alone, turning the name into an
 * absolute, normalized path, and names the file for a database in a folder.
 */
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"

#include <filesystem>

const TqvSQLiteConnectionInfo &TqvSQLiteConnectionInfo::Instance() {
  // A function-local static, built once on the first call and shared by every caller.
  static const TqvSQLiteConnectionInfo instance;
  return instance;
}

std::string TqvSQLiteConnectionInfo::DatabaseFile(const std::string &database) {
  const std::string file = ExpandAppPath(Trim(database));
  // An empty name stays empty instead of being made absolute.
  if (file.empty())
    return file;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  // If the path cannot be made absolute the expanded name is used as is; lexically_normal drops
  // "." and "..", so "data/../x.db" becomes the current folder's x.db.
  return error ? file : absolute.lexically_normal().string();
}

std::string TqvSQLiteConnectionInfo::BuildConnectionString(const std::string &, const std::string &database,
                                                           const std::string &, const std::string &) const {
  return Item(ProviderKey(), ProviderName()) + Item(DatabaseKey(), DatabaseFile(database));
}

std::string TqvSQLiteConnectionInfo::DatabaseFileName(const std::string &folder,
                                                      const std::string &databaseName) const {
  return IncludeTrailingPathDelimiter(folder) + databaseName + ".db";
}
