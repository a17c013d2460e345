// Identity columns on the private server: the sample folder builds with AUTO_INCREMENT keys and
// settles; a data package keeps its key values and the counter moves past them; an identity
// column added to a table with rows numbers the rows; identity switched on and off a live column.
#include "LiveServer.h"
#include "SchemaSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace livetest;

namespace {

// A table of two columns: the integer key Id (an identity column when identity is set) and Title.
std::unique_ptr<TqvResTableInfo> keyedTable(const std::string &name, bool identity) {
  auto table = std::make_unique<TqvResTableInfo>();
  table->Reset(name);
  table->Header().Valid = true;
  TqvResRecordInfo &id = table->AddColumn();
  id.SetName("Id");
  id.Valid = true;
  id.TypeName = "int";
  id.Length = -1;
  id.AllowNull = false;
  id.Identity = identity;
  TqvResRecordInfo &title = table->AddColumn();
  title.SetName("Title");
  title.Valid = true;
  title.TypeName = "varchar";
  title.Length = 40;
  title.AllowNull = true;
  table->AddPrimaryKeyRow(name, "Id").Valid = true;
  return table;
}

// The values of one column of a query's rows, joined by blanks.
std::string column(TqvConnection &connection, const std::string &sql) {
  auto rows = connection.Execute(sql);
  std::string text;
  for (long long i = 0; i < rows->RecordCount(); ++i)
    text += (text.empty() ? "" : " ") + rows->ValueAt(i, 0).ToString();
  return text;
}

// The columns of a table that MariaDB counts for, as its catalogue says.
std::string autoIncrementColumns(TqvConnection &connection, const std::string &table) {
  return column(connection,
                "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                " AND TABLE_NAME = '" +
                    table + "' AND EXTRA LIKE '%auto_increment%'");
}

class Identity : public ::testing::Test {
protected:
  void SetUp() override { builder_.SetConnectionString(db_.ConnectionString()); }

  void Build(const TqvResTableInfo &table) {
    builder_.BuildTable(table.Header().Name, table, false, 7);
    ASSERT_EQ(builder_.BuildScript(table.Header().Name, table, false, 7), "") << "settles";
  }

  ScratchDatabase db_{"ident"};
  TqvMySQLMorwen builder_;
};

} // namespace

TEST_F(Identity, TheShopBuildsWithCountingKeysReadsThemBackAndSettles) {
  const Schema shop = LoadSchema((testsupport::sourceDir() / "examples" / "shop").string());
  BuildAll(builder_, shop);
  EXPECT_EQ(ScriptAll(builder_, shop), "");
  auto connection = db_.Connect();
  int identities = 0;
  for (const auto &table : shop) {
    const std::string name = builder_.BuildTableName(table->Header().Name);
    std::string expected;
    for (int i = 0; i < table->ColumnCount(); ++i)
      if (table->Column(i).Identity)
        expected += (expected.empty() ? "" : " ") + table->Column(i).Name;
    identities += !expected.empty();
    EXPECT_EQ(autoIncrementColumns(*connection, name), expected) << name;
    // Structure reading tells the same.
    TqvResTableInfo live;
    ASSERT_GT(builder_.ReadStructure(name, live), 0);
    for (int i = 0; i < table->ColumnCount(); ++i)
      EXPECT_EQ(live.FindColumn(table->Column(i).Name)->Identity, table->Column(i).Identity)
          << name << "." << table->Column(i).Name;
  }
  EXPECT_EQ(identities, 6);

  // A row inserted without its key gets one.
  connection->Execute("INSERT INTO `SUPPLIERS` (`Code`, `Name`) VALUES ('S1', 'First'), ('S2', 'Second')");
  EXPECT_EQ(column(*connection, "SELECT `SupplierId` FROM `SUPPLIERS` ORDER BY `Code`"), "1 2");
}

TEST_F(Identity, APackageKeepsItsKeysAndTheNextRowGetsAHigherOne) {
  auto tickets = keyedTable("Tickets", true);
  Build(*tickets);
  auto source = db_.Connect();
  // A key 0 as well: MariaDB would number it anew unless told not to.
  source->Execute("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO')");
  source->Execute("INSERT INTO `TICKETS` (`Id`, `Title`) VALUES (0, 'zero'), (5, 'five'), (17, 'seventeen'), "
                  "(40, 'forty')");
  ASSERT_EQ(column(*source, "SELECT `Id` FROM `TICKETS` ORDER BY `Id`"), "0 5 17 40");

  testsupport::TempDir dir;
  const std::string package = (dir / "tickets.qdf").string();
  RegisterControllerClasses();
  auto exporter = CreateController("MySQL");
  exporter->Builder().SetConnectionString(db_.ConnectionString());
  const TqvStringArray names{"Tickets"};
  ASSERT_EQ(exporter->ExportData(package, &names), 1);

  ScratchDatabase target("identdst");
  TqvMySQLMorwen targetBuilder;
  targetBuilder.SetConnectionString(target.ConnectionString());
  targetBuilder.BuildTable("Tickets", *tickets, false, 7);
  auto importer = CreateController("MySQL");
  importer->Builder().SetConnectionString(target.ConnectionString());
  // Replacing the rows, then adding them to a table emptied with its counter back at 1.
  for (const bool keepRows : {false, true}) {
    if (keepRows)
      target.Run("TRUNCATE TABLE `TICKETS`");
    ASSERT_EQ(importer->ImportData(package, nullptr, keepRows), 1) << keepRows;
    auto loaded = target.Connect();
    EXPECT_EQ(column(*loaded, "SELECT `Id`, `Title` FROM `TICKETS` ORDER BY `Id`"), "0 5 17 40") << keepRows;
    EXPECT_EQ(column(*loaded, "SELECT `Title` FROM `TICKETS` WHERE `Id` = 0"), "zero") << keepRows;
    loaded->Execute("INSERT INTO `TICKETS` (`Title`) VALUES ('next')");
    EXPECT_EQ(column(*loaded, "SELECT `Id` FROM `TICKETS` WHERE `Title` = 'next'"), "41") << keepRows;
    loaded->Execute("DELETE FROM `TICKETS` WHERE `Title` = 'next'");
  }
}

TEST_F(Identity, AnIdentityColumnAddedToATableWithRowsNumbersThem) {
  auto notes = std::make_unique<TqvResTableInfo>();
  notes->Reset("Notes");
  notes->Header().Valid = true;
  TqvResRecordInfo &body = notes->AddColumn();
  body.SetName("Title");
  body.Valid = true;
  body.TypeName = "varchar";
  body.Length = 40;
  body.AllowNull = true;
  Build(*notes);
  db_.Run("INSERT INTO `NOTES` (`Title`) VALUES ('a'), ('b'), ('c')");

  // The same table with the identity key Id in front.
  auto keyed = keyedTable("Notes", true);
  const TqvStatementPlan plan = builder_.Parser().TablePlan("NOTES", *keyed, false, 7);
  ASSERT_EQ(plan.size(), 1u) << PlanScriptText(plan);
  EXPECT_FALSE(plan[0].Destructive);
  Build(*keyed);
  auto connection = db_.Connect();
  EXPECT_EQ(column(*connection, "SELECT `Id` FROM `NOTES` ORDER BY `Id`"), "1 2 3");
  EXPECT_EQ(autoIncrementColumns(*connection, "NOTES"), "Id");
  connection->Execute("INSERT INTO `NOTES` (`Title`) VALUES ('d')");
  EXPECT_EQ(column(*connection, "SELECT `Id` FROM `NOTES` WHERE `Title` = 'd'"), "4");
}

TEST_F(Identity, SwitchedOnAndOffALiveColumnKeepingItsValues) {
  auto plain = keyedTable("Codes", false);
  Build(*plain);
  db_.Run("INSERT INTO `CODES` (`Id`, `Title`) VALUES (3, 'three'), (8, 'eight')");
  auto connection = db_.Connect();

  auto counted = keyedTable("Codes", true);
  // Every value stays: the switch is no destructive change.
  const TqvStatementPlan on = builder_.Parser().TablePlan("CODES", *counted, false, 7);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_FALSE(on[0].Destructive) << on[0].Reason;
  Build(*counted);
  EXPECT_EQ(autoIncrementColumns(*connection, "CODES"), "Id");
  connection->Execute("INSERT INTO `CODES` (`Title`) VALUES ('next')");
  EXPECT_EQ(column(*connection, "SELECT `Id` FROM `CODES` ORDER BY `Id`"), "3 8 9");

  Build(*plain);
  EXPECT_EQ(autoIncrementColumns(*connection, "CODES"), "");
  EXPECT_EQ(column(*connection, "SELECT `Id` FROM `CODES` ORDER BY `Id`"), "3 8 9");
  // Without its counter the key must be given.
  EXPECT_ANY_THROW(connection->Execute("INSERT INTO `CODES` (`Title`) VALUES ('none')"));

  // A row whose key 0 the counter would number anew makes switching it on destructive.
  db_.Run("INSERT INTO `CODES` (`Id`, `Title`) VALUES (0, 'zero')");
  const TqvStatementPlan renumbering = builder_.Parser().TablePlan("CODES", *counted, false, 7);
  ASSERT_EQ(renumbering.size(), 1u);
  EXPECT_TRUE(renumbering[0].Destructive);
  EXPECT_EQ(renumbering[0].Reason, "switches identity on Id of CODES, which numbers 1 rows anew");
}

// Where the catalogue gives no identity (the generic read), the driver's description of a
// table's result columns does.
TEST_F(Identity, TheDriversDescriptionOfTheColumnsTellsTheCountingOne) {
  Build(*keyedTable("Tickets", true));
  auto rows = db_.Connect()->Execute("SELECT * FROM `TICKETS` WHERE 1 = 0");
  ASSERT_EQ(rows->FieldCount(), 2);
  EXPECT_TRUE(rows->Field(0).AutoIncrement);
  EXPECT_FALSE(rows->Field(1).AutoIncrement);
  EXPECT_EQ(builder_.ReadIdentityColumns("TICKETS"), std::vector<std::string>{"Id"});
  Build(*keyedTable("Tickets", false));
  EXPECT_TRUE(builder_.ReadIdentityColumns("TICKETS").empty());
}
