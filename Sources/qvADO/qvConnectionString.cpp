#include "qvADO/qvConnectionString.h"

#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvODBC.h"
#include "qvCore/text/qvSysUtils.h"

#include <cctype>

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads a quoted value starting at text[pos] (the opening quote); pos ends after the closing one.
std::string readQuoted(const std::string &text, size_t &pos) {
  char open = text[pos++];
  char close = open == '{' ? '}' : open;
  std::string value;
  while (pos < text.size()) {
    char c = text[pos++];
    if (c == close) {
      if (pos < text.size() && text[pos] == close) { // doubled: one literal quote
        value += c;
        ++pos;
        continue;
      }
      return value;
    }
    value += c;
  }
  return value; // no closing quote: the rest of the text
}

const TqvConnectionItem *findItem(const std::vector<TqvConnectionItem> &items, const char *key) {
  const int index = IndexOfText(items, key, &TqvConnectionItem::Key);
  return index < 0 ? nullptr : &items[std::size_t(index)];
}

// Keys that belong to OLE DB only and mean nothing to an ODBC driver.
bool isOleDbOnlyKey(const std::string &key) {
  static const std::string_view keys[] = {"Provider", "Persist Security Info", "Extended Properties",
                                          "Mode",     "Locale Identifier",     "OLE DB Services"};
  return ContainsText(keys, key) || StartsText("Jet OLEDB:", key);
}

void appendItem(std::string &out, const std::string &key, const std::string &value) {
  out += key;
  out += '=';
  out += QuoteODBCValue(value);
  out += ';';
}

std::string stripBraces(const std::string &name) {
  std::string n = Trim(name);
  if (n.size() >= 2 && n.front() == '{' && n.back() == '}')
    n = n.substr(1, n.size() - 2);
  return n;
}

// "DRIVER={name};" with a "}" in the name doubled, so that the name cannot end the braces
// early and add attributes of its own.
std::string driverItem(const std::string &name) {
  std::string out = "DRIVER={";
  for (char c : name) {
    out += c;
    if (c == '}')
      out += '}';
  }
  return out + "};";
}

[[noreturn]] void noDriver(TqvDBType engine, const std::string &named) {
  std::string message = "No ODBC driver is installed for " + DBTypeName(engine);
  if (!named.empty())
    message += " (the connection names \"" + named + "\")";
  throw EqvDatabaseError(message);
}

bool hasItem(const std::vector<TqvConnectionItem> &items, const std::string &key) {
  return ContainsText(items, key, &TqvConnectionItem::Key);
}

// The items the engine's ODBC strings get when the stored string lacks them.
void appendDefaults(std::string &out, TqvDBType engine, const std::vector<TqvConnectionItem> &items) {
  if (const TqvEngineFacts *facts = EngineFacts(engine))
    for (const auto &[key, value] : facts->ODBCDefaults)
      if (!hasItem(items, key))
        appendItem(out, key, value);
}

// DRIVER=... strings: the named driver when it is installed and nothing overrides it; the other
// items as written.
std::string translateDriverString(const std::vector<TqvConnectionItem> &items,
                                  const TqvConnectionItem &driver, const TqvDriverMap &drivers) {
  std::string name = stripBraces(driver.Value);
  TqvDBType engine = DBTypeOfProvider(name);
  if (engine != dbtUnknown) {
    std::string configured = drivers.ConfiguredDriver(engine);
    if (!configured.empty())
      name = configured; // an explicit or configured choice wins over the stored name
    else if (!drivers.IsInstalled(name))
      name = drivers.DetectedDriver(engine);
    if (name.empty())
      noDriver(engine, stripBraces(driver.Value));
  }
  std::string out = driverItem(name);
  for (const auto &item : items)
    if (&item != &driver && !item.Key.empty() && !isOleDbOnlyKey(item.Key))
      appendItem(out, item.Key, item.Value);
  appendDefaults(out, engine, items);
  return out;
}

// OLE DB provider strings: the engine's driver, with the provider's keys renamed by the engine
// table; the first item of a key wins.
std::string translateProviderString(const std::vector<TqvConnectionItem> &items, TqvDBType engine,
                                    const TqvDriverMap &drivers) {
  std::string driver = drivers.DriverFor(engine);
  if (driver.empty())
    noDriver(engine, {});
  const TqvEngineFacts *facts = EngineFacts(engine);
  std::string out = driverItem(driver);
  std::vector<std::string> written;
  auto write = [&](const std::string &key, const std::string &value) {
    if (ContainsText(written, key))
      return;
    written.push_back(key);
    appendItem(out, key, value);
  };
  for (const auto &item : items) {
    if (item.Key.empty() || item.Value.empty())
      continue;
    std::string key;
    for (const auto &[from, to] : facts->ODBCKeys)
      if (SameText(item.Key, from))
        key = to;
    if (key.empty()) {
      if (isOleDbOnlyKey(item.Key))
        continue;
      key = item.Key;
    }
    write(key, item.Value);
    for (const auto &[first, second] : facts->ODBCKeyCopies)
      if (SameText(key, first))
        write(second, item.Value);
  }
  appendDefaults(out, engine, items);
  return out;
}

bool isCloser(char c) {
  return c == '"' || c == '\'' || c == '}';
}

// Masks one value starting at text[pos] (after "=" and blanks); returns the position after it.
size_t maskValueAt(std::string &text, size_t pos) {
  size_t end = pos;
  if (end < text.size() && (text[end] == '"' || text[end] == '\'' || text[end] == '{')) {
    readQuoted(text, end);
  } else {
    // An unquoted value runs to ";" or a line break. A quote or brace ends it early only
    // where it closes an enclosing quoted text (nothing but closers and blanks follow it up
    // to the next ";"); anywhere else it belongs to the password, whose tail would
    // otherwise stay in the clear (PWD=p"w).
    auto closesEnclosingText = [&](size_t at) {
      for (size_t k = at; k < text.size() && text[k] != ';' && text[k] != '\r' && text[k] != '\n'; ++k)
        if (!isCloser(text[k]) && text[k] != ' ' && text[k] != '\t')
          return false;
      return true;
    };
    while (end < text.size() && text[end] != ';' && text[end] != '\r' && text[end] != '\n' &&
           !(isCloser(text[end]) && closesEnclosingText(end)))
      ++end;
  }
  if (end == pos)
    return pos;
  text.replace(pos, end - pos, "***");
  return pos + 3;
}

} // namespace

std::vector<TqvConnectionItem> ParseConnectionItems(const std::string &s) {
  std::vector<TqvConnectionItem> items;
  size_t pos = 0;
  while (pos < s.size()) {
    while (pos < s.size() && (isBlank(s[pos]) || s[pos] == ';'))
      ++pos;
    if (pos >= s.size())
      break;
    size_t keyEnd = pos;
    while (keyEnd < s.size() && s[keyEnd] != '=' && s[keyEnd] != ';')
      ++keyEnd;
    TqvConnectionItem item;
    item.Key = Trim(std::string_view(s).substr(pos, keyEnd - pos));
    pos = keyEnd;
    if (pos < s.size() && s[pos] == '=') {
      ++pos;
      size_t look = pos;
      while (look < s.size() && isBlank(s[look]))
        ++look;
      if (look < s.size() && (s[look] == '"' || s[look] == '\'' || s[look] == '{')) {
        pos = look;
        item.Value = readQuoted(s, pos);
        while (pos < s.size() && s[pos] != ';')
          ++pos;
      } else {
        size_t end = s.find(';', pos);
        if (end == std::string::npos)
          end = s.size();
        item.Value = s.substr(pos, end - pos);
        pos = end;
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::string QuoteODBCValue(const std::string &value) {
  // A leading quote is braced too: ODBC takes it literally, our own reader (and the
  // masking of logged strings) as the start of a quoted value.
  bool needs = value.find_first_of(";{}") != std::string::npos ||
               (!value.empty() && (isBlank(value.front()) || isBlank(value.back()) || value.front() == '"' ||
                                   value.front() == '\''));
  if (!needs)
    return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}')
      out += '}';
  }
  out += '}';
  return out;
}

std::string MaskPasswords(const std::string &input) {
  std::string text = input;
  static const char *const keys[] = {"password", "pwd"};
  for (const char *key : keys) {
    size_t keyLength = std::char_traits<char>::length(key);
    size_t pos = 0;
    while ((pos = FindText(text, key, pos)) != std::string::npos) {
      size_t after = pos + keyLength;
      // "PWD" is a key of its own; "Password" may end a longer key ("Jet OLEDB:Database Password").
      bool wordStart = keyLength == 8 || pos == 0 || !isWordChar(text[pos - 1]);
      size_t eq = after;
      while (eq < text.size() && (text[eq] == ' ' || text[eq] == '\t'))
        ++eq;
      if (!wordStart || eq >= text.size() || text[eq] != '=') {
        pos = after;
        continue;
      }
      size_t value = eq + 1;
      while (value < text.size() && (text[value] == ' ' || text[value] == '\t'))
        ++value;
      pos = maskValueAt(text, value);
    }
  }
  return text;
}

std::string MaskSecrets(const std::string &input) {
  std::string text = MaskPasswords(input);
  size_t pos = 0;
  while ((pos = FindText(text, "IDENTIFIED", pos)) != std::string::npos) {
    size_t p = pos + 10;
    if ((pos > 0 && isWordChar(text[pos - 1])) || (p < text.size() && isWordChar(text[p]))) {
      pos = p;
      continue;
    }
    while (p < text.size() && isBlank(text[p]))
      ++p;
    if (!StartsText("BY", std::string_view(text).substr(p)) ||
        (p + 2 < text.size() && isWordChar(text[p + 2]))) {
      pos = p;
      continue;
    }
    p += 2;
    while (p < text.size() && isBlank(text[p]))
      ++p;
    size_t end = p;
    if (end < text.size() && (text[end] == '"' || text[end] == '\'')) {
      readQuoted(text, end);
    } else {
      while (end < text.size() && !isBlank(text[end]) && text[end] != ';')
        ++end;
    }
    if (end > p)
      text.replace(p, end - p, "***");
    pos = p + 3;
  }
  return text;
}

TqvDriverMap &TqvDriverMap::Instance() {
  static TqvDriverMap map;
  return map;
}

void TqvDriverMap::SetDriver(TqvDBType engine, std::string driver) {
  if (driver.empty())
    explicit_.erase(engine);
  else
    explicit_[engine] = std::move(driver);
}

void TqvDriverMap::SetInstalledDrivers(std::vector<std::string> drivers) {
  installed_ = std::move(drivers);
}

void TqvDriverMap::Refresh() {
  installed_.reset();
}

const std::vector<std::string> &TqvDriverMap::InstalledDrivers() const {
  if (!installed_)
    installed_ = qvodbc::InstalledDrivers();
  return *installed_;
}

bool TqvDriverMap::IsInstalled(const std::string &driver) const {
  return ContainsText(InstalledDrivers(), stripBraces(driver));
}

std::string TqvDriverMap::DriverFor(TqvDBType engine) const {
  std::string configured = ConfiguredDriver(engine);
  return configured.empty() ? DetectedDriver(engine) : configured;
}

std::string TqvDriverMap::ConfiguredDriver(TqvDBType engine) const {
  if (auto found = explicit_.find(engine); found != explicit_.end())
    return found->second;
  return hook_ ? stripBraces(hook_(engine)) : std::string();
}

std::string TqvDriverMap::DetectedDriver(TqvDBType engine) const {
  const TqvEngineFacts *facts = EngineFacts(engine);
  if (!facts)
    return {};
  for (const std::string &fragment : facts->DriverPreferences)
    for (const auto &d : InstalledDrivers())
      if (FindText(d, fragment) != std::string::npos)
        return d;
  return {};
}

std::string ToODBCConnectionString(const std::string &connectionString, const TqvDriverMap &drivers) {
  auto items = ParseConnectionItems(connectionString);
  const TqvConnectionItem *driver = findItem(items, "DRIVER");
  if (driver)
    return translateDriverString(items, *driver, drivers);
  const TqvConnectionItem *provider = findItem(items, "Provider");
  if (!provider)
    return connectionString;
  const TqvConnectionItem *extended = findItem(items, "Extended Properties");
  // A provider string that wraps an ODBC string in its extended properties opens that string.
  if (extended && (FindText(extended->Value, "DRIVER=") != std::string::npos ||
                   FindText(extended->Value, "DSN=") != std::string::npos))
    return ToODBCConnectionString(extended->Value, drivers);
  if (StartsText("MSDASQL", provider->Value)) { // the ODBC provider: DSN=... and the like
    std::string out;
    for (const auto &item : items)
      if (!item.Key.empty() && !isOleDbOnlyKey(item.Key))
        appendItem(out,
                   SameText(item.Key, "User ID")    ? "UID"
                   : SameText(item.Key, "Password") ? "PWD"
                                                    : item.Key,
                   item.Value);
    return out;
  }
  TqvDBType engine = DBTypeOfProvider(provider->Value);
  if (engine == dbtUnknown)
    throw EqvDatabaseError("Unknown provider \"" + provider->Value + "\"");
  return translateProviderString(items, engine, drivers);
}
