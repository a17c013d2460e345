// morwen-cli script, run as a program on the sample folder and on broken input.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::CliRun;
using testsupport::runCli;

std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

const char *const shopTables[] = {"Addresses", "Categories",       "Customers", "OrderLines", "Orders",
                                  "Payments",  "ProductSuppliers", "Products",  "Suppliers"};

std::size_t count(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

} // namespace

// Tables are named as builds create them: upper case on every engine but SQL Server, in the
// table's own statements and in the foreign keys that refer to it.
TEST(CliScript, WritesTheShopForEveryEngine) {
  struct Case {
    const char *engine;
    const char *create;
    const char *reference; // the key of Orders to Customers
    bool upperCase;
  };
  const Case cases[] = {
      {"SQLServer", "CREATE TABLE [Orders] (", "REFERENCES [Customers] (", false},
      {"oracle", "CREATE TABLE \"ORDERS\" (", "REFERENCES \"CUSTOMERS\" (", true},
      {"ACCESS", "CREATE TABLE [ORDERS] (", "REFERENCES [CUSTOMERS] (", true},
      {"SQLAnyWhere", "CREATE TABLE ORDERS (", "REFERENCES CUSTOMERS (", true},
      {"mysql", "CREATE TABLE ORDERS (OrderId BIGINT  NOT NULL,", "REFERENCES CUSTOMERS (", true}};
  for (const Case &c : cases) {
    const std::string engine = c.engine;
    const CliRun run = runCli({"script", "--engine", engine, "--folder", shop()});
    ASSERT_EQ(run.status, 0) << engine << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.create), std::string::npos) << engine << "\n" << run.out;
    EXPECT_NE(run.out.find(c.reference), std::string::npos) << engine << "\n" << run.out;
    const auto named = [&](std::string table) {
      if (c.upperCase)
        for (char &ch : table)
          ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return "--[" + table + "];\r\n";
    };
    EXPECT_EQ(run.out.rfind(named("Addresses") + "CREATE TABLE ", 0), 0u) << engine;
    // Every table appears twice: once with its body, once with its foreign keys.
    for (const char *table : shopTables)
      EXPECT_EQ(count(run.out, named(table)), 2u) << engine << " " << table;
    // Every table is created before the first foreign key is added.
    EXPECT_LT(run.out.rfind("CREATE TABLE"), run.out.find("FOREIGN KEY")) << engine;
    // Each comment line is a statement piece of its own.
    EXPECT_EQ(run.out.find(")\r\n--["), std::string::npos) << engine;
    EXPECT_EQ(count(run.out, "--[No Update];"), 2u) << engine; // Customers and Suppliers own no foreign key
  }
}

TEST(CliScript, OutputFileAndTableSelection) {
  testsupport::TempDir dir;
  const auto file = dir / "shop.sql";
  const CliRun toFile = runCli({"script", "--engine=MySQL", "--folder", shop(), "--output", file.string()});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  const CliRun toStdout = runCli({"script", "--engine", "MySQL", "--folder", shop()});
  EXPECT_EQ(testsupport::readFile(file), toStdout.out);
  // Written through a temporary file that is gone afterwards.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  const CliRun some = runCli(
      {"script", "--engine", "SQLServer", "--folder", shop(), "--table", "orders", "--table", "Customers"});
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(count(some.out, "--[Customers];"), 2u);
  EXPECT_EQ(count(some.out, "--[Orders];"), 2u);
  EXPECT_LT(some.out.find("--[Customers];"), some.out.find("--[Orders];"));
  EXPECT_EQ(some.out.find("Products"), std::string::npos);
}

TEST(CliScript, FailuresSayWhatIsWrong) {
  testsupport::TempDir dir;
  const CliRun unknownEngine = runCli({"script", "--engine", "Postgres", "--folder", shop()});
  EXPECT_EQ(unknownEngine.status, 2);
  EXPECT_EQ(unknownEngine.out, "");
  EXPECT_EQ(unknownEngine.err,
            "morwen-cli script: unknown engine 'Postgres' (known: Access, SQLServer, Oracle, "
            "MySQL, SQLAnyWhere, SQLite, PostgreSQL)\n");

  const CliRun noFolder = runCli({"script", "--engine", "MySQL", "--folder", (dir / "nope").string()});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_EQ(noFolder.err, "morwen-cli script: folder '" + (dir / "nope").string() + "' does not exist\n");

  // A table without foreign keys: alone in its folder it passes the definition check.
  testsupport::writeFile(dir / "defs" / "Good.qv",
                         testsupport::readFile(std::filesystem::path(shop()) / "Customers.qv"));
  testsupport::writeFile(dir / "defs" / "Bad.qv", "<?xml version=\"1.0\"?><QV><TABLE NAME=\"Bad\"");
  const auto output = dir / "out.sql";
  const CliRun badFile = runCli(
      {"script", "--engine", "MySQL", "--folder", (dir / "defs").string(), "--output", output.string()});
  EXPECT_EQ(badFile.status, 1);
  EXPECT_EQ(badFile.err, "morwen-cli script: " + (dir / "defs" / "Bad.qv").string() +
                             ": Invalid file format at line 1: expected '>' to end the tag, found the end of "
                             "the file\nmorwen-cli script: not scripted, the definition is refused: Bad ('" +
                             output.string() + "' is not written)\n");
  EXPECT_FALSE(std::filesystem::exists(output));
  // On standard output the other tables go on; the command still fails.
  const CliRun badFileOut = runCli({"script", "--engine", "MySQL", "--folder", (dir / "defs").string()});
  EXPECT_EQ(badFileOut.status, 1);
  EXPECT_NE(badFileOut.out.find("--[GOOD];\r\nCREATE TABLE GOOD ("), std::string::npos) << badFileOut.out;
  EXPECT_EQ(badFileOut.out.find("Bad"), std::string::npos) << badFileOut.out;
  EXPECT_NE(badFileOut.err.find("not scripted, the definition is refused: Bad\n"), std::string::npos);

  // A folder without definition files, and a file given as the folder, are errors.
  std::filesystem::create_directories(dir / "empty");
  const CliRun empty = runCli({"script", "--engine", "MySQL", "--folder", (dir / "empty").string()});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "morwen-cli script: folder '" + (dir / "empty").string() +
                           "' holds no definition files (*.qv)\n");
  const CliRun file =
      runCli({"script", "--engine", "MySQL", "--folder", (dir / "defs" / "Good.qv").string()});
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "morwen-cli script: '" + (dir / "defs" / "Good.qv").string() +
                          "' is a file, not a folder of definition files\n");

  const CliRun unknownTable =
      runCli({"script", "--engine", "MySQL", "--folder", (dir / "defs").string(), "--table", "Nope"});
  EXPECT_EQ(unknownTable.status, 1);
  EXPECT_NE(unknownTable.err.find("no definition file in '" + (dir / "defs").string() + "' for table Nope"),
            std::string::npos);

  // Without an engine the script is written against the embedded database, whose server
  // version is its own.
  const CliRun versionWithoutEngine = runCli({"script", "--folder", shop(), "--server-version", "12"});
  EXPECT_EQ(versionWithoutEngine.status, 2);
  EXPECT_NE(versionWithoutEngine.err.find("--server-version applies to scripts without a connection"),
            std::string::npos);

  const CliRun stray = runCli({"script", "--engine", "MySQL", "--folder", shop(), "extra"});
  EXPECT_EQ(stray.status, 2);
  EXPECT_NE(stray.err.find("unexpected argument 'extra'"), std::string::npos);

  EXPECT_EQ(runCli({"frobnicate"}).status, 2);
}

TEST(CliScript, HelpDescribesTheCommand) {
  const CliRun help = runCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char *text :
       {"script", "--engine NAME", "--folder DIR", "--table NAME", "--output FILE", "SQLAnyWhere"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  const CliRun commandHelp = runCli({"script", "--help"});
  EXPECT_EQ(commandHelp.status, 0);
  EXPECT_EQ(commandHelp.out.rfind("Usage: morwen-cli script --engine NAME --folder DIR", 0), 0u);
}

// Oracle writes identity columns by the server's generation: an identity column from 12 on, a
// sequence with its trigger before; without a version, the newest form.
TEST(CliScript, AServerVersionChoosesTheFormsOfThatServer) {
  struct Case {
    std::vector<std::string> version;
    bool sequences;
  };
  const Case cases[] = {{{}, false}, {{"--server-version", "12"}, false}, {{"--server-version=11"}, true}};
  for (const Case &c : cases) {
    std::vector<std::string> args{"script", "--engine", "Oracle", "--folder", shop()};
    args.insert(args.end(), c.version.begin(), c.version.end());
    const CliRun run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("CREATE SEQUENCE \"SQ_ORDERS\" START WITH 1") != std::string::npos, c.sequences);
    EXPECT_EQ(run.out.find("CREATE OR REPLACE TRIGGER \"TI_ORDERS\"") != std::string::npos, c.sequences);
    EXPECT_EQ(run.out.find("\"ORDERID\" NUMBER(20, 0) GENERATED BY DEFAULT AS IDENTITY") != std::string::npos,
              !c.sequences)
        << run.out.substr(0, 400);
  }
  const CliRun bad = runCli({"script", "--engine", "Oracle", "--folder", shop(), "--server-version", "new"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--server-version needs a major version number, not 'new'"), std::string::npos);
  const CliRun live = runCli(
      {"script", "--folder", shop(), "--connection", "Provider=MSDASQL;Server=x", "--server-version", "11"});
  EXPECT_EQ(live.status, 2);
  EXPECT_NE(live.err.find("--server-version applies to scripts without a connection"), std::string::npos)
      << live.err;
}
