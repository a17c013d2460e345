#pragma once
// The connection facet of SQL Anywhere: a database is a file the server runs, named as the
// initial catalog.
#include "qvDB/registry/qvConnectionInfo.h"

class TqvSQLAnyWhereConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvSQLAnyWhereConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtSQLAnyWhere; }
  std::string EngineName() const override { return "SQLAnyWhere"; }
  std::string ProviderName() const override { return "SAOLEDB"; }
  std::string DefaultUser() const override { return "dba"; }
  std::string DatabaseFileFilter() const override { return "SQL AnyWhere Database(*.db)|*.db"; }
  // The database (normally the database file) as the initial catalog; the server is ignored.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
  // Empty when the folder does not exist.
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;

protected:
  // The documented password of a fresh installation's "dba" user.
  std::string EngineDefaultPassword() const override { return "sql"; }
};
