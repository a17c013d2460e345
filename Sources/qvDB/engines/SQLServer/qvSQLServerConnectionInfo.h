#pragma once
// The connection facet of SQL Server: OLE DB provider strings, the "master" database, a data
// file per database named <database>_Data.mdf.
#include "qvDB/registry/qvConnectionInfo.h"

class TqvSQLServerConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvSQLServerConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtSQLServer; }
  std::string EngineName() const override { return "SQLServer"; }
  std::string ProviderName() const override { return "SQLOLEDB"; }
  std::string MasterDatabase() const override { return "master"; }
  std::string DefaultUser() const override { return "SA"; }
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;
};
