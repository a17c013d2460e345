// A database made by hand-written DDL, synchronised into an empty folder, built into a new
// database: the folder names keys as definitions do (never the engine's PRIMARY), and the new
// database settles at once (diff matches, a second build runs nothing).
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

std::size_t count(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Composite primary key, a unique key a foreign key refers to, keys over several columns and to
// the table itself, a key MariaDB gives an index of its own, keys declared without names, an index.
const char *const handWritten[] = {
    "CREATE TABLE Region (Code CHAR(2) NOT NULL, Country CHAR(2) NOT NULL, Name VARCHAR(40) NOT NULL,"
    " PRIMARY KEY (Country, Code), CONSTRAINT UQ_Region_Name UNIQUE (Name))",
    "CREATE TABLE Store (StoreId INT NOT NULL PRIMARY KEY, Country CHAR(2) NOT NULL,"
    " RegionCode CHAR(2) NOT NULL, Label VARCHAR(30), Manager INT NULL, RegionName VARCHAR(40),"
    " CONSTRAINT FK_Store_Region FOREIGN KEY (Country, RegionCode) REFERENCES Region (Country, Code),"
    " CONSTRAINT FK_Store_Manager FOREIGN KEY (Manager) REFERENCES Store (StoreId),"
    " FOREIGN KEY (RegionName) REFERENCES Region (Name) ON DELETE CASCADE,"
    " INDEX IX_Store_Label (Label))",
    "CREATE TABLE Shelf (StoreId INT NOT NULL, ShelfNo SMALLINT NOT NULL, Width INT NOT NULL,"
    " PRIMARY KEY (StoreId, ShelfNo), FOREIGN KEY (StoreId) REFERENCES Store (StoreId))",
};

} // namespace

TEST(SyncSettlesLive, AFolderSyncedFromHandWrittenDDLBuildsAndSettles) {
  ScratchDatabase source("kns");
  {
    auto connection = source.Connect();
    for (const char *statement : handWritten)
      connection->Execute(statement);
  }
  testsupport::TempDir dir;
  const auto folder = dir / "synced";
  std::filesystem::create_directories(folder);
  const auto sync =
      runCli({"sync", "--all", "--folder", folder.string(), "--connection", source.ConnectionString()});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_EQ(sync.out, "Region\tsynced\nShelf\tsynced\nStore\tsynced\n");

  // Keys are named as definitions name them; the engine's internal name reaches no file.
  const struct {
    const char *table;
    const char *header;
  } keys[] = {{"Region", "PKNAME=\"PK_Region\" PK=\"PK_Region(Country;Code)\""},
              {"Shelf", "PKNAME=\"PK_Shelf\" PK=\"PK_Shelf(StoreId;ShelfNo)\""},
              {"Store", "PKNAME=\"PK_Store\" PK=\"PK_Store(StoreId)\""}};
  for (const auto &key : keys) {
    const std::string text = testsupport::readFile(folder / (std::string(key.table) + ".qv"));
    EXPECT_EQ(text.find("\"PRIMARY\""), std::string::npos) << key.table << "\n" << text;
    EXPECT_NE(text.find(key.header), std::string::npos) << key.table << "\n" << text;
    EXPECT_NE(text.find("INDEXNAME=\"PK_" + std::string(key.table) + "\" PRIMARYKEY=\"1\""),
              std::string::npos)
        << text;
  }
  const std::string store = testsupport::readFile(folder / "Store.qv");
  // The foreign keys name the key they refer to: the primary key as definitions name it, or the
  // unique key by its own name.
  EXPECT_EQ(count(store, "PKNAME=\"PK_Region\" FKNAME=\"FK_Store_Region\""), 2u) << store;
  EXPECT_EQ(count(store, "PKNAME=\"PK_Store\" FKNAME=\"FK_Store_Manager\""), 1u) << store;
  EXPECT_EQ(count(store, "PKNAME=\"UQ_Region_Name\""), 1u) << store;
  // The index MariaDB made for FK_Store_Region is the key's, not one of the definition.
  EXPECT_EQ(store.find("INDEXNAME=\"FK_Store_Region\""), std::string::npos) << store;

  ScratchDatabase target("knt");
  const auto build =
      runCli({"build", "--folder", folder.string(), "--connection", target.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.out << build.err;
  EXPECT_EQ(count(build.out, "CREATE TABLE "), 3u) << build.out;

  const auto diff = runCli({"diff", "--folder", folder.string(), "--connection", target.ConnectionString()});
  EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
  EXPECT_EQ(diff.out, "Region\tmatches\nShelf\tmatches\nStore\tmatches\n");

  const auto script =
      runCli({"script", "--folder", folder.string(), "--connection", target.ConnectionString()});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(count(script.out, "--[No Update];"), 6u) << script.out;

  const auto again =
      runCli({"build", "--folder", folder.string(), "--connection", target.ConnectionString()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.find("ALTER"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("CREATE"), std::string::npos) << again.out;
}
