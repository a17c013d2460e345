// morwen-cli against the private server: a scheme stored by one process is used by others,
// its connection string kept as upper-case hexadecimal digits; build, script and sync.
#include "LiveServer.h"

#include "qvCore/io/qvIniFile.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "support/CliRun.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using livetest::ScratchDatabase;
using testsupport::CliHome;
using testsupport::CliRun;

TEST(CliLive, AStoredSchemeServesTheOtherCommands) {
  ScratchDatabase db("cli");
  CliHome home;
  const fs::path shop = home / "shop";
  fs::create_directories(shop);
  for (const auto &file : fs::directory_iterator(testsupport::sourceDir() / "examples" / "shop"))
    fs::copy(file.path(), shop / file.path().filename());
  testsupport::writeFile(home / "password", "\n"); // root has no password on the private server

  const std::string port = std::to_string(livetest::MariaDBPort());
  const CliRun add = home.Run({"schemes", "add", "Shop", "--folder", shop.string(), "--engine", "MySQL",
                               "--server", "127.0.0.1", "--port", port, "--database", db.Name(), "--user",
                               "root", "--password-file", (home / "password").string()});
  ASSERT_EQ(add.status, 0) << add.err;

  // The scheme file shows the connection string only as upper-case hexadecimal digits, and
  // another process reads the same string back.
  const std::string stored =
      TqvIniFile((home / "Schemes" / "Shop.ini").string()).ReadString("Master", "ConnectionString", "");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(stored.size() % 16, 0u);
  std::string connection;
  {
    const std::string saved = std::getenv("MORWEN_HOME");
    setenv("MORWEN_HOME", home.str().c_str(), 1);
    TqvDBResSchemeController schemes;
    connection = schemes.Schemes(schemes.IndexOf("Shop")).ConnectionString();
    setenv("MORWEN_HOME", saved.c_str(), 1);
  }
  EXPECT_EQ(TqvDBInfo::DatabaseOf(connection), db.Name());
  EXPECT_NE(connection.find("PORT=" + port), std::string::npos);

  const CliRun build = home.Run({"build", "--scheme", "Shop"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_NE(build.out.find("--[ORDERS];\r\nCREATE TABLE ORDERS ("), std::string::npos) << build.out;
  EXPECT_NE(build.err.find("[  0%] Addresses"), std::string::npos); // progress on stderr

  const CliRun live = home.Run({"tables", "--scheme", "Shop", "--from-db"});
  ASSERT_EQ(live.status, 0) << live.err;
  EXPECT_EQ(live.out,
            "ADDRESSES\nCATEGORIES\nCUSTOMERS\nORDERLINES\nORDERS\nPAYMENTS\nPRODUCTS\nPRODUCTSUPPLIERS\n"
            "SUPPLIERS\n");

  // After synchronising the definitions from the database nothing is left to build.
  const CliRun sync = home.Run({"sync", "--scheme", "Shop"});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(sync.out.find("Customers\tsynced\n"), std::string::npos);
  const CliRun script = home.Run({"script", "--scheme", "Shop", "--table", "Orders", "--table", "Customers"});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(script.out, "--[ORDERS];\r\n--[No Update];\r\n--[CUSTOMERS];\r\n--[No Update];\r\n--[ORDERS];\r\n"
                        "--[No Update];\r\n--[CUSTOMERS];\r\n--[No Update];\r\n");

  // --all also writes the tables only the database has.
  db.Run("CREATE TABLE Audit (Id INT NOT NULL PRIMARY KEY, Note VARCHAR(100))");
  const CliRun all = home.Run({"sync", "--scheme", "Shop", "--all"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("Audit\tsynced\n"), std::string::npos);
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 10);
  EXPECT_TRUE(fs::exists(shop / "Audit.qv"));
}
