// morwen-cli check, run as a program: the sample folder is clean, a broken copy gives one line
// per problem and exit status 1, and script refuses the broken copy too; a foreign-key rule the
// engine cannot make is a warning line only.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::CliRun;
using testsupport::runCli;

std::filesystem::path shop() {
  return testsupport::sourceDir() / "examples" / "shop";
}

} // namespace

TEST(CliCheck, TheSampleFolderIsCleanAndABrokenCopyIsNot) {
  const CliRun clean = runCli({"check", "--folder", shop().string(), "--engine", "mysql"});
  EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
  EXPECT_EQ(clean.out, "");

  testsupport::TempDir dir;
  const auto folder = dir / "shop";
  std::filesystem::create_directories(folder);
  for (const auto &entry : std::filesystem::directory_iterator(shop()))
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
  std::string orders = testsupport::readFile(folder / "Orders.qv");
  orders.replace(orders.find("PKTABLENAME=\"Customers\""), 23, "PKTABLENAME=\"Clients\"");
  testsupport::writeFile(folder / "Orders.qv", orders);
  testsupport::writeFile(folder / "orders.qv", orders);

  const CliRun broken = runCli({"check", "--folder", folder.string()});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out,
            (folder / "Orders.qv").string() +
                ": foreign key 'FK_Orders_Customers' refers to table 'Clients': the folder has no "
                "definition of that table\n" +
                (folder / "orders.qv").string() + ": table 'orders' is also defined by " +
                (folder / "Orders.qv").string() +
                ": table names that differ only in letter case name one table on most engines\n");

  // The script of the broken folder is refused with the same lines.
  const CliRun script = runCli({"script", "--engine", "MySQL", "--folder", folder.string()});
  EXPECT_EQ(script.status, 1);
  EXPECT_EQ(script.out, "");
  EXPECT_NE(script.err.find(broken.out), std::string::npos) << script.err;
  EXPECT_NE(script.err.find("fails the definition check (2 problems; see morwen-cli check)"),
            std::string::npos)
      << script.err;
}

TEST(CliCheck, WrongCommandLines) {
  EXPECT_EQ(runCli({"check"}).status, 2);
  EXPECT_EQ(runCli({"check", "--folder", shop().string(), "--engine", "Postgres"}).status, 2);
  testsupport::TempDir dir;
  const CliRun missing = runCli({"check", "--folder", (dir / "nope").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos);
  const CliRun help = runCli({"check", "--help"});
  EXPECT_EQ(help.out.rfind("Usage: morwen-cli check (--folder DIR | --scheme NAME) [--engine NAME]", 0), 0u)
      << help.out;
}

// A foreign-key rule the engine cannot make is a warning line: the folder still passes.
TEST(CliCheck, ARuleTheEngineCannotMakeWarnsAndPasses) {
  const CliRun oracle = runCli({"check", "--folder", shop().string(), "--engine", "oracle"});
  EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
  EXPECT_EQ(
      oracle.out.rfind("warning: " + (shop() / "Addresses.qv").string() +
                           ": foreign key 'FK_Addresses_Customers' of 'Addresses' asks ON UPDATE CASCADE: "
                           "Oracle cannot make that rule; the key is built without it\n",
                       0),
      0u)
      << oracle.out;
  std::size_t warnings = 0;
  for (std::size_t at = oracle.out.find("warning: "); at != std::string::npos;
       at = oracle.out.find("warning: ", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 4u) << oracle.out;

  const CliRun mySQL = runCli({"check", "--folder", shop().string(), "--engine", "mysql"});
  EXPECT_EQ(mySQL.status, 0);
  EXPECT_EQ(mySQL.out, "");
}
