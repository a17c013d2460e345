// Parsing the stored connection strings, translating them into ODBC strings through the driver
// map, and keeping passwords out of messages.
#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"

#include <gtest/gtest.h>

namespace {

// Builds a driver map whose installed-driver list is exactly the given names, so the driver each
// case expects depends only on this list.
TqvDriverMap mapWith(std::vector<std::string> installed) {
  TqvDriverMap map;
  map.SetInstalledDrivers(std::move(installed));
  return map;
}

} // namespace

TEST(ConnectionString, ParsesPlainQuotedAndBracedValues) {
  // The parser trims blanks before a key, so " DRIVER" becomes "DRIVER", but not after a value.
  // Inside braces, "}}" stands for one "}". Inside double quotes, a doubled quote stands for one
  // quote. Single quotes keep the ";" and "=" they enclose. The empty item from ";;" is dropped,
  // which is why there are six items. "Flag", which has no "=", still becomes an item with an
  // empty value.
  auto items = ParseConnectionItems(
      " DRIVER={My {Driver}} x}; SERVER=h ;Password=\"a;\"\"b\";Extended Properties='k=v;w=z';;Flag;Empty=");
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].Key, "DRIVER");
  EXPECT_EQ(items[0].Value, "My {Driver} x");
  EXPECT_EQ(items[1].Key, "SERVER");
  EXPECT_EQ(items[1].Value, "h "); // values are not trimmed
  EXPECT_EQ(items[2].Value, "a;\"b");
  EXPECT_EQ(items[3].Value, "k=v;w=z");
  EXPECT_EQ(items[4].Key, "Flag");
  EXPECT_EQ(items[4].Value, "");
  EXPECT_EQ(items[5].Key, "Empty");
}

TEST(ConnectionString, QuotesODBCValuesOnlyWhenNeeded) {
  // Braces are added when a value holds ';' or '}', starts with a blank, or starts with either
  // quote character, and each '}' inside is doubled. A quote in the middle, as in "a\"b", needs
  // none, and an empty value stays empty.
  EXPECT_EQ(QuoteODBCValue("plain"), "plain");
  EXPECT_EQ(QuoteODBCValue(""), "");
  EXPECT_EQ(QuoteODBCValue("a;b"), "{a;b}");
  EXPECT_EQ(QuoteODBCValue("x}y"), "{x}}y}");
  EXPECT_EQ(QuoteODBCValue(" pad"), "{ pad}");
  EXPECT_EQ(QuoteODBCValue("\"q"), "{\"q}");
  EXPECT_EQ(QuoteODBCValue("'q"), "{'q}");
  EXPECT_EQ(QuoteODBCValue("a\"b"), "a\"b");
}

TEST(ConnectionString, TranslatesEachEnginesStoredForm) {
  const auto drivers = mapWith({"FreeTDS", "MariaDB Unicode", "PostgreSQL Unicode", "MDBTools",
                                "Oracle 21 ODBC driver", "SQL Anywhere 17"});
  struct Case {
    const char *stored;
    const char *odbc;
  };
  // Provider keys are renamed: User ID to UID and Password to PWD. Data Source becomes SERVER, or
  // DBQ for some engines; Initial Catalog becomes DATABASE or DBF. Persist Security Info and an
  // empty Password are dropped. A provider whose stored string carries Extended Properties is
  // replaced by that inner string. The dbtMySQL engine gains CHARSET=utf8mb4 unless CHARSET is
  // already given. Rebuilt strings end with ';', but a plain DSN string without Provider or DRIVER
  // comes back unchanged. In the last case the braced driver value runs to the lone '}' after "x",
  // and the trailing "Name}" is discarded.
  const Case cases[] = {
      {"DRIVER={MySQL Connector/ODBC v5}; SERVER=localhost; DATABASE=shop; UID=root; PWD=\"x;y\"; OPTION=3;",
       "DRIVER={MariaDB "
       "Unicode};SERVER=localhost;DATABASE=shop;UID=root;PWD={x;y};OPTION=3;CHARSET=utf8mb4;"},
      {"DRIVER={MariaDB Unicode};SERVER=h;PORT=3307;CHARSET=latin1",
       "DRIVER={MariaDB Unicode};SERVER=h;PORT=3307;CHARSET=latin1;"},
      {"Provider=SQLOLEDB;User ID=sa;Password=pw;Data Source=srv;Initial Catalog=shop;Persist Security "
       "Info=True",
       "DRIVER={FreeTDS};UID=sa;PWD=pw;SERVER=srv;DATABASE=shop;"},
      {"Provider=OraOLEDB.Oracle;User ID=scott;Password=tiger;Data Source=h/orcl;Persist Security Info=True",
       "DRIVER={Oracle 21 ODBC driver};UID=scott;PWD=tiger;DBQ=h/orcl;"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=;Data Source=/d/shop.mdb;Persist Security "
       "Info=True",
       "DRIVER={MDBTools};UID=Admin;DBQ=/d/shop.mdb;Database=/d/shop.mdb;"},
      {"Provider=SAOLEDB;User ID=dba;Password=sql;Initial Catalog=\"/db/a;b.db\";Persist Security Info=True",
       "DRIVER={SQL Anywhere 17};UID=dba;PWD=sql;DBF={/db/a;b.db};"},
      {"Provider=MSDASQL.1;Extended Properties=\"DRIVER={MySQL ODBC 5.1 Driver};SERVER=h;UID=u\"",
       "DRIVER={MariaDB Unicode};SERVER=h;UID=u;CHARSET=utf8mb4;"},
      {"Provider=MSDASQL;DSN=shop;User ID=u", "DSN=shop;UID=u;"},
      {"DSN=plain;UID=u", "DSN=plain;UID=u"},
      // A driver name cannot close its braces early and add attributes.
      {"DRIVER={Odd}};PWD=x}Name};UID=u", "DRIVER={Odd}};PWD=x};UID=u;"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ToODBCConnectionString(c.stored, drivers), c.odbc) << c.stored;
}

TEST(ConnectionString, TheDriverMapPrefersConfigurationOverDetection) {
  // Detection picks "MariaDB Unicode" for dbtMySQL from these three names. No driver for
  // dbtSQLServer is installed, so the result is empty. The settings hook then overrides detection,
  // and its braces are stripped: "{MariaDB}" becomes "MariaDB". An empty hook result leaves other
  // engines to detection. SetDriver overrides the hook.
  auto drivers = mapWith({"MySQL ODBC 8.0 ANSI Driver", "MariaDB", "MariaDB Unicode"});
  EXPECT_EQ(drivers.DriverFor(dbtMySQL), "MariaDB Unicode");
  EXPECT_EQ(drivers.DriverFor(dbtSQLServer), "");
  drivers.SetSettingsHook(
      [](TqvDBType t) { return t == dbtMySQL ? std::string("{MariaDB}") : std::string(); });
  EXPECT_EQ(drivers.DriverFor(dbtMySQL), "MariaDB");
  drivers.SetDriver(dbtMySQL, "MySQL ODBC 8.0 ANSI Driver");
  EXPECT_EQ(drivers.DriverFor(dbtMySQL), "MySQL ODBC 8.0 ANSI Driver");
  // A stored driver name that is installed is kept unless configuration says otherwise.
  auto plain = mapWith({"MySQL ODBC 8.0 ANSI Driver", "MariaDB Unicode"});
  // With no hook or SetDriver, an installed stored name wins over the detected "MariaDB Unicode",
  // and CHARSET is still appended.
  EXPECT_EQ(ToODBCConnectionString("DRIVER={MySQL ODBC 8.0 ANSI Driver};SERVER=h", plain),
            "DRIVER={MySQL ODBC 8.0 ANSI Driver};SERVER=h;CHARSET=utf8mb4;");
  EXPECT_EQ(ToODBCConnectionString("DRIVER={MySQL ODBC 8.0 ANSI Driver};SERVER=h", drivers),
            "DRIVER={MySQL ODBC 8.0 ANSI Driver};SERVER=h;CHARSET=utf8mb4;");
}

TEST(ConnectionString, AMissingDriverNamesTheEngineButNotThePassword) {
  auto none = mapWith({"PostgreSQL Unicode"});
  try {
    ToODBCConnectionString("Provider=SQLOLEDB;User ID=sa;Password=topsecret;Data Source=s", none);
    // Reached only if translation did not throw.
    FAIL();
  } catch (const EqvDatabaseError &e) {
    // The message names the engine ("SQLServer") so the user knows which driver to install, and
    // the password must not appear in it.
    EXPECT_NE(std::string(e.what()).find("SQLServer"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("topsecret"), std::string::npos) << e.what();
  }
  // A provider that matches no engine is an error too, rather than being passed through.
  EXPECT_THROW(ToODBCConnectionString("Provider=Unheard.Of;User ID=u", none), EqvDatabaseError);
}

TEST(ConnectionString, MasksPasswordsWhereverTheyStand) {
  struct Case {
    const char *text;
    const char *masked;
  };
  // Keys PWD and Password match in any letter case, with blanks allowed around '=', and also as
  // the last word of a longer key. A quoted or braced value, quotes and braces included, becomes
  // ***. Inside a quoted Extended Properties value, only the inner password is masked and the
  // outer quotes stay. An unquoted value runs to the next ';', so a trailing blank is masked with
  // it. Empty values and keys that merely contain PWD are left alone.
  const Case cases[] = {
      {"DRIVER={x}; SERVER=h; UID=root; PWD=s3cret; OPTION=3;",
       "DRIVER={x}; SERVER=h; UID=root; PWD=***; OPTION=3;"},
      {"Provider=SQLOLEDB;Password=\"a;b\";User ID=sa", "Provider=SQLOLEDB;Password=***;User ID=sa"},
      {"Jet OLEDB:Database Password=db;Data Source=x", "Jet OLEDB:Database Password=***;Data Source=x"},
      {"pwd = {br;ace};uid=u", "pwd = ***;uid=u"},
      {"Extended Properties=\"DRIVER=d;PWD=in\";x=1", "Extended Properties=\"DRIVER=d;PWD=***\";x=1"},
      {"UID=u;PWD=;", "UID=u;PWD=;"},                 // nothing to hide
      {"PWDX=keep;SPWD=keep", "PWDX=keep;SPWD=keep"}, // other keys stay
      // Quotes and braces inside an unquoted password are part of it.
      {"Password=p\"w ;User ID=u", "Password=***;User ID=u"},
      {"UID=u;PWD=a}b'c", "UID=u;PWD=***"},
      {"Extended Properties='DRIVER=d;PWD=x\"y'", "Extended Properties='DRIVER=d;PWD=***'"},
      {"no secrets here", "no secrets here"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(MaskPasswords(c.text), c.masked) << c.text;
  // MaskSecrets hides the word after IDENTIFIED BY in either quote style and any case, even across
  // a CRLF. An identifier such as identified_by is not mistaken for the phrase.
  EXPECT_EQ(
      MaskSecrets("CREATE USER \"APP\" PROFILE \"DEFAULT\"\r\nIDENTIFIED BY \"Pw1\" DEFAULT TABLESPACE x"),
      "CREATE USER \"APP\" PROFILE \"DEFAULT\"\r\nIDENTIFIED BY *** DEFAULT TABLESPACE x");
  EXPECT_EQ(MaskSecrets("alter user u identified by 'p w' account unlock"),
            "alter user u identified by *** account unlock");
  EXPECT_EQ(MaskSecrets("SELECT identified_by FROM t"), "SELECT identified_by FROM t");
}
