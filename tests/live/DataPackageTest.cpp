// Data packages against the private server: export a filled database, check the cabinet with
// cabextract, import it into a new database built from the same definitions and compare every
// row; the load order, second passes and cycles of references; damaged and hostile packages,
// which must fail with a clear message before the database is touched.
#include "LiveServer.h"
#include "PackageSupport.h"
#include "SchemaSupport.h"

#include "cabinet/TSTCabReader.h"
#include "cabinet/TSTCabWriter.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/data/qvDataPackage.h"
#include "qvDB/data/qvRowFile.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
namespace fs = std::filesystem;

namespace {

// A MySQL controller on a database, collecting the builder's announcements and errors apart.
struct Controller {
  explicit Controller(const ScratchDatabase &db) {
    RegisterControllerClasses();
    controller = CreateController("MySQL");
    controller->Builder().SetConnectionString(db.ConnectionString());
    controller->Builder().OnAnnounce = [this](const std::string &text) { announced.push_back(text); };
    controller->Builder().OnError = [this](const std::string &source, const std::string &message) {
      errors.push_back(source + " => " + message);
    };
  }
  TqvDBResController *operator->() { return controller.get(); }
  // How many announcements, or errors, start with prefix.
  int Announced(const std::string &prefix) const { return count(announced, prefix); }
  int Errors(const std::string &prefix) const { return count(errors, prefix); }
  void Clear() {
    announced.clear();
    errors.clear();
  }
  std::string Messages() const { return "announced:\n" + lines(announced) + "errors:\n" + lines(errors); }

  std::unique_ptr<TqvDBResController> controller;
  std::vector<std::string> announced, errors;

private:
  static int count(const std::vector<std::string> &list, const std::string &prefix) {
    return int(std::count_if(list.begin(), list.end(),
                             [&](const std::string &m) { return m.rfind(prefix, 0) == 0; }));
  }
  static std::string lines(const std::vector<std::string> &list) {
    std::string text;
    for (const std::string &m : list)
      text += m + "\n";
    return text;
  }
};

// The shop's definitions plus a table of the kinds the shop lacks: binary values, dates,
// times and fractional seconds; it refers to Products.
Schema shopSchema() {
  Schema schema = LoadSchema((testsupport::sourceDir() / "examples" / "shop").string());
  auto extra = std::make_unique<TqvResTableInfo>();
  extra->Reset("Attachments");
  extra->Header().Valid = true;
  struct Spec {
    const char *name, *type;
    int length, scale;
    bool nullable;
  };
  for (const Spec &spec : {Spec{"AttachmentId", "int", -1, -1, false}, Spec{"ProductId", "int", -1, -1, true},
                           Spec{"Data", "image", -1, -1, true}, Spec{"Digest", "varbinary", 16, -1, true},
                           Spec{"Ratio", "float", -1, -1, true}, Spec{"TakenOn", "date", -1, -1, true},
                           Spec{"TakenAt", "time", -1, -1, true}, Spec{"Stamp", "datetime", -1, 6, true}}) {
    TqvResRecordInfo &column = extra->AddColumn();
    column.SetName(spec.name);
    column.Valid = true;
    column.TypeName = spec.type;
    column.Length = spec.length;
    column.Scale = spec.scale;
    column.AllowNull = spec.nullable;
  }
  TqvResIndexItemInfo &pk = extra->AddPrimaryKeyRow("Attachments", "AttachmentId");
  pk.Valid = true;
  TqvResConstraintItemInfo &fk = extra->AddConstraintRow();
  fk.Valid = true;
  fk.FkName = "FK_Attachments_Products";
  fk.TableName = fk.FkTableName = "Attachments";
  fk.FkColumnName = "ProductId";
  fk.PkTableName = "Products";
  fk.PkColumnName = "ProductId";
  fk.Ordinal = 1;
  schema.push_back(std::move(extra));
  return schema;
}

// The shop's tables on a new database; the extra table by hand, with the exact types wanted.
void buildShop(const ScratchDatabase &db, const Schema &schema) {
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  Schema shop = CopySchema(schema);
  shop.pop_back();
  BuildAll(builder, shop);
  db.Run("CREATE TABLE `ATTACHMENTS` (`AttachmentId` INT NOT NULL PRIMARY KEY, `ProductId` INT NULL, "
         "`Data` LONGBLOB NULL, `Digest` VARBINARY(16) NULL, `Ratio` DOUBLE NULL, `TakenOn` DATE NULL, "
         "`TakenAt` TIME NULL, `Stamp` DATETIME(6) NULL, CONSTRAINT `FK_Attachments_Products` FOREIGN KEY "
         "(`ProductId`) REFERENCES `PRODUCTS` (`ProductId`))");
}

TqvStringArray tableNames(const Schema &schema) {
  TqvStringArray names;
  for (const auto &table : schema)
    names.push_back(table->Header().Name);
  return names;
}

// TMPDIR pointed at a folder of the test's own, so that staging folders left behind show.
class PrivateTemp {
public:
  // What is left in the folder ("" when nothing).
  std::string Left() const {
    std::string names;
    for (const auto &entry : fs::directory_iterator(dir_.path()))
      names += entry.path().filename().string() + " ";
    return names;
  }

private:
  testsupport::TempDir dir_;
  testsupport::EnvironmentGuard tmpdir_ = testsupport::ScopedEnvironment("TMPDIR", dir_.str());
};

int run(const std::string &command) {
  return std::system(command.c_str());
}

} // namespace

TEST(DataPackage, ShopRoundTripKeepsEveryValue) {
  testsupport::TempDir dir;
  PrivateTemp temp;
  const Schema schema = shopSchema();
  ScratchDatabase source("pkgsrc");
  buildShop(source, schema);
  FillSchema(*source.Connect(), schema, 60);

  const std::string package = (dir / "shop.qdf").string();
  Controller exporter(source);
  const TqvStringArray names = tableNames(schema);
  ASSERT_EQ(exporter->ExportData(package, &names), int(names.size())) << exporter.Messages();
  EXPECT_EQ(exporter.Announced("Exporting:Orders"), 1);
  EXPECT_EQ(exporter.Announced("Count:60"), int(names.size()));
  EXPECT_EQ(run("cabextract -q -t " + package + " >/dev/null"), 0);
  EXPECT_EQ(temp.Left(), "");

  ScratchDatabase target("pkgdst");
  buildShop(target, schema);
  Controller importer(target);
  TqvStringArray imported;
  EXPECT_EQ(importer->ImportData(package, &imported, false), int(names.size())) << importer.Messages();
  TqvStringArray sortedNames = names, sortedImported = imported;
  std::sort(sortedNames.begin(), sortedNames.end());
  std::sort(sortedImported.begin(), sortedImported.end());
  EXPECT_EQ(sortedImported, sortedNames);
  // Categories refers to itself, each row to the next: it cannot load with the checks on, and
  // is loaded with them off from its first turn, so no attempt fails.
  EXPECT_EQ(importer.Errors("DataImport:CATEGORIES"), 0) << importer.Messages();
  EXPECT_EQ(temp.Left(), "");

  const std::string before = SchemaContents(*source.Connect(), schema);
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), before);
  // The values arrived as the server stores them, not merely alike on both sides.
  auto loaded = target.Connect();
  auto count = [&](const std::string &sql) { return loaded->Execute(sql)->ValueAt(0, 0).ToString(); };
  EXPECT_NE(count("SELECT COUNT(*) FROM `CUSTOMERS` WHERE `Name` LIKE '%中文测试数据，全角标点%'"), "0");
  EXPECT_NE(count("SELECT COUNT(*) FROM `CUSTOMERS` WHERE HEX(`Name`) LIKE '%F09D849E%'"), "0"); // U+1D11E
  EXPECT_NE(
      count("SELECT COUNT(*) FROM `CUSTOMERS` WHERE LOCATE('O''Brien \"quoted\" back\\\\slash', `Name`) > 0"),
      "0");
  EXPECT_NE(count("SELECT COUNT(*) FROM `CUSTOMERS` WHERE `Phone` = ''"), "0");
  EXPECT_NE(count("SELECT COUNT(*) FROM `CUSTOMERS` WHERE `Phone` IS NULL"), "0");
  EXPECT_NE(count("SELECT COUNT(*) FROM `ATTACHMENTS` WHERE `Data` = X'' "), "0");
  EXPECT_NE(count("SELECT COUNT(*) FROM `ATTACHMENTS` WHERE LOCATE(X'00', `Data`) > 0"), "0");
  EXPECT_NE(count("SELECT COUNT(*) FROM `ATTACHMENTS` WHERE MICROSECOND(`Stamp`) > 0"), "0");
  EXPECT_NE(count("SELECT COUNT(*) FROM `ORDERLINES` WHERE `Discount` < 0"), "0");

  // Importing again with the rows replaced gives the same; adding them again breaks keys and
  // changes nothing.
  EXPECT_EQ(importer->ImportData(package, nullptr, false), int(names.size())) << importer.Messages();
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), before);
  EXPECT_EQ(importer->ImportData(package, nullptr, true), 0);
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), before);
  EXPECT_EQ(temp.Left(), "");

  // Replacing the rows of a table that tables outside the package refer to changes nothing.
  const std::string products = (dir / "products.qdf").string();
  const TqvStringArray productsOnly{"Products"};
  ASSERT_EQ(exporter->ExportData(products, &productsOnly), 1);
  try {
    importer->ImportData(products, nullptr, false);
    ADD_FAILURE() << "replaced";
  } catch (const EqvError &error) {
    EXPECT_NE(std::string(error.what()).find("could not be emptied; nothing was changed"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), before);
  EXPECT_EQ(temp.Left(), "");
}

TEST(DataPackage, EmptyAndMissingTablesGetNoEntry) {
  testsupport::TempDir dir;
  ScratchDatabase db("pkgempty");
  db.Run("CREATE TABLE `FULL1` (`ID` INT PRIMARY KEY)");
  db.Run("CREATE TABLE `EMPTY1` (`ID` INT PRIMARY KEY)");
  db.Run("CREATE TABLE `FULL2` (`ID` INT PRIMARY KEY, `T` VARCHAR(10))");
  db.Run("INSERT INTO `FULL1` VALUES (1), (2)");
  db.Run("INSERT INTO `FULL2` VALUES (1, NULL)");
  Controller controller(db);
  controller->TableNames() = {"Full1", "Empty1", "Full2", "Missing"};
  std::vector<double> percents;
  const std::string package = (dir / "p.qdf").string();
  EXPECT_EQ(controller->ExportData(
                package, nullptr,
                [&](TqvDBResController &, const std::string &, double p) { percents.push_back(p); }),
            2);
  // Every table listed counts, found or not, and the last brings the export to 100 %.
  EXPECT_EQ(percents, (std::vector<double>{25, 50, 75, 100}));
  TSTCabReader reader;
  TSTCabinetInfo info;
  ASSERT_TRUE(reader.IsCabinet(package, info));
  EXPECT_EQ(info.FileCount, 2);
  EXPECT_EQ(info.FolderCount, 1);

  // The entry names keep the listed case; on import the table is found in upper case.
  TqvStringArray names;
  db.Run("DELETE FROM `FULL1`");
  db.Run("DELETE FROM `FULL2`");
  EXPECT_EQ(controller->ImportData(package, &names, true), 2);
  EXPECT_EQ(names, (TqvStringArray{"Full1", "Full2"}));
  auto connection = db.Connect();
  EXPECT_EQ(connection->Execute("SELECT COUNT(*) FROM `FULL1`")->ValueAt(0, 0).ToString(), "2");
  EXPECT_TRUE(connection->Execute("SELECT `T` FROM `FULL2`")->ValueAt(0, 0).IsNull());
}

// Announcements travel through their own event: an export and an import that fail nowhere
// announce every table with its row count, and report nothing as an error, nor log anything.
TEST(DataPackage, AnnouncementsComeThroughTheirOwnEventAndNoErrorWhenNothingFails) {
  testsupport::TempDir dir;
  ScratchDatabase db("pkgann");
  db.Run("CREATE TABLE `ANN_A` (`ID` INT PRIMARY KEY)");
  db.Run("CREATE TABLE `ANN_B` (`ID` INT PRIMARY KEY, `A` INT NOT NULL, FOREIGN KEY (`A`) REFERENCES `ANN_A` "
         "(`ID`))");
  db.Run("INSERT INTO `ANN_A` VALUES (1), (2)");
  db.Run("INSERT INTO `ANN_B` VALUES (1, 1), (2, 1), (3, 2)");
  std::filesystem::remove(SQLLogFileName());
  Controller controller(db);
  const std::string package = (dir / "ann.qdf").string();
  const TqvStringArray tables{"ANN_B", "ANN_A"};

  ASSERT_EQ(controller->ExportData(package, &tables), 2) << controller.Messages();
  EXPECT_EQ(controller.announced,
            (std::vector<std::string>{"Exporting:ANN_B", "Count:3", "Exporting:ANN_A", "Count:2"}));
  EXPECT_EQ(controller.errors, std::vector<std::string>{});

  controller.Clear();
  ASSERT_EQ(controller->ImportData(package, nullptr, false), 2) << controller.Messages();
  EXPECT_EQ(controller.announced,
            (std::vector<std::string>{"Importing:ANN_A", "Count:2", "Importing:ANN_B", "Count:3"}));
  EXPECT_EQ(controller.errors, std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(SQLLogFileName()));
}

// The progress report hands over the controller, so an import may start while another one
// is extracting its package. Each import keeps working state of its own: once the nested one
// is over (its own list of names gone with it), the outer import still fills its caller's
// list and reports its own progress to the end.
TEST(DataPackage, AnImportStartedDuringAnotherLeavesTheOuterImportsStateAlone) {
  testsupport::TempDir dir;
  ScratchDatabase db("pkgnest");
  for (const char *table : {"NEST_A", "NEST_B", "NEST_INNER"}) {
    db.Run(std::string("CREATE TABLE `") + table + "` (`ID` INT PRIMARY KEY)");
    db.Run(std::string("INSERT INTO `") + table + "` VALUES (1), (2)");
  }
  Controller controller(db);
  const std::string outer = (dir / "outer.qdf").string(), inner = (dir / "inner.qdf").string();
  const TqvStringArray outerTables{"NEST_A", "NEST_B"}, innerTables{"NEST_INNER"};
  ASSERT_EQ(controller->ExportData(outer, &outerTables), 2);
  ASSERT_EQ(controller->ExportData(inner, &innerTables), 1);

  TqvStringArray names;
  std::vector<double> extracted;
  bool nested = false;
  const int loaded = controller->ImportData(
      outer, &names, false, [&](TqvDBResController &running, const std::string &table, double percent) {
        if (!table.empty())
          return; // a table loaded; the reports with no name come from the extraction
        extracted.push_back(percent);
        if (!nested) {
          nested = true;
          EXPECT_EQ(running.ImportData(inner, nullptr, false), 1);
        }
      });
  EXPECT_EQ(loaded, 2) << controller.Messages();
  EXPECT_EQ(names, outerTables);
  EXPECT_EQ(extracted, (std::vector<double>{50, 100}));
  for (const char *table : {"NEST_A", "NEST_B", "NEST_INNER"})
    EXPECT_EQ(
        db.Connect()->Execute(std::string("SELECT COUNT(*) FROM `") + table + "`")->ValueAt(0, 0).ToString(),
        "2")
        << table;
}

TEST(DataPackage, ReferencedTablesComeFirstAndFailuresAreRetried) {
  testsupport::TempDir dir;
  ScratchDatabase source("pkgordsrc"), target("pkgorddst");
  for (const ScratchDatabase *db : {&source, &target}) {
    db->Run("CREATE TABLE `T_A` (`ID` INT PRIMARY KEY)");
    db->Run("CREATE TABLE `T_B` (`ID` INT PRIMARY KEY, `A` INT NOT NULL, FOREIGN KEY (`A`) REFERENCES `T_A` "
            "(`ID`))");
    db->Run("CREATE TABLE `T_C` (`ID` INT PRIMARY KEY, `B` INT NOT NULL, FOREIGN KEY (`B`) REFERENCES `T_B` "
            "(`ID`))");
    db->Run("CREATE TABLE `T_D` (`ID` INT PRIMARY KEY, `C` INT NOT NULL, FOREIGN KEY (`C`) REFERENCES `T_C` "
            "(`ID`))");
    db->Run("CREATE TABLE `T_E` (`ID` INT PRIMARY KEY, `D` INT NOT NULL, FOREIGN KEY (`D`) REFERENCES `T_D` "
            "(`ID`))");
  }
  source.Run("INSERT INTO `T_A` VALUES (1), (2)");
  for (const char *t : {"T_B", "T_C", "T_D", "T_E"})
    source.Run(std::string("INSERT INTO `") + t + "` VALUES (1, 1), (2, 2)");
  Controller exporter(source), importer(target);

  // A child listed before its parent is loaded after it.
  TqvStringArray ordered;
  const TqvStringArray childFirst{"T_B", "T_A"};
  importer->OrderByReferences(ordered, &childFirst);
  EXPECT_EQ(ordered, (TqvStringArray{"T_A", "T_B"}));

  // The ordering is a heuristic: for this list it puts T_C before T_B, and T_E before T_D,
  // whose own turn comes only in the second round; the third round loads T_E.
  const TqvStringArray listed{"T_B", "T_C", "T_A", "T_D", "T_E"};
  importer->OrderByReferences(ordered, &listed);
  EXPECT_EQ(ordered, (TqvStringArray{"T_E", "T_C", "T_D", "T_A", "T_B"}));
  const std::string package = (dir / "chain.qdf").string();
  ASSERT_EQ(exporter->ExportData(package, &listed), 5);
  // Rows added to empty tables: a replacing import loads in an order that needs no retry.
  TqvStringArray names;
  EXPECT_EQ(importer->ImportData(package, &names, true), 5) << importer.Messages();
  EXPECT_EQ(names, listed);
  EXPECT_EQ(importer.Errors("DataImport:T_E"), 2) << importer.Messages();
  EXPECT_EQ(importer.Errors("DataImport:T_C"), 1);
  EXPECT_EQ(importer.Errors("DataImport:T_D"), 1);
  EXPECT_EQ(importer.Errors("DataImport:T_A"), 0);
  std::vector<std::string> loads;
  for (const std::string &m : importer.announced)
    if (m.rfind("Importing:", 0) == 0)
      loads.push_back(m.substr(10));
  EXPECT_EQ(loads, (std::vector<std::string>{"T_E", "T_C", "T_D", "T_A", "T_B", "T_E", "T_C", "T_D", "T_E"}));
  for (const char *t : {"T_A", "T_B", "T_C", "T_D", "T_E"})
    EXPECT_EQ(TableContents(*target.Connect(), t), TableContents(*source.Connect(), t));
}

TEST(DataPackage, CyclesOfReferencesLoadCompletely) {
  testsupport::TempDir dir;
  ScratchDatabase source("pkgcycsrc"), target("pkgcycdst");
  for (const ScratchDatabase *db : {&source, &target}) {
    db->Run("CREATE TABLE `CYC_X` (`ID` INT PRIMARY KEY, `Y` INT NULL)");
    db->Run("CREATE TABLE `CYC_Y` (`ID` INT PRIMARY KEY, `X` INT NULL, FOREIGN KEY (`X`) REFERENCES `CYC_X` "
            "(`ID`))");
    db->Run("ALTER TABLE `CYC_X` ADD CONSTRAINT `FK_X_Y` FOREIGN KEY (`Y`) REFERENCES `CYC_Y` (`ID`)");
    db->Run(
        "CREATE TABLE `CYC_SELF` (`ID` INT PRIMARY KEY, `PARENT` INT NULL, CONSTRAINT `FK_SELF` FOREIGN KEY "
        "(`PARENT`) REFERENCES `CYC_SELF` (`ID`))");
  }
  auto fill = source.Connect();
  fill->Execute("SET FOREIGN_KEY_CHECKS = 0", nullptr, qvado::adExecuteNoRecords);
  fill->Execute("INSERT INTO `CYC_X` VALUES (1, 2), (2, 1), (3, NULL)", nullptr, qvado::adExecuteNoRecords);
  fill->Execute("INSERT INTO `CYC_Y` VALUES (1, 2), (2, 1), (3, 3)", nullptr, qvado::adExecuteNoRecords);
  fill->Execute("INSERT INTO `CYC_SELF` VALUES (1, 3), (2, 1), (3, NULL), (4, 4)", nullptr,
                qvado::adExecuteNoRecords);
  const TqvStringArray names{"CYC_X", "CYC_Y", "CYC_SELF"};
  Controller exporter(source), importer(target);
  const std::string package = (dir / "cycle.qdf").string();
  ASSERT_EQ(exporter->ExportData(package, &names), 3);

  // Into empty tables, and again replacing the rows.
  for (bool keep : {true, false}) {
    EXPECT_EQ(importer->ImportData(package, nullptr, keep), 3) << importer.Messages();
    for (const std::string &t : names)
      EXPECT_EQ(TableContents(*target.Connect(), t), TableContents(*source.Connect(), t));
  }
  // The checks are on again afterwards.
  EXPECT_THROW(target.Run("INSERT INTO `CYC_SELF` VALUES (9, 99)"), EqvError);

  // A package whose rows refer to rows that are nowhere: the table is not loaded and the
  // message names the key.
  fill->Execute("INSERT INTO `CYC_SELF` VALUES (5, 77)", nullptr, qvado::adExecuteNoRecords);
  const TqvStringArray self{"CYC_SELF"};
  ASSERT_EQ(exporter->ExportData(package, &self), 1);
  importer.Clear();
  target.Run("SET FOREIGN_KEY_CHECKS = 0");
  target.Run("DELETE FROM `CYC_SELF`");
  target.Run("SET FOREIGN_KEY_CHECKS = 1");
  target.Run("INSERT INTO `CYC_SELF` VALUES (100, NULL)");
  const std::string before = TableContents(*target.Connect(), "CYC_SELF");
  EXPECT_EQ(importer->ImportData(package, nullptr, true), 0);
  EXPECT_NE(
      importer.Messages().find("1 rows of CYC_SELF refer to rows of CYC_SELF that are not there (foreign key "
                               "FK_SELF)"),
      std::string::npos)
      << importer.Messages();
  EXPECT_NE(importer.Messages().find("cycle of references: CYC_SELF -> CYC_SELF"), std::string::npos)
      << importer.Messages();
  EXPECT_EQ(TableContents(*target.Connect(), "CYC_SELF"), before);
}

TEST(DataPackage, DamagedOrHostilePackagesFailBeforeTheDatabaseIsTouched) {
  testsupport::TempDir dir;
  PrivateTemp temp;
  ScratchDatabase db("pkgbad");
  db.Run("CREATE TABLE `ORDERS` (`ID` INT PRIMARY KEY, `T` VARCHAR(200))");
  auto connection = db.Connect();
  std::string values;
  for (int i = 0; i < 3000; ++i)
    values +=
        (i ? ", (" : "(") + std::to_string(i) + ", REPEAT('row " + std::to_string(i * 7919) + " ', 12))";
  connection->Execute("INSERT INTO `ORDERS` VALUES " + values, nullptr, qvado::adExecuteNoRecords);
  Controller controller(db);
  const std::string good = (dir / "good.qdf").string();
  const TqvStringArray names{"ORDERS"};
  ASSERT_EQ(controller->ExportData(good, &names), 1);
  const std::string bytes = testsupport::readFile(good);
  const std::string before = TableContents(*connection, "ORDERS");

  // A row file to put into hand-made packages.
  const std::string rows = (dir / "ORDERS.qvr").string();
  ASSERT_TRUE(controller->Builder().ExportTableData(rows, "ORDERS"));
  auto cabinetOf = [&](const std::string &file, const std::string &entry, const std::string &source) {
    TSTCabWriter writer;
    writer.Open(file);
    writer.AddFile(rows, "ORDERS.qvr");
    writer.AddFile(source, entry);
    writer.Close(true);
  };
  struct Case {
    const char *name;
    std::string file;
    const char *message;
    const char *entry = nullptr; // the entry the message names, when it names one
  };
  std::vector<Case> cases;
  {
    std::string damaged = bytes;
    damaged[damaged.size() * 3 / 4] ^= 0x5A;
    testsupport::writeFile(dir / "block.qdf", damaged);
    cases.push_back({"corrupt block", (dir / "block.qdf").string(), "checksum"});
  }
  testsupport::writeFile(dir / "short.qdf", bytes.substr(0, bytes.size() / 2));
  cases.push_back({"truncated", (dir / "short.qdf").string(), "Cabinet file is corrupt"});
  {
    // An entry "..Xevil.qvr" whose name is then changed to "../evil.qvr" in the file.
    const std::string file = (dir / "escape.qdf").string();
    cabinetOf(file, "..Xevil.qvr", rows);
    std::string cab = testsupport::readFile(file);
    const auto at = cab.find("..Xevil.qvr");
    ASSERT_NE(at, std::string::npos);
    cab[at + 2] = '/';
    testsupport::writeFile(file, cab);
    cases.push_back({"path escaping", file, "outside the destination folder"});
  }
  testsupport::writeFile(dir / "text.qdf", "this is not a cabinet\n");
  cases.push_back({"not a cabinet", (dir / "text.qdf").string(), "not a data package"});
  {
    testsupport::writeFile(dir / "ORDERS.adtg", std::string("\x01\x10TG!\0\0\0", 8) + "ADTG recordset");
    const std::string file = (dir / "adtg.qdf").string();
    cabinetOf(file, "ORDERS.adtg", (dir / "ORDERS.adtg").string());
    cases.push_back(
        {"ADTG entry", file, "cannot read yet: an ADO persisted recordset (ADTG)", ": ORDERS.adtg)"});
  }
  {
    const std::string inner = testsupport::readFile(rows);
    std::string damaged = inner;
    damaged[damaged.size() / 2] ^= 0x01;
    testsupport::writeFile(dir / "damaged" / "ORDERS.qvr", damaged);
    const std::string file = (dir / "rowfile.qdf").string();
    TSTCabWriter writer;
    writer.Open(file);
    writer.AddFile((dir / "damaged" / "ORDERS.qvr").string(), "ORDERS.qvr");
    writer.Close(true);
    cases.push_back({"damaged row file", file, "checksum mismatch"});
  }
  testsupport::writeFile(dir / "nested.qvr", testsupport::readFile(rows));
  {
    const std::string file = (dir / "folder.qdf").string();
    cabinetOf(file, "sub\\ORDERS.qvr", (dir / "nested.qvr").string());
    cases.push_back({"entry in a folder", file, "not a table's data"});
  }

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    controller.Clear();
    try {
      controller->ImportData(c.file, nullptr, false);
      ADD_FAILURE() << "imported";
    } catch (const EqvError &error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      if (c.entry) {
        EXPECT_NE(std::string(error.what()).find(c.entry), std::string::npos) << error.what();
      }
    }
    EXPECT_EQ(controller.Announced("Importing:"), 0) << controller.Messages();
    EXPECT_EQ(TableContents(*connection, "ORDERS"), before);
    EXPECT_EQ(temp.Left(), "");
  }

  // The good package still loads.
  EXPECT_EQ(controller->ImportData(good, nullptr, false), 1);
  EXPECT_EQ(TableContents(*connection, "ORDERS"), before);
}
