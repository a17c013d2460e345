// morwen-cli install on SQLite, with no server: a database made from the installer's settings
// file, its tables built, its initial data loaded and its update scripts run in order; and the
// installations that must stop, saying where, without doing half of a script.
#include "qvADO/qvConnection.h"

#include "support/CliRun.h"
#include "support/RowsText.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::CliHome;
using testsupport::CliRun;

namespace {

void write(const fs::path &file, const std::string &text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The rows of a query on a SQLite file, one line each, values joined by "|".
std::string query(const fs::path &file, const std::string &sql) {
  auto connection = TqvConnection::Create();
  connection->Open("Provider=SQLite;Data Source=" + file.string() + ";");
  return testsupport::RowsText(connection->Execute(sql).get());
}

// A folder with the shop's definitions, a package of categories, an update list and an update
// folder whose scripts log the order they ran in.
class Installation {
public:
  Installation() : shop_(testsupport::copyOfShop(home_.Dir())) {
    const fs::path source = home_ / "source.db";
    const CliRun build =
        home_.Run({"build", "--folder", shop_.string(), "--engine", "SQLite", "--database", source.string()});
    EXPECT_EQ(build.status, 0) << build.err;
    query(source,
          "INSERT INTO CATEGORIES (CategoryId, Name, SortOrder) VALUES (1, '饮料', 1), (2, 'Food', 2)");
    const CliRun exported =
        home_.Run({"export", "--folder", shop_.string(), "--engine", "SQLite", "--database", source.string(),
                   "--package", (home_ / "data.qdf").string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    // The first script starts with a comment line: it runs all the same.
    write(home_ / "setup" / "updates" / "001-log.sql",
          "-- the log of the update scripts\nCREATE TABLE IF NOT EXISTS RUNLOG (N INTEGER, SCRIPT TEXT);\n"
          "INSERT INTO RUNLOG SELECT COUNT(*) + 1, 'list' FROM RUNLOG;\n");
    write(home_ / "setup" / "list.txt", "updates/001-log.sql\n");
    logScript("b.sql", "folder-b");
    logScript("a.sql", "folder-a");
    Settings("ResPath=" + shop_.string() + "\nDataFile=../data.qdf\n");
  }

  // The settings file: DBType SQLite, DBName shop, the lists of the setup folder, and more.
  void Settings(const std::string &more) {
    write(home_ / "setup" / "Morwick.ini", "[Master]\nDBType=SQLite\nDBName=shop\nUpdateList=list.txt\n"
                                           "UpdateDir=more\n" +
                                               more);
  }
  void logScript(const std::string &name, const std::string &what) {
    write(home_ / "setup" / "more" / name,
          "INSERT INTO RUNLOG SELECT COUNT(*) + 1, '" + what + "' FROM RUNLOG;\n");
  }
  CliRun Install(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"install", "--settings", (home_ / "setup" / "Morwick.ini").string(),
                                     "--data-path", (home_ / "databases").string()};
    args.insert(args.end(), more.begin(), more.end());
    return home_.Run(args);
  }
  fs::path Database() const { return home_ / "databases" / "shop.db"; }
  std::string Shop() const { return shop_.string(); }
  const CliHome &Home() const { return home_; }

private:
  CliHome home_;
  fs::path shop_;
};

} // namespace

TEST(SQLiteInstall, BuildsLoadsAndRunsTheListThenTheFolder) {
  Installation setup;
  const CliRun run = setup.Install({"--lang", "English"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "installed shop\n");
  for (const char *step :
       {"Creating the database...", "Connecting to the database...", "Building the database structure",
        "Loading the initial data", "Updating the database", "Installation complete"})
    EXPECT_NE(run.err.find(step), std::string::npos) << step << "\n" << run.err;
  EXPECT_EQ(query(setup.Database(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> "
                                    "'sqlite_sequence' AND name <> 'RUNLOG'"),
            "9\n");
  EXPECT_EQ(query(setup.Database(), "SELECT CategoryId, Name FROM CATEGORIES ORDER BY CategoryId"),
            "1|饮料\n2|Food\n");
  EXPECT_EQ(query(setup.Database(), "SELECT N, SCRIPT FROM RUNLOG ORDER BY N"),
            "1|list\n2|folder-a\n3|folder-b\n");
}

// Installing again keeps the database and the rows its tables hold, and runs the scripts again.
TEST(SQLiteInstall, InstallingAgainKeepsTheRows) {
  Installation setup;
  ASSERT_EQ(setup.Install().status, 0);
  query(setup.Database(), "UPDATE CATEGORIES SET Name = 'changed by a user' WHERE CategoryId = 2");
  const CliRun again = setup.Install();
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("initial data not loaded: Categories"), std::string::npos) << again.err;
  EXPECT_EQ(query(setup.Database(), "SELECT Name FROM CATEGORIES WHERE CategoryId = 2"),
            "changed by a user\n");
  EXPECT_EQ(query(setup.Database(), "SELECT COUNT(*) FROM RUNLOG"), "6\n");
  // Replacing the data is asked for by name.
  ASSERT_EQ(setup.Install({"--replace-data"}).status, 0);
  EXPECT_EQ(query(setup.Database(), "SELECT Name FROM CATEGORIES WHERE CategoryId = 2"), "Food\n");
}

// A failing script stops the installation naming the file and the statement; the statements of
// that script before it are undone. Once the script is mended, installing again completes.
TEST(SQLiteInstall, AFailingUpdateScriptStopsItAndNothingOfTheScriptStays) {
  Installation setup;
  write(setup.Home() / "setup" / "more" / "a.sql",
        "INSERT INTO RUNLOG VALUES (100, 'half');\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n");
  const CliRun failed = setup.Install();
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("a.sql: statement 2 failed: INSERT INTO NO_SUCH_TABLE VALUES (1): "),
            std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find("no such table"), std::string::npos) << failed.err;
  EXPECT_EQ(query(setup.Database(), "SELECT N, SCRIPT FROM RUNLOG ORDER BY N"), "1|list\n");
  setup.logScript("a.sql", "folder-a");
  const CliRun mended = setup.Install();
  ASSERT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(query(setup.Database(), "SELECT SCRIPT FROM RUNLOG ORDER BY N"),
            "list\nlist\nfolder-a\nfolder-b\n");
}

// Only creating, and an empty definition path, make the database and stop there.
TEST(SQLiteInstall, OnlyCreateAndAnEmptyDefinitionPathMakeTheDatabaseOnly) {
  for (const bool onlyCreate : {true, false}) {
    Installation setup;
    if (!onlyCreate)
      setup.Settings("ResPath=\n");
    const CliRun run =
        setup.Install(onlyCreate ? std::vector<std::string>{"--only-create"} : std::vector<std::string>{});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(setup.Database()));
    EXPECT_EQ(query(setup.Database(), "SELECT COUNT(*) FROM sqlite_master"), "0\n");
  }
}

// What is wrong before anything runs stops the installation with nothing made.
TEST(SQLiteInstall, ProblemsFoundBeforehandMakeNothing) {
  struct Case {
    const char *name;
    std::string settings;   // more lines of the settings file ("{shop}": the shop's folder)
    std::string fileChange; // a file of the setup folder written anew ("name=text")
    const char *said;
  };
  const Case cases[] = {
      {"a listed script that is missing", "", "list.txt=updates/001-log.sql\nupdates/nothing.sql\n",
       "list.txt, line 2: the update script"},
      {"a package that is missing", "ResPath={shop}\nDataFile=none.qdf\n", "",
       "none.qdf: the initial data package does not exist"},
      {"a definition folder that is missing", "ResPath=no-such-folder\n", "",
       "the definition folder does not exist"},
      {"a definition that fails the check", "ResPath=defs\n",
       "defs/T.qv=<?xml version=\"1.0\"?><QV><TABLE NAME=\"T\"", "fails the definition check"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Installation setup;
    if (!c.fileChange.empty()) {
      const std::size_t equals = c.fileChange.find('=');
      write(setup.Home() / "setup" / c.fileChange.substr(0, equals), c.fileChange.substr(equals + 1));
    }
    if (!c.settings.empty()) {
      std::string settings = c.settings;
      const std::size_t shop = settings.find("{shop}");
      if (shop != std::string::npos)
        settings.replace(shop, 6, setup.Shop());
      setup.Settings(settings);
    }
    const CliRun run = setup.Install();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(setup.Database()));
  }
}

TEST(SQLiteInstall, SettingsThatCannotServeAreRefused) {
  Installation setup;
  const CliRun missing = setup.Home().Run({"install", "--settings", "nowhere.ini"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nowhere.ini: the settings file does not exist"), std::string::npos)
      << missing.err;
  write(setup.Home() / "odd.ini", "[Master]\nDBType=Informix\nDBName=x\n");
  const CliRun unknown = setup.Home().Run({"install", "--settings", "odd.ini"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("Informix"), std::string::npos) << unknown.err;
  write(setup.Home() / "noname.ini", "[Master]\nDBType=SQLite\n");
  const CliRun noName = setup.Home().Run({"install", "--settings", "noname.ini", "--lang", "English"});
  EXPECT_EQ(noName.status, 1);
  EXPECT_NE(noName.err.find("Enter the database name"), std::string::npos) << noName.err;
  EXPECT_EQ(setup.Home().Run({"install"}).status, 2);
  EXPECT_EQ(setup.Home().Run({"install", "--settings", "odd.ini", "--size", "0"}).status, 2);
}
