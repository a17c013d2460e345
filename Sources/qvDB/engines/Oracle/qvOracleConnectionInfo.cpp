/*
 * The connection facet of Oracle as one shared instance: it builds the OLE DB connection string
 * and names the data file of a database.
 */
#include "qvDB/engines/Oracle/qvOracleConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"

const TqvOracleConnectionInfo &TqvOracleConnectionInfo::Instance() {
  static const TqvOracleConnectionInfo instance;
  return instance;
}

std::string TqvOracleConnectionInfo::BuildConnectionString(const std::string &server,
                                                           const std::string &database,
                                                           const std::string &user,
                                                           const std::string &password) const {
  // An empty server gives just the database, and an empty database just the server; with both,
  // server "db1" and database "SALES" give "db1/SALES".
  std::string source = server.empty() ? database : database.empty() ? server : server + "/" + database;
  return OleDbString(ServerKey(), source, {}, {}, user, password);
}

std::string TqvOracleConnectionInfo::DatabaseFileName(const std::string &folder,
                                                      const std::string &databaseName) const {
  // The folder gets a trailing delimiter when it lacks one, so folder "Data" and name "SALES" give
  // "Data" plus a delimiter plus "SALES.dbf".
  return IncludeTrailingPathDelimiter(folder) + databaseName + ".dbf";
}
