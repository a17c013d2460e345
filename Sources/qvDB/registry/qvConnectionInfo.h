#pragma once
// The connection facet of the five engines: the keys of their connection strings, how a string
// is built from server, database, user and password, how one value is read back, the engines'
// default user and password, and where a database keeps its primary file.
//
// One constant object per engine; TqvCustomConnectionInfo itself is the "Common" engine.
#include "qvADO/qvDBType.h"

#include <string>

class TqvCustomConnectionInfo {
public:
  static const TqvCustomConnectionInfo &Instance();
  // The object of an engine (the "Common" one for dbtUnknown).
  static const TqvCustomConnectionInfo &OfType(TqvDBType type);

  virtual ~TqvCustomConnectionInfo() = default;
  TqvCustomConnectionInfo(const TqvCustomConnectionInfo &) = delete;
  TqvCustomConnectionInfo &operator=(const TqvCustomConnectionInfo &) = delete;

  virtual TqvDBType DBType() const { return dbtUnknown; }
  virtual std::string EngineName() const { return "Common"; }
  virtual std::string ProviderName() const { return {}; }
  virtual std::string ProviderKey() const { return "Provider="; }
  virtual std::string UserKey() const { return "User ID="; }
  virtual std::string PasswordKey() const { return "Password="; }
  virtual std::string ServerKey() const { return "Data Source="; }
  virtual std::string DatabaseKey() const { return "Initial Catalog="; }
  virtual std::string ExtendedPropertiesKey() const { return "Extended Properties="; }

  // A connection string for the engine. A value that would end its item early (one holding ";"
  // or starting with a quote) is written in double quotes, inner quotes doubled, so that it reads
  // back whole; every other value is written as given.
  virtual std::string BuildConnectionString(const std::string &server, const std::string &database,
                                            const std::string &user, const std::string &password) const;

  // The value of key (with its "=") in a connection string, or empty. The key is found ignoring
  // case, also as the tail of a longer key; a value in double quotes may hold ";". A string that
  // wraps another in its extended properties is answered from the wrapped string first.
  virtual std::string ConnectionValue(const std::string &connectionString, const std::string &key) const;

  virtual std::string MasterDatabase() const { return {}; }
  virtual std::string DefaultUser() const { return {}; }
  // The engine's default administrator password, a setting (see SetDefaultPassword).
  virtual std::string DefaultPassword() const;
  // The full path of a database's primary file in folder, or empty when the engine has none.
  virtual std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const;

  // Replaces the default administrator password of an engine (from the program settings).
  static void SetDefaultPassword(TqvDBType type, const std::string &password);

protected:
  TqvCustomConnectionInfo() = default;
  // key + value (quoted when needed) + ";"
  static std::string Item(const std::string &key, const std::string &value);
  // The "key=value;" items of the OLE DB engines, closed by "Persist Security Info=True".
  std::string OleDbString(const std::string &dataSourceKey, const std::string &dataSource,
                          const std::string &databaseKey, const std::string &database,
                          const std::string &user, const std::string &password) const;
};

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

class TqvOracleConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvOracleConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtOracle; }
  std::string EngineName() const override { return "Oracle"; }
  std::string ProviderName() const override { return "OraOLEDB.Oracle"; }
  std::string DefaultUser() const override { return "SYSTEM"; }
  // Server and database joined by "/" as the data source.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;
};

class TqvAccessConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvAccessConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtAccess; }
  std::string EngineName() const override { return "Access"; }
  std::string ProviderName() const override { return "Microsoft.Jet.OLEDB.4.0"; }
  std::string ServerKey() const override { return {}; }
  std::string DatabaseKey() const override { return "Data Source="; }
  std::string DefaultUser() const override { return "Admin"; }
  // The database file (after ExpandAppPath) as the data source; the server is ignored.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;
};

class TqvSQLAnyWhereConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvSQLAnyWhereConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtSQLAnyWhere; }
  std::string EngineName() const override { return "SQLAnyWhere"; }
  std::string ProviderName() const override { return "SAOLEDB"; }
  std::string DefaultUser() const override { return "dba"; }
  // The database (normally the database file) as the initial catalog; the server is ignored.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
  // Empty when the folder does not exist.
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;
};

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
  std::string DefaultUser() const override { return "root"; }
  // An ODBC driver string; servers other than the local host get the MySQL port.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
};
