// morwen-cli export and import against the private server: the sample folder's tables filled,
// exported into a package, imported into another database built from the same folder; the
// exit status tells whether every table was loaded.
#include "LiveServer.h"
#include "PackageSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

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
                                "--package", package, "--replace"});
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
