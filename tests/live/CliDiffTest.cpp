// morwen-cli diff against the private server: a folder just built matches (the sample folder
// and a small schema of the test's own); a table the database lacks, one it has beyond the
// folder, and changed definitions are each reported, dropped columns as destructive.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/DefinitionText.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

using testsupport::copyOfShop;
using testsupport::replaceInFile;

namespace fs = std::filesystem;

// Checks morwen-cli diff against a live scratch database, using definition files written as text.
// The row and index helpers write one column element and one index-column element, and library()
// uses them to lay out a two-table folder whose Books refers to Authors through a two-column key.
// The first test builds the sample folder and the library folder, each into its own database, and
// expects every table to match. The second test changes the database and the definitions in
// several ways after a build and expects one report line for each kind of difference.
std::string row(const std::string &name, const std::string &type, int length, int precision, int scale,
                bool allowNull, bool pk = false, bool identity = false) {
  return "<ROW VALID=\"1\" NAME=\"" + name + "\" ISPK=\"" + (pk ? "1" : "0") + "\" TYPENAME=\"" + type +
         "\" PRECISION=\"" + std::to_string(precision) + "\" SCALE=\"" + std::to_string(scale) +
         "\" LENGTH=\"" + std::to_string(length) + "\" ALLOWNULL=\"" + (allowNull ? "1" : "0") +
         "\" IDENTITY=\"" + (identity ? "1" : "0") + "\" DEFAULT=\"\"/>";
}

// Writes one INDEX element per column, so an index over two columns is two elements with the same
// name at positions 1 and 2, as PK_Authors is below; CONSTRAINT is 1 for a primary or unique
// index, so UQ_Books_Isbn gets CONSTRAINT 1, UNIQUE 1, PRIMARYKEY 0.
std::string index(const std::string &table, const std::string &name, const std::string &column, int position,
                  bool primary, bool unique) {
  return "<INDEX VALID=\"1\" TABLENAME=\"" + table + "\" INDEXNAME=\"" + name + "\" PRIMARYKEY=\"" +
         (primary ? "1" : "0") + "\" CONSTRAINT=\"" + (primary || unique ? "1" : "0") + "\" UNIQUE=\"" +
         (unique ? "1" : "0") + "\" CLUSTERED=\"" + (primary ? "1" : "0") + "\" ORDINALPOSITION=\"" +
         std::to_string(position) + "\" COLUMNNAME=\"" + column + "\" COLLATION=\"1\"/>";
}

using testsupport::definitionFile;

// Two tables of a library: authors, and books that refer to them by a key of two columns.
fs::path library(const testsupport::TempDir &dir) {
  const auto folder = dir / "library";
  // The key "Country;AuthorNo" names both primary key columns, in the same order as the two
  // PK_Authors elements and the two ISPK rows.
  testsupport::writeFile(folder / "Authors.qv",
                         definitionFile("Authors", "Country;AuthorNo",
                                        {row("Country", "char", 2, -1, -1, false, true),
                                         row("AuthorNo", "int", -1, -1, -1, false, true),
                                         row("FullName", "nvarchar", 120, -1, -1, false),
                                         row("Born", "datetime", -1, -1, -1, true)},
                                        {index("Authors", "PK_Authors", "Country", 1, true, true),
                                         index("Authors", "PK_Authors", "AuthorNo", 2, true, true),
                                         index("Authors", "IX_Authors_Name", "FullName", 1, false, false)},
                                        {}));
  // Writes one TABLECONSTRAINT element per column pair of FK_Books_Authors; the ordinal follows
  // the column order of the Authors key, Country first and AuthorNo second.
  auto key = [](const std::string &fk, const std::string &pk, int ordinal) {
    return "<TABLECONSTRAINT VALID=\"1\" TABLENAME=\"Books\" PKTABLENAME=\"Authors\" PKCOLUMNNAME=\"" + pk +
           "\" FKTABLENAME=\"Books\" FKCOLUMNNAME=\"" + fk + "\" ORDINAL=\"" + std::to_string(ordinal) +
           "\" UPDATERULE=\"NO ACTION\" DELETERULE=\"CASCADE\" FKNAME=\"FK_Books_Authors\"/>";
  };
  // BookId is an identity primary key, Price a numeric(9,2), and the last list gives the foreign
  // key as two elements sharing one FKNAME.
  testsupport::writeFile(
      folder / "Books.qv",
      definitionFile(
          "Books", "BookId",
          {row("BookId", "bigint", -1, -1, -1, false, true, true), row("Isbn", "varchar", 17, -1, -1, false),
           row("AuthorCountry", "char", 2, -1, -1, false), row("AuthorNo", "int", -1, -1, -1, false),
           row("Price", "numeric", -1, 9, 2, true), row("Summary", "ntext", -1, -1, -1, true)},
          {index("Books", "PK_Books", "BookId", 1, true, true),
           index("Books", "UQ_Books_Isbn", "Isbn", 1, false, true)},
          {key("AuthorCountry", "Country", 1), key("AuthorNo", "AuthorNo", 2)}));
  return folder;
}

} // namespace

TEST(CliDiffLive, FoldersJustBuiltMatch) {
  testsupport::TempDir dir;
  for (const fs::path &folder : {copyOfShop(dir), library(dir)}) {
    SCOPED_TRACE(folder.filename().string());
    ScratchDatabase db("diff");
    // check runs before build, so a folder the MySQL engine refuses stops the test before any
    // database work.
    const auto check = runCli({"check", "--folder", folder.string(), "--engine", "MySQL"});
    ASSERT_EQ(check.status, 0) << check.out;
    const auto build = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
    ASSERT_EQ(build.status, 0) << build.err;
    const auto diff = runCli({"diff", "--folder", folder.string(), "--connection", db.ConnectionString()});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    // expected holds one "<stem>\tmatches\n" line per file but is only compared by size, which
    // leaves the order of diff's lines free.
    std::string expected;
    for (const auto &entry : fs::directory_iterator(folder))
      expected += entry.path().stem().string() + "\tmatches\n";
    EXPECT_EQ(diff.out.size(), expected.size()) << diff.out;
    EXPECT_EQ(diff.out.find("differs"), std::string::npos) << diff.out;
    EXPECT_EQ(diff.out.find("missing"), std::string::npos) << diff.out;
    EXPECT_EQ(diff.out.find("only in"), std::string::npos) << diff.out;
  }
}

TEST(CliDiffLive, EveryKindOfDifferenceIsReported) {
  ScratchDatabase db("diffx");
  testsupport::TempDir dir;
  const auto folder = copyOfShop(dir);
  ASSERT_EQ(runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()}).status, 0);
  // AUDIT exists only in the database and PAYMENTS is gone from it, giving the "only in the
  // database" and "missing" lines.
  db.Run("CREATE TABLE AUDIT (Id INT PRIMARY KEY)");
  db.Run("DROP TABLE PAYMENTS");
  // Customers loses its column Note; Suppliers gets a column; Orders.OrderNo becomes shorter.
  std::string customers = testsupport::readFile(folder / "Customers.qv");
  // The erase runs from the start of the Note element through its "/>", the +2 covering those two
  // characters.
  const auto note = customers.find("<ROW VALID=\"1\" NAME=\"Note\"");
  customers.erase(note, customers.find("/>", note) + 2 - note);
  testsupport::writeFile(folder / "Customers.qv", customers);
  // ITEMCOUNT is kept equal to the number of rows: Customers goes from 8 to 7 after Note is
  // removed, Suppliers from 8 to 9 as Website is added.
  replaceInFile(folder / "Customers.qv", "ITEMCOUNT=\"8\"", "ITEMCOUNT=\"7\"");
  replaceInFile(folder / "Suppliers.qv", "ITEMCOUNT=\"8\"", "ITEMCOUNT=\"9\"");
  replaceInFile(folder / "Suppliers.qv", "</ROWS>", row("Website", "varchar", 200, -1, -1, true) + "</ROWS>");
  replaceInFile(folder / "Orders.qv", "TYPENAME=\"varchar\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"20\"",
                "TYPENAME=\"varchar\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"30\"");
  // Categories.Description becomes NOT NULL while a row holds NULL there: the definition alone
  // looks harmless, the live rows make it destructive.
  db.Run("INSERT INTO CATEGORIES (CategoryId, Name, Description) VALUES (1, 'Books', NULL)");
  // LENGTH="400" selects Description; with the NULL row inserted above, the expected line marks
  // this change destructive.
  replaceInFile(folder / "Categories.qv", "LENGTH=\"400\" ALLOWNULL=\"1\"", "LENGTH=\"400\" ALLOWNULL=\"0\"");

  const auto diff = runCli({"diff", "--folder", folder.string(), "--connection", db.ConnectionString()});
  // Any reported difference makes diff exit 1.
  EXPECT_EQ(diff.status, 1) << diff.err;
  for (const char *line :
       {"Addresses\tmatches\n", "Customers\tdiffers\tcolumns dropped: Note; destructive\n",
        "Suppliers\tdiffers\tcolumns added: Website\n",
        "Orders\tdiffers\tcolumns changed: OrderNo (type VARCHAR(20) -> VARCHAR(30))\n",
        "Categories\tdiffers\tcolumns changed: Description (null -> not null); destructive\n",
        "Payments\tmissing\n", "AUDIT\tonly in the database\n"})
    EXPECT_NE(diff.out.find(line), std::string::npos) << line << "\n" << diff.out;

  // One table alone; the tables beyond the folder are not listed then.
  const auto one = runCli(
      {"diff", "--folder", folder.string(), "--connection", db.ConnectionString(), "--table", "addresses"});
  // The lowercase "addresses" still selects Addresses, and with one table asked for AUDIT and
  // Payments are not reported, so the run matches and exits 0.
  EXPECT_EQ(one.status, 0) << one.out << one.err;
  EXPECT_EQ(one.out, "Addresses\tmatches\n");
}
