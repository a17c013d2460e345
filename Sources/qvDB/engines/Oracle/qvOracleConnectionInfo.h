#pragma once
// The connection facet of Oracle: the data source joins server and database ("server/database"),
// and a database (a user with its tablespace) keeps its data in <database>.dbf.
#include "qvDB/registry/qvConnectionInfo.h"

class TqvOracleConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvOracleConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtOracle; }
  std::string EngineName() const override { return "Oracle"; }
  std::string ProviderName() const override { return "OraOLEDB.Oracle"; }
  bool DatabaseHasOwnPassword() const override { return true; }
  std::string DefaultUser() const override { return "SYSTEM"; }
  // Server and database joined by "/" as the data source.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;
};
