#include "qvDB/registry/qvConnectionInfo.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvEngineTable.h"

#include <map>
#include <mutex>

namespace {

// The default administrator passwords the program settings give, by engine.
std::mutex passwordsMutex;
std::map<TqvDBType, std::string> configuredPasswords;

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

} // namespace

const TqvCustomConnectionInfo &TqvCustomConnectionInfo::Instance() {
  static const TqvCustomConnectionInfo instance;
  return instance;
}

const TqvCustomConnectionInfo &TqvCustomConnectionInfo::OfType(TqvDBType type) {
  const TqvEngineRow *row = FindEngine(type);
  return row ? row->ConnectionInfo() : Instance();
}

std::string TqvCustomConnectionInfo::ValueText(const std::string &value) {
  return needsQuotes(value) ? quoted(value) : value;
}

std::string TqvCustomConnectionInfo::Item(const std::string &key, const std::string &value) {
  return key + ValueText(value) + ";";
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
  if (key.empty()) // a key the engine does not have (SQLite's user)
    return {};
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
  auto configured = configuredPasswords.find(DBType());
  return configured != configuredPasswords.end() ? configured->second : EngineDefaultPassword();
}

void TqvCustomConnectionInfo::SetDefaultPassword(TqvDBType type, const std::string &password) {
  std::lock_guard lock(passwordsMutex);
  configuredPasswords[type] = password;
}

std::string TqvCustomConnectionInfo::DatabaseFileName(const std::string &, const std::string &) const {
  return {};
}
