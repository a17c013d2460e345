// The database resource controller on a folder of definitions and the private server: walking
// the tables, tables read from the database, the current-table rules, column synchronisation,
// and builds and synchronisation round trips.
#include "LiveServer.h"

#include "qvDB/registry/qvDBResControllers.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;
using livetest::ScratchDatabase;

namespace {

class ControllerLive : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterControllerClasses();
    for (const auto &file : fs::directory_iterator(testsupport::sourceDir() / "examples" / "shop"))
      fs::copy(file.path(), dir_ / file.path().filename().string());
    controller_ = Open(dir_.str());
  }

  std::unique_ptr<TqvDBResController> Open(const std::string &folder) const {
    auto controller = CreateControllerForConnection(db_.ConnectionString());
    EXPECT_TRUE(controller);
    controller->SetWorkPath(folder);
    controller->Builder().SetConnectionString(db_.ConnectionString());
    return controller;
  }

  // Scripts every table against the database: what a build would still have to do.
  static std::string Pending(TqvDBResController &controller) {
    std::string script = controller.AllTablesScript(false, true);
    std::string pending;
    for (std::size_t at = 0; at < script.size();) {
      std::size_t end = script.find("\r\n", at);
      if (end == std::string::npos)
        end = script.size();
      const std::string line = script.substr(at, end - at);
      if (line.rfind("--[", 0) != 0)
        pending += line + "\n";
      at = end + 2;
    }
    return pending;
  }

  ScratchDatabase db_{"ctl"};
  testsupport::TempDir dir_;
  std::unique_ptr<TqvDBResController> controller_;
};

} // namespace

TEST_F(ControllerLive, BuildAllThenNothingIsLeftToDo) {
  ASSERT_EQ(controller_->Count(), 9);
  EXPECT_EQ(controller_->EngineName(), "MySQL");
  std::vector<std::string> messages;
  controller_->Builder().OnAnnounce = [&](const std::string &text) { messages.push_back(text); };
  std::vector<std::string> progress;
  controller_->BuildAllTables(
      false, [&](TqvDBResController &, const std::string &message, double) { progress.push_back(message); });
  EXPECT_EQ(progress.size(), 9u);
  EXPECT_EQ(messages.size(), 10u); // the foreign-key announcement, then each table
  EXPECT_EQ(messages.front(), "Building Foreign Key");

  controller_->ReadTableListFromDB();
  EXPECT_EQ(controller_->Count(), 9);
  for (const std::string &table : controller_->TableNames())
    EXPECT_EQ(table, UpperCase(table)); // builds name tables in upper case on MySQL
  EXPECT_EQ(Pending(*Open(dir_.str())), "");

  // Walking the tables visits each once, from the first to the last.
  auto walker = Open(dir_.str());
  int visited = 0;
  for (walker->First();; walker->Next()) {
    ++visited;
    EXPECT_GT(walker->CurrentTable().ColumnCount(), 0) << walker->CurrentTableName();
    if (walker->IsLast())
      break;
  }
  EXPECT_EQ(visited, 9);
}

TEST_F(ControllerLive, ATableWithoutADefinitionFileIsReadFromTheDatabase) {
  db_.Run("CREATE TABLE Extra (Id INT NOT NULL, Name VARCHAR(20) NULL DEFAULT 'none', PRIMARY KEY (Id))");
  controller_->TableNames().push_back("Extra");
  controller_->GoTo(controller_->FindTable("Extra"));
  TqvDBResInfo &table = controller_->CurrentTable();
  ASSERT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.Column(0).Name, "Id");
  EXPECT_FALSE(table.Column(0).AllowNull);
  EXPECT_EQ(table.Column(1).Length, 20);
  EXPECT_EQ(table.Column(1).Default, "none");
  const std::string pk = table.Header().Pk;
  EXPECT_NE(pk.find("Id"), std::string::npos) << pk;
  const auto open = pk.find('(');
  EXPECT_EQ(table.Header().PkName, open == std::string::npos ? std::string() : pk.substr(0, open));
  EXPECT_FALSE(fs::exists(dir_ / "Extra.qv")); // nothing written until it is saved

  // Synchronising from the database marks tables the database does not have.
  controller_->NewTable();
  controller_->SyncCurrentFromDB();
  EXPECT_FALSE(controller_->CurrentTable().Header().Valid);
  controller_->GoTo(controller_->FindTable("Extra"));
  controller_->SyncCurrentFromDB();
  EXPECT_TRUE(controller_->CurrentTable().Header().Valid);
  EXPECT_TRUE(fs::exists(dir_ / "Extra.qv"));
}

TEST_F(ControllerLive, RenameAndDeleteFollowTheCurrentTable) {
  const int orders = controller_->FindTable("Orders");
  const int payments = controller_->FindTable("Payments");
  controller_->GoTo(orders);
  const std::string paymentsFile = testsupport::readFile(dir_ / "Payments.qv");
  controller_->RenameTable(payments, "Settlements"); // not the current one: loaded under its old name
  EXPECT_EQ(controller_->CurrentTableName(), "Settlements");
  EXPECT_FALSE(fs::exists(dir_ / "Payments.qv"));
  EXPECT_GT(controller_->CurrentTable().ColumnCount(), 0);

  controller_->GoTo(orders);
  const std::string next = controller_->TableNames()[orders + 1];
  const std::string nextFile = testsupport::readFile(dir_ / (next + ".qv"));
  controller_->RemoveTable(orders, false);
  EXPECT_EQ(controller_->CurrentIndex(), orders - 1);
  EXPECT_EQ(testsupport::readFile(dir_ / (next + ".qv")), nextFile);
  EXPECT_TRUE(fs::exists(dir_ / "Orders.qv"));
}

TEST_F(ControllerLive, ColumnSyncWithAnOldNameThenBuild) {
  controller_->BuildAllTables(false);
  controller_->SyncAllFromDB({}); // the definitions now describe the database
  ASSERT_EQ(Pending(*Open(dir_.str())), "");
  // Customers.Phone is renamed to Telephone and lengthened; every table with Phone follows.
  controller_->GoTo(controller_->FindTable("Customers"));
  TqvResRecordInfo *phone = controller_->CurrentTable().FindColumn("Phone");
  ASSERT_NE(phone, nullptr);
  phone->OldColumnName = "Phone";
  phone->SetName("Telephone");
  phone->Length = 40;
  int column = 0;
  while (&controller_->CurrentTable().Column(column) != phone)
    ++column;
  controller_->SaveTableAt(controller_->CurrentIndex());
  std::vector<std::string> changed;
  controller_->SyncColumn(column, [&](TqvDBResController &, const std::string &message, double) {
    if (!message.empty())
      changed.push_back(message);
  });
  EXPECT_EQ(changed, (std::vector<std::string>{"Sync:[Addresses].[Telephone]", "Sync:[Customers].[Telephone]",
                                               "Sync:[Suppliers].[Telephone]"}));
  EXPECT_EQ(controller_->CurrentTableName(), "Customers");

  auto reread = Open(dir_.str());
  for (const char *table : {"Addresses", "Customers", "Suppliers"}) {
    reread->GoTo(reread->FindTable(table));
    ASSERT_NE(reread->CurrentTable().FindColumn("Telephone"), nullptr) << table;
    EXPECT_EQ(reread->CurrentTable().FindColumn("Phone"), nullptr) << table;
    EXPECT_EQ(reread->CurrentTable().FindColumn("Telephone")->Length, 40) << table;
  }

  EXPECT_NE(Pending(*reread), "");
  reread->BuildAllTables(false);
  EXPECT_EQ(Pending(*Open(dir_.str())), "");
}

TEST_F(ControllerLive, SyncAllFromTheDatabaseRoundTrip) {
  controller_->BuildAllTables(false);

  // A new folder filled from the database alone.
  testsupport::TempDir fresh;
  auto synced = Open(fresh.str());
  ASSERT_EQ(synced->Count(), 0);
  synced->ReadTableListFromDB();
  ASSERT_EQ(synced->Count(), 9);
  int reports = 0;
  synced->SyncAllFromDB([&](TqvDBResController &, const std::string &, double percent) {
    EXPECT_LT(percent, 100);
    ++reports;
  });
  EXPECT_EQ(reports, 9);
  int files = 0;
  for (const auto &entry : fs::directory_iterator(fresh.path()))
    files += entry.path().extension() == ".qv";
  EXPECT_EQ(files, 9);

  // Its definitions describe the database exactly: nothing to do, also in the folder the database
  // was built from, once that folder is synchronised in place.
  EXPECT_EQ(Pending(*Open(fresh.str())), "");
  controller_->SyncAllFromDB({});
  auto again = Open(dir_.str());
  EXPECT_EQ(Pending(*again), "");
  again->GoTo(again->FindTable("Orders"));
  EXPECT_EQ(again->CurrentTable().Header().DisplayName, "订单 Orders"); // kept by the synchronisation
}

// A table's plan: the statements a build would run, each classified, with nothing run.
TEST_F(ControllerLive, ATablePlanClassifiesWithoutRunningAnything) {
  controller_->BuildAllTables(false);
  db_.Run("INSERT INTO CATEGORIES (CategoryId, Name) VALUES (1, 'Books')");
  const int categories = controller_->FindTable("Categories");
  ASSERT_GE(categories, 0);
  EXPECT_TRUE(controller_->TablePlan(categories, false).empty()) << "the table matches its definition";

  controller_->GoTo(categories);
  TqvResTableInfo &definition = controller_->CurrentTable();
  TqvResRecordInfo *name = definition.FindColumn("Name");
  ASSERT_NE(name, nullptr);
  name->Length = 2;
  TqvResRecordInfo &added = definition.AddColumn();
  added.SetName("Added");
  added.TypeName = "int";
  const TqvStatementPlan plan = controller_->TablePlan(categories, false);
  ASSERT_EQ(plan.size(), 2u) << PlanScriptText(plan);
  EXPECT_TRUE(plan[0].Destructive);
  EXPECT_EQ(plan[0].Reason.rfind("narrows Name of CATEGORIES from VARCHAR(", 0), 0u) << plan[0].Reason;
  EXPECT_EQ(plan[0].Reason.substr(plan[0].Reason.size() - 13), "to VARCHAR(2)") << plan[0].Reason;
  EXPECT_FALSE(plan[1].Destructive) << plan[1].Text;
  EXPECT_EQ(controller_->DestructiveStatements({categories}, false).size(), 1u);

  // A rebuild drops the table: destructive whatever the definition says.
  const std::vector<TqvDestructiveStatement> rebuild = controller_->DestructiveStatements({categories}, true);
  ASSERT_EQ(rebuild.size(), 1u);
  EXPECT_EQ(rebuild[0].Table, "CATEGORIES");
  EXPECT_NE(rebuild[0].Text.find("DROP TABLE CATEGORIES"), std::string::npos) << rebuild[0].Text;

  // Nothing ran: the live table still holds its row and its columns.
  auto rows = db_.Connect()->Execute("SELECT COUNT(*) FROM CATEGORIES");
  EXPECT_EQ(rows->Value(0).ToString(), "1");
  EXPECT_EQ(Pending(*Open(dir_.str())), "");
}
