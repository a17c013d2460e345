/*
 * Turns the connection options of a command line into an open table builder. ConnectedBuilder
 * takes the engine from --connection or from --engine, rejects contradicting options and passwords
 * written into --connection, and fills in the password read from --password-file or
 * MORWEN_PASSWORD. It then builds the connection string and connects. OfflineBuilder gives the
 * same builder without a connection, and ConnectedBuilder uses it to reject unknown engines.
 */
#include "ConnectionOptions.h"

#include "qvCore/qvErrors.h"
#include "qvCore/qvStreams.h"
#include "qvCore/qvSysUtils.h"
#include "qvDB/qvConnectionValue.h"
#include "qvDB/qvDBInfo.h"
#include "qvDB/qvDBList.h"

#include <cstdlib>
#include <filesystem>

namespace cli {

namespace {

// The password: the first line of --password-file, else MORWEN_PASSWORD, else none.
std::string password(const Args &args) {
  // --password-file wins outright: when it is given, MORWEN_PASSWORD is never looked at, even if
  // the file's line is empty.
  if (args.Has("password-file")) {
    const std::string file = args.Value("password-file");
    std::error_code error;
    // The error_code overload does not throw, so a missing path, a folder or a failing check all
    // give false and are reported as an unreadable file.
    if (!std::filesystem::is_regular_file(file, error))
      throw EqvError("password file '" + file + "' cannot be read");
    std::string text = ReadFileBytes(file);
    // Only the first line counts, whichever line end it has: "secret\r\nmore" gives "secret"; a
    // file without a line end gives its whole text, and an empty file gives an empty password.
    const auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
  }
  const char *value = std::getenv("MORWEN_PASSWORD");
  return value != nullptr ? std::string(value) : std::string();
}

// The engine names of DBList joined by ", ", only for error messages.
std::string engineList() {
  std::string text;
  for (const std::string &name : DBList().Names())
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

} // namespace

std::vector<OptionSpec> ConnectionOptions() {
  return {
      {"connection", "STRING", false, false,
       "connection string as the programs store it (Provider=...; or DRIVER=...;), without its password"},
      {"server", "NAME", false, false, "with --engine: the database server"},
      {"database", "NAME", false, false, "with --engine: the database (a file on Access and SQL Anywhere)"},
      {"user", "NAME", false, false, "with --engine: the user to connect as"},
      {"password-file", "FILE", false, false,
       "read the password from the first line of FILE (default: the environment variable MORWEN_PASSWORD)"},
  };
}

// --engine and --password-file alone do not count as naming a connection.
bool NamesConnection(const Args &args) {
  return args.Has("connection") || args.Has("server") || args.Has("database") || args.Has("user");
}

// The DBList check comes first, so an unknown engine gives nullptr instead of reaching
// BuilderClassOfEngine.
std::unique_ptr<TqvMorwen> OfflineBuilder(const std::string &engine) {
  if (DBList().Find(engine) == nullptr)
    return nullptr;
  return BuilderClassOfEngine(engine).Create();
}

std::unique_ptr<TqvMorwen> ConnectedBuilder(const Args &args) {
  std::string engine = args.Value("engine");
  std::string connection;
  if (args.Has("connection")) {
    if (args.Has("server") || args.Has("database") || args.Has("user"))
      throw UsageError("give either --connection or --server/--database/--user, not both");
    connection = args.Value("connection");
    const std::string named = TqvDBInfo::EngineNameOf(connection);
    if (DBList().Find(named) == nullptr)
      throw UsageError("the connection string names no known engine (" + engineList() + ")");
    // The names are compared with SameText, so "--engine oracle" agrees with a string naming
    // "Oracle".
    if (!engine.empty() && !SameText(engine, named))
      throw UsageError("--engine " + engine + " does not match the connection string's engine " + named);
    // From here on the string's own spelling of the engine is used, so the builder and the
    // connection info always belong to the engine the string names.
    engine = named;
  } else if (engine.empty()) {
    throw UsageError("missing option '--engine' (or '--connection')");
  }
  std::unique_ptr<TqvMorwen> builder = OfflineBuilder(engine);
  if (!builder)
    throw UsageError("unknown engine '" + engine + "' (known: " + engineList() + ")");
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOfName(engine);
  const std::string secret = password(args);
  // Both branches end with a full connection string; only the --connection branch can carry a
  // password from the command line, and it is refused.
  if (args.Has("connection")) {
    if (!TqvDBInfo::PasswordOf(connection).empty())
      throw UsageError("the connection string holds a password: give it with --password-file or "
                       "MORWEN_PASSWORD instead, the command line is visible to other users");
    // With no password found, the connection string is kept unchanged.
    if (!secret.empty())
      connection = SetConnectionValue(connection, info.PasswordKey(), secret);
  } else {
    connection =
        info.BuildConnectionString(args.Value("server"), args.Value("database"), args.Value("user"), secret);
  }
  builder->SetConnectionString(connection);
  // The user name is read back out of the finished string through the engine's user key, so it is
  // right for both branches.
  builder->SetUserName(info.ConnectionValue(connection, info.UserKey()));
  // Connect comes last; if it throws, the builder is destroyed and the database's error reaches
  // the caller.
  builder->Connect();
  return builder;
}

} // namespace cli
