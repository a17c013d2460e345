// morwen-cli build and script against the private server: the sample folder built from
// nothing, scripted again (nothing to do), changed and built again, rebuilt; a refused
// statement ends the build with an error block and a failing exit status.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace livetest;
using testsupport::runCli;

namespace {

using testsupport::copyOfShop;
using testsupport::replaceInFile;

std::filesystem::path shop() {
  return testsupport::sourceDir() / "examples" / "shop";
}

std::size_t count(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

} // namespace

TEST(CliBuildLive, BuildsTheShopThenFindsNothingToUpdate) {
  ScratchDatabase db("cli");
  const auto build = runCli({"build", "--folder", shop().string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err;
  // Progress only ("[ 40%] ORDERS" or an indented message): no warning, problem or failure line.
  std::istringstream lines(build.err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.starts_with("[") || line.starts_with("       ")) << line;
  EXPECT_EQ(count(build.out, "CREATE TABLE "), 9u);
  EXPECT_LT(build.out.rfind("CREATE TABLE"), build.out.find("--[Building Foreign Key];"));
  EXPECT_LT(build.out.find("--[Building Foreign Key];"), build.out.find("FOREIGN KEY"));

  const auto script = runCli({"script", "--folder", shop().string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(count(script.out, "--[No Update];"), 18u) << script.out;
  EXPECT_EQ(count(script.out, "--[ORDERS];"), 2u) << script.out;

  // Building again runs nothing but the table comments.
  const auto again = runCli({"build", "--folder", shop().string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.find("ALTER"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("CREATE"), std::string::npos) << again.out;
}

TEST(CliBuildLive, ChangedDefinitionsAreScriptedAndBuilt) {
  ScratchDatabase db("clichg");
  testsupport::TempDir dir;
  const auto folder = copyOfShop(dir);
  ASSERT_EQ(runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()}).status, 0);

  // Orders.Remark becomes longer.
  replaceInFile(folder / "Orders.qv",
                "NAME=\"Remark\" DISPLAYNAME=\"订单备注\" ISPK=\"0\" INDEX=\"9\" TYPENAME=\"nvarchar\" "
                "PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"200\"",
                "NAME=\"Remark\" DISPLAYNAME=\"订单备注\" ISPK=\"0\" INDEX=\"9\" TYPENAME=\"nvarchar\" "
                "PRECISION=\"-1\" "
                "SCALE=\"-1\" LENGTH=\"300\"");
  const auto script = runCli(
      {"script", "--folder", folder.string(), "--connection", db.ConnectionString(), "--table", "Orders"});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_NE(script.out.find(
                "--[ORDERS];\r\nALTER TABLE ORDERS MODIFY Remark VARCHAR(300) default 'no \"rush\"' NULL;"),
            std::string::npos)
      << script.out;
  const auto build = runCli(
      {"build", "--folder", folder.string(), "--connection", db.ConnectionString(), "--table", "Orders"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_NE(build.out.find("ALTER TABLE ORDERS MODIFY Remark VARCHAR(300)"), std::string::npos) << build.out;
  const auto after = runCli({"script", "--folder", folder.string(), "--connection", db.ConnectionString()});
  EXPECT_EQ(count(after.out, "--[No Update];"), 18u) << after.out;
}

TEST(CliBuildLive, RebuildRecreatesTheTablesEmpty) {
  ScratchDatabase db("clire");
  ASSERT_EQ(runCli({"build", "--folder", shop().string(), "--connection", db.ConnectionString()}).status, 0);
  db.Run("INSERT INTO CATEGORIES (CategoryId, Name) VALUES (1, 'Books')");
  const auto rebuild = runCli({"build", "--folder", shop().string(), "--connection", db.ConnectionString(),
                               "--rebuild", "--allow-destructive"});
  ASSERT_EQ(rebuild.status, 0) << rebuild.err;
  EXPECT_EQ(count(rebuild.out, "DROP TABLE "), 9u);
  EXPECT_EQ(count(rebuild.out, "CREATE TABLE "), 9u);
  auto connection = db.Connect();
  auto rows = connection->Execute("SELECT COUNT(*) FROM CATEGORIES");
  EXPECT_EQ(rows->Value(0).ToString(), "0");
  const auto script = runCli({"script", "--folder", shop().string(), "--connection", db.ConnectionString()});
  EXPECT_EQ(count(script.out, "--[No Update];"), 18u) << script.out;
}

TEST(CliBuildLive, ARefusedStatementEndsTheBuildWithOneLineAndTheWholeErrorInTheSQLLog) {
  ScratchDatabase db("clierr");
  testsupport::TempDir dir;
  testsupport::CliHome home;
  const auto folder = copyOfShop(dir);
  // A column type the server does not know.
  replaceInFile(folder / "Customers.qv", "TYPENAME=\"datetime\"", "TYPENAME=\"no_such_type\"");
  const auto build = home.Run({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  EXPECT_EQ(build.status, 1);
  // Progress lines begin with "[" or blanks; the failure is the one other line.
  std::vector<std::string> failures;
  std::istringstream lines(build.err);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '[' && line[0] != ' ')
      failures.push_back(line);
  ASSERT_EQ(failures.size(), 1u) << build.err;
  EXPECT_EQ(failures[0].rfind("morwen-cli build: ", 0), 0u) << failures[0];
  EXPECT_NE(failures[0].find("no_such_type"), std::string::npos) << failures[0];
  const std::string log = (home / "dbres_sqllog.txt").string();
  EXPECT_NE(failures[0].find(log), std::string::npos) << failures[0];
  // The log holds the whole error block with the refused statement.
  const std::string logged = testsupport::readFile(log);
  EXPECT_NE(logged.find("Error information:"), std::string::npos) << logged; // in the chosen language
  EXPECT_NE(logged.find("Error source:\nCREATE TABLE CUSTOMERS"), std::string::npos) << logged;
  // The tables before it were built; none after it.
  EXPECT_NE(build.out.find("CREATE TABLE CATEGORIES"), std::string::npos);
  EXPECT_EQ(build.out.find("CREATE TABLE ORDERS"), std::string::npos);
}

// A definition file whose counts disagree with its elements (a lost or wrong ITEMCOUNT or
// INDEXCOUNT) is refused, naming the file and the mismatch: the build never reads it as a table
// with fewer columns or indexes and drops the live ones.
TEST(CliBuildLive, ADefinitionWhoseCountsDisagreeIsRefusedAndTheLiveTableKeepsEverything) {
  struct Damage {
    const char *name;
    const char *from;
    const char *to;
    const char *message;
  };
  const Damage damages[] = {
      {"no columns counted", "ITEMCOUNT=\"8\"", "ITEMCOUNT=\"0\"",
       "ITEMCOUNT is 0 but the file holds 8 ROW elements"},
      {"count missing", " ITEMCOUNT=\"8\"", "", "ITEMCOUNT is 0 but the file holds 8 ROW elements"},
      {"fewer columns counted", "ITEMCOUNT=\"8\"", "ITEMCOUNT=\"3\"",
       "ITEMCOUNT is 3 but the file holds 8 ROW elements"},
      {"index count missing", " INDEXCOUNT=\"4\"", "", "INDEXCOUNT is 0 but the file holds 4 INDEX elements"},
  };
  for (const Damage &damage : damages) {
    SCOPED_TRACE(damage.name);
    ScratchDatabase db("clidmg");
    testsupport::TempDir dir;
    const auto folder = copyOfShop(dir);
    ASSERT_EQ(runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()}).status,
              0);
    db.Run("INSERT INTO SUPPLIERS (SupplierId, Code, Name, CountryCode, Active) VALUES (1, 'S1', 'One', "
           "'CN', 1)");
    auto shape = [&] {
      auto rows = db.Connect()->Execute(
          "SELECT (SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
          "TABLE_NAME = 'SUPPLIERS'), (SELECT COUNT(*) FROM information_schema.STATISTICS WHERE "
          "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'SUPPLIERS'), (SELECT COUNT(*) FROM SUPPLIERS)");
      return rows->Value(0).ToString() + " columns, " + rows->Value(1).ToString() + " index columns, " +
             rows->Value(2).ToString() + " rows";
    };
    const std::string before = shape();

    replaceInFile(folder / "Suppliers.qv", damage.from, damage.to);
    const auto build = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
    EXPECT_EQ(build.out.find("DROP"), std::string::npos) << build.out;
    EXPECT_NE(build.err.find("Suppliers.qv: " + std::string(damage.message)), std::string::npos) << build.err;
    EXPECT_EQ(shape(), before);
  }
}

namespace {

// One customer whose phone is NULL.
const char *const oneCustomer = "INSERT INTO CUSTOMERS (CustomerId, Email, Name, Phone, MemberLevel, "
                                "CreditLimit, RegisteredAt) VALUES (1, "
                                "'ann@example.com', 'Ann Example', NULL, 1, 10, '2026-01-02 03:04:05')";

// The columns of CUSTOMERS with their types and nullability, and its rows.
std::string customersShape(const ScratchDatabase &db) {
  auto connection = db.Connect();
  auto columns = connection->Execute(
      "SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE, ' ', IS_NULLABLE) ORDER BY "
      "ORDINAL_POSITION) "
      "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'CUSTOMERS'");
  auto rows =
      connection->Execute("SELECT COUNT(*), GROUP_CONCAT(CONCAT_WS('|', CustomerId, Email, Name)) FROM "
                          "CUSTOMERS");
  return columns->Value(0).ToString() + "\n" + rows->Value(0).ToString() +
         " rows: " + rows->Value(1).ToString();
}

} // namespace

// A build that would lose data is refused before anything runs: each destructive statement is
// listed with its table and reason, the table keeps its columns and rows, and the exit status is
// 1. With --allow-destructive it runs, and the engine still refuses what would cut values short.
TEST(CliBuildLive, ADestructiveBuildIsRefusedUnlessAllowed) {
  struct Case {
    const char *name;
    const char *from;
    const char *to;
    bool rebuild;
    const char *reason;
    int allowedStatus;
  };
  const Case cases[] = {
      {"a dropped column", "VALID=\"1\" NAME=\"Phone\"", "VALID=\"0\" NAME=\"Phone\"", false,
       "drops column Phone of CUSTOMERS", 0},
      {"a shorter column",
       "NAME=\"Name\" DISPLAYNAME=\"客户姓名\" ISPK=\"0\" INDEX=\"2\" TYPENAME=\"nvarchar\" "
       "PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"60\"",
       "NAME=\"Name\" DISPLAYNAME=\"客户姓名\" ISPK=\"0\" INDEX=\"2\" TYPENAME=\"nvarchar\" PRECISION=\"-1\" "
       "SCALE=\"-1\" LENGTH=\"30\"",
       false, "narrows Name of CUSTOMERS from VARCHAR(60) to VARCHAR(30)", 0},
      {"a smaller number",
       "NAME=\"CreditLimit\" DISPLAYNAME=\"信用额度\" ISPK=\"0\" INDEX=\"5\" TYPENAME=\"numeric\" "
       "PRECISION=\"12\"",
       "NAME=\"CreditLimit\" DISPLAYNAME=\"信用额度\" ISPK=\"0\" INDEX=\"5\" TYPENAME=\"numeric\" "
       "PRECISION=\"8\"",
       false, "narrows CreditLimit of CUSTOMERS from DECIMAL(12, 2) to DECIMAL(8, 2)", 0},
      // Strict mode: the engine refuses NOT NULL on a column holding NULLs instead of filling them.
      {"NOT NULL on NULLs",
       "NAME=\"Phone\" DISPLAYNAME=\"手机号码\" ISPK=\"0\" INDEX=\"3\" TYPENAME=\"varchar\" "
       "PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"20\" ALLOWNULL=\"1\"",
       "NAME=\"Phone\" DISPLAYNAME=\"手机号码\" ISPK=\"0\" INDEX=\"3\" TYPENAME=\"varchar\" PRECISION=\"-1\" "
       "SCALE=\"-1\" LENGTH=\"20\" ALLOWNULL=\"0\"",
       false, "sets NOT NULL on Phone of CUSTOMERS, which holds 1 NULLs", 1},
      {"a rebuild", nullptr, nullptr, true,
       "drops table CUSTOMERS with its rows to create it again (rebuild)", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase db("clidst");
    testsupport::TempDir dir;
    const auto folder = copyOfShop(dir);
    ASSERT_EQ(runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()}).status,
              0);
    db.Run(oneCustomer);
    const std::string before = customersShape(db);
    if (c.from != nullptr)
      replaceInFile(folder / "Customers.qv", c.from, c.to);
    std::vector<std::string> args = {"build", "--folder", folder.string(), "--connection",
                                     db.ConnectionString()};
    if (c.rebuild)
      args.insert(args.end(), {"--rebuild", "--table", "Customers"});

    const auto refused = runCli(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("morwen-cli build: destructive: CUSTOMERS: " + std::string(c.reason) + "\n"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--allow-destructive"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("ALTER"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.out.find("DROP"), std::string::npos) << refused.out;
    EXPECT_EQ(customersShape(db), before);

    args.push_back("--allow-destructive");
    const auto allowed = runCli(args);
    EXPECT_EQ(allowed.status, c.allowedStatus) << allowed.err;
    if (c.allowedStatus == 0)
      EXPECT_NE(customersShape(db), before);
    else
      EXPECT_EQ(customersShape(db), before);
  }
}

// A script against the database marks each statement that may lose data with a comment line
// before it; the statements themselves are those a build runs.
TEST(CliBuildLive, AScriptMarksEachDestructiveStatement) {
  ScratchDatabase db("climark");
  testsupport::TempDir dir;
  const auto folder = copyOfShop(dir);
  ASSERT_EQ(runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()}).status, 0);
  replaceInFile(folder / "Customers.qv", "VALID=\"1\" NAME=\"Phone\"", "VALID=\"0\" NAME=\"Phone\"");
  replaceInFile(folder / "Customers.qv", "TYPENAME=\"varchar\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"100\"",
                "TYPENAME=\"varchar\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"200\"");
  const auto script = runCli(
      {"script", "--folder", folder.string(), "--connection", db.ConnectionString(), "--table", "Customers"});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_NE(script.out.find("--[CUSTOMERS];\r\nALTER TABLE CUSTOMERS MODIFY Email VARCHAR(200)"),
            std::string::npos)
      << "a longer column is safe: no mark\n"
      << script.out;
  EXPECT_NE(
      script.out.find(";\r\n--[destructive: drops column Phone of CUSTOMERS];\r\nALTER TABLE CUSTOMERS DROP "
                      "COLUMN Phone;"),
      std::string::npos)
      << script.out;
  EXPECT_EQ(count(script.out, "--[destructive: "), 1u) << script.out;

  const auto rebuild = runCli({"script", "--folder", folder.string(), "--connection", db.ConnectionString(),
                               "--table", "Categories", "--rebuild"});
  EXPECT_NE(rebuild.out.find("--[destructive: drops table CATEGORIES with its rows to create it again "
                             "(rebuild)];\r\nDROP TABLE CATEGORIES;"),
            std::string::npos)
      << rebuild.out;
}

// Rebuilding one table keeps the foreign keys of the other tables that reference it: they are
// created again with the foreign keys. When the rows of such a table refer to rows the rebuilt
// table no longer has, the build fails naming each key that could not be created again.
TEST(CliBuildLive, RebuildingATableKeepsTheKeysOfOtherTablesToIt) {
  ScratchDatabase db("clikeep");
  ASSERT_EQ(runCli({"build", "--folder", shop().string(), "--connection", db.ConnectionString()}).status, 0);
  auto keysToCustomers = [&] {
    auto rows =
        db.Connect()->Execute("SELECT GROUP_CONCAT(CONCAT(TABLE_NAME, '.', CONSTRAINT_NAME) ORDER BY "
                              "TABLE_NAME) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE "
                              "CONSTRAINT_SCHEMA = DATABASE() AND REFERENCED_TABLE_NAME = 'CUSTOMERS'");
    return rows->Value(0).ToString();
  };
  const std::string keys = keysToCustomers();
  ASSERT_EQ(keys, "ADDRESSES.FK_Addresses_Customers,ORDERS.FK_Orders_Customers");
  const std::vector<std::string> rebuildCustomers = {
      "build",   "--folder",  shop().string(), "--connection",       db.ConnectionString(),
      "--table", "Customers", "--rebuild",     "--allow-destructive"};
  // The script of the rebuild shows the keys created again, after the table's own.
  const auto rebuildScript = runCli({"script", "--folder", shop().string(), "--connection",
                                     db.ConnectionString(), "--table", "Customers", "--rebuild"});
  const auto keysSection = rebuildScript.out.rfind("--[CUSTOMERS];");
  EXPECT_NE(
      rebuildScript.out.find("ALTER TABLE ADDRESSES ADD CONSTRAINT FK_Addresses_Customers", keysSection),
      std::string::npos)
      << rebuildScript.out;
  EXPECT_NE(rebuildScript.out.find("ALTER TABLE ORDERS ADD CONSTRAINT FK_Orders_Customers", keysSection),
            std::string::npos)
      << rebuildScript.out;
  // Rebuilding every table, each table's keys come from its definition, once.
  const auto everything =
      runCli({"script", "--folder", shop().string(), "--connection", db.ConnectionString(), "--rebuild"});
  EXPECT_EQ(count(everything.out, "ADD CONSTRAINT FK_Orders_Customers"), 1u) << everything.out;

  const auto rebuild = runCli(rebuildCustomers);
  ASSERT_EQ(rebuild.status, 0) << rebuild.err;
  EXPECT_EQ(keysToCustomers(), keys);
  const auto script = runCli({"script", "--folder", shop().string(), "--connection", db.ConnectionString()});
  EXPECT_EQ(count(script.out, "--[No Update];"), 18u) << script.out;

  // An address of a customer that the rebuild takes away.
  db.Run(oneCustomer);
  db.Run("INSERT INTO ADDRESSES (CustomerId, AddressNo, Receiver, Province, City, Street, IsDefault) VALUES "
         "(1, 1, "
         "'Ann', 'P', 'C', 'S', 1)");
  const auto orphaned = runCli(rebuildCustomers);
  EXPECT_EQ(orphaned.status, 1);
  EXPECT_NE(orphaned.err.find("ADDRESSES.FK_Addresses_Customers"), std::string::npos) << orphaned.err;
  EXPECT_EQ(orphaned.err.find("ORDERS.FK_Orders_Customers"), std::string::npos) << orphaned.err;
  EXPECT_EQ(keysToCustomers(), "ORDERS.FK_Orders_Customers");
}
