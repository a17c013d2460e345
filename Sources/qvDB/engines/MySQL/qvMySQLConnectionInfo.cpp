/*
 * Builds the ODBC driver string for MySQL and MariaDB from server, database, user and password,
 * and hands out one shared instance of the connection facet.
 */
#include "qvDB/engines/MySQL/qvMySQLConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"

// The static is built on the first call, and every later call returns that same object.
const TqvMySQLConnectionInfo &TqvMySQLConnectionInfo::Instance() {
  static const TqvMySQLConnectionInfo instance;
  return instance;
}

std::string TqvMySQLConnectionInfo::BuildConnectionString(const std::string &server,
                                                          const std::string &database,
                                                          const std::string &user,
                                                          const std::string &password) const {
  // With a server such as "db1", the string ends "OPTION=3;PORT=3306; ", while "localhost" leaves
  // it ending "OPTION=3;".
  std::string s = "DRIVER=" + ProviderName() + "; SERVER=" + ValueText(server) +
                  "; DATABASE=" + ValueText(database) + "; UID=" + ValueText(user) +
                  "; PWD=" + ValueText(password) + "; OPTION=3;";
  // A remote server is reached on MySQL's port; the local one through the client's default.
  if (!SameText(server, "localhost"))
    s += "PORT=3306; ";
  return s;
}
