#pragma once
// The connection facet of PostgreSQL. Our stored form is
// "Provider=PostgreSQL;Server=HOST;Port=N;Database=NAME;User ID=USER;Password=PW;", which the
// data-access layer turns into a string for the PostgreSQL ODBC driver (docs/cli.md,
// "PostgreSQL"). A server without a port is reached on PostgreSQL's port, 5432.
#include "qvDB/registry/qvConnectionInfo.h"

class TqvPostgreSQLConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvPostgreSQLConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtPostgreSQL; }
  std::string EngineName() const override { return "PostgreSQL"; }
  std::string ProviderName() const override { return "PostgreSQL"; }
  std::string ServerKey() const override { return "Server="; }
  std::string DatabaseKey() const override { return "Database="; }
  std::string PortKey() const override { return "Port="; }
  // The database every cluster has, which a connection that makes or lists databases uses.
  std::string MasterDatabase() const override { return "postgres"; }
  std::string DefaultUser() const override { return "postgres"; }
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
};
