// The installer's wizard, driven as a user would: the settings file filling its pages, engine
// changes, the navigation rules (a connection test before the setup page where there is a
// server; nothing changes while installing; closing then asks), installations on SQLite files
// with their steps and failures, the settings file missing.
#include "MorwickMainWindow.h"

#include "qvCore/text/qvLookup.h"
#include "qvUI/qvUIHints.h"
#include "support/TestSupport.h"
#include "ui/support/ComboBoxes.h"
#include "ui/support/Controls.h"
#include "ui/support/DialogAnswers.h"
#include "ui/support/InputMethod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace uitest;
using Page = TqvInstallWizard::Page;
namespace fs = std::filesystem;

QString text(const char *key, const char *defaultText) {
  return QString::fromStdString(Lookup(key, defaultText));
}

std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

// The window over a settings file of its own, on screen; the hint handler is the windows' one.
struct ShownWizard {
  explicit ShownWizard(const std::string &settings) {
    testsupport::writeFile(dir / "Morwick.ini", "[Master]\n" + settings);
    window = std::make_unique<TMorwickMainWindow>((dir / "Morwick.ini").string());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    InstallHintHandler();
  }
  ~ShownWizard() { SetHintHandler(nullptr); }
  QWidget &w() { return *window; }
  QPushButton &Next() { return Control<QPushButton>(*window, "next"); }
  QPushButton &Previous() { return Control<QPushButton>(*window, "previous"); }
  QTabWidget &Pages() { return Control<QTabWidget>(*window, "pages"); }
  QLineEdit &Edit(const char *name) { return Control<QLineEdit>(*window, name); }
  QString Log() { return Control<QPlainTextEdit>(*window, "log").toPlainText(); }
  // Clicks Next, answering the box it brings (a failed test's hint, an error) with OK.
  DialogSeenPtr NextAnsweringABox() {
    const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
    QTest::mouseClick(&Next(), Qt::LeftButton);
    return seen;
  }

  testsupport::TempDir dir;
  std::unique_ptr<TMorwickMainWindow> window;
};

int CountRows(const fs::path &database, const std::string &table) {
  sqlite3 *db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

TEST(MorwickWindow, TheSettingsFileFillsThePages) {
  ShownWizard shown("DBType=MySQL\nDBName=shop\nServer=db.example.org:3310\nResPath=" + shop() + "\n");
  QWidget &w = shown.w();
  EXPECT_EQ(Control<QComboBox>(w, "engine").currentText(), QStringLiteral("MySQL"));
  EXPECT_EQ(shown.Edit("server").text(), QStringLiteral("db.example.org:3310"));
  EXPECT_EQ(shown.Edit("user").text(), QStringLiteral("root"));
  EXPECT_EQ(shown.Edit("dbName").text(), QStringLiteral("shop"));
  EXPECT_EQ(shown.Edit("resPath").text(), QString::fromStdString(shop()));
  EXPECT_EQ(Control<QSpinBox>(w, "size").value(), 5);
  EXPECT_TRUE(Control<QCheckBox>(w, "importData").isChecked());
  EXPECT_FALSE(Control<QCheckBox>(w, "onlyCreateDB").isChecked());
  EXPECT_EQ(shown.Pages().currentIndex(), 0);
  EXPECT_EQ(w.windowTitle(), text("RSMorwick", "数据库安装"));
  EXPECT_TRUE(shown.Previous().isHidden());
  EXPECT_EQ(shown.Next().text(), text("RSBtn2Down", "下一步>>"));
}

struct EngineCase {
  const char *engine;
  const char *user;
  const char *server;
  bool serverEditable;
  bool databasePassword; // the setup page asks for the new database's own password
};

class MorwickEngines : public ::testing::TestWithParam<EngineCase> {};

// Another engine brings its defaults and its controls, and the connection page back.
TEST_P(MorwickEngines, AnotherEngineShowsItsDefaultsOnTheConnectionPage) {
  const EngineCase &c = GetParam();
  ShownWizard shown("DBType=SQLite\nDBName=shop\n");
  ASSERT_TRUE(shown.window->GoToPage(Page::Setup));
  ASSERT_EQ(shown.Pages().currentIndex(), 1);
  ASSERT_TRUE(ChooseComboItem(Control<QComboBox>(shown.w(), "engine"), QString::fromLatin1(c.engine)));
  EXPECT_EQ(shown.Pages().currentIndex(), 0);
  EXPECT_EQ(shown.Edit("user").text(), QString::fromLatin1(c.user));
  EXPECT_EQ(shown.Edit("server").text(), QString::fromLatin1(c.server));
  EXPECT_EQ(shown.Edit("server").isReadOnly(), !c.serverEditable);
  EXPECT_EQ(!shown.Edit("databasePassword").isHidden(), c.databasePassword);
  EXPECT_EQ(shown.Edit("dbName").text(), QStringLiteral("shop")); // the setup page keeps its fields
  EXPECT_EQ(shown.Next().text(), text("RSBtn2Down", "下一步>>"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MorwickEngines,
                         ::testing::Values(EngineCase{"SQLServer", "SA", "localhost", true, false},
                                           EngineCase{"MySQL", "root", "localhost", true, false},
                                           EngineCase{"Oracle", "SYSTEM", "localhost", true, true},
                                           EngineCase{"Access", "Admin", "", false, true}),
                         [](const auto &info) { return std::string(info.param.engine); });

// Where there is a server, the setup page needs a working connection: a failed test says why
// and the connection page stays, by the Next button and by the tab alike.
TEST(MorwickWindow, AFailedConnectionTestKeepsTheConnectionPage) {
  ShownWizard shown("DBType=MySQL\nDBName=shop\nServer=127.0.0.1:1\n"); // nobody listens on port 1
  const DialogSeenPtr byNext = shown.NextAnsweringABox();
  ASSERT_TRUE(byNext->answered) << byNext->error.toStdString();
  EXPECT_TRUE(byNext->text.startsWith(text("RSTestConnectionFailed", "测试连接失败！")))
      << byNext->text.toStdString();
  EXPECT_EQ(shown.Pages().currentIndex(), 0);

  const DialogSeenPtr byTab = AnswerNextMessageBox(QMessageBox::Ok);
  QTabBar &tabs = *shown.Pages().tabBar();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
  ASSERT_TRUE(byTab->answered) << byTab->error.toStdString();
  EXPECT_EQ(shown.Pages().currentIndex(), 0);
  EXPECT_EQ(shown.Next().text(), text("RSBtn2Down", "下一步>>"));
}

// A database that is a file needs no test: Next goes on at once, Back returns; the buttons
// follow the page.
TEST(MorwickWindow, AFileDatabaseGoesToTheSetupPageWithoutATest) {
  ShownWizard shown("DBType=SQLite\nDBName=shop\n");
  QTest::mouseClick(&shown.Next(), Qt::LeftButton);
  EXPECT_EQ(shown.Pages().currentIndex(), 1);
  EXPECT_FALSE(shown.Previous().isHidden());
  EXPECT_EQ(shown.Next().text(), text("RSStartSetup", "开始安装"));
  QTest::mouseClick(&shown.Previous(), Qt::LeftButton);
  EXPECT_EQ(shown.Pages().currentIndex(), 0);
  EXPECT_TRUE(shown.Previous().isHidden());
  QTabBar &tabs = *shown.Pages().tabBar();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
  EXPECT_EQ(shown.Pages().currentIndex(), 1);
}

TEST(MorwickWindow, ABlankDatabaseNameIsAskedFor) {
  ShownWizard shown("DBType=SQLite\nDBName=\n");
  ASSERT_TRUE(shown.window->GoToPage(Page::Setup));
  const DialogSeenPtr seen = shown.NextAnsweringABox();
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(seen->text, text("RSSetDBNameFirst", "请输入数据库名称"));
  EXPECT_EQ(shown.w().focusWidget(), &shown.Edit("dbName"));
  EXPECT_EQ(shown.window->Wizard().CurrentPage(), Page::Setup);
  EXPECT_TRUE(shown.Log().isEmpty()); // nothing ran
}

// An installation on a file: the database named in Chinese, made in the data folder typed, the
// shop built, each step logged and shown in the caption; then Finish closes the window.
TEST(MorwickWindow, InstallsOnASQLiteFileAndFinishes) {
  ShownWizard shown("DBType=SQLite\nResPath=" + shop() + "\n");
  ASSERT_TRUE(shown.window->GoToPage(Page::Setup));
  Retype(shown.Edit("dbName"), QStringLiteral("商店"));
  Retype(shown.Edit("dataPath"), QString::fromStdString((shown.dir / "data").string()));
  fs::create_directories(shown.dir / "data");
  QTest::mouseClick(&shown.Next(), Qt::LeftButton);

  ASSERT_EQ(shown.window->Wizard().CurrentPage(), Page::Finished) << shown.Log().toStdString();
  const fs::path database = shown.dir / "data" / "商店.db";
  ASSERT_TRUE(fs::is_regular_file(database));
  EXPECT_EQ(CountRows(database, "Orders"), 0);
  EXPECT_EQ(shown.Next().text(), text("RSBtnFinish", "完成"));
  EXPECT_TRUE(shown.Next().isEnabled());
  EXPECT_TRUE(Control<QProgressBar>(shown.w(), "progress").isHidden());
  for (const auto &[key, defaultText] : {std::pair{"RSInfoCreateDB", "创建数据库..."},
                                         {"RSInfoConnectDB", "连接至数据库..."},
                                         {"RSInfoBuildDBInfo", "更新数据库结构"},
                                         {"RSInfoCompleteInstall", "完成安装"}})
    EXPECT_TRUE(shown.Log().contains(text(key, defaultText))) << key << "\n" << shown.Log().toStdString();
  EXPECT_EQ(shown.w().windowTitle(), text("RSMorwick", "数据库安装") + QStringLiteral("...") +
                                         text("RSInfoCompleteInstall", "完成安装"));

  QTest::mouseClick(&shown.Next(), Qt::LeftButton);
  EXPECT_FALSE(shown.w().isVisible());
}

// A failure ends the installation with its message in a box; the wizard stays on the setup
// page, ready to try again, and the second try, the definition folder mended, completes.
TEST(MorwickWindow, AFailureIsShownAndTheInstallationCanBeRunAgain) {
  ShownWizard shown("DBType=SQLite\nDBName=shop\nResPath=no-such-folder\n");
  Retype(shown.Edit("dataPath"), QString::fromStdString(shown.dir.str()));
  ASSERT_TRUE(shown.window->GoToPage(Page::Setup));
  const DialogSeenPtr seen = shown.NextAnsweringABox();
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_TRUE(seen->text.contains(QStringLiteral("no-such-folder"))) << seen->text.toStdString();
  EXPECT_EQ(seen->title, text("RSError", "错误"));
  EXPECT_EQ(shown.window->Wizard().CurrentPage(), Page::Setup);
  EXPECT_TRUE(shown.Next().isEnabled());
  EXPECT_EQ(shown.Next().text(), text("RSStartSetup", "开始安装"));

  Retype(shown.Edit("resPath"), QString::fromStdString(shop()));
  QTest::mouseClick(&shown.Next(), Qt::LeftButton);
  EXPECT_EQ(shown.window->Wizard().CurrentPage(), Page::Finished) << shown.Log().toStdString();
  EXPECT_TRUE(fs::is_regular_file(shown.dir / "shop.db"));
}

// "Only create" makes the database and nothing more; so does an empty definition path.
TEST(MorwickWindow, OnlyCreateAndAnEmptyDefinitionPathMakeTheDatabaseOnly) {
  for (const bool onlyCreate : {true, false}) {
    ShownWizard shown("DBType=SQLite\nDBName=only\nResPath=" + shop() + "\n");
    Retype(shown.Edit("dataPath"), QString::fromStdString(shown.dir.str()));
    ASSERT_TRUE(shown.window->GoToPage(Page::Setup));
    if (onlyCreate)
      QTest::mouseClick(&Control<QCheckBox>(shown.w(), "onlyCreateDB"), Qt::LeftButton);
    else
      Retype(shown.Edit("resPath"), QString());
    QTest::mouseClick(&shown.Next(), Qt::LeftButton);
    EXPECT_EQ(shown.window->Wizard().CurrentPage(), Page::Finished) << shown.Log().toStdString();
    ASSERT_TRUE(fs::is_regular_file(shown.dir / "only.db"));
    EXPECT_EQ(CountRows(shown.dir / "only.db", "sqlite_master"), 0) << onlyCreate;
    EXPECT_FALSE(shown.Log().contains(text("RSInfoBuildDBInfo", "更新数据库结构")));
  }
}

// While the installation runs nothing changes pages and the buttons are disabled; closing
// asks: No keeps it running, Yes stops it at its next script and closes the window.
TEST(MorwickWindow, ClosingWhileInstallingAsksAndStopsIt) {
  ShownWizard shown("DBType=SQLite\nDBName=slow\nResPath=" + shop() + "\nUpdateDir=updates\n");
  // Scripts that take a while each, logging that they ran.
  for (int i = 0; i < 40; ++i)
    testsupport::writeFile(
        shown.dir / "updates" / (std::to_string(100 + i) + ".sql"),
        "CREATE TABLE IF NOT EXISTS RUNLOG (N INT);\n"
        "INSERT INTO RUNLOG WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
        "WHERE x < 300000) SELECT COUNT(*) FROM c;\n");
  Retype(shown.Edit("dataPath"), QString::fromStdString(shown.dir.str()));
  ASSERT_TRUE(shown.window->GoToPage(Page::Setup));

  bool nextEnabled = true, previousEnabled = true, tabsEnabled = true, pageKept = false, stillRunning = false;
  DialogSeenPtr no, yes;
  TMorwickMainWindow &window = *shown.window;
  WhenReady([&window] { return window.Wizard().Installing(); },
            [&] {
              nextEnabled = shown.Next().isEnabled();
              previousEnabled = shown.Previous().isEnabled();
              tabsEnabled = shown.Pages().tabBar()->isEnabled();
              shown.Pages().setCurrentIndex(0); // as a click on the tab would
              pageKept = shown.Pages().currentIndex() == 1;
              no = AnswerNextMessageBox(QMessageBox::No);
              window.close();
              stillRunning = window.isVisible() && window.Wizard().Installing();
              yes = AnswerNextMessageBox(QMessageBox::Yes);
              QTest::mouseClick(&Control<QPushButton>(window, "exit"), Qt::LeftButton);
            });
  QTest::mouseClick(&shown.Next(), Qt::LeftButton); // returns when the installation has ended

  EXPECT_FALSE(nextEnabled);
  EXPECT_FALSE(previousEnabled);
  EXPECT_FALSE(tabsEnabled);
  EXPECT_TRUE(pageKept);
  ASSERT_TRUE(no && no->answered) << (no ? no->error.toStdString() : "no question");
  EXPECT_EQ(no->text, QString::fromStdString(TqvInstallWizard::CloseQuestion()));
  EXPECT_TRUE(stillRunning);
  ASSERT_TRUE(yes && yes->answered) << (yes ? yes->error.toStdString() : "no question");
  EXPECT_FALSE(window.isVisible());
  EXPECT_NE(window.Wizard().CurrentPage(), Page::Finished);
  EXPECT_TRUE(shown.Log().contains(text("RSInstallStopped", "安装已停止"))) << shown.Log().toStdString();
  EXPECT_LT(CountRows(shown.dir / "slow.db", "RUNLOG"), 40); // stopped before its last script
}

// A settings file that is missing is said so by name; the window keeps its defaults and works.
TEST(MorwickWindow, AMissingSettingsFileIsReportedAndTheDefaultsServe) {
  testsupport::TempDir dir;
  const std::string missing = (dir / "Morwick.ini").string();
  TMorwickMainWindow window(missing);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  window.ShowSettingsProblems();
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_TRUE(seen->text.contains(QString::fromStdString(missing))) << seen->text.toStdString();
  EXPECT_EQ(Control<QComboBox>(window, "engine").currentText(), QStringLiteral("SQLServer"));
  EXPECT_EQ(Control<QLineEdit>(window, "server").text(), QStringLiteral("localhost"));
  ASSERT_TRUE(ChooseComboItem(Control<QComboBox>(window, "engine"), QStringLiteral("SQLite")));
  EXPECT_TRUE(window.GoToPage(Page::Setup));
}

} // namespace
