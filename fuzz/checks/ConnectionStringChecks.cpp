#include "FuzzChecks.h"

#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvEngineFacts.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"
#include "qvDB/registry/qvConnectionInfo.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvEngineTable.h"

#include <set>

namespace fuzzchecks {

namespace {

// The "Common" facet and every engine's, from the engine table.
const std::vector<const TqvCustomConnectionInfo *> &connectionFacets() {
  static const std::vector<const TqvCustomConnectionInfo *> facets = [] {
    std::vector<const TqvCustomConnectionInfo *> list{&TqvCustomConnectionInfo::Instance()};
    for (const TqvEngineRow *row : EngineTable())
      list.push_back(&row->ConnectionInfo());
    return list;
  }();
  return facets;
}

std::vector<std::string> keysOf(const TqvCustomConnectionInfo &engine) {
  std::vector<std::string> keys;
  for (const std::string &key :
       {engine.ProviderKey(), engine.UserKey(), engine.PasswordKey(), engine.ServerKey(),
        engine.DatabaseKey(), engine.ExtendedPropertiesKey(), std::string("DRIVER=")})
    if (!key.empty())
      keys.push_back(key);
  return keys;
}

// A value read from s holds no quote only when it is a stretch of s.
void checkValue(const std::string &s, const std::string &key, const std::string &value) {
  FUZZ_EXPECT(value.find('"') != std::string::npos || s.find(value) != std::string::npos,
              "the value of " + Show(key) + " is not in the string: " + Show(value) + " from " + Show(s));
}

// Whether text holds one of the engine's keys: a value holding a key text is read from the
// wrong place, as the key is searched in the whole string (also as the tail of a longer key).
bool holdsKey(const TqvCustomConnectionInfo &engine, const std::string &text) {
  for (const std::string &key : keysOf(engine))
    if (FindText(text, key) != std::string::npos)
      return true;
  return false;
}

// The connection string syntax of ODBC itself: a value is plain up to ";" or in braces,
// "}}" standing for "}". Our translation must mean the same under it as under our reader.
std::vector<TqvConnectionItem> parseODBC(const std::string &s, bool &wellFormed) {
  std::vector<TqvConnectionItem> items;
  wellFormed = true;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t eq = s.find('=', pos);
    std::size_t semicolon = s.find(';', pos);
    if (eq == std::string::npos || (semicolon != std::string::npos && semicolon < eq)) {
      wellFormed = false;
      return items;
    }
    TqvConnectionItem item;
    item.Key = s.substr(pos, eq - pos);
    pos = eq + 1;
    if (pos < s.size() && s[pos] == '{') {
      ++pos;
      for (;;) {
        if (pos >= s.size()) {
          wellFormed = false;
          return items;
        }
        if (s[pos] == '}') {
          if (pos + 1 < s.size() && s[pos + 1] == '}') {
            item.Value += '}';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        item.Value += s[pos++];
      }
      if (pos < s.size() && s[pos] != ';') {
        wellFormed = false;
        return items;
      }
    } else {
      std::size_t end = s.find(';', pos);
      if (end == std::string::npos)
        end = s.size();
      item.Value = s.substr(pos, end - pos);
      pos = end;
    }
    items.push_back(std::move(item));
    if (pos < s.size())
      ++pos; // the ";"
  }
  return items;
}

bool isPasswordKey(const std::string &key) {
  return SameText(key, "PWD") || EndsText("Password", key);
}

// For strings we write (built ones and translations, whose values are quoted wherever the
// reader needs it): every password item of the masked string is "***", followed at most by
// the quotes or braces that close the text around it. Text that only looks like a password
// item inside another value may be masked too; that hides more, never less.
void checkMasked(const std::string &text) {
  // A line break ends a value for the masking, which also works on free text (a password
  // holding one is not masked beyond it); such strings are left out.
  // The masking finds password items by their key text, wherever it stands; text that
  // holds such key texts inside values (where masking hides other text too) is left out.
  std::size_t passwordItems = 0, keyTexts = 0;
  for (const auto &item : ParseConnectionItems(text)) {
    if (isPasswordKey(item.Key))
      ++passwordItems;
    if (isPasswordKey(item.Key) && item.Value.find_first_of("\r\n") != std::string::npos)
      return;
  }
  for (const char *key : {"pwd", "password"})
    for (std::size_t at = FindText(text, key); at != std::string::npos; at = FindText(text, key, at + 1))
      ++keyTexts;
  if (keyTexts != passwordItems)
    return;
  const std::string masked = MaskPasswords(text);
  for (const auto &item : ParseConnectionItems(masked)) {
    if (!isPasswordKey(item.Key) || Trim(item.Value).empty())
      continue;
    // What stays besides "***" are closers; a password made of nothing but closers (a lone
    // "}") cannot be told from the end of an enclosing text and stays.
    std::string value = TrimLeft(item.Value);
    while (!value.empty() && std::string_view("\"'} \t").find(value.back()) != std::string_view::npos)
      value.pop_back();
    FUZZ_EXPECT(value == "***" || value.empty(), "a password survives masking: " + Show(item.Key) + "=" +
                                                     Show(item.Value) + " in " + Show(masked) + " from " +
                                                     Show(text));
  }
}

void collectValues(const std::string &s, std::set<std::string> &values, int depth = 0) {
  for (const auto &item : ParseConnectionItems(s)) {
    values.insert(item.Value);
    if (depth < 8 && SameText(item.Key, "Extended Properties"))
      collectValues(item.Value, values, depth + 1);
  }
}

} // namespace

void CheckConnectionValue(std::string_view input) {
  // Input: "string 0x01 server 0x01 database 0x01 user 0x01 password 0x01 key".
  const std::vector<std::string> fields = SplitFields(input, 6);
  const std::string &s = fields[0];

  // 1. Reading never fails, whatever the string.
  for (const TqvCustomConnectionInfo *engine : connectionFacets()) {
    std::vector<std::string> keys = keysOf(*engine);
    if (fields.size() == 6 && !fields[5].empty())
      keys.push_back(fields[5]);
    for (const std::string &key : keys)
      checkValue(s, key, engine->ConnectionValue(s, key));
  }
  for (const std::string &value : {TqvDBInfo::ProviderOf(s), TqvDBInfo::UserOf(s), TqvDBInfo::PasswordOf(s),
                                   TqvDBInfo::ServerOf(s), TqvDBInfo::DatabaseOf(s)})
    checkValue(s, "a field", value);
  FUZZ_EXPECT(TqvDBInfo::EngineNameOf(s) == TqvDBInfo::InfoClassOf(s).EngineName(),
              "two engines for one string");

  // 2. A string built from four fields reads them back, for every engine.
  if (fields.size() < 5)
    return;
  const std::string &server = fields[1], &database = fields[2], &user = fields[3], &password = fields[4];
  for (const TqvCustomConnectionInfo *engine : connectionFacets()) {
    if (holdsKey(*engine, server) || holdsKey(*engine, database) || holdsKey(*engine, user) ||
        holdsKey(*engine, password))
      continue;
    const std::string built = engine->BuildConnectionString(server, database, user, password);
    const std::string where = engine->EngineName() + " string " + Show(built);
    auto expectField = [&](const std::string &key, const std::string &expected, const char *what) {
      const std::string got = engine->ConnectionValue(built, key);
      FUZZ_EXPECT(got == expected, std::string(what) + " reads " + Show(got) + " instead of " +
                                       Show(expected) + " from " + where);
    };
    // An engine without users (SQLite) keeps neither user nor password.
    const bool hasUsers = !engine->UserKey().empty();
    if (hasUsers) {
      expectField(engine->UserKey(), user, "the user");
      expectField(engine->PasswordKey(), password, "the password");
    }
    switch (engine->DBType()) {
    case dbtOracle:
      expectField(engine->ServerKey(),
                  server.empty()     ? database
                  : database.empty() ? server
                                     : server + "/" + database,
                  "the data source");
      break;
    case dbtAccess:
      expectField(engine->DatabaseKey(), ExpandAppPath(database), "the database file");
      break;
    case dbtSQLAnyWhere:
      expectField(engine->DatabaseKey(), database, "the database");
      break;
    case dbtSQLite:
      expectField(engine->DatabaseKey(), TqvSQLiteConnectionInfo::DatabaseFile(database),
                  "the database file");
      break;
    default:
      expectField(engine->ServerKey(), server, "the server");
      expectField(engine->DatabaseKey(), database, "the database");
    }
    if (engine->DBType() != dbtUnknown) {
      FUZZ_EXPECT(TqvDBInfo::EngineNameOf(built) == engine->EngineName(),
                  "the engine of " + where + " is " + TqvDBInfo::EngineNameOf(built));
      FUZZ_EXPECT(!hasUsers || (TqvDBInfo::UserOf(built) == user && TqvDBInfo::PasswordOf(built) == password),
                  "the registry reads other fields from " + where);
    }
    checkMasked(built);
  }
}

void CheckODBCConnectionString(std::string_view input) {
  static const TqvDriverMap drivers = [] {
    TqvDriverMap map;
    map.SetInstalledDrivers({"MariaDB Unicode", "FreeTDS", "MDBTools", "PostgreSQL Unicode", "SQLite3"});
    return map;
  }();
  const std::string s(input);
  MaskPasswords(s); // any text: must not fail
  std::string out;
  try {
    out = ToODBCConnectionString(s, drivers);
  } catch (const EqvDatabaseError &error) {
    const std::string message = error.what();
    FUZZ_EXPECT(message.find("No ODBC driver is installed for") == 0 || message.find("Unknown provider") == 0,
                "unexpected translation error: " + message);
    return;
  }
  // Every value of the translation is a value of the input, exactly (but the engine's defaults,
  // below).
  std::set<std::string> values;
  collectValues(s, values);
  const auto ours = ParseConnectionItems(out);
  if ((ours.empty() || !SameText(ours[0].Key, "DRIVER")) && (out == s || values.count(out)))
    return; // a string naming neither a provider nor a driver (also one wrapped in extended
            // properties): passed on as it is

  bool wellFormed = false;
  const auto strict = parseODBC(out, wellFormed);
  FUZZ_EXPECT(wellFormed,
              "the translation is not a well-formed ODBC string: " + Show(out) + " from " + Show(s));
  FUZZ_EXPECT(strict.size() == ours.size(), "ODBC and our reader see different items in " + Show(out));
  for (std::size_t i = 0; i < strict.size(); ++i)
    FUZZ_EXPECT(strict[i].Key == ours[i].Key && strict[i].Value == ours[i].Value,
                "ODBC reads " + Show(strict[i].Key) + "=" + Show(strict[i].Value) + " where we read " +
                    Show(ours[i].Key) + "=" + Show(ours[i].Value) + " in " + Show(out));

  checkMasked(out);

  // The items an engine's strings get when they lack them (the engine table's ODBCDefaults:
  // MySQL's character set, SQLite's foreign keys and lock wait) are the only values of its own.
  auto engineDefault = [](const std::string &key, const std::string &value) {
    for (const TqvEngineFacts *facts : EngineFactsTable())
      for (const TqvKeyPair &item : facts->ODBCDefaults)
        if (SameText(item.first, key) && item.second == value)
          return true;
    return false;
  };
  for (std::size_t i = !strict.empty() && strict[0].Key == "DRIVER" ? 1 : 0; i < strict.size(); ++i)
    FUZZ_EXPECT(values.count(strict[i].Value) > 0 || engineDefault(strict[i].Key, strict[i].Value),
                "the translation invents the value " + Show(strict[i].Value) + " for " + Show(strict[i].Key) +
                    " from " + Show(s));
}

} // namespace fuzzchecks
