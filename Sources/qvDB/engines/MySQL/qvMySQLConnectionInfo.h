#pragma once
// The connection facet of MySQL and MariaDB: ODBC driver strings with their own keys.
#include "qvDB/registry/qvConnectionInfo.h"

class TqvMySQLConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvMySQLConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtMySQL; }
  std::string EngineName() const override { return "MySQL"; }
  std::string ProviderName() const override { return "{MySQL Connector/ODBC v5}"; }
  std::string UserKey() const override { return "UID="; }
  std::string PasswordKey() const override { return "PWD="; }
  std::string ServerKey() const override { return "SERVER="; }
  std::string DatabaseKey() const override { return "DATABASE="; }
  std::string PortKey() const override { return "PORT="; }
  std::string DefaultUser() const override { return "root"; }
  // An ODBC driver string; servers other than the local host get the MySQL port.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
};
