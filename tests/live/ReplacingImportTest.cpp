// Replacing imports against the private server: tables the package does not hold keep their
// rows and values (when emptying would reach them, the import refuses before changing anything,
// naming the tables and keys), and the package's tables end with all of their new rows or all
// of their old ones; the command line replaces only when destruction is allowed.
#include "LiveServer.h"
#include "PackageSupport.h"

#include "qvDB/controller/qvDBResController.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

std::unique_ptr<TqvDBResController> controllerOn(const ScratchDatabase &db) {
  RegisterControllerClasses();
  auto controller = CreateController("MySQL");
  controller->Builder().SetConnectionString(db.ConnectionString());
  return controller;
}

// TableContents of each table, joined.
std::string contents(const ScratchDatabase &db, const std::vector<std::string> &tables) {
  std::string text;
  auto connection = db.Connect();
  for (const std::string &table : tables)
    text += table + ":\n" + TableContents(*connection, table) + "\n";
  return text;
}

// The message of the error an import raises ("" when it raises none).
std::string importError(TqvDBResController &controller, const std::string &package) {
  try {
    controller.ImportData(package, nullptr, false);
  } catch (const std::exception &error) {
    return error.what();
  }
  return {};
}

} // namespace

// Emptying a table that rows of other tables refer to would delete (ON DELETE CASCADE) or change
// (SET NULL) those rows, or leave them referring to rows that are gone: refused, naming them.
TEST(ReplacingImport, TablesOutsideThePackageKeepTheirRowsAndValues) {
  testsupport::TempDir dir;
  const std::vector<std::string> tables{"PARENT", "KIDS_CASCADE", "KIDS_NULL", "KIDS_RESTRICT"};
  struct Case {
    const char *child;   // the table outside the package that holds rows
    const char *keyName; // its key to PARENT
  };
  const std::vector<Case> cases{
      {"KIDS_CASCADE", "FK_CASCADE"}, {"KIDS_NULL", "FK_NULL"}, {"KIDS_RESTRICT", "FK_RESTRICT"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.child);
    ScratchDatabase source("repsrc"), target("repdst");
    for (const ScratchDatabase *db : {&source, &target}) {
      db->Run("CREATE TABLE `PARENT` (`ID` INT PRIMARY KEY, `T` VARCHAR(20))");
      db->Run("CREATE TABLE `KIDS_CASCADE` (`ID` INT PRIMARY KEY, `P` INT NULL, CONSTRAINT `FK_CASCADE` "
              "FOREIGN KEY (`P`) REFERENCES `PARENT` (`ID`) ON DELETE CASCADE)");
      db->Run("CREATE TABLE `KIDS_NULL` (`ID` INT PRIMARY KEY, `P` INT NULL, CONSTRAINT `FK_NULL` "
              "FOREIGN KEY (`P`) REFERENCES `PARENT` (`ID`) ON DELETE SET NULL)");
      db->Run("CREATE TABLE `KIDS_RESTRICT` (`ID` INT PRIMARY KEY, `P` INT NULL, CONSTRAINT `FK_RESTRICT` "
              "FOREIGN KEY (`P`) REFERENCES `PARENT` (`ID`))");
    }
    source.Run("INSERT INTO `PARENT` VALUES (1, 'new one'), (2, 'new two')");
    target.Run("INSERT INTO `PARENT` VALUES (1, 'old one'), (2, 'old two'), (3, 'old three')");
    target.Run(std::string("INSERT INTO `") + c.child + "` VALUES (10, 1), (11, 3), (12, NULL)");
    const std::string package = (dir / (std::string(c.child) + ".qdf")).string();
    const TqvStringArray parentOnly{"PARENT"};
    ASSERT_EQ(controllerOn(source)->ExportData(package, &parentOnly), 1);
    const std::string before = contents(target, tables);

    auto importer = controllerOn(target);
    const std::string error = importError(*importer, package);
    EXPECT_NE(error.find("nothing was changed"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string(c.child) + " (2 rows, foreign key " + c.keyName + " to PARENT)"),
              std::string::npos)
        << error;
    EXPECT_EQ(contents(target, tables), before);

    // Without rows referring to it, the table is replaced and the others stay as they are.
    target.Run(std::string("DELETE FROM `") + c.child + "`");
    const std::string others = contents(target, {"KIDS_CASCADE", "KIDS_NULL", "KIDS_RESTRICT"});
    EXPECT_EQ(importError(*importer, package), "");
    EXPECT_EQ(TableContents(*target.Connect(), "PARENT"), TableContents(*source.Connect(), "PARENT"));
    EXPECT_EQ(contents(target, {"KIDS_CASCADE", "KIDS_NULL", "KIDS_RESTRICT"}), others);
  }
}

// A table that fails to load (here a unique index of the target that the package's rows break)
// leaves every table of the package with the rows it had, whether the tables form a chain of
// references or a cycle.
TEST(ReplacingImport, AFailedLoadLeavesEveryTableWithItsOldRows) {
  testsupport::TempDir dir;
  struct Case {
    const char *what;
    std::vector<std::string> create; // the tables, then the keys
    std::vector<std::string> tables; // in the package, the one that fails last
  };
  const std::vector<Case> cases{
      {"a chain",
       {"CREATE TABLE `HEAD` (`ID` INT PRIMARY KEY, `T` VARCHAR(20), `H` INT NULL)",
        "CREATE TABLE `TAIL` (`ID` INT PRIMARY KEY, `T` VARCHAR(20), `H` INT NULL, FOREIGN KEY (`H`) "
        "REFERENCES `HEAD` (`ID`))"},
       {"HEAD", "TAIL"}},
      {"a cycle",
       {"CREATE TABLE `HEAD` (`ID` INT PRIMARY KEY, `T` VARCHAR(20), `H` INT NULL)",
        "CREATE TABLE `TAIL` (`ID` INT PRIMARY KEY, `T` VARCHAR(20), `H` INT NULL, FOREIGN KEY (`H`) "
        "REFERENCES `HEAD` (`ID`))",
        "ALTER TABLE `HEAD` ADD FOREIGN KEY (`H`) REFERENCES `TAIL` (`ID`)"},
       {"HEAD", "TAIL"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDatabase source("repfsrc"), target("repfdst");
    for (const ScratchDatabase *db : {&source, &target})
      for (const std::string &sql : c.create)
        db->Run(sql);
    // The package's TAIL rows share a text that the target's unique index refuses.
    target.Run("CREATE UNIQUE INDEX `UX_TAIL_T` ON `TAIL` (`T`)");
    for (const ScratchDatabase *db : {&source, &target})
      db->Run("SET FOREIGN_KEY_CHECKS = 0");
    source.Run("INSERT INTO `HEAD` SELECT seq, 'new', seq FROM seq_1_to_3000");
    source.Run(
        "INSERT INTO `TAIL` SELECT seq, IF(seq = 2999, 'same', CONCAT('t', seq)), seq FROM seq_1_to_3000");
    source.Run("UPDATE `TAIL` SET `T` = 'same' WHERE `ID` = 3000");
    target.Run("INSERT INTO `HEAD` SELECT seq, 'old', seq FROM seq_1_to_10");
    target.Run("INSERT INTO `TAIL` SELECT seq, CONCAT('old', seq), seq FROM seq_1_to_10");
    const TqvStringArray names(c.tables.begin(), c.tables.end());
    const std::string package = (dir / "fail.qdf").string();
    ASSERT_EQ(controllerOn(source)->ExportData(package, &names), 2);
    const std::string before = contents(target, c.tables);

    const std::string error = importError(*controllerOn(target), package);
    EXPECT_NE(error.find("every table keeps the rows it had"), std::string::npos) << error;
    EXPECT_NE(error.find("TAIL"), std::string::npos) << error;
    EXPECT_NE(error.find("Duplicate entry"), std::string::npos) << error;
    EXPECT_EQ(contents(target, c.tables), before);
    // The foreign-key checks a cycle switches off are on again.
    EXPECT_THROW(target.Connect()->Execute("INSERT INTO `TAIL` VALUES (99999, 'x', 88888)"), EqvError);
  }
}

// morwen-cli replaces rows only with --allow-destructive, and names the tables it would replace.
TEST(ReplacingImport, TheCommandReplacesOnlyWhenDestructionIsAllowed) {
  testsupport::TempDir dir;
  const std::string shop = (testsupport::sourceDir() / "examples" / "shop").string();
  const Schema schema = LoadSchema(shop);
  ScratchDatabase source("repclisrc"), target("repclidst");
  for (const ScratchDatabase *db : {&source, &target}) {
    const auto build = runCli({"build", "--folder", shop, "--connection", db->ConnectionString()});
    ASSERT_EQ(build.status, 0) << build.err;
  }
  FillSchema(*source.Connect(), schema, 20);
  FillSchema(*target.Connect(), schema, 7);
  const std::string package = (dir / "shop.qdf").string();
  ASSERT_EQ(runCli({"export", "--folder", shop, "--connection", source.ConnectionString(), "--package",
                    package, "--table", "Suppliers", "--table", "Customers"})
                .status,
            0);
  const std::string before = SchemaContents(*target.Connect(), schema);

  const auto refused = runCli({"import", "--folder", shop, "--connection", target.ConnectionString(),
                               "--package", package, "--replace"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("(Suppliers, Customers); give --allow-destructive"), std::string::npos)
      << refused.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), before);

  // Rows of Addresses, Orders, ProductSuppliers and Products refer to them: refused as well,
  // before anything changes, naming the tables.
  const auto reaching = runCli({"import", "--folder", shop, "--connection", target.ConnectionString(),
                                "--package", package, "--replace", "--allow-destructive"});
  EXPECT_EQ(reaching.status, 1);
  for (const char *table : {"ADDRESSES", "PRODUCTSUPPLIERS", "PRODUCTS", "ORDERS"})
    EXPECT_NE(reaching.err.find(std::string(table) + " ("), std::string::npos) << table << "\n"
                                                                               << reaching.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), before);
}
