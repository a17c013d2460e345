#pragma once
// The connection facet of SQLite: a database is one file and there is no server, user or
// password. Our stored form is "Provider=SQLite;Data Source=FILE;", which the data-access layer
// turns into a string for the SQLite3 ODBC driver (docs/cli.md, "SQLite").
#include "qvDB/registry/qvConnectionInfo.h"

class TqvSQLiteConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const TqvSQLiteConnectionInfo &Instance();
  TqvDBType DBType() const override { return dbtSQLite; }
  std::string EngineName() const override { return "SQLite"; }
  std::string ProviderName() const override { return "SQLite"; }
  std::string ServerKey() const override { return {}; }
  std::string UserKey() const override { return {}; }
  std::string PasswordKey() const override { return {}; }
  std::string DatabaseKey() const override { return "Data Source="; }
  std::string DatabaseFileFilter() const override {
    return "SQLite Database(*.db;*.sqlite;*.sqlite3)|*.db;*.sqlite;*.sqlite3";
  }
  // "Provider=SQLite;Data Source=FILE;": the file as an absolute path ("$/..." is inside the
  // application folder, a relative path is taken from the current folder), so that the string
  // names the same file wherever it is used. Server, user and password are ignored.
  std::string BuildConnectionString(const std::string &server, const std::string &database,
                                    const std::string &user, const std::string &password) const override;
  // The file a database name stands for in a connection string: the name with "$/" expanded,
  // made absolute and normal; empty for an empty name.
  static std::string DatabaseFile(const std::string &database);
  // FOLDER/NAME.db
  std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const override;
};
