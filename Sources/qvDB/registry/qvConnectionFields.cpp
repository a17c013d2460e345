/*
 * Converts between connection strings and the five fields a user edits, fills a newly chosen
 * engine's starting fields, and tests or lists databases by connecting. ConnectionFieldsOf reads
 * each field with the engine object picked by the string's provider or driver, and
 * ConnectionStringOf builds with the object picked by the engine name, so both directions use the
 * same keys. A port travels in the server field as "host:port": it is split off when building and
 * joined back when reading only if it differs from what the engine builds for the host alone.
 * TestConnection and ReadDatabaseNames both connect through connectedBuilder.
 */
#include "qvDB/registry/qvConnectionFields.h"

#include "qvADO/qvConnectionString.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvConnectionValue.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvDBList.h"

#include <filesystem>

namespace {

// "host:port" split where the part after the last ":" is a port number; nullopt otherwise.
std::optional<std::pair<std::string, std::string>> hostAndPort(const std::string &server) {
  const std::size_t colon = server.rfind(':');
  // No colon, a colon first (no host) or a colon last (no port) keeps the server whole: ":3306"
  // and "db:" both give nullopt.
  if (colon == std::string::npos || colon == 0 || colon + 1 == server.size())
    return std::nullopt;
  const std::string port = server.substr(colon + 1);
  int number = 0;
  // The digit check rejects signs and blanks whatever TryStrToInt accepts, and the range 1..65535
  // keeps "db:0" or "db:70000" as a plain server.
  if (port.find_first_not_of("0123456789") != std::string::npos || !TryStrToInt(port, number) ||
      number <= 0 || number > 65535)
    return std::nullopt;
  return std::make_pair(server.substr(0, colon), port);
}

// The port a string built for host gets without one being asked for: none, or the engine's.
std::string builtPort(const TqvCustomConnectionInfo &info, const std::string &host) {
  // Database, user and password are left empty so only the host can affect the port item the
  // engine writes on its own.
  const std::string built = info.BuildConnectionString(host, {}, {}, {});
  return info.ConnectionValue(built, info.PortKey());
}

std::unique_ptr<TqvMorwen> connectedBuilder(const std::string &connectionString) {
  auto builder = BuilderClassOfConnection(connectionString).Create();
  builder->SetConnectionString(connectionString);
  // The builder comes back already connected, so a failed connection surfaces here as an exception
  // to the caller.
  builder->Connect();
  return builder;
}

} // namespace

TqvConnectionFields ConnectionFieldsOf(const std::string &connectionString) {
  TqvConnectionFields fields;
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOf(connectionString);
  // A string whose provider names no engine yields all five fields empty, the engine included.
  if (info.DBType() == dbtUnknown)
    return fields;
  fields.Engine = info.EngineName();
  fields.User = TqvDBInfo::UserOf(connectionString);
  fields.Password = TqvDBInfo::PasswordOf(connectionString);
  fields.Server = TqvDBInfo::ServerOf(connectionString);
  fields.Database = TqvDBInfo::DatabaseOf(connectionString);
  // A port the string would not get from its server alone joins the server field.
  if (!info.PortKey().empty()) {
    const std::string port = Trim(info.ConnectionValue(connectionString, info.PortKey()));
    // Example: a MySQL string with server "db" and port 3307 reads back as "db:3307"; a port equal
    // to builtPort leaves "db", so rebuilding adds no port item.
    if (!port.empty() && port != builtPort(info, fields.Server))
      fields.Server += ":" + port;
  }
  return fields;
}

std::string ConnectionStringOf(const TqvConnectionFields &fields) {
  if (Trim(fields.Engine).empty())
    return {};
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOfName(Trim(fields.Engine));
  const std::string server = Trim(fields.Server);
  // For engines without a port key the server field is passed to the builder unchanged, colon and
  // all.
  const auto split = info.PortKey().empty() ? std::nullopt : hostAndPort(server);
  if (!split)
    return info.BuildConnectionString(server, fields.Database, fields.User, fields.Password);
  const std::string text =
      info.BuildConnectionString(split->first, fields.Database, fields.User, fields.Password);
  // The port item is replaced if the engine's string already has one, else appended.
  return SetConnectionValue(text, info.PortKey(), split->second);
}

TqvConnectionFields EngineDefaultFields(const std::string &engine) {
  TqvConnectionFields fields;
  fields.Engine = engine;
  if (TqvDBInfo::TypeOfName(engine) == dbtUnknown)
    return fields;
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOfName(engine);
  fields.Engine = info.EngineName();
  // Engines without a server key store their database as a file, so their server field starts
  // empty.
  fields.Server = info.ServerKey().empty() ? std::string() : std::string(LoopbackHostName);
  fields.User = info.DefaultUser();
  fields.Database = info.MasterDatabase();
  fields.Password = info.DefaultPassword();
  return fields;
}

std::string TestConnection(const std::string &connectionString) {
  if (connectionString.empty())
    return {};
  // A database that is a file is tested as the file: connecting would make a missing one.
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOf(connectionString);
  if (info.ServerKey().empty()) {
    const std::string file = Trim(TqvDBInfo::DatabaseOf(connectionString));
    // The error_code overload of exists does not throw; a failed check returns false and is
    // reported as a missing file.
    std::error_code error;
    if (file.empty())
      return "The connection names no database file";
    if (!std::filesystem::exists(file, error))
      return file + ": the database file does not exist";
  }
  try {
    // The returned builder is discarded at once; only whether connecting threw matters.
    connectedBuilder(connectionString);
    return {};
  } catch (const std::exception &error) {
    return MaskSecrets(error.what());
  }
}

std::vector<std::string> ReadDatabaseNames(const std::string &connectionString) {
  std::vector<std::string> names;
  // Any exception from connecting or reading propagates to the caller.
  connectedBuilder(connectionString)->ReadDatabaseNames(names, true);
  return names;
}
