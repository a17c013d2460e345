// Tables, columns, keys and indexes named by reserved words of the engine, in Chinese and with a
// blank, on the private server: the folder builds, a second build runs nothing, diff finds the
// database matching, and a package copies every row into a second database unchanged.
#include "LiveServer.h"
#include "PackageSupport.h"

#include "support/CliRun.h"
#include "support/DefinitionText.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

namespace fs = std::filesystem;

std::string column(const std::string &name, const std::string &type, int length, bool allowNull,
                   bool pk = false) {
  return "<ROW VALID=\"1\" NAME=\"" + name + "\" ISPK=\"" + (pk ? "1" : "0") + "\" TYPENAME=\"" + type +
         "\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"" + std::to_string(length) + "\" ALLOWNULL=\"" +
         (allowNull ? "1" : "0") + "\" IDENTITY=\"0\" DEFAULT=\"\"/>";
}

// A row of an index: primary key, unique constraint or plain index.
enum class Kind { PrimaryKey, UniqueKey, Index };

std::string index(const std::string &table, const std::string &name, const std::string &columnName,
                  int position, Kind kind) {
  const bool primary = kind == Kind::PrimaryKey;
  const bool constraint = kind != Kind::Index;
  return "<INDEX VALID=\"1\" TABLENAME=\"" + table + "\" INDEXNAME=\"" + name + "\" PRIMARYKEY=\"" +
         (primary ? "1" : "0") + "\" CONSTRAINT=\"" + (constraint ? "1" : "0") + "\" UNIQUE=\"" +
         (constraint ? "1" : "0") + "\" CLUSTERED=\"" + (primary ? "1" : "0") + "\" ORDINALPOSITION=\"" +
         std::to_string(position) + "\" COLUMNNAME=\"" + columnName + "\" COLLATION=\"1\"/>";
}

using testsupport::definitionFile;

// Select (key column Key) and Order, which refers to it through its column Select; Order's
// columns are Group, Key, 订单 and "Ship To", with a unique key named Unique and an index named
// Index over three of them, and the foreign key is named Foreign.
fs::path reservedNames(const testsupport::TempDir &dir) {
  const fs::path folder = dir / "reserved";
  testsupport::writeFile(
      folder / "Select.qv",
      definitionFile("Select", "Key",
                     {column("Key", "int", -1, false, true), column("Desc", "varchar", 30, true)},
                     {index("Select", "PK_Select", "Key", 1, Kind::PrimaryKey)}, {}));
  testsupport::writeFile(
      folder / "Order.qv",
      definitionFile(
          "Order", "Id",
          {column("Id", "int", -1, false, true), column("Group", "varchar", 20, false),
           column("Key", "int", -1, true), column("订单", "nvarchar", 20, true),
           column("Ship To", "varchar", 40, true), column("Select", "int", -1, true)},
          {index("Order", "PK_Order", "Id", 1, Kind::PrimaryKey),
           index("Order", "Unique", "Key", 1, Kind::UniqueKey),
           index("Order", "Index", "Group", 1, Kind::Index), index("Order", "Index", "订单", 2, Kind::Index),
           index("Order", "Index", "Ship To", 3, Kind::Index)},
          {"<TABLECONSTRAINT VALID=\"1\" TABLENAME=\"Order\" PKTABLENAME=\"Select\" PKCOLUMNNAME=\"Key\" "
           "FKTABLENAME=\"Order\" FKCOLUMNNAME=\"Select\" ORDINAL=\"1\" UPDATERULE=\"NO ACTION\" "
           "DELETERULE=\"CASCADE\" FKNAME=\"Foreign\"/>"}));
  return folder;
}

void build(const fs::path &folder, const ScratchDatabase &db) {
  const auto built = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_NE(built.out.find("CREATE TABLE `ORDER` (Id INT  NOT NULL,`Group` VARCHAR(20)  NOT NULL,`Key` INT"),
            std::string::npos)
      << built.out;
}

} // namespace

TEST(ReservedNamesLive, BuildSettlesAndAPackageCopiesEveryValue) {
  testsupport::TempDir dir;
  const fs::path folder = reservedNames(dir);
  ScratchDatabase source("rsvsrc"), target("rsvdst");
  ASSERT_NO_FATAL_FAILURE(build(folder, source));

  const auto again =
      runCli({"build", "--folder", folder.string(), "--connection", source.ConnectionString()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.find("ALTER"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("CREATE"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("DROP"), std::string::npos) << again.out;
  const auto diff = runCli({"diff", "--folder", folder.string(), "--connection", source.ConnectionString()});
  EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
  EXPECT_EQ(diff.out, "Order\tmatches\nSelect\tmatches\n");

  // The unique key refuses a second row of the same Key: it exists on that column.
  const Schema schema = LoadSchema(folder.string());
  FillSchema(*source.Connect(), schema, 25);
  auto connection = source.Connect();
  EXPECT_THROW(connection->Execute("INSERT INTO `ORDER` (Id, `Group`, `Key`) SELECT 1000, 'g', `Key` FROM "
                                   "`ORDER` WHERE `Key` IS NOT NULL LIMIT 1"),
               std::exception);

  const std::string package = (dir / "reserved.qdf").string();
  const auto exported = runCli({"export", "--folder", folder.string(), "--connection",
                                source.ConnectionString(), "--package", package});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "exported 2 tables to " + package + "\n");
  ASSERT_NO_FATAL_FAILURE(build(folder, target));
  const auto imported = runCli({"import", "--folder", folder.string(), "--connection",
                                target.ConnectionString(), "--package", package});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported 2 of 2 tables from " + package + "\n");
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), SchemaContents(*source.Connect(), schema));
  EXPECT_NE(SchemaContents(*target.Connect(), schema).find("ORDER: 25 rows"), std::string::npos);

  // Replacing clears both tables and loads them again, checking the references between them.
  const auto replaced =
      runCli({"import", "--folder", folder.string(), "--connection", target.ConnectionString(), "--package",
              package, "--replace", "--allow-destructive"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), SchemaContents(*source.Connect(), schema));

  // Rebuilding drops the tables, and the foreign key that refers to Select, and creates them again.
  const auto rebuilt = runCli({"build", "--folder", folder.string(), "--connection",
                               target.ConnectionString(), "--rebuild", "--allow-destructive"});
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.out << rebuilt.err;
  EXPECT_NE(rebuilt.out.find("DROP TABLE `SELECT`"), std::string::npos) << rebuilt.out;
  const auto settled =
      runCli({"diff", "--folder", folder.string(), "--connection", target.ConnectionString()});
  EXPECT_EQ(settled.out, "Order\tmatches\nSelect\tmatches\n") << settled.err;
}
