// morwen-cli against the private server when the folder is not what the commands expect: a
// definition file that cannot be read fails its table in every command (named with the file and
// the reason) and is never replaced unasked, while the other tables go on; a folder, connection
// or database that gives the commands nothing to work on is an error, not a success.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace livetest;
using testsupport::readFile;
using testsupport::runCli;
using testsupport::writeFile;

namespace {

using testsupport::copyOfShop;

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

int lineAt(const std::string &text, std::size_t position) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(position), '\n'));
}

// The columns of a live table.
std::string liveColumns(const ScratchDatabase &db, const std::string &table) {
  auto rows = db.Connect()->Execute("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION) FROM "
                                    "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                                    "TABLE_NAME = '" +
                                    table + "'");
  return rows->Value(0).ToString();
}

} // namespace

// Payments.qv, damaged two ways (cut off inside a tag, an end tag misspelt), in each command.
TEST(CliDefinitionSafetyLive, AnUnreadableDefinitionFailsItsTableInEveryCommandAndIsKept) {
  const std::string original = readFile(testsupport::sourceDir() / "examples" / "shop" / "Payments.qv");
  struct Damage {
    const char *name;
    std::string bytes;
    std::string reason; // the line and what was expected
  };
  const std::size_t cut = original.find("<ROW ", original.find("<ROW ") + 1) + 40;
  const std::size_t endTag = original.find("</ROWS>");
  const Damage damages[] = {
      {"cut off", original.substr(0, cut),
       "Invalid file format at line " + std::to_string(lineAt(original, cut)) +
           ": expected '>' to end the tag, found the end of the file"},
      {"end tag misspelt", replaced(original, "</ROWS>", "</ROW>"),
       "Invalid file format at line " + std::to_string(lineAt(original, endTag)) +
           ": expected '</ROWS>', found '</ROW>'"},
  };
  for (const Damage &damage : damages) {
    SCOPED_TRACE(damage.name);
    ScratchDatabase db("clibad");
    testsupport::TempDir dir;
    const auto folder = copyOfShop(dir);
    const std::string connection = db.ConnectionString();
    ASSERT_EQ(runCli({"build", "--folder", folder.string(), "--connection", connection}).status, 0);
    const std::string paymentsBefore = liveColumns(db, "PAYMENTS");
    const fs::path file = folder / "Payments.qv";
    writeFile(file, damage.bytes);
    const std::string failure = "morwen-cli %s: " + file.string() + ": " + damage.reason;
    const auto expectFailure = [&](const testsupport::CliRun &run, const char *command) {
      EXPECT_EQ(run.status, 1) << run.out << run.err;
      std::string line = failure;
      line.replace(line.find("%s"), 2, command);
      EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
      EXPECT_EQ(readFile(file), damage.bytes); // never replaced
      EXPECT_FALSE(fs::exists(folder / "Payments.qv.bak"));
    };

    // build: Orders is changed and altered; Payments is neither read from the database nor altered.
    writeFile(folder / "Orders.qv",
              replaced(readFile(folder / "Orders.qv"), "LENGTH=\"200\"", "LENGTH=\"300\""));
    const auto build = runCli({"build", "--folder", folder.string(), "--connection", connection});
    expectFailure(build, "build");
    EXPECT_NE(build.out.find("ALTER TABLE ORDERS MODIFY Remark VARCHAR(300)"), std::string::npos)
        << build.out;
    EXPECT_EQ(build.out.find("ALTER TABLE PAYMENTS"), std::string::npos) << build.out;
    EXPECT_NE(build.err.find("morwen-cli build: not built: Payments (its definition is refused)"),
              std::string::npos)
        << build.err;
    EXPECT_EQ(liveColumns(db, "PAYMENTS"), paymentsBefore);

    // script: the other tables are scripted.
    const auto script = runCli({"script", "--folder", folder.string(), "--connection", connection});
    expectFailure(script, "script");
    EXPECT_NE(script.out.find("--[ORDERS];"), std::string::npos) << script.out;
    EXPECT_EQ(script.out.find("--[PAYMENTS];"), std::string::npos) << script.out;

    // export: the other tables are exported.
    const auto package = dir / "shop.qdf";
    db.Run("INSERT INTO CATEGORIES (CategoryId, Name) VALUES (1, 'Books')");
    const auto exported = runCli(
        {"export", "--folder", folder.string(), "--connection", connection, "--package", package.string()});
    expectFailure(exported, "export");
    EXPECT_NE(exported.out.find("exported 1 table to "), std::string::npos) << exported.out;

    // copy-column: OrderLines gets the copy, Payments is left alone.
    const auto copied = runCli({"copy-column", "Orders", "OrderId", "--folder", folder.string()});
    expectFailure(copied, "copy-column");
    EXPECT_NE(copied.out.find("[OrderLines].[OrderId]"), std::string::npos) << copied.out;

    // sync: the other tables are synchronised; the file is replaced only with --force, its bytes
    // kept as Payments.qv.bak.
    const auto sync = runCli({"sync", "--folder", folder.string(), "--connection", connection});
    expectFailure(sync, "sync");
    EXPECT_NE(sync.out.find("Orders\tsynced\n"), std::string::npos) << sync.out;
    EXPECT_NE(sync.out.find("Payments\tnot synced"), std::string::npos) << sync.out;
    const auto forced = runCli(
        {"sync", "--folder", folder.string(), "--connection", connection, "--table", "Payments", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readFile(folder / "Payments.qv.bak"), damage.bytes);
    const auto after =
        runCli({"script", "--folder", folder.string(), "--connection", connection, "--table", "Payments"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, "--[PAYMENTS];\r\n--[No Update];\r\n--[PAYMENTS];\r\n--[No Update];\r\n");
  }
}

// Folders, connections and databases that give a command nothing to work on.
TEST(CliDefinitionSafetyLive, NothingToWorkOnIsAnErrorNotASuccess) {
  ScratchDatabase db("clinone");
  testsupport::TempDir dir;
  const std::string connection = db.ConnectionString();
  fs::create_directories(dir / "empty");
  const std::string empty = (dir / "empty").string();
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string message;
  };
  const std::string noFiles = "folder '" + empty + "' holds no definition files (*.qv)";
  const fs::path file = dir / "file.qv";
  writeFile(file, "x");
  const std::string isFile = "'" + file.string() + "' is a file, not a folder of definition files";
  const std::string noDatabase =
      "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; UID=root; OPTION=3;PORT=" +
      std::to_string(MariaDBPort()) + ";";
  const Case cases[] = {
      {"build, empty folder", {"build", "--folder", empty, "--connection", connection}, noFiles},
      {"script, empty folder", {"script", "--folder", empty, "--connection", connection}, noFiles},
      {"sync, empty folder", {"sync", "--folder", empty, "--connection", connection}, noFiles},
      {"export, empty folder",
       {"export", "--folder", empty, "--connection", connection, "--package", (dir / "p.qdf").string()},
       noFiles},
      {"tables, empty folder", {"tables", "--folder", empty}, noFiles},
      {"build, a file as folder", {"build", "--folder", file.string(), "--connection", connection}, isFile},
      {"tables, a file as folder", {"tables", "--folder", file.string()}, isFile},
      {"tables --from-db, no database",
       {"tables", "--folder", empty, "--connection", noDatabase, "--from-db"},
       "the connection names no database: give --database (or DATABASE= in the connection string)"},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    const auto run = runCli(k.args);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.err, "morwen-cli " + k.args[0] + ": " + k.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(dir / "p.qdf"));
}

// A table marked not valid: the build builds the others and fails naming it; a sync that finds
// the table clears the mark; a database holding none of the folder's tables is refused by sync
// before any file changes.
TEST(CliDefinitionSafetyLive, TablesMarkedNotValidAndTheWrongDatabase) {
  ScratchDatabase db("clivalid");
  testsupport::TempDir dir;
  const auto folder = copyOfShop(dir);
  const std::string connection = db.ConnectionString();

  // An empty database: sync refuses and writes nothing.
  std::vector<std::string> before;
  for (const auto &entry : fs::directory_iterator(folder))
    before.push_back(readFile(entry.path()));
  const auto wrong = runCli({"sync", "--folder", folder.string(), "--connection", connection});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("morwen-cli sync: the database holds none of the 9 tables of folder '"),
            std::string::npos)
      << wrong.err;
  EXPECT_EQ(wrong.out, "");
  std::vector<std::string> after;
  for (const auto &entry : fs::directory_iterator(folder))
    after.push_back(readFile(entry.path()));
  EXPECT_EQ(after, before);

  // Payments marked not valid: the others are built, the build fails naming it.
  const fs::path payments = folder / "Payments.qv";
  writeFile(payments, replaced(readFile(payments), "VALID=\"1\" PKNAME", "VALID=\"0\" PKNAME"));
  const auto build = runCli({"build", "--folder", folder.string(), "--connection", connection});
  EXPECT_EQ(build.status, 1);
  EXPECT_NE(build.out.find("CREATE TABLE ORDERS"), std::string::npos) << build.out;
  EXPECT_EQ(build.out.find("CREATE TABLE PAYMENTS"), std::string::npos) << build.out;
  EXPECT_NE(build.err.find("morwen-cli build: not built: Payments (marked not valid)"), std::string::npos)
      << build.err;
  EXPECT_EQ(liveColumns(db, "PAYMENTS"), "");

  // Asked for, it is built; a sync then finds it and clears the mark.
  const auto included = runCli({"build", "--folder", folder.string(), "--connection", connection, "--table",
                                "Payments", "--include-not-valid"});
  EXPECT_EQ(included.status, 0) << included.err;
  EXPECT_NE(included.out.find("CREATE TABLE PAYMENTS"), std::string::npos) << included.out;
  EXPECT_NE(readFile(payments).find("VALID=\"0\" PKNAME"), std::string::npos);
  const auto sync =
      runCli({"sync", "--folder", folder.string(), "--connection", connection, "--table", "Payments"});
  EXPECT_EQ(sync.status, 0) << sync.err;
  EXPECT_EQ(sync.out, "Payments\tsynced\n");
  EXPECT_NE(readFile(payments).find("VALID=\"1\" PKNAME"), std::string::npos);
  const auto again = runCli({"build", "--folder", folder.string(), "--connection", connection});
  EXPECT_EQ(again.status, 0) << again.err;
}
