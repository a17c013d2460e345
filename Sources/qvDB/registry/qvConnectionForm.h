#pragma once
// The connection form without its window: the fields of a connection as the connection dialog
// and the installer's connection page show them, and what their controls do. The windows only
// show the fields and pass the user's changes on.
//
// Choosing another engine fills the fields with its defaults (the loopback host, its
// administrator, its master database and default password); a connection string loaded into
// the form gives its own values instead. The database list is read from the
// server once per connection to it: dropping the list down again with the same server, user and
// password reads nothing (the database field does not count: the server is asked through its
// master database, so a database that does not exist yet can be typed first), and a failed
// reading keeps the list as it was.
#include "qvDB/registry/qvConnectionFields.h"

#include <optional>
#include <string>
#include <vector>

class TqvConnectionForm {
public:
  // The engines the engine list offers, in registry order.
  static std::vector<std::string> EngineNames();

  const TqvConnectionFields &Fields() const { return fields_; }

  // A new engine (ignoring case; a name no engine answers to is kept as given): the fields take
  // its defaults when it differs from the current one.
  void SetEngine(const std::string &engine);
  void SetUser(const std::string &user) { fields_.User = user; }
  void SetPassword(const std::string &password) { fields_.Password = password; }
  void SetServer(const std::string &server) { fields_.Server = server; }
  void SetDatabase(const std::string &database) { fields_.Database = database; }

  // The connection string the fields make (empty without an engine).
  std::string ConnectionString() const;
  // Loads a connection string: its engine, then its user, password, server and database. The
  // string given last is not loaded again.
  void SetConnectionString(const std::string &connectionString);

  // Connects with the fields: empty on success, else the error's message (also without an
  // engine: there is nothing to connect to).
  std::string TestConnection() const;
  // The server's databases when the connection to the server changed since the last successful
  // reading; nullopt when nothing was read (no engine, the same connection, or a failure).
  std::optional<std::vector<std::string>> ReadDatabaseList();

  // What the engine's controls look like: the server field is editable only where the engine
  // has a server; the "..." chooser is shown where the database may name a file (its filter,
  // "Caption(*.ext)|*.ext|Any File(*.*)|*.*", empty elsewhere); the setup page's database
  // password only where a new database has its own; the connection is tested before going on
  // only where there is a server to reach.
  bool HasServer() const;
  std::string DatabaseFileFilter() const;
  bool HasOwnDatabasePassword() const;

private:
  TqvConnectionFields fields_;
  std::string lastConnectionString_;
  std::string listedConnectionString_;
};
