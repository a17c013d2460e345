/*
 * Builds Access connection details from a single shared instance: an OLE DB string whose data
 * source is the expanded database path, and the .mdb file name of a database inside a folder.
 */
#include "qvDB/engines/Access/qvAccessConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"

const TqvAccessConnectionInfo &TqvAccessConnectionInfo::Instance() {
  static const TqvAccessConnectionInfo instance;
  return instance;
}

std::string TqvAccessConnectionInfo::BuildConnectionString(const std::string &, const std::string &database,
                                                           const std::string &user,
                                                           const std::string &password) const {
  // The first two arguments go in empty and the server parameter is unnamed, so the server given
  // has no effect on the string.
  return OleDbString({}, {}, DatabaseKey(), ExpandAppPath(database), user, password);
}

std::string TqvAccessConnectionInfo::DatabaseFileName(const std::string &folder,
                                                      const std::string &databaseName) const {
  return IncludeTrailingPathDelimiter(folder) + databaseName + ".mdb";
}
