// The script written without a connection, run by MariaDB's own client, makes the tables that
// the other commands then find: listed from the database, matching their definitions, exported.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;
using testsupport::shellQuote;

namespace {

// Each byte goes through unsigned char because std::toupper needs non-negative values.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A definition file of one table: columns "name type length nullable", the primary key, and
// optionally one foreign key to another table's primary key on the same column.
std::string definition(const std::string &table, const std::vector<std::vector<std::string>> &columns,
                       const std::string &key, const std::string &refTable = {},
                       const std::string &refColumn = {}) {
  std::string rows;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto &c = columns[i];
    // ISPK is "1" only on the column whose name equals key, and INDEX is the column's position in
    // the list; c[2] is the length and c[3] is the nullable flag.
    rows += "<ROW VALID=\"1\" NAME=\"" + c[0] + "\" ISPK=\"" + (c[0] == key ? "1" : "0") + "\" INDEX=\"" +
            std::to_string(i) + "\" TYPENAME=\"" + c[1] + "\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"" +
            c[2] + "\" ALLOWNULL=\"" + c[3] + "\" IDENTITY=\"0\" VISIBLE=\"1\" DEFAULT=\"\"/>\n";
  }
  std::string constraints;
  // The constraint is written only when refTable is given; refColumn names both the referencing
  // and the referenced column, so both tables use the same column name.
  if (!refTable.empty())
    constraints = "<TABLECONSTRAINT VALID=\"1\" TABLENAME=\"" + table + "\" PKTABLENAME=\"" + refTable +
                  "\" PKCOLUMNNAME=\"" + refColumn + "\" FKTABLENAME=\"" + table + "\" FKCOLUMNNAME=\"" +
                  refColumn +
                  "\" ORDINAL=\"1\" UPDATERULE=\"NO ACTION\" DELETERULE=\"NO ACTION\" PKNAME=\"PK_" +
                  refTable + "\" FKNAME=\"FK_" + table + "_" + refTable + "\"/>\n";
  // INDEXCOUNT is always 1, for the primary key index PK_<table> on key, and CONSTRAINTCOUNT
  // follows whether a constraint was written above.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QV NAME=\"QV\" TYPE=\"DB\" VERSION=\"1.0\">\n<TABLE "
         "NAME=\"" +
         table + "\" ITEMCOUNT=\"" + std::to_string(columns.size()) +
         "\" INDEXCOUNT=\"1\" CONSTRAINTCOUNT=\"" + (refTable.empty() ? "0" : "1") +
         "\" VALID=\"1\" PKNAME=\"PK_" + table + "\" PK=\"PK_" + table + "(" + key + ")\">\n<ROWS>\n" + rows +
         "</ROWS>\n<TABLEINDEXS>\n<INDEX VALID=\"1\" TABLENAME=\"" + table + "\" INDEXNAME=\"PK_" + table +
         "\" PRIMARYKEY=\"1\" CONSTRAINT=\"1\" UNIQUE=\"1\" CLUSTERED=\"1\" INDEXTYPE=\"1\" "
         "ORDINALPOSITION=\"1\" "
         "COLUMNNAME=\"" +
         key + "\" COLLATION=\"1\" INTEGRATED=\"1\"/>\n</TABLEINDEXS>\n<TABLECONSTRAINTS>\n" + constraints +
         "</TABLECONSTRAINTS>\n</TABLE>\n</QV>\n";
}

// The checked-in shop schema under the source tree's examples folder.
std::filesystem::path shop() {
  return testsupport::sourceDir() / "examples" / "shop";
}

// A second small schema of mixed-case names, one table referring to the other.
std::filesystem::path library(const testsupport::TempDir &dir) {
  // Each call writes both files into the temp directory, so the folder lives only as long as dir.
  const auto folder = dir / "library";
  testsupport::writeFile(folder / "Author.qv",
                         definition("Author",
                                    {{"AuthorId", "int", "-1", "0"}, {"FullName", "nvarchar", "60", "0"}},
                                    "AuthorId"));
  // BookTitle's AuthorId refers to Author's AuthorId through FK_BookTitle_Author, with Author's
  // primary key as PK_Author.
  testsupport::writeFile(folder / "BookTitle.qv", definition("BookTitle",
                                                             {{"BookId", "int", "-1", "0"},
                                                              {"AuthorId", "int", "-1", "0"},
                                                              {"Title", "varchar", "80", "1"}},
                                                             "BookId", "Author", "AuthorId"));
  return folder;
}

// The folder's table names, in file-name order.
std::vector<std::string> tablesOf(const std::filesystem::path &folder) {
  std::vector<std::string> names;
  // Only .qv files count, and each file's stem is taken as the table name.
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".qv")
      names.push_back(entry.path().stem().string());
  // Sorts by plain byte order, so the library gives Author before BookTitle and tables.front() is
  // Author.
  std::sort(names.begin(), names.end());
  return names;
}

// Writes the folder's MySQL script without a connection and runs it with the mariadb client.
void runOfflineScript(const std::filesystem::path &folder, const ScratchDatabase &db,
                      const testsupport::TempDir &dir) {
  // The script is named after the folder, for example library.sql in the temp directory.
  const auto file = dir / (folder.filename().string() + ".sql");
  const auto script =
      runCli({"script", "--engine", "MySQL", "--folder", folder.string(), "--output", file.string()});
  // An ASSERT failing here returns only from this helper, which is why the test checks
  // HasFatalFailure afterwards.
  ASSERT_EQ(script.status, 0) << script.err;
  // --no-defaults keeps option files from changing the connection; stderr goes to client.err so a
  // failure can show it; the database name and file path are shell-quoted.
  const std::string client = "mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P " +
                             std::to_string(MariaDBPort()) + " -u root " + shellQuote(db.Name()) + " < " +
                             shellQuote(file.string()) + " 2>" + shellQuote((dir / "client.err").string());
  // std::system returns 0 here only when the client exits with status 0.
  ASSERT_EQ(std::system(client.c_str()), 0) << testsupport::readFile(dir / "client.err");
}

} // namespace

class OfflineScriptClientLive : public ::testing::TestWithParam<const char *> {};

TEST_P(OfflineScriptClientLive, CreatesTheTablesTheOtherCommandsFind) {
  testsupport::TempDir dir;
  const std::string which = GetParam();
  // The "shop" parameter uses the checked-in examples; any other parameter writes the library
  // schema into the temp directory.
  const auto folder = which == "shop" ? shop() : library(dir);
  ScratchDatabase db("offl");
  runOfflineScript(folder, db, dir);
  // Stops the test when runOfflineScript's assertions failed, since they could only end the helper
  // itself.
  if (HasFatalFailure())
    return;
  const std::vector<std::string> tables = tablesOf(folder);

  // The database lists each table under the name builds give it.
  const auto listed =
      runCli({"tables", "--folder", folder.string(), "--connection", db.ConnectionString(), "--from-db"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::string exists, matches;
  std::vector<std::string> built;
  for (const std::string &table : tables) {
    // Builds create tables under upper-case names, so the listing from the database is expected in
    // capitals.
    built.push_back(upper(table));
    exists += table + "\texists\n";
    matches += table + "\tmatches\n";
  }
  // The list is sorted again after upper-casing because case changes byte order: "B" sorts before
  // "ab", but "AB" sorts before "B".
  std::sort(built.begin(), built.end());
  std::string expected;
  for (const std::string &table : built)
    expected += table + "\n";
  // With --from-db the names come from the database, one per line; without it each folder table is
  // reported with a tab and "exists".
  EXPECT_EQ(listed.out, expected);
  const auto found = runCli({"tables", "--folder", folder.string(), "--connection", db.ConnectionString()});
  EXPECT_EQ(found.out, exists) << found.err;

  // Every table matches its definition: nothing to build.
  const auto diff = runCli({"diff", "--folder", folder.string(), "--connection", db.ConnectionString()});
  EXPECT_EQ(diff.status, 0) << diff.err;
  EXPECT_EQ(diff.out, matches);
  const auto build = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err;
  // After the script has created everything, a build must emit neither CREATE nor ALTER.
  EXPECT_EQ(build.out.find("CREATE"), std::string::npos) << build.out;
  EXPECT_EQ(build.out.find("ALTER"), std::string::npos) << build.out;

  // A row put into the first table is exported from it.
  const std::string first = tables.front();
  // Each statement fills the upper-cased first table of its schema.
  const std::string insert = which == "shop"
                                 ? "INSERT INTO ADDRESSES (CustomerId, AddressNo, Receiver, Province, City, "
                                   "Street, IsDefault) VALUES (1, 1, 'r', 'p', 'c', 's', 1)"
                                 : "INSERT INTO AUTHOR (AuthorId, FullName) VALUES (1, 'x')";
  {
    // The inner scope closes this connection before the export runs.
    auto connection = db.Connect();
    // Foreign key checks are switched off on this connection so the single row is not refused for
    // lacking referenced rows.
    connection->Execute("SET FOREIGN_KEY_CHECKS = 0");
    connection->Execute(insert);
  }
  const std::string package = (dir / "rows.qdf").string();
  const auto exported = runCli({"export", "--folder", folder.string(), "--connection", db.ConnectionString(),
                                "--package", package, "--table", first});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // The whole message is compared, so the count, the table word and the package path must all
  // match.
  EXPECT_EQ(exported.out, "exported 1 table to " + package + "\n") << exported.err;
}

// Runs the test once for each schema name.
INSTANTIATE_TEST_SUITE_P(Schemas, OfflineScriptClientLive, ::testing::Values("shop", "library"));
