#pragma once
// The connection facet of an engine: the keys of its connection strings, how a string is built
// from server, database, user and password, how one value is read back, the engine's default
// user and password, and where a database keeps its primary file.
//
// One constant object per engine, kept in the engine's folder (engines/<engine>/) and listed in
// the engine table; TqvCustomConnectionInfo itself is the "Common" engine.
#include "qvADO/qvEngineFacts.h"

#include <string>

class TqvCustomConnectionInfo {
public:
  static const TqvCustomConnectionInfo &Instance();
  // The object of an engine, from the engine table (the "Common" one for dbtUnknown and for
  // engines without a row).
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
  // The key of the server's port, for engines whose strings carry one; empty elsewhere.
  virtual std::string PortKey() const { return {}; }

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
  // The engine's default administrator password: the setting (SetDefaultPassword) when there is
  // one, else the password the engine's documentation gives (EngineDefaultPassword).
  std::string DefaultPassword() const;
  // The full path of a database's primary file in folder, or empty when the engine has none.
  virtual std::string DatabaseFileName(const std::string &folder, const std::string &databaseName) const;
  // The file chooser's filter ("Caption(*.ext)|*.ext") for an engine whose database field may
  // name a file; empty for the others.
  virtual std::string DatabaseFileFilter() const { return {}; }
  // A new database has a password of its own (Oracle: its user's; Access: the file's), which
  // connecting to it takes instead of the server user's.
  virtual bool DatabaseHasOwnPassword() const { return false; }

  // Replaces the default administrator password of an engine (from the program settings).
  static void SetDefaultPassword(TqvDBType type, const std::string &password);

protected:
  TqvCustomConnectionInfo() = default;
  // The administrator password of a fresh installation, as the engine documents it; empty here.
  virtual std::string EngineDefaultPassword() const { return {}; }
  // A value as written into a string: in double quotes, inner quotes doubled, when it would not
  // read back whole otherwise (it holds ";" or starts with a quote or brace); else as given.
  static std::string ValueText(const std::string &value);
  // key + value (quoted when needed) + ";"
  static std::string Item(const std::string &key, const std::string &value);
  // The "key=value;" items of the OLE DB engines, closed by "Persist Security Info=True".
  std::string OleDbString(const std::string &dataSourceKey, const std::string &dataSource,
                          const std::string &databaseKey, const std::string &database,
                          const std::string &user, const std::string &password) const;
};
