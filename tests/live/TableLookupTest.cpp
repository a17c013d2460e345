// Finding a folder's table in the database: under its own name when only that exists, and under
// the name builds give it when both spellings exist, the same table for every command.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/DefinitionText.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

// The folder dir/defs synced from db once it holds the table Item, under that spelling only,
// with the given rows ("(1), (2)").
std::filesystem::path syncedItemFolder(const ScratchDatabase &db, const testsupport::TempDir &dir,
                                       const std::string &rows) {
  const auto folder = dir / "defs";
  std::filesystem::create_directories(folder);
  auto c = db.Connect();
  c->Execute("CREATE TABLE Item (Id INT NOT NULL PRIMARY KEY)");
  c->Execute("INSERT INTO Item VALUES " + rows);
  const auto sync =
      runCli({"sync", "--all", "--folder", folder.string(), "--connection", db.ConnectionString()});
  EXPECT_EQ(sync.status, 0) << sync.err;
  return folder;
}

} // namespace

TEST(TableLookupLive, EveryCommandFindsTheSameTable) {
  ScratchDatabase db("look");
  testsupport::TempDir dir;
  const std::string connection = db.ConnectionString();
  // Only the table's own spelling exists: every command finds it.
  const auto folder = syncedItemFolder(db, dir, "(1)");
  ASSERT_TRUE(std::filesystem::exists(folder / "Item.qv"));
  EXPECT_EQ(runCli({"tables", "--folder", folder.string(), "--connection", connection}).out,
            "Item\texists\n");
  const std::string package = (dir / "rows.qdf").string();
  const auto own =
      runCli({"export", "--folder", folder.string(), "--connection", connection, "--package", package});
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.err.find("Count:1\n"), std::string::npos) << own.err;

  // Both spellings: sync, diff and export all take the table builds name ITEM.
  {
    auto c = db.Connect();
    c->Execute("CREATE TABLE ITEM (Id INT NOT NULL PRIMARY KEY, Extra INT NULL)");
    c->Execute("INSERT INTO ITEM VALUES (1, 1), (2, 2)");
  }
  const auto sync = runCli({"sync", "--folder", folder.string(), "--connection", connection});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(testsupport::readFile(folder / "Item.qv").find("NAME=\"Extra\""), std::string::npos);
  const auto diff =
      runCli({"diff", "--folder", folder.string(), "--connection", connection, "--table", "Item"});
  EXPECT_EQ(diff.out, "Item\tmatches\n") << diff.err;
  const auto built =
      runCli({"export", "--folder", folder.string(), "--connection", connection, "--package", package});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_NE(built.err.find("Count:2\n"), std::string::npos) << built.err;
}

// A table the server holds only under the definition's own spelling is the table builds alter:
// diff and build plan against it, a build adds the new column there with every row kept, and a
// new table's foreign key refers to it, instead of a second, empty table under the build name.
TEST(TableLookupLive, BuildsAlterTheTableThatExistsUnderItsOwnSpelling) {
  ScratchDatabase db("ownname");
  testsupport::TempDir dir;
  const std::string connection = db.ConnectionString();
  const auto folder = syncedItemFolder(db, dir, "(1), (2)");
  ASSERT_TRUE(std::filesystem::exists(folder / "Item.qv"));
  testsupport::replaceInFile(folder / "Item.qv", "ITEMCOUNT=\"1\"", "ITEMCOUNT=\"2\"");
  testsupport::replaceInFile(folder / "Item.qv", "</ROWS>",
                             "<ROW INDEX=\"1\" NAME=\"Label\" TYPENAME=\"varchar\" LENGTH=\"20\" "
                             "ALLOWNULL=\"1\" VALID=\"1\"/></ROWS>");
  testsupport::writeFile(
      folder / "Tag.qv",
      testsupport::definitionFile(
          "Tag", "Id",
          {"<ROW INDEX=\"0\" NAME=\"Id\" TYPENAME=\"int\" ALLOWNULL=\"0\" VALID=\"1\"/>",
           "<ROW INDEX=\"1\" NAME=\"ItemId\" TYPENAME=\"int\" ALLOWNULL=\"1\" VALID=\"1\"/>"},
          {"<INDEX VALID=\"1\" TABLENAME=\"Tag\" INDEXNAME=\"PK_Tag\" PRIMARYKEY=\"1\" CONSTRAINT=\"1\" "
           "UNIQUE=\"1\" ORDINALPOSITION=\"1\" COLUMNNAME=\"Id\"/>"},
          {"<TABLECONSTRAINT VALID=\"1\" TABLENAME=\"Tag\" PKTABLENAME=\"Item\" PKCOLUMNNAME=\"Id\" "
           "FKTABLENAME=\"Tag\" FKCOLUMNNAME=\"ItemId\" ORDINAL=\"1\" FKNAME=\"FK_Tag_Item\"/>"}));

  const auto diff =
      runCli({"diff", "--folder", folder.string(), "--connection", connection, "--table", "Item"});
  EXPECT_NE(diff.out.find("Label"), std::string::npos) << diff.out << diff.err;
  EXPECT_EQ(diff.out.find("missing"), std::string::npos) << diff.out;
  const auto build = runCli({"build", "--folder", folder.string(), "--connection", connection});
  ASSERT_EQ(build.status, 0) << build.err;

  auto c = db.Connect();
  EXPECT_EQ(c->Execute("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")
                ->Value(0)
                .ToString(),
            "2");
  EXPECT_EQ(c->Execute("SELECT REFERENCED_TABLE_NAME FROM information_schema.REFERENTIAL_CONSTRAINTS "
                       "WHERE CONSTRAINT_SCHEMA = DATABASE()")
                ->Value(0)
                .ToString(),
            "Item");
  EXPECT_EQ(c->Execute("SELECT COUNT(Label), COUNT(*) FROM Item")->Value(1).ToString(), "2");
  EXPECT_EQ(runCli({"diff", "--folder", folder.string(), "--connection", connection, "--table", "Item"}).out,
            "Item\tmatches\n");
}
