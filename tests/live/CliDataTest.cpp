// morwen-cli export and import against the private server: the sample folder's tables filled,
// exported into a package, imported into another database built from the same folder; the
// exit status tells whether every table was loaded.
#include "LiveServer.h"
#include "PackageSupport.h"

#include "cabinet/TSTCabReader.h"
#include "cabinet/TSTCabWriter.h"
#include "qvCore/text/qvSysUtils.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

void buildShop(const ScratchDatabase &db) {
  const auto build = runCli({"build", "--folder", shop(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err;
}

} // namespace

TEST(CliDataLive, ExportsAndImportsTheShop) {
  testsupport::TempDir dir;
  const Schema schema = LoadSchema(shop());
  ScratchDatabase source("clisrc"), target("clidst");
  buildShop(source);
  buildShop(target);
  FillSchema(*source.Connect(), schema, 30);
  const std::string package = (dir / "shop.qdf").string();

  const auto exported =
      runCli({"export", "--folder", shop(), "--connection", source.ConnectionString(), "--package", package});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "exported 9 tables to " + package + "\n");
  EXPECT_NE(exported.err.find("Exporting:Orders"), std::string::npos) << exported.err;
  // The builder's announcements are progress lines without a percentage, each table's with its
  // row count; an export that fails nowhere prints nothing else.
  EXPECT_NE(exported.err.find("\n       Exporting:Orders\n       Count:30\n"), std::string::npos)
      << exported.err;
  for (const std::string &line : SplitText(exported.err, "\n"))
    EXPECT_EQ(line.rfind("       ", 0), 0u) << line;

  const auto imported =
      runCli({"import", "--folder", shop(), "--connection", target.ConnectionString(), "--package", package});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported 9 of 9 tables from " + package + "\n");
  EXPECT_NE(imported.err.find("\n       Importing:ORDERS\n       Count:30\n"), std::string::npos)
      << imported.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), SchemaContents(*source.Connect(), schema));

  // Replacing gives the same rows; adding them again loads nothing and fails, naming tables.
  const auto replaced = runCli({"import", "--folder", shop(), "--connection", target.ConnectionString(),
                                "--package", package, "--replace", "--allow-destructive"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), SchemaContents(*source.Connect(), schema));
  const auto again =
      runCli({"import", "--folder", shop(), "--connection", target.ConnectionString(), "--package", package});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "imported 0 of 9 tables from " + package + "\n");
  EXPECT_NE(again.err.find("not loaded: "), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("Duplicate entry"), std::string::npos) << again.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), SchemaContents(*source.Connect(), schema));
}

TEST(CliDataLive, ChosenTablesAndBadInput) {
  testsupport::TempDir dir;
  ScratchDatabase db("clisel");
  buildShop(db);
  const Schema schema = LoadSchema(shop());
  FillSchema(*db.Connect(), schema, 5);
  db.Run("DELETE FROM `PAYMENTS`");
  const std::string package = (dir / "some.qdf").string();

  const auto some = runCli({"export", "--folder", shop(), "--connection", db.ConnectionString(), "--package",
                            package, "--table", "Customers", "--table", "Payments"});
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(some.out, "exported 1 table to " + package + "\n");
  EXPECT_NE(some.err.find("note: Payments is not in the package"), std::string::npos) << some.err;

  const auto unknown = runCli({"export", "--folder", shop(), "--connection", db.ConnectionString(),
                               "--package", package, "--table", "Nope"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("no table 'Nope'"), std::string::npos) << unknown.err;

  testsupport::writeFile(dir / "text.qdf", "not a package");
  const auto notPackage = runCli({"import", "--folder", shop(), "--connection", db.ConnectionString(),
                                  "--package", (dir / "text.qdf").string()});
  EXPECT_EQ(notPackage.status, 1);
  EXPECT_NE(notPackage.err.find("not a data package"), std::string::npos) << notPackage.err;

  const auto absent = runCli({"import", "--folder", shop(), "--connection", db.ConnectionString(),
                              "--package", (dir / "absent.qdf").string()});
  EXPECT_EQ(absent.status, 1);
  EXPECT_NE(absent.err.find("The data package does not exist: " + (dir / "absent.qdf").string()),
            std::string::npos)
      << absent.err;

  const auto missing = runCli({"export", "--folder", shop(), "--connection", db.ConnectionString()});
  EXPECT_EQ(missing.status, 2) << missing.err;
}

// Success is never reported for work not done: a table named twice is exported once; a package
// holding a table twice is refused; an export that finds none of its tables fails and leaves
// the file it would have replaced alone.
TEST(CliDataLive, NoSuccessForWorkNotDone) {
  testsupport::TempDir dir;
  const Schema schema = LoadSchema(shop());
  ScratchDatabase db("clinone"), empty("clinone0");
  buildShop(db);
  FillSchema(*db.Connect(), schema, 5);
  const std::string package = (dir / "twice.qdf").string();

  const auto twice = runCli({"export", "--folder", shop(), "--connection", db.ConnectionString(), "--package",
                             package, "--table", "Orders", "--table", "ORDERS", "--table", "Orders"});
  ASSERT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out, "exported 1 table to " + package + "\n");
  TSTCabReader reader;
  TSTCabinetInfo info;
  ASSERT_TRUE(reader.IsCabinet(package, info));
  EXPECT_EQ(info.FileCount, 1);

  // A package that holds Orders twice (written by some other means).
  testsupport::TempDir rows;
  ASSERT_EQ(std::system(("cabextract -q -d " + rows.str() + " " + package).c_str()), 0);
  const std::string doubled = (dir / "doubled.qdf").string();
  {
    TSTCabWriter writer;
    writer.Open(doubled);
    writer.AddFile((rows / "Orders.qvr").string(), "Orders.qvr");
    writer.AddFile((rows / "Orders.qvr").string(), "ORDERS.qvr");
    writer.Close(true);
  }
  db.Run("DELETE FROM `PAYMENTS`");
  db.Run("DELETE FROM `ORDERLINES`");
  db.Run("DELETE FROM `ORDERS`");
  const auto doubledImport =
      runCli({"import", "--folder", shop(), "--connection", db.ConnectionString(), "--package", doubled});
  EXPECT_EQ(doubledImport.status, 1) << doubledImport.out << doubledImport.err;
  EXPECT_NE(doubledImport.err.find("holds the rows of a table twice (" + doubled + ": ORDERS)"),
            std::string::npos)
      << doubledImport.err;
  EXPECT_EQ(db.Connect()->Execute("SELECT COUNT(*) FROM `ORDERS`")->ValueAt(0, 0).ToString(), "0");

  // None of the folder's tables is in this database: an error, and the package stays as it was.
  const std::string kept = testsupport::readFile(package);
  const auto none =
      runCli({"export", "--folder", shop(), "--connection", empty.ConnectionString(), "--package", package});
  EXPECT_EQ(none.status, 1) << none.out << none.err;
  EXPECT_NE(none.err.find("None of the tables to export is in the database: Addresses, "), std::string::npos)
      << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(testsupport::readFile(package), kept);
}

// An import reports one line per table that finally failed, with its last error; attempts that
// a later round mends are no errors, and a table that failed on duplicate keys is not tried again.
TEST(CliDataLive, OneLinePerTableThatFinallyFailed) {
  testsupport::TempDir dir;
  const Schema schema = LoadSchema(shop());
  ScratchDatabase source("climsgsrc"), target("climsgdst");
  buildShop(source);
  buildShop(target);
  FillSchema(*source.Connect(), schema, 12);
  const std::string package = (dir / "shop.qdf").string();
  ASSERT_EQ(
      runCli({"export", "--folder", shop(), "--connection", source.ConnectionString(), "--package", package})
          .status,
      0);
  const auto first =
      runCli({"import", "--folder", shop(), "--connection", target.ConnectionString(), "--package", package});
  ASSERT_EQ(first.status, 0) << first.err;
  // Progress lines only, the last at 100 %.
  const TqvStringArray lines = SplitText(first.err, "\n");
  for (const std::string &line : lines)
    EXPECT_TRUE(line.empty() || line.rfind("       ", 0) == 0 || line.rfind("[", 0) == 0) << line;
  EXPECT_NE(first.err.find("[100%] "), std::string::npos) << first.err;

  // Every row is there already: each table fails once, on its duplicate keys, in one line.
  const auto again =
      runCli({"import", "--folder", shop(), "--connection", target.ConnectionString(), "--package", package});
  EXPECT_EQ(again.status, 1);
  for (const auto &table : schema) {
    const std::string name = table->Header().Name;
    const auto at = again.err.find("\n" + name + ": ");
    EXPECT_NE(at, std::string::npos) << name << "\n" << again.err;
    if (at != std::string::npos) {
      const std::string line = again.err.substr(at + 1, again.err.find('\n', at + 1) - at - 1);
      EXPECT_NE(line.find("Duplicate entry"), std::string::npos) << line;
    }
    const std::string announced = "Importing:" + UpperCase(name) + "\n";
    EXPECT_EQ(again.err.find(announced), again.err.rfind(announced)) << name << " was tried twice\n"
                                                                     << again.err;
  }
  // Nothing but progress lines and those lines.
  for (const std::string &line : SplitText(again.err, "\n"))
    EXPECT_TRUE(line.empty() || line.rfind("       ", 0) == 0 || line.rfind("[", 0) == 0 ||
                line.find("Duplicate entry") != std::string::npos ||
                line.rfind("morwen-cli import: ", 0) == 0)
        << line;
}
