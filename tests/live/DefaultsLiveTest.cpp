// Column defaults on the private server through morwen-cli: a default changed alone is applied
// and settles; text with quotes, backslashes and CJK survives build, read-back and compare; a
// CURRENT_TIMESTAMP default stays an expression through build, sync into a folder and build.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/DefinitionText.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

namespace fs = std::filesystem;

std::string xmlText(const std::string &text) {
  std::string out;
  for (char c : text)
    out += c == '"'   ? std::string("&quot;")
           : c == '&' ? std::string("&amp;")
           : c == '<' ? std::string("&lt;")
                      : std::string(1, c);
  return out;
}

std::string row(const std::string &name, const std::string &type, int length, bool allowNull,
                const std::string &defaultValue, bool pk = false) {
  return "<ROW VALID=\"1\" NAME=\"" + name + "\" ISPK=\"" + (pk ? "1" : "0") + "\" TYPENAME=\"" + type +
         "\" PRECISION=\"" + (type == "numeric" ? "9" : "-1") + "\" SCALE=\"" +
         (type == "numeric" ? "2" : "-1") + "\" LENGTH=\"" + std::to_string(length) + "\" ALLOWNULL=\"" +
         (allowNull ? "1" : "0") + "\" IDENTITY=\"0\" DEFAULT=\"" + xmlText(defaultValue) + "\"/>";
}

std::string primaryKey(const std::string &table, const std::string &column) {
  return "<INDEX VALID=\"1\" TABLENAME=\"" + table + "\" INDEXNAME=\"PK_" + table +
         "\" PRIMARYKEY=\"1\" CONSTRAINT=\"1\" UNIQUE=\"1\" CLUSTERED=\"1\" ORDINALPOSITION=\"1\" "
         "COLUMNNAME=\"" +
         column + "\" COLLATION=\"1\"/>";
}

// The text with quotes, a backslash and CJK, as a definition writes it: a quoted literal.
const std::string awkwardText = "it's a \\ \"quoted\" 价格 text";
const std::string awkwardLiteral = "'it''s a \\ \"quoted\" 价格 text'";

fs::path prices(const testsupport::TempDir &dir, const std::string &currency, const std::string &quantity) {
  const auto folder = dir / "prices";
  testsupport::writeFile(folder / "Prices.qv",
                         testsupport::definitionFile(
                             "Prices", "Id",
                             {row("Id", "int", -1, false, "", true), row("Cur", "char", 3, false, currency),
                              row("Note", "nvarchar", 60, true, awkwardLiteral),
                              row("Qty", "int", -1, true, quantity), row("Rate", "numeric", -1, true, "1.5")},
                             {primaryKey("Prices", "Id")}, {}));
  return folder;
}

// Builds name tables in capitals.
std::string columnDefault(const ScratchDatabase &db, const std::string &table, const std::string &column) {
  auto rows = db.Connect()->Execute("SELECT IFNULL(COLUMN_DEFAULT, '<none>') FROM information_schema.COLUMNS "
                                    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" +
                                    table + "' AND COLUMN_NAME = '" + column + "'");
  return rows->Eof() ? std::string("<no column>") : rows->Value(0).ToString();
}

std::string firstValue(const ScratchDatabase &db, const std::string &query) {
  auto rows = db.Connect()->Execute(query);
  return rows->Eof() ? std::string("<no row>") : rows->Value(0).ToString();
}

// The ROW element of column in a definition file's text.
std::string rowOf(const std::string &text, const std::string &column) {
  const auto at = text.find("NAME=\"" + column + "\"");
  return at == std::string::npos ? std::string() : text.substr(at, text.find("/>", at) - at);
}

// Whether script finds nothing to do for the folder.
void expectSettled(const fs::path &folder, const ScratchDatabase &db) {
  const auto script = runCli({"script", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(script.out.find("ALTER"), std::string::npos) << script.out;
  EXPECT_EQ(script.out.find("CREATE"), std::string::npos) << script.out;
}

} // namespace

TEST(DefaultsLive, ADefaultChangedAloneIsAppliedAndSettles) {
  ScratchDatabase db("dflt");
  testsupport::TempDir dir;
  auto folder = prices(dir, "'CNY'", "0");
  const auto build = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err << build.out;
  EXPECT_EQ(columnDefault(db, "PRICES", "Cur"), "'CNY'");
  EXPECT_EQ(columnDefault(db, "PRICES", "Qty"), "0");
  expectSettled(folder, db);
  db.Run("INSERT INTO PRICES (Id) VALUES (1)");
  // The text default arrives as written, quotes, backslash and CJK included.
  EXPECT_EQ(firstValue(db, "SELECT Note FROM PRICES WHERE Id = 1"), awkwardText);

  // Cur defaults to USD now, Qty to nothing: two statements of their own, no redefinition.
  folder = prices(dir, "'USD'", "");
  const auto script = runCli({"script", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_NE(script.out.find("ALTER TABLE PRICES ALTER COLUMN Cur SET DEFAULT 'USD'"), std::string::npos)
      << script.out;
  EXPECT_NE(script.out.find("ALTER TABLE PRICES ALTER COLUMN Qty DROP DEFAULT"), std::string::npos)
      << script.out;
  EXPECT_EQ(script.out.find("MODIFY"), std::string::npos) << script.out;
  const auto changed = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(changed.status, 0) << changed.err << changed.out;
  EXPECT_EQ(columnDefault(db, "PRICES", "Cur"), "'USD'");
  EXPECT_EQ(columnDefault(db, "PRICES", "Qty"), "NULL"); // a nullable column without a default
  expectSettled(folder, db);
  db.Run("INSERT INTO PRICES (Id) VALUES (2)");
  EXPECT_EQ(firstValue(db, "SELECT CONCAT_WS('|', Cur, IFNULL(Qty, 'null'), Rate) FROM PRICES WHERE Id = 2"),
            "USD|null|1.50");
  EXPECT_EQ(firstValue(db, "SELECT CONCAT_WS('|', Cur, Qty) FROM PRICES WHERE Id = 1"), "CNY|0");
}

TEST(DefaultsLive, SyncedDefaultsBuildAgainAndSettle) {
  ScratchDatabase source("dfls");
  testsupport::TempDir dir;
  const auto folder = prices(dir, "'CNY'", "0");
  ASSERT_EQ(runCli({"build", "--folder", folder.string(), "--connection", source.ConnectionString()}).status,
            0);

  // Read back into a folder of its own, built into another database: the defaults there are the
  // same, and both folders find nothing to do.
  const auto synced = dir / "synced";
  fs::create_directories(synced);
  const auto sync =
      runCli({"sync", "--all", "--folder", synced.string(), "--connection", source.ConnectionString()});
  ASSERT_EQ(sync.status, 0) << sync.err;
  expectSettled(synced, source);
  ScratchDatabase target("dflt2");
  const auto build =
      runCli({"build", "--folder", synced.string(), "--connection", target.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err << build.out;
  for (const char *column : {"Cur", "Note", "Qty", "Rate"})
    EXPECT_EQ(columnDefault(target, "PRICES", column), columnDefault(source, "PRICES", column)) << column;
  expectSettled(synced, target);
  expectSettled(folder, target);
}

TEST(DefaultsLive, CurrentTimestampStaysAnExpression) {
  ScratchDatabase db("dfts");
  testsupport::TempDir dir;
  const auto folder = dir / "events";
  testsupport::writeFile(folder / "Events.qv",
                         testsupport::definitionFile("Events", "Id",
                                                     {row("Id", "int", -1, false, "", true),
                                                      row("At", "datetime", -1, false, "CURRENT_TIMESTAMP"),
                                                      row("Day", "date", -1, true, "CURRENT_DATE"),
                                                      row("Label", "varchar", 20, true, "CURRENT_TIMESTAMP")},
                                                     {primaryKey("Events", "Id")}, {}));
  const auto build = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err << build.out;
  EXPECT_EQ(columnDefault(db, "EVENTS", "At"), "current_timestamp()");
  EXPECT_EQ(columnDefault(db, "EVENTS", "Day"), "curdate()");
  // On a character column the unquoted word is text, as definitions always read.
  EXPECT_EQ(columnDefault(db, "EVENTS", "Label"), "'CURRENT_TIMESTAMP'");
  db.Run("INSERT INTO EVENTS (Id) VALUES (1)");
  EXPECT_EQ(firstValue(db, "SELECT At > '2000-01-01' AND Day > '2000-01-01' FROM EVENTS"), "1");
  expectSettled(folder, db);

  // Sync writes the expression back unquoted; built again, it is the same expression.
  const auto synced = dir / "synced";
  fs::create_directories(synced);
  ASSERT_EQ(
      runCli({"sync", "--all", "--folder", synced.string(), "--connection", db.ConnectionString()}).status,
      0);
  const std::string text = testsupport::readFile(synced / "EVENTS.qv");
  EXPECT_NE(rowOf(text, "At").find("DEFAULT=\"CURRENT_TIMESTAMP\""), std::string::npos) << text;
  EXPECT_NE(rowOf(text, "Day").find("DEFAULT=\"CURRENT_DATE\""), std::string::npos) << text;
  expectSettled(synced, db);
  ScratchDatabase again("dfts2");
  ASSERT_EQ(runCli({"build", "--folder", synced.string(), "--connection", again.ConnectionString()}).status,
            0);
  EXPECT_EQ(columnDefault(again, "EVENTS", "At"), "current_timestamp()");
  EXPECT_EQ(columnDefault(again, "EVENTS", "Label"), "'CURRENT_TIMESTAMP'");
  expectSettled(synced, again);
}

// A date written alone as the default of a datetime column is read back with its time of day
// ('2024-01-01 00:00:00'): the same moment, so the folder settles instead of setting the default
// again on every build.
TEST(DefaultsLive, ADateLiteralOfADatetimeColumnSettles) {
  ScratchDatabase db("dfdt");
  testsupport::TempDir dir;
  const auto folder = dir / "plans";
  testsupport::writeFile(folder / "Plans.qv",
                         testsupport::definitionFile("Plans", "Id",
                                                     {row("Id", "int", -1, false, "", true),
                                                      row("Starts", "datetime", -1, true, "'2024-01-01'"),
                                                      row("Due", "date", -1, true, "'2024-12-31'")},
                                                     {primaryKey("Plans", "Id")}, {}));
  const auto build = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err << build.out;
  EXPECT_EQ(columnDefault(db, "PLANS", "Starts"), "'2024-01-01 00:00:00'");
  EXPECT_EQ(columnDefault(db, "PLANS", "Due"), "'2024-12-31'");
  expectSettled(folder, db);
}
