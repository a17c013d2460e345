/*
 * Provides the SQL Server connection singleton and its data-file naming. Database Shop in folder X
 * gives X, a delimiter if X lacks one, then Shop_Data.mdf.
 */
#include "qvDB/engines/SQLServer/qvSQLServerConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"

const TqvSQLServerConnectionInfo &TqvSQLServerConnectionInfo::Instance() {
  static const TqvSQLServerConnectionInfo instance;
  return instance;
}

std::string TqvSQLServerConnectionInfo::DatabaseFileName(const std::string &folder,
                                                         const std::string &databaseName) const {
  return IncludeTrailingPathDelimiter(folder) + databaseName + "_Data" + ".mdf";
}
