#pragma once
// A connection as the user edits it: five fields (engine, user, password, server, database)
// instead of a connection string. The connection dialog, the installer and its settings file
// build strings from fields and read fields back from strings through these operations, so a
// string keeps its meaning whichever of them edits it.
//
// The server field of an engine whose strings carry a port (MySQL) may be "host:port": the
// port becomes the string's port item, and a string's port other than the engine's default
// comes back as part of the server field.
#include <string>
#include <vector>

struct TqvConnectionFields {
  std::string Engine; // an engine name of the engine table ("MySQL", "SQLite", ...)
  std::string User;
  std::string Password;
  std::string Server;
  std::string Database;

  bool operator==(const TqvConnectionFields &) const = default;
};

// The host name the server field starts with: the local machine's loopback name.
inline constexpr const char *LoopbackHostName = "localhost";

// The fields of a connection string; the engine is the one its provider or driver names (empty
// when none does).
TqvConnectionFields ConnectionFieldsOf(const std::string &connectionString);

// The engine's connection string for the fields; empty when the engine field is empty. An
// engine name no engine answers to builds with the generic form. A server field "host:port"
// of an engine without a port item is taken as written.
std::string ConnectionStringOf(const TqvConnectionFields &fields);

// The fields a newly chosen engine starts with: the loopback host, the engine's default user,
// its master database and its default password; only the engine for a name no engine answers to.
TqvConnectionFields EngineDefaultFields(const std::string &engine);

// Connects to the database with a builder of the string's engine: empty on success, else the
// error's message (passwords masked). Empty for an empty string.
std::string TestConnection(const std::string &connectionString);

// The databases of the server the connection string reaches (connecting with a builder of its
// engine); the server's error propagates.
std::vector<std::string> ReadDatabaseNames(const std::string &connectionString);
