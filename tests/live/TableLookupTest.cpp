// Finding a folder's table in the database: under its own name when only that exists, and under
// the name builds give it when both spellings exist, the same table for every command.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

TEST(TableLookupLive, EveryCommandFindsTheSameTable) {
  ScratchDatabase db("look");
  testsupport::TempDir dir;
  const auto folder = dir / "defs";
  std::filesystem::create_directories(folder);
  const std::string connection = db.ConnectionString();
  {
    auto c = db.Connect();
    c->Execute("CREATE TABLE Item (Id INT NOT NULL PRIMARY KEY)");
    c->Execute("INSERT INTO Item VALUES (1)");
  }
  // Only the table's own spelling exists: every command finds it.
  ASSERT_EQ(runCli({"sync", "--all", "--folder", folder.string(), "--connection", connection}).status, 0);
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
