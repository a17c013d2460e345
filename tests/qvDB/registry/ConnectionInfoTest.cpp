// Connection strings of the five engines: building, recognising the engine, reading fields back.
#include "qvDB/engines/Access/qvAccessConnectionInfo.h"
#include "qvDB/engines/MySQL/qvMySQLConnectionInfo.h"
#include "qvDB/engines/Oracle/qvOracleConnectionInfo.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereConnectionInfo.h"
#include "qvDB/engines/SQLServer/qvSQLServerConnectionInfo.h"
#include "qvDB/registry/qvConnectionInfo.h"
#include "qvDB/registry/qvDBInfo.h"

#include "qvCore/text/qvSysUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the build table. The fields are declared in the order BuildConnectionString takes its
// arguments (server, database, user, password), so the loop passes them straight through.
struct BuildCase {
  TqvDBType engine;
  const char *server, *database, *user, *password;
  const char *expected; // "$APP/" stands for the application folder
};

// Worked rows. For dbtOracle, server and database join as "orahost/orcl" in Data Source, and the
// slash is dropped when either side is empty. For dbtAccess the server is ignored and the file
// path loses its surrounding blanks. For dbtMySQL, "PORT=3306; " is appended only for a host that
// is not localhost in any letter case. dbtUnknown leaves Provider empty.
const BuildCase buildCases[] = {
    {dbtSQLServer, "srv", "shop", "sa", "pw",
     "Provider=SQLOLEDB;User ID=sa;Password=pw;Data Source=srv;Initial Catalog=shop;Persist Security "
     "Info=True"},
    {dbtUnknown, "srv", "shop", "u", "p",
     "Provider=;User ID=u;Password=p;Data Source=srv;Initial Catalog=shop;Persist Security Info=True"},
    {dbtOracle, "orahost", "orcl", "scott", "tiger",
     "Provider=OraOLEDB.Oracle;User ID=scott;Password=tiger;Data Source=orahost/orcl;Persist Security "
     "Info=True"},
    {dbtOracle, "orahost", "", "scott", "tiger",
     "Provider=OraOLEDB.Oracle;User ID=scott;Password=tiger;Data Source=orahost;Persist Security Info=True"},
    {dbtOracle, "", "orcl", "scott", "",
     "Provider=OraOLEDB.Oracle;User ID=scott;Password=;Data Source=orcl;Persist Security Info=True"},
    {dbtAccess, "ignored", "  /data/shop.mdb ", "Admin", "",
     "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=;Data Source=/data/shop.mdb;Persist Security "
     "Info=True"},
    {dbtAccess, "", "$/Data/shop.mdb", "Admin", "",
     "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=;Data Source=$APP/Data/shop.mdb;Persist "
     "Security Info=True"},
    {dbtSQLAnyWhere, "ignored", "/db/shop.db", "dba", "sql",
     "Provider=SAOLEDB;User ID=dba;Password=sql;Initial Catalog=/db/shop.db;Persist Security Info=True"},
    {dbtMySQL, "localhost", "shop", "root", "pw",
     "DRIVER={MySQL Connector/ODBC v5}; SERVER=localhost; DATABASE=shop; UID=root; PWD=pw; OPTION=3;"},
    {dbtMySQL, "LocalHost", "shop", "root", "",
     "DRIVER={MySQL Connector/ODBC v5}; SERVER=LocalHost; DATABASE=shop; UID=root; PWD=; OPTION=3;"},
    {dbtMySQL, "db.example.org", "shop", "root", "pw",
     "DRIVER={MySQL Connector/ODBC v5}; SERVER=db.example.org; DATABASE=shop; UID=root; PWD=pw; "
     "OPTION=3;PORT=3306; "},
    // A value that would end its item early is quoted, so that it reads back whole.
    {dbtSQLServer, "srv", "shop", "sa", "a;b\"c",
     "Provider=SQLOLEDB;User ID=sa;Password=\"a;b\"\"c\";Data Source=srv;Initial Catalog=shop;Persist "
     "Security Info=True"},
    {dbtMySQL, "localhost", "shop", "root", "x;y",
     "DRIVER={MySQL Connector/ODBC v5}; SERVER=localhost; DATABASE=shop; UID=root; PWD=\"x;y\"; OPTION=3;"},
    // So is one whose quote follows a tab (readers skip tabs before a quote), and one starting
    // with an ODBC brace.
    {dbtSQLServer, "srv", "shop", "sa", "\t\"",
     "Provider=SQLOLEDB;User ID=sa;Password=\"\t\"\"\";Data Source=srv;Initial Catalog=shop;Persist Security "
     "Info=True"},
    {dbtSQLServer, "srv", "shop", "sa", "{ ",
     "Provider=SQLOLEDB;User ID=sa;Password=\"{ \";Data Source=srv;Initial Catalog=shop;Persist Security "
     "Info=True"},
};

// Replaces only the first "$APP/" with AppFolder(); text without the marker comes back unchanged.
// The builder turns "$/Data/shop.mdb" into AppFolder() followed directly by "Data/shop.mdb", and
// the marker swallows its slash the same way, so both sides line up.
std::string expand(std::string text) {
  const std::string marker = "$APP/";
  size_t at = text.find(marker);
  if (at != std::string::npos)
    text.replace(at, marker.size(), AppFolder());
  return text;
}

} // namespace

// Each row is built, compared with its expected text, and then read back through TqvDBInfo's
// readers. This checks that the quoting of "a;b\"c", "\t\"" and "{ " undoes itself on reading.
TEST(ConnectionInfo, BuildsEachEnginesString) {
  for (const auto &c : buildCases) {
    SCOPED_TRACE(std::string(DBTypeName(c.engine)) + " " + c.expected);
    // OfType hands back the connection info for the row's engine; dbtUnknown gets the common one,
    // whose engine name is "Common".
    const auto &info = TqvCustomConnectionInfo::OfType(c.engine);
    std::string s = info.BuildConnectionString(c.server, c.database, c.user, c.password);
    EXPECT_EQ(s, expand(c.expected));
    // Every field reads back as given (Access and SQL Anywhere keep no server; Oracle joins it).
    EXPECT_EQ(TqvDBInfo::EngineNameOf(s), c.engine == dbtUnknown ? "Common" : DBTypeName(c.engine));
    EXPECT_EQ(TqvDBInfo::UserOf(s), c.user);
    EXPECT_EQ(TqvDBInfo::PasswordOf(s), c.password);
    // Server and database are compared only where the string keeps them as separate items.
    // dbtOracle folds the database into Data Source, and dbtAccess and dbtSQLAnyWhere write no
    // server item. A non-local MySQL host still reads back bare, because its port is a separate
    // PORT item.
    if (c.engine == dbtSQLServer || c.engine == dbtMySQL) {
      EXPECT_EQ(TqvDBInfo::ServerOf(s), c.server);
      EXPECT_EQ(TqvDBInfo::DatabaseOf(s), c.database);
    }
  }
}

// ServerOf returns the whole joined Data Source "h/db". DatabaseOf is empty because the dbtOracle
// string carries no Initial Catalog item.
TEST(ConnectionInfo, OracleReadsTheJoinedDataSourceAsServer) {
  std::string s = TqvOracleConnectionInfo::Instance().BuildConnectionString("h", "db", "u", "p");
  EXPECT_EQ(TqvDBInfo::ServerOf(s), "h/db");
  EXPECT_EQ(TqvDBInfo::DatabaseOf(s), "");
}

// Provider matching ignores case ("oraoledb.oracle") and accepts a version suffix ("MSDASQL.1",
// "SAOLEDB.11"). Both listed driver spellings containing "MySQL" map to dbtMySQL. An empty
// provider and an unrelated driver name give dbtUnknown.
TEST(ConnectionInfo, RecognisesProviders) {
  struct Case {
    const char *provider;
    TqvDBType type;
  };
  const Case cases[] = {{"MSDASQL", dbtSQLServer},
                        {"MSDASQL.1", dbtSQLServer},
                        {"SQLOLEDB.1", dbtSQLServer},
                        {"oraoledb.oracle", dbtOracle},
                        {"MSDAORA", dbtOracle},
                        {"Microsoft.Jet.OLEDB.4.0", dbtAccess},
                        {"{MySQL Connector/ODBC v5}", dbtMySQL},
                        {"MySQL ODBC 8.0 Unicode Driver", dbtMySQL},
                        {"SAOLEDB.11", dbtSQLAnyWhere},
                        {"", dbtUnknown},
                        {"MariaDB Unicode", dbtUnknown}};
  for (const auto &c : cases)
    EXPECT_EQ(TqvDBInfo::TypeOfProvider(c.provider), c.type) << c.provider;
  // TypeOfName also ignores case. An unknown name gives dbtUnknown, and InfoClassOfName then falls
  // back to the common info instead of failing.
  EXPECT_EQ(TqvDBInfo::TypeOfName("mysql"), dbtMySQL);
  EXPECT_EQ(TqvDBInfo::TypeOfName("SQLANYWHERE"), dbtSQLAnyWhere);
  EXPECT_EQ(TqvDBInfo::TypeOfName("Postgres"), dbtUnknown);
  EXPECT_EQ(TqvDBInfo::InfoClassOfName("ORACLE").EngineName(), "Oracle");
  EXPECT_EQ(TqvDBInfo::InfoClassOfName("nothing").EngineName(), "Common");
}

// The same readers are applied to hand-written strings rather than built ones, so key spelling,
// case, spacing and quoting differ from what the builders produce.
TEST(ConnectionInfo, ReadsValuesAsTheStoredStringsHoldThem) {
  struct Case {
    const char *s;
    const char *provider, *engine, *user, *password, *server, *database;
  };
  // In the second row ProviderOf returns the driver found inside Extended Properties, not
  // "MSDASQL.1", and the engine, user and server follow that inner string.
  const Case cases[] = {
      // The blank after each ";" is not part of the value; values are not trimmed otherwise.
      {"DRIVER={MySQL Connector/ODBC v5}; SERVER=db1; DATABASE=shop; UID=root; PWD=pw; OPTION=3;",
       "{MySQL Connector/ODBC v5}", "MySQL", "root", "pw", "db1", "shop"},
      // The ODBC provider wrapping a MySQL driver string in its extended properties.
      {"Provider=MSDASQL.1;Extended Properties=\"DRIVER={MySQL ODBC 5.1 "
       "Driver};SERVER=h;DATABASE=d;UID=u;PWD=p\"",
       "{MySQL ODBC 5.1 Driver}", "MySQL", "u", "p", "h", "d"},
      // Keys are found ignoring case; a quoted value keeps its ";".
      {"provider=sqloledb;user id=sa;password=\"x;y\";data source=s;initial catalog=c", "sqloledb",
       "SQLServer", "sa", "x;y", "s", "c"},
      // An unclosed quote runs to the end of the text.
      {"Provider=SQLOLEDB;Initial Catalog=c;Password=\"open", "SQLOLEDB", "SQLServer", "", "open", "", "c"},
      // "Password=" is found as the tail of Jet's database password key when that comes first.
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=dbpw;Data Source=/x.mdb;User ID=Admin",
       "Microsoft.Jet.OLEDB.4.0", "Access", "Admin", "dbpw", "", "/x.mdb"},
      {"", "", "Common", "", "", "", ""},
      {"Provider=Other;User ID=u", "Other", "Common", "u", "", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(TqvDBInfo::ProviderOf(c.s), c.provider);
    EXPECT_EQ(TqvDBInfo::EngineNameOf(c.s), c.engine);
    EXPECT_EQ(TqvDBInfo::UserOf(c.s), c.user);
    EXPECT_EQ(TqvDBInfo::PasswordOf(c.s), c.password);
    EXPECT_EQ(TqvDBInfo::ServerOf(c.s), c.server);
    EXPECT_EQ(TqvDBInfo::DatabaseOf(c.s), c.database);
  }
  // Long values are read whole.
  std::string longPath = "/" + std::string(400, 'p') + ".mdb";
  EXPECT_EQ(TqvDBInfo::DatabaseOf("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + longPath), longPath);
}

// Per-engine item keys. dbtAccess has an empty ServerKey because its file sits under "Data
// Source=", which is its DatabaseKey. Only dbtSQLServer names a master database, and every engine
// shares the Provider and Extended Properties keys.
TEST(ConnectionInfo, KeysAndDefaultsPerEngine) {
  struct Case {
    TqvDBType engine;
    const char *user, *password, *server, *database, *master, *defaultUser;
  };
  const Case cases[] = {
      {dbtSQLServer, "User ID=", "Password=", "Data Source=", "Initial Catalog=", "master", "SA"},
      {dbtOracle, "User ID=", "Password=", "Data Source=", "Initial Catalog=", "", "SYSTEM"},
      {dbtAccess, "User ID=", "Password=", "", "Data Source=", "", "Admin"},
      {dbtSQLAnyWhere, "User ID=", "Password=", "Data Source=", "Initial Catalog=", "", "dba"},
      {dbtMySQL, "UID=", "PWD=", "SERVER=", "DATABASE=", "", "root"},
      {dbtUnknown, "User ID=", "Password=", "Data Source=", "Initial Catalog=", "", ""},
  };
  for (const auto &c : cases) {
    const auto &info = TqvCustomConnectionInfo::OfType(c.engine);
    SCOPED_TRACE(info.EngineName());
    EXPECT_EQ(info.UserKey(), c.user);
    EXPECT_EQ(info.PasswordKey(), c.password);
    EXPECT_EQ(info.ServerKey(), c.server);
    EXPECT_EQ(info.DatabaseKey(), c.database);
    EXPECT_EQ(info.MasterDatabase(), c.master);
    EXPECT_EQ(info.DefaultUser(), c.defaultUser);
    EXPECT_EQ(info.ProviderKey(), "Provider=");
    EXPECT_EQ(info.ExtendedPropertiesKey(), "Extended Properties=");
  }
  // DefaultPassword of dbtSQLAnyWhere starts as "sql". SetDefaultPassword changes what Instance()
  // reports for every later caller in the process.
  EXPECT_EQ(TqvSQLAnyWhereConnectionInfo::Instance().DefaultPassword(), "sql");
  TqvCustomConnectionInfo::SetDefaultPassword(dbtSQLAnyWhere, "changed");
  EXPECT_EQ(TqvSQLAnyWhereConnectionInfo::Instance().DefaultPassword(), "changed");
  // The default is put back because the change outlives this test and would alter other tests'
  // expectations.
  TqvCustomConnectionInfo::SetDefaultPassword(dbtSQLAnyWhere, "sql");
  EXPECT_EQ(TqvMySQLConnectionInfo::Instance().DefaultPassword(), "");
}

// DatabaseFileName builds the engine's file name: dbtSQLServer appends "_Data.mdf", and dbtOracle
// does not double the slash of "/d/". dbtSQLAnyWhere gives a path only when the folder exists, so
// "/missing" yields "". MySQL and the common info always return "".
TEST(ConnectionInfo, DatabaseFileNames) {
  testsupport::TempDir dir;
  EXPECT_EQ(TqvSQLServerConnectionInfo::Instance().DatabaseFileName("/d", "Shop"), "/d/Shop_Data.mdf");
  EXPECT_EQ(TqvOracleConnectionInfo::Instance().DatabaseFileName("/d/", "APP"), "/d/APP.dbf");
  EXPECT_EQ(TqvAccessConnectionInfo::Instance().DatabaseFileName("/d", "Shop"), "/d/Shop.mdb");
  EXPECT_EQ(TqvSQLAnyWhereConnectionInfo::Instance().DatabaseFileName(dir.str(), "Shop"),
            dir.str() + "/Shop.db");
  EXPECT_EQ(TqvSQLAnyWhereConnectionInfo::Instance().DatabaseFileName(dir.str() + "/missing", "Shop"), "");
  EXPECT_EQ(TqvMySQLConnectionInfo::Instance().DatabaseFileName("/d", "Shop"), "");
  EXPECT_EQ(TqvCustomConnectionInfo::Instance().DatabaseFileName("/d", "Shop"), "");
}
