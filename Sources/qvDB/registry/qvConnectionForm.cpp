#include "qvDB/registry/qvConnectionForm.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvDBList.h"
#include "qvDB/registry/qvDBResControllers.h"

namespace {

const TqvCustomConnectionInfo &infoOf(const TqvConnectionFields &fields) {
  return TqvDBInfo::InfoClassOfName(fields.Engine);
}

} // namespace

std::vector<std::string> TqvConnectionForm::EngineNames() {
  RegisterControllerClasses();
  return DBList().Names();
}

void TqvConnectionForm::SetEngine(const std::string &engine) {
  const TqvDBType type = TqvDBInfo::TypeOfName(engine);
  const std::string name = type == dbtUnknown ? engine : TqvDBInfo::InfoClassOfType(type).EngineName();
  if (name != fields_.Engine)
    fields_ = EngineDefaultFields(name);
}

std::string TqvConnectionForm::ConnectionString() const {
  return ConnectionStringOf(fields_);
}

void TqvConnectionForm::SetConnectionString(const std::string &connectionString) {
  if (connectionString == lastConnectionString_)
    return;
  lastConnectionString_ = connectionString;
  // The parsed values, not the new engine's defaults.
  fields_ = ConnectionFieldsOf(connectionString);
}

std::string TqvConnectionForm::TestConnection() const {
  // Without an engine there is no connection string, and nothing was reached.
  if (Trim(fields_.Engine).empty())
    return "No database engine is chosen";
  return ::TestConnection(ConnectionString());
}

std::optional<std::vector<std::string>> TqvConnectionForm::ReadDatabaseList() {
  // The server is asked through its master database: a database typed into the field may not
  // exist yet (it is the one to create), and a server refuses a connection to it.
  TqvConnectionFields server = fields_;
  if (HasServer())
    server.Database = EngineDefaultFields(fields_.Engine).Database;
  const std::string text = ConnectionStringOf(server);
  if (text.empty() || text == listedConnectionString_)
    return std::nullopt;
  try {
    std::vector<std::string> names = ReadDatabaseNames(text);
    listedConnectionString_ = text;
    return names;
  } catch (const std::exception &) {
    return std::nullopt; // the list stays as it was; the connection test says why
  }
}

bool TqvConnectionForm::HasServer() const {
  return !infoOf(fields_).ServerKey().empty();
}

std::string TqvConnectionForm::DatabaseFileFilter() const {
  const std::string filter = infoOf(fields_).DatabaseFileFilter();
  return filter.empty() ? filter : filter + "|Any File(*.*)|*.*";
}

bool TqvConnectionForm::HasOwnDatabasePassword() const {
  return infoOf(fields_).DatabaseHasOwnPassword();
}
