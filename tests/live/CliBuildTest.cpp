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

std::filesystem::path shop() {
  return testsupport::sourceDir() / "examples" / "shop";
}

std::size_t count(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// A copy of the sample folder that a test may change.
std::filesystem::path copyOfShop(const testsupport::TempDir &dir) {
  const auto folder = dir / "shop";
  std::filesystem::create_directories(folder);
  for (const auto &entry : std::filesystem::directory_iterator(shop()))
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
  return folder;
}

void replaceInFile(const std::filesystem::path &file, const std::string &from, const std::string &to) {
  std::string text = testsupport::readFile(file);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  testsupport::writeFile(file, text);
}

} // namespace

TEST(CliBuildLive, BuildsTheShopThenFindsNothingToUpdate) {
  ScratchDatabase db("cli");
  const auto build = runCli({"build", "--folder", shop().string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(build.err.find("出错信息"), std::string::npos) << build.err; // progress only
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
  const auto rebuild =
      runCli({"build", "--folder", shop().string(), "--connection", db.ConnectionString(), "--rebuild"});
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
