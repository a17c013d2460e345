#include "qvDB/registry/qvConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"

#include <array>
#include <filesystem>
#include <mutex>

namespace {

// The default administrator passwords; SQL Anywhere's documented one unless the settings say otherwise.
std::mutex passwordsMutex;
std::array<std::string, 6> defaultPasswords = {"", "", "", "sql", "", ""};

// A value that the reader would not get back whole is written in double quotes.
bool needsQuotes(const std::string &value) {
  if (value.find(';') != std::string::npos)
    return true;
  // A value starting with a quote or an ODBC brace, after blanks of any kind: readers of the
  // string (the ODBC translation, the masking) skip the blanks and take it as an opening one.
  size_t first = value.find_first_not_of(" \t\r\n");
  return first != std::string::npos && (value[first] == '"' || value[first] == '\'' || value[first] == '{');
}

std::string quoted(const std::string &value) {
  std::string out = "\"";
  for (char c : value) {
    out += c;
    if (c == '"')
      out += '"';
  }
  return out + "\"";
}

std::string valueText(const std::string &value) {
  return needsQuotes(value) ? quoted(value) : value;
}

bool sameFolderExists(const std::string &folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

} // namespace

const TqvCustomConnectionInfo &TqvCustomConnectionInfo::Instance() {
  static const TqvCustomConnectionInfo instance;
  return instance;
}

const TqvCustomConnectionInfo &TqvCustomConnectionInfo::OfType(TqvDBType type) {
  switch (type) {
  case dbtSQLServer:
    return TqvSQLServerConnectionInfo::Instance();
  case dbtOracle:
    return TqvOracleConnectionInfo::Instance();
  case dbtAccess:
    return TqvAccessConnectionInfo::Instance();
  case dbtSQLAnyWhere:
    return TqvSQLAnyWhereConnectionInfo::Instance();
  case dbtMySQL:
    return TqvMySQLConnectionInfo::Instance();
  default:
    return Instance();
  }
}

std::string TqvCustomConnectionInfo::Item(const std::string &key, const std::string &value) {
  return key + valueText(value) + ";";
}

std::string TqvCustomConnectionInfo::OleDbString(const std::string &dataSourceKey,
                                                 const std::string &dataSource,
                                                 const std::string &databaseKey, const std::string &database,
                                                 const std::string &user, const std::string &password) const {
  std::string s = Item(ProviderKey(), ProviderName()) + Item(UserKey(), user) + Item(PasswordKey(), password);
  if (!dataSourceKey.empty())
    s += Item(dataSourceKey, dataSource);
  if (!databaseKey.empty())
    s += Item(databaseKey, database);
  return s + "Persist Security Info=True";
}

std::string TqvCustomConnectionInfo::BuildConnectionString(const std::string &server,
                                                           const std::string &database,
                                                           const std::string &user,
                                                           const std::string &password) const {
  return OleDbString(ServerKey(), server, DatabaseKey(), database, user, password);
}

std::string TqvCustomConnectionInfo::ConnectionValue(const std::string &s, const std::string &key) const {
  const std::string extendedKey = ExtendedPropertiesKey();
  if (key != extendedKey && s.find(extendedKey) != std::string::npos) {
    std::string inner = ConnectionValue(ConnectionValue(s, extendedKey), key);
    if (!inner.empty())
      return inner;
  }
  size_t at = FindText(s, key);
  if (at == std::string::npos)
    return {};
  const size_t start = at + key.size();
  size_t look = start;
  while (look < s.size() && s[look] == ' ')
    ++look;
  if (look < s.size() && s[look] == '"') {
    // Quoted: up to the closing quote (a doubled quote stands for one), or the rest of the text.
    std::string value;
    for (size_t i = look + 1; i < s.size(); ++i) {
      if (s[i] == '"') {
        if (i + 1 < s.size() && s[i + 1] == '"') {
          value += '"';
          ++i;
          continue;
        }
        return value;
      }
      value += s[i];
    }
    return value;
  }
  size_t end = s.find(';', start);
  return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string TqvCustomConnectionInfo::DefaultPassword() const {
  std::lock_guard lock(passwordsMutex);
  return defaultPasswords[size_t(DBType())];
}

void TqvCustomConnectionInfo::SetDefaultPassword(TqvDBType type, const std::string &password) {
  std::lock_guard lock(passwordsMutex);
  defaultPasswords[size_t(type)] = password;
}

std::string TqvCustomConnectionInfo::DatabaseFileName(const std::string &, const std::string &) const {
  return {};
}

const TqvSQLServerConnectionInfo &TqvSQLServerConnectionInfo::Instance() {
  static const TqvSQLServerConnectionInfo instance;
  return instance;
}

std::string TqvSQLServerConnectionInfo::DatabaseFileName(const std::string &folder,
                                                         const std::string &databaseName) const {
  return IncludeTrailingPathDelimiter(folder) + databaseName + "_Data" + ".mdf";
}

const TqvOracleConnectionInfo &TqvOracleConnectionInfo::Instance() {
  static const TqvOracleConnectionInfo instance;
  return instance;
}

std::string TqvOracleConnectionInfo::BuildConnectionString(const std::string &server,
                                                           const std::string &database,
                                                           const std::string &user,
                                                           const std::string &password) const {
  std::string source = server.empty() ? database : database.empty() ? server : server + "/" + database;
  return OleDbString(ServerKey(), source, {}, {}, user, password);
}

std::string TqvOracleConnectionInfo::DatabaseFileName(const std::string &folder,
                                                      const std::string &databaseName) const {
  return IncludeTrailingPathDelimiter(folder) + databaseName + ".dbf";
}

const TqvAccessConnectionInfo &TqvAccessConnectionInfo::Instance() {
  static const TqvAccessConnectionInfo instance;
  return instance;
}

std::string TqvAccessConnectionInfo::BuildConnectionString(const std::string &, const std::string &database,
                                                           const std::string &user,
                                                           const std::string &password) const {
  return OleDbString({}, {}, DatabaseKey(), ExpandAppPath(database), user, password);
}

std::string TqvAccessConnectionInfo::DatabaseFileName(const std::string &folder,
                                                      const std::string &databaseName) const {
  return IncludeTrailingPathDelimiter(folder) + databaseName + ".mdb";
}

const TqvSQLAnyWhereConnectionInfo &TqvSQLAnyWhereConnectionInfo::Instance() {
  static const TqvSQLAnyWhereConnectionInfo instance;
  return instance;
}

std::string TqvSQLAnyWhereConnectionInfo::BuildConnectionString(const std::string &,
                                                                const std::string &database,
                                                                const std::string &user,
                                                                const std::string &password) const {
  return OleDbString({}, {}, DatabaseKey(), database, user, password);
}

std::string TqvSQLAnyWhereConnectionInfo::DatabaseFileName(const std::string &folder,
                                                           const std::string &databaseName) const {
  if (!sameFolderExists(folder))
    return {};
  return IncludeTrailingPathDelimiter(folder) + databaseName + ".db";
}

const TqvMySQLConnectionInfo &TqvMySQLConnectionInfo::Instance() {
  static const TqvMySQLConnectionInfo instance;
  return instance;
}

std::string TqvMySQLConnectionInfo::BuildConnectionString(const std::string &server,
                                                          const std::string &database,
                                                          const std::string &user,
                                                          const std::string &password) const {
  std::string s = "DRIVER=" + ProviderName() + "; SERVER=" + valueText(server) +
                  "; DATABASE=" + valueText(database) + "; UID=" + valueText(user) +
                  "; PWD=" + valueText(password) + "; OPTION=3;";
  // A remote server is reached on MySQL's port; the local one through the client's default.
  if (!SameText(server, "localhost"))
    s += "PORT=3306; ";
  return s;
}
