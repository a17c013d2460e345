// The database resource controller on a work folder alone (no database): the table list,
// navigation, loading and saving, renaming, duplicating, deleting and column synchronisation.
#include "qvCore/text/qvErrors.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/engines/SQLServer/qvSQLDBResController.h"
#include "qvDB/registry/qvDBResControllers.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Writes a definition file with the given columns (type int, nullable).
void WriteTable(const fs::path &folder, const std::string &name, std::initializer_list<const char *> columns,
                const std::string &displayName = {}) {
  TqvResTableInfo table;
  table.Reset(name);
  if (!displayName.empty())
    table.Header().DisplayName = displayName;
  for (const char *column : columns) {
    TqvResRecordInfo &c = table.AddColumn();
    c.SetName(column);
    c.TypeName = "int";
  }
  table.Header().PkName = "PK_" + name;
  fs::create_directories(folder);
  TqvDBResFiler(table).SavePath((folder / (name + ".qv")).string());
}

std::vector<std::string> ColumnNames(const TqvResTableInfo &table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.ColumnCount(); ++i)
    names.push_back(table.Column(i).Name);
  return names;
}

std::unique_ptr<TqvResTableInfo> ReadTable(const fs::path &file) {
  auto table = std::make_unique<TqvResTableInfo>();
  TqvDBResFiler(*table).LoadPath(file.string());
  return table;
}

class InteractiveController : public TqvDBResController {
public:
  bool Interactive() const override { return true; }
};

class DBResController : public ::testing::Test {
protected:
  void SetUp() override {
    WriteTable(dir_.path(), "A", {"Id", "Name"});
    WriteTable(dir_.path(), "B", {"Id", "Code"});
    WriteTable(dir_.path(), "C", {"Id", "Name", "Code"});
    controller_.SetWorkPath(dir_.str());
    controller_.OnListNotify = [this](int kind) { notified_.push_back(kind); };
  }
  fs::path File(const std::string &name) const { return dir_ / (name + ".qv"); }

  testsupport::TempDir dir_;
  TqvDBResController controller_;
  std::vector<int> notified_;
};

} // namespace

TEST_F(DBResController, ListsDefinitionFilesOnlyAndAppendsNewOnes) {
  fs::create_directories(dir_ / "Sub.qv");
  writeFile(dir_ / "notes.txt", "x");
  const fs::path before = fs::current_path();
  controller_.RefreshTableList(true);
  EXPECT_EQ(controller_.TableNames(), (TqvStringArray{"A", "B", "C"}));
  EXPECT_EQ(fs::current_path(), before);

  WriteTable(dir_.path(), "0First", {"Id"});
  controller_.RefreshTableList(false);
  EXPECT_EQ(controller_.TableNames(), (TqvStringArray{"A", "B", "C", "0First"}));
  EXPECT_EQ(controller_.CurrentIndex(), -1);
  EXPECT_EQ(controller_.FindTable("c"), 2);
  EXPECT_EQ(controller_.FindTable("nope"), -1);
  EXPECT_THROW(controller_.IsValidIndex(7, true), EqvListError);
}

TEST_F(DBResController, NavigationLoadsTablesAndNotifies) {
  int changes = 0;
  controller_.OnChange = [&](TqvDBResController &) { ++changes; };
  controller_.First();
  EXPECT_EQ(controller_.CurrentTableName(), "A");
  EXPECT_EQ(ColumnNames(controller_.CurrentTable()), (std::vector<std::string>{"Id", "Name"}));
  EXPECT_TRUE(controller_.IsFirst());
  controller_.Prior(); // nothing before the first
  EXPECT_EQ(controller_.CurrentIndex(), 0);
  controller_.Last();
  EXPECT_TRUE(controller_.IsLast());
  controller_.Next();
  EXPECT_EQ(controller_.CurrentIndex(), 2);
  controller_.GoTo(9);
  EXPECT_EQ(controller_.CurrentIndex(), 2);
  EXPECT_EQ(changes, 2);

  // Going to the current table notifies again but does not reload it.
  controller_.CurrentTable().AddColumn().SetName("Unsaved");
  notified_.clear();
  controller_.GoTo(2);
  EXPECT_EQ(notified_, (std::vector<int>{lnCurrentChanged}));
  EXPECT_EQ(controller_.CurrentTable().ColumnCount(), 4);
  EXPECT_EQ(changes, 2);

  // A plain controller does not save the table it leaves.
  controller_.First();
  EXPECT_EQ(ReadTable(File("C"))->ColumnCount(), 3);
  EXPECT_EQ(controller_.ColumnName(1), "Name");
  EXPECT_EQ(controller_.ColumnName(5), "");

  controller_.DisableNotifications();
  notified_.clear();
  controller_.Next();
  EXPECT_TRUE(notified_.empty());
  controller_.EnableNotifications();
}

TEST_F(DBResController, AnInteractiveControllerSavesTheTableItLeaves) {
  InteractiveController controller;
  controller.SetWorkPath(dir_.str());
  controller.GoTo(1);
  controller.CurrentTable().AddColumn().SetName("Added");
  controller.GoTo(0);
  EXPECT_EQ(ColumnNames(*ReadTable(File("B"))), (std::vector<std::string>{"Id", "Code", "Added"}));
}

TEST_F(DBResController, DeletingFollowsTheCurrentTable) {
  struct Case {
    int current, removed, expectedIndex;
    const char *expectedName;
  };
  const Case cases[] = {
      {1, 1, 0, "A"}, // the current table in the middle: the one before it
      {0, 0, 0, "B"}, // the first and current: the new first one
      {2, 0, 1, "C"}, // one before the current: the same table, one index lower
      {0, 2, 0, "A"}, // one after the current: nothing moves
  };
  for (const Case &c : cases) {
    TqvDBResController controller;
    controller.SetWorkPath(dir_.str());
    controller.GoTo(c.current);
    controller.CurrentTable().AddColumn().SetName("Unsaved");
    const std::string removed = controller.TableNames()[c.removed];
    const std::string others = readFile(File("C")) + readFile(File("A"));
    controller.RemoveTable(c.removed, false);
    EXPECT_EQ(controller.Count(), 2);
    EXPECT_EQ(controller.CurrentIndex(), c.expectedIndex) << c.current << "/" << c.removed;
    EXPECT_EQ(controller.CurrentTableName(), c.expectedName) << c.current << "/" << c.removed;
    EXPECT_TRUE(fs::exists(File(removed)));
    EXPECT_EQ(readFile(File("C")) + readFile(File("A")), others); // nothing saved
  }

  // Deleting asks first; without an answer nothing happens.
  TqvDBResController controller;
  controller.SetWorkPath(dir_.str());
  controller.GoTo(0);
  EXPECT_FALSE(controller.DeleteTable(0, true));
  EXPECT_EQ(controller.Count(), 3);
  TqvFixedPrompts yes;
  yes.ConfirmAnswer = true;
  controller.SetPrompts(&yes);
  EXPECT_TRUE(controller.DeleteTable(0, true));
  EXPECT_FALSE(fs::exists(File("A")));
  controller.RemoveTable(0, true);
  controller.RemoveTable(0, true);
  EXPECT_EQ(controller.CurrentIndex(), -1);
  EXPECT_EQ(controller.Count(), 0);
}

TEST_F(DBResController, RenamingKeepsTheDefinitionUnderItsNewName) {
  controller_.GoTo(0);
  // Renaming a table that is not current loads it under its old name first.
  controller_.RenameTable(2, "Cities");
  EXPECT_EQ(controller_.CurrentTableName(), "Cities");
  EXPECT_FALSE(fs::exists(File("C")));
  const auto renamed = ReadTable(File("Cities"));
  EXPECT_EQ(renamed->Header().Name, "Cities");
  EXPECT_EQ(ColumnNames(*renamed), (std::vector<std::string>{"Id", "Name", "Code"}));

  // Same name in other letter case: nothing happens.
  controller_.RenameTable(2, "CITIES");
  EXPECT_EQ(controller_.TableNames()[2], "Cities");
  // Another table's name, or a name that leaves the folder: refused, nothing changed.
  EXPECT_THROW(controller_.RenameTable(2, "b"), EqvError);
  EXPECT_THROW(controller_.RenameTable(2, "../escape"), EqvError);
  EXPECT_EQ(controller_.TableNames(), (TqvStringArray{"A", "B", "Cities"}));
  EXPECT_TRUE(fs::exists(File("Cities")));

  // A new table still called NewTable takes the new name as its display name too.
  const int added = controller_.NewTable();
  EXPECT_EQ(added, 3);
  EXPECT_EQ(controller_.CurrentTable().Header().DisplayName, "NewTable");
  TqvFixedPrompts answer;
  answer.TextAnswer = "Towns";
  controller_.SetPrompts(&answer);
  controller_.RenameTableDialog(added);
  EXPECT_EQ(controller_.CurrentTable().Header().DisplayName, "Towns");
  EXPECT_EQ(ReadTable(File("Towns"))->Header().Name, "Towns");
}

TEST_F(DBResController, DuplicateCopiesTheDefinitionWithoutItsKeyName) {
  controller_.GoTo(1);
  const int copy = controller_.DuplicateTable(-1);
  EXPECT_EQ(copy, 3);
  EXPECT_EQ(controller_.CurrentTableName(), "NewTable");
  EXPECT_EQ(controller_.CurrentTable().Header().Name, "B");
  EXPECT_EQ(controller_.CurrentTable().Header().PkName, "");
  EXPECT_EQ(ColumnNames(controller_.CurrentTable()), (std::vector<std::string>{"Id", "Code"}));
  EXPECT_EQ(controller_.DuplicateTable(17), -1);
  controller_.SaveTableAt(copy);
  EXPECT_EQ(ColumnNames(*ReadTable(File("NewTable"))), (std::vector<std::string>{"Id", "Code"}));
}

TEST_F(DBResController, ColumnSyncCopiesByNameAndOldName) {
  WriteTable(dir_.path(), "D", {"Id", "Title"});         // holds the column under its old name
  WriteTable(dir_.path(), "E", {"Id", "Title", "Name"}); // holds both: must not get two "Name"
  controller_.RefreshTableList(true);
  controller_.GoTo(0);
  TqvResRecordInfo &column = controller_.CurrentTable().Column(1); // A.Name
  column.TypeName = "nvarchar";
  column.Length = 80;
  column.OldColumnName = "Title";
  controller_.SaveTableAt(0);

  std::vector<std::pair<std::string, double>> reports;
  controller_.SyncColumn(1, [&](TqvDBResController &, const std::string &message, double percent) {
    reports.emplace_back(message, percent);
  });
  EXPECT_EQ(controller_.CurrentIndex(), 0); // back where it started
  const std::vector<std::pair<std::string, double>> expected = {{"Sync:[A].[Name]", 0},
                                                                {"", 20},
                                                                {"Sync:[C].[Name]", 40},
                                                                {"Sync:[D].[Name]", 60},
                                                                {"Sync:[E].[Name]", 80}};
  EXPECT_EQ(reports, expected);

  const auto c = ReadTable(File("C"));
  EXPECT_EQ(c->Column(1).TypeName, "nvarchar");
  EXPECT_EQ(c->Column(1).Length, 80);
  EXPECT_EQ(c->Column(1).Index, 1);
  EXPECT_EQ(c->Column(1).OldColumnName, ""); // each target keeps its own
  const auto d = ReadTable(File("D"));
  EXPECT_EQ(ColumnNames(*d), (std::vector<std::string>{"Id", "Name"}));
  EXPECT_EQ(d->Column(1).Length, 80);
  EXPECT_EQ(d->Column(1).OldColumnName, "Title"); // renamed there: a build keeps its values
  const auto e = ReadTable(File("E"));
  EXPECT_EQ(ColumnNames(*e), (std::vector<std::string>{"Id", "Title", "Name"}));
  EXPECT_EQ(e->Column(1).TypeName, "int");
  EXPECT_EQ(e->Column(2).Length, 80);
  EXPECT_EQ(ReadTable(File("B"))->Column(1).Name, "Code");
}

TEST_F(DBResController, TablesWithoutAFileStartEmptyWithoutADatabase) {
  controller_.TableNames().push_back("Missing");
  controller_.GoTo(3);
  EXPECT_EQ(controller_.CurrentTable().Header().Name, "Missing");
  EXPECT_EQ(controller_.CurrentTable().ColumnCount(), 0);
  EXPECT_FALSE(fs::exists(File("Missing"))); // nothing written until it is saved

  // A file that cannot be read is not an error of the database: the table starts empty, the
  // failure (file and reason) is recorded for it, and the file is left as it is.
  const std::string broken = "<?xml version=\"1.0\"?><QV><TABLE NAME=\"B\"";
  writeFile(File("B"), broken);
  std::vector<std::string> errors;
  controller_.Builder().OnError = [&](const std::string &source, const std::string &message) {
    errors.push_back(source + "|" + message);
  };
  controller_.GoTo(1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(controller_.CurrentTable().ColumnCount(), 0);
  ASSERT_NE(controller_.LoadFailure(), nullptr);
  EXPECT_EQ(controller_.LoadFailure()->Message(),
            File("B").string() +
                ": Invalid file format at line 1: expected '>' to end the tag, found the end of the file");
  EXPECT_EQ(readFile(File("B")), broken);
  EXPECT_FALSE(fs::exists(dir_ / "B.qv.bak"));
  controller_.GoTo(0);
  EXPECT_EQ(controller_.LoadFailure(), nullptr); // the failure is the current table's
  controller_.RefreshTableList(false);
  EXPECT_EQ(controller_.Count(), 4);
}

// Every operation that would act on a definition that could not be read refuses, naming the
// file and the reason, and the file keeps its bytes; forced, a save keeps them in "<file>.bak".
TEST_F(DBResController, AnUnreadableDefinitionIsNeverActedOnOrOverwrittenUnasked) {
  const std::string broken = "<?xml version=\"1.0\"?>\n<QV>\n<TABLE NAME=\"B\" ITEMCOUNT=\"1\"></QV>";
  const std::string reason = "Invalid file format at line 3: expected '</TABLE>', found '</QV>'";
  struct Operation {
    const char *name;
    std::function<void(TqvDBResController &)> run;
  };
  const Operation operations[] = {
      {"save", [](TqvDBResController &c) { c.SaveTableAt(1); }},
      {"script", [](TqvDBResController &c) { c.TableScript(false, true, 13); }},
      {"copy a column from it", [](TqvDBResController &c) { c.SyncColumnToTables(0, -1, true, {}); }},
      {"rename", [](TqvDBResController &c) { c.RenameTable(1, "B2"); }},
      {"synchronise", [](TqvDBResController &c) { c.SyncCurrentFromDB(); }},
      {"load into another definition",
       [](TqvDBResController &c) {
         TqvResTableInfo other;
         c.LoadTableInto("B", other);
       }},
  };
  for (const Operation &operation : operations) {
    SCOPED_TRACE(operation.name);
    writeFile(File("B"), broken);
    TqvDBResController controller;
    controller.SetWorkPath(dir_.str());
    controller.GoTo(1);
    try {
      operation.run(controller);
      ADD_FAILURE() << "not refused";
    } catch (const EqvDefinitionError &e) {
      EXPECT_EQ(std::string(e.what()), File("B").string() + ": " + reason);
    }
    EXPECT_EQ(readFile(File("B")), broken);
    EXPECT_EQ(controller.TableNames()[1], "B");
    EXPECT_FALSE(fs::exists(File("B2")));
  }

  // Leaving the table does not save it over the file either: the interactive controller refuses.
  InteractiveController interactive;
  interactive.SetWorkPath(dir_.str());
  interactive.GoTo(1);
  EXPECT_THROW(interactive.GoTo(0), EqvDefinitionError);
  EXPECT_EQ(readFile(File("B")), broken);
  // The user agreed: the file is replaced, its bytes kept beside it, and the failure is gone.
  interactive.OverwriteUnreadable = true;
  interactive.AddColumn().SetName("Id");
  interactive.GoTo(0);
  EXPECT_EQ(interactive.CurrentIndex(), 0);
  EXPECT_EQ(readFile(dir_ / "B.qv.bak"), broken);
  EXPECT_EQ(ColumnNames(*ReadTable(File("B"))), std::vector<std::string>{"Id"});
  interactive.GoTo(1);
  EXPECT_EQ(interactive.LoadFailure(), nullptr);
}

// Operations over many tables go on past a table that could not be read and report it.
TEST_F(DBResController, ManyTableOperationsReportAnUnreadableTableAndGoOn) {
  writeFile(File("B"), "not a definition");
  std::vector<std::string> failed;
  controller_.OnTableFailed = [&](const std::string &table, const std::string &message) {
    failed.push_back(table + "|" + message);
  };
  const std::string expected =
      "B|" + File("B").string() +
      ": Invalid file format at line 1: expected the declaration '<?xml ...?>', found no "
      "markup";
  const std::string script = controller_.TablesScript({0, 1, 2}, false, true);
  EXPECT_NE(script.find("--[A];"), std::string::npos);
  EXPECT_EQ(script.find("--[B];"), std::string::npos);
  EXPECT_NE(script.find("--[C];"), std::string::npos);
  EXPECT_EQ(failed, std::vector<std::string>{expected});

  failed.clear();
  controller_.GoTo(0);
  controller_.SyncColumnToTables(0, -1, true, {}); // "Id", which B may hold too
  EXPECT_EQ(failed, std::vector<std::string>{expected});
  EXPECT_EQ(readFile(File("B")), "not a definition");

  failed.clear();
  controller_.SaveAllTables();
  EXPECT_EQ(failed, std::vector<std::string>{expected});
  EXPECT_EQ(readFile(File("B")), "not a definition");
  EXPECT_EQ(controller_.CheckDefinitionFile("B")->Reason,
            "Invalid file format at line 1: expected the declaration '<?xml ...?>', found no markup");
  EXPECT_FALSE(controller_.CheckDefinitionFile("A"));
  EXPECT_FALSE(controller_.CheckDefinitionFile("NoFile"));
}

TEST(DBResControllerRegistry, EnginesInTheOrderOfTheEngineLists) {
  TqvDBList list;
  RegisterControllerClasses(list);
  RegisterControllerClasses(list); // a second registration changes nothing
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"Access", "SQLServer", "Oracle", "MySQL", "SQLAnyWhere",
                                                    "SQLite", "PostgreSQL"}));
  for (const std::string &engine : list.Names()) {
    auto controller = CreateController(UpperCase(engine), list);
    ASSERT_TRUE(controller) << engine;
    EXPECT_EQ(controller->EngineName(), engine);
    EXPECT_EQ(controller->Builder().EngineName(), engine);
  }
  EXPECT_NE(dynamic_cast<TqvSQLDBResController *>(CreateController("sqlserver", list).get()), nullptr);
  EXPECT_EQ(CreateControllerForConnection("DRIVER={MySQL Connector/ODBC v5}; SERVER=h; DATABASE=d;", list)
                ->EngineName(),
            "MySQL");
  EXPECT_EQ(CreateControllerForConnection("Provider=OraOLEDB.Oracle;User ID=u;", list)->EngineName(),
            "Oracle");
  EXPECT_FALSE(CreateController("Postgres", list));
  EXPECT_FALSE(CreateControllerForConnection("Provider=Nope;", list));
  EXPECT_EQ(TqvDBResController().EngineName(), "Common");
}

TEST(DBResControllerScripts, WithoutAConnectionTheScriptsCreateEveryTable) {
  testsupport::TempDir dir;
  for (const auto &file : fs::directory_iterator(testsupport::sourceDir() / "examples" / "shop"))
    fs::copy(file.path(), dir / file.path().filename().string());
  TqvDBList list;
  RegisterControllerClasses(list);
  auto controller = CreateController("MySQL", list);
  ASSERT_TRUE(controller);
  controller->SetWorkPath(dir.str());
  ASSERT_EQ(controller->Count(), 9);
  std::vector<double> percents;
  const std::string script = controller->AllTablesScript(
      false, true,
      [&](TqvDBResController &, const std::string &, double percent) { percents.push_back(percent); });
  EXPECT_EQ(percents.size(), 9u);
  EXPECT_EQ(percents.front(), 0);
  EXPECT_LT(percents.back(), 100);
  // Tables are named as builds create them, in the comment lines too.
  EXPECT_NE(script.find("--[ORDERS];\r\nCREATE TABLE ORDERS ("), std::string::npos) << script.substr(0, 400);
  EXPECT_NE(script.find("REFERENCES CUSTOMERS"), std::string::npos);
  EXPECT_LT(script.rfind("CREATE TABLE"), script.find("FOREIGN KEY"));
  EXPECT_NE(script.find("--[CUSTOMERS];\r\n--[No Update];"), std::string::npos);

  controller->GoTo(controller->FindTable("Customers"));
  EXPECT_EQ(controller->TableScript(false, true, qvPartForeignKeys), "--[CUSTOMERS];\r\n--[No Update];");
  // Building needs a connection.
  EXPECT_THROW(controller->BuildTable(0, false, 15), EqvError);

  TqvFixedPrompts prompts;
  prompts.FileAnswer = (dir / "customers.sql").string();
  controller->SetPrompts(&prompts);
  EXPECT_TRUE(controller->SaveTableScriptAs(false));
  EXPECT_EQ(readFile(dir / "customers.sql").rfind("CREATE TABLE CUSTOMERS (", 0), 0u);
}
