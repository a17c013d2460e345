// The installer against the private MariaDB server, reached as "host:port" typed into the
// wizard's server field (and given by the settings file in batch mode): a new database made,
// examples/shop built in it, a package made by morwen-cli export loaded, the update list and
// then the update folder run; a failing script stops it naming the file, and once mended the
// installation completes; "only create" and an empty definition path make the database alone.
#include "MorwickMainWindow.h"
#include "live/LiveServer.h"
#include "live/PackageSupport.h"

#include "qvCore/text/qvLookup.h"
#include "qvUI/qvUIHints.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"
#include "ui/support/Controls.h"
#include "ui/support/DialogAnswers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace uitest;
using Page = TqvInstallWizard::Page;
namespace fs = std::filesystem;

std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

void logScript(const fs::path &file, const std::string &what) {
  testsupport::writeFile(file, "INSERT INTO RUNLOG SELECT COUNT(*) + 1, '" + what + "' FROM RUNLOG;\n");
}

// The shop on a scratch database, filled, and exported into a package by morwen-cli.
struct ExportedShop {
  ExportedShop() : schema(livetest::LoadSchema(shop())), source("wizsrc") {
    const auto built =
        testsupport::runCli({"build", "--folder", shop(), "--connection", source.ConnectionString()});
    EXPECT_EQ(built.status, 0) << built.err;
    livetest::FillSchema(*source.Connect(), schema, 20);
    const auto exported = testsupport::runCli(
        {"export", "--folder", shop(), "--connection", source.ConnectionString(), "--package", package()});
    EXPECT_EQ(exported.status, 0) << exported.err;
  }
  std::string package() const { return (dir / "shop.qdf").string(); }
  std::string Contents() const { return livetest::SchemaContents(*source.Connect(), schema); }

  testsupport::TempDir dir;
  livetest::Schema schema;
  livetest::ScratchDatabase source;
};

// The wizard over a settings file, on screen, its connection page filled as a user does.
struct LiveWizard {
  explicit LiveWizard(const std::string &settings) {
    testsupport::writeFile(dir / "Morwick.ini", "[Master]\nDBType=MySQL\n" + settings);
    window = std::make_unique<TMorwickMainWindow>((dir / "Morwick.ini").string());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    InstallHintHandler();
    Retype(Edit("server"), QStringLiteral("127.0.0.1:%1").arg(livetest::MariaDBPort()));
    Retype(Edit("user"), QStringLiteral("root"));
  }
  ~LiveWizard() { SetHintHandler(nullptr); }

  QLineEdit &Edit(const char *name) { return Control<QLineEdit>(*window, name); }
  QPushButton &Button(const char *name) { return Control<QPushButton>(*window, name); }
  QString Log() { return Control<QPlainTextEdit>(*window, "log").toPlainText(); }
  Page CurrentPage() const { return window->Wizard().CurrentPage(); }
  void Click(const char *button) { QTest::mouseClick(&Button(button), Qt::LeftButton); }

  testsupport::TempDir dir;
  std::unique_ptr<TMorwickMainWindow> window;
};

TEST(MorwickLive, TheWizardInstallsAndInstallsAgainOnceAFailingScriptIsMended) {
  ExportedShop shopData;
  livetest::NewDatabase target("wiz");
  LiveWizard wizard("DBName=" + target.Name() + "\nResPath=" + shop() + "\nDataFile=" + shopData.package() +
                    "\nUpdateList=list.txt\nUpdateDir=more\n");
  testsupport::writeFile(wizard.dir / "updates" / "001.sql",
                         "-- the log of the scripts\n"
                         "CREATE TABLE IF NOT EXISTS RUNLOG (N INT, SCRIPT VARCHAR(20));\n"
                         "INSERT INTO RUNLOG SELECT COUNT(*) + 1, 'list' FROM RUNLOG;\n");
  testsupport::writeFile(wizard.dir / "list.txt", "updates/001.sql\n");
  logScript(wizard.dir / "more" / "b.sql", "folder-b");
  logScript(wizard.dir / "more" / "a.sql", "folder-a");

  wizard.Click("next"); // the connection test passes
  ASSERT_EQ(wizard.CurrentPage(), Page::Setup);
  wizard.Click("next");
  ASSERT_EQ(wizard.CurrentPage(), Page::Finished) << wizard.Log().toStdString();
  EXPECT_EQ(livetest::SchemaContents(*target.Connect(), shopData.schema), shopData.Contents());
  EXPECT_EQ(target.Rows("SELECT N, SCRIPT FROM RUNLOG ORDER BY N"), "1|list\n2|folder-a\n3|folder-b\n");

  // Again, with a script that fails: back to the setup page, start, the error names the file.
  testsupport::writeFile(wizard.dir / "more" / "a.sql",
                         "INSERT INTO RUNLOG VALUES (100, 'half');\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n");
  wizard.Click("previous");
  wizard.Click("next");
  ASSERT_EQ(wizard.CurrentPage(), Page::Setup);
  const DialogSeenPtr keepRows = AnswerNextMessageBox(QMessageBox::No); // the shop holds rows now
  DialogSeenPtr failure;
  WhenReady([&keepRows] { return keepRows->answered || !keepRows->error.isEmpty(); },
            [&failure] { failure = AnswerNextMessageBox(QMessageBox::Ok); });
  wizard.Click("next");
  ASSERT_TRUE(keepRows->answered) << keepRows->error.toStdString();
  EXPECT_TRUE(keepRows->text.contains(QStringLiteral("Orders"))) << keepRows->text.toStdString();
  ASSERT_TRUE(failure && failure->answered) << (failure ? failure->error.toStdString() : "no error box");
  EXPECT_TRUE(failure->text.contains(QString::fromStdString((wizard.dir / "more" / "a.sql").string())))
      << failure->text.toStdString();
  EXPECT_EQ(wizard.CurrentPage(), Page::Setup);
  EXPECT_EQ(target.Rows("SELECT COUNT(*) FROM RUNLOG WHERE N = 100"), "0\n");

  // Mended, the installation completes; the rows loaded the first time stay.
  logScript(wizard.dir / "more" / "a.sql", "folder-a");
  const DialogSeenPtr keepRowsAgain = AnswerNextMessageBox(QMessageBox::No);
  wizard.Click("next");
  ASSERT_EQ(wizard.CurrentPage(), Page::Finished) << wizard.Log().toStdString();
  EXPECT_TRUE(keepRowsAgain->answered);
  EXPECT_TRUE(wizard.Log().contains(QStringLiteral("initial data not loaded"))) << wizard.Log().toStdString();
  EXPECT_EQ(livetest::SchemaContents(*target.Connect(), shopData.schema), shopData.Contents());
  EXPECT_EQ(target.Rows("SELECT SCRIPT FROM RUNLOG ORDER BY N"),
            "list\nfolder-a\nfolder-b\nlist\nlist\nfolder-a\nfolder-b\n");
}

// "Only create" and an empty definition path: the database is made and connected to, no table.
TEST(MorwickLive, OnlyCreateAndAnEmptyDefinitionPathMakeTheDatabaseAlone) {
  for (const bool onlyCreate : {true, false}) {
    livetest::NewDatabase target("wizonly");
    LiveWizard wizard("DBName=" + target.Name() + "\nResPath=" + shop() + "\n");
    wizard.Click("next");
    ASSERT_EQ(wizard.CurrentPage(), Page::Setup);
    if (onlyCreate)
      QTest::mouseClick(&Control<QCheckBox>(*wizard.window, "onlyCreateDB"), Qt::LeftButton);
    else
      Retype(wizard.Edit("resPath"), QString());
    wizard.Click("next");
    ASSERT_EQ(wizard.CurrentPage(), Page::Finished) << wizard.Log().toStdString();
    EXPECT_TRUE(target.Exists());
    EXPECT_EQ(target.Rows("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"),
              "0\n")
        << onlyCreate;
  }
}

// morwick --batch: the same installation from the settings file alone, no display needed.
TEST(MorwickLive, TheBatchModeInstalls) {
  ExportedShop shopData;
  livetest::NewDatabase target("batch");
  testsupport::TempDir home;
  testsupport::writeFile(home / "Morwick.ini",
                         "[Master]\nDBType=MySQL\nDBName=" + target.Name() + "\nServer=127.0.0.1:" +
                             std::to_string(livetest::MariaDBPort()) + "\nResPath=" + shop() +
                             "\nDataFile=" + shopData.package() + "\nUpdateDir=more\n");
  logScript(home / "more" / "1.sql", "x"); // no RUNLOG: the script fails and names itself
  const std::map<std::string, std::string> env = {
      {"MORWEN_HOME", home.str()}, {"MORWEN_PASSWORD", ""}, {"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  const std::vector<std::string> args = {"--batch", "--settings", (home / "Morwick.ini").string(), "--user",
                                         "root"};
  const auto failed = testsupport::runProgram("morwick", args, env);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("1.sql: statement 1 failed"), std::string::npos) << failed.err;

  testsupport::writeFile(home / "more" / "0.sql", "CREATE TABLE RUNLOG (N INT, SCRIPT VARCHAR(20));\n");
  const auto done = testsupport::runProgram("morwick", args, env);
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, "installed " + target.Name() + "\n");
  EXPECT_EQ(livetest::SchemaContents(*target.Connect(), shopData.schema), shopData.Contents());
  EXPECT_EQ(target.Rows("SELECT N, SCRIPT FROM RUNLOG"), "1|x\n");
}

} // namespace
