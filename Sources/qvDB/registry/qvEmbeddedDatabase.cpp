/*
 * Builds the embedded database file path from the application folder and passes it to the SQLite
 * connection facet, with every other part of the connection string left empty.
 */
#include "qvDB/registry/qvEmbeddedDatabase.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"

#include <filesystem>

std::string EmbeddedDatabaseFile() {
  return (std::filesystem::path(AppFolder()) / "default.db").string();
}

std::string EmbeddedDatabaseConnection() {
  return TqvSQLiteConnectionInfo::Instance().BuildConnectionString({}, EmbeddedDatabaseFile(), {}, {});
}
