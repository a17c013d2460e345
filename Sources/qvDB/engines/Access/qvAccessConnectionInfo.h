#pragma once
// The connection facet of Access: a database is a file, named by the data source.
#include "qvDB/registry/qvConnectionInfo.h"

class TqvAccessConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvAccessConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtAccess; }
  std::string EngineName() const override { return "Access"; }
  std::string ProviderName() const override { return "Microsoft.Jet.OLEDB.4.0"; }
  std::string ServerKey() const override { return {}; }
  std::string DatabaseKey() const override { return "Data Source="; }
  std::string DefaultUser() const override { return "Admin"; }
  std::string DatabaseFileFilter() const override { return "Microsoft Access File(*.mdb)|*.mdb"; }
  bool DatabaseHasOwnPassword() const override { return true; }
  // The database file (after ExpandAppPath) as the data source; the server is ignored.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;
};
