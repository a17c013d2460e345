// The five fields of a connection and the strings built from them: what the connection dialog,
// the installer and its settings file edit.
#include "qvDB/registry/qvConnectionFields.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvDBResControllers.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct RoundTrip {
  TqvConnectionFields fields;
  const char *portItem; // the port the built string carries, or "" for none
};

// Fields built into a string and read back give the same fields; a MySQL server "host:port"
// keeps its port, also the default port of a local server.
TEST(ConnectionFields, BuildAndReadBackEveryEngine) {
  const RoundTrip cases[] = {
      {{"MySQL", "root", "pw", "127.0.0.1:3307", "shop"}, "3307"},
      {{"MySQL", "root", "", "db.example.com", "shop"}, "3306"},
      {{"MySQL", "root", "", "localhost", "shop"}, ""},
      {{"MySQL", "root", "", "localhost:3306", "shop"}, "3306"},
      {{"MySQL", "app", "a;b\"c", "10.0.0.5:13306", "中文库"}, "13306"},
      {{"SQLServer", "SA", "secret", "srv\\inst", "master"}, ""},
      {{"Oracle", "system", "manager", "orcl", ""}, ""},
      {{"SQLite", "", "", "", "/data/shop.db"}, ""},
  };
  for (const RoundTrip &c : cases) {
    SCOPED_TRACE(c.fields.Engine + " " + c.fields.Server);
    const std::string text = ConnectionStringOf(c.fields);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(ConnectionFieldsOf(text), c.fields) << text;
    const auto &info = TqvDBInfo::InfoClassOfName(c.fields.Engine);
    if (!info.PortKey().empty()) {
      EXPECT_EQ(info.ConnectionValue(text, info.PortKey()), c.portItem) << text;
    }
    // Rebuilt from its own fields, a string stays as it is.
    EXPECT_EQ(ConnectionStringOf(ConnectionFieldsOf(text)), text);
  }
}

// A stored string written by hand with a port keeps it through the fields.
TEST(ConnectionFields, AStoredPortSurvivesTheFields) {
  const std::string stored = "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=shop; UID=root; "
                             "PWD=; OPTION=3;PORT=3310;";
  const TqvConnectionFields fields = ConnectionFieldsOf(stored);
  EXPECT_EQ(fields.Server, "127.0.0.1:3310");
  const std::string rebuilt = ConnectionStringOf(fields);
  EXPECT_EQ(TqvDBInfo::InfoClassOfName("MySQL").ConnectionValue(rebuilt, "PORT="), "3310") << rebuilt;
}

TEST(ConnectionFields, NoEngineBuildsNothing) {
  EXPECT_EQ(ConnectionStringOf({"", "u", "p", "s", "d"}), "");
  EXPECT_EQ(ConnectionFieldsOf("nothing=here;"), TqvConnectionFields{});
}

TEST(ConnectionFields, EachEngineStartsWithItsDefaults) {
  struct Case {
    const char *engine;
    TqvConnectionFields expected;
  };
  const Case cases[] = {
      {"SQLServer", {"SQLServer", "SA", "", "localhost", "master"}},
      {"mysql", {"MySQL", "root", "", "localhost", ""}},
      {"Access", {"Access", "Admin", "", "", ""}},
      {"SQLAnyWhere", {"SQLAnyWhere", "dba", "sql", "localhost", ""}},
      {"SQLite", {"SQLite", "", "", "", ""}},
      {"NoSuchEngine", {"NoSuchEngine", "", "", "", ""}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EngineDefaultFields(c.engine), c.expected) << c.engine;
}

// Testing a connection to a database file that is not there says so and makes no file.
TEST(ConnectionFields, TestingAMissingDatabaseFileMakesNone) {
  RegisterControllerClasses();
  testsupport::TempDir dir;
  const std::string file = (dir / "absent.db").string();
  const std::string result = TestConnection(ConnectionStringOf({"SQLite", "", "", "", file}));
  EXPECT_NE(result.find(file), std::string::npos) << result;
  EXPECT_NE(result.find("does not exist"), std::string::npos) << result;
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(TestConnection(""), "");
}

} // namespace
