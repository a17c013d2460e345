// The workbench's main window, driven as a user would, each test in an application folder of
// its own: the first start, editing a table and moving on (the file holds the edit and the
// regenerated key rows; tables left alone are not written), the commands and their captions in
// both languages, guarded commands without a table, closing, bookmarks, saved grid layouts and
// long work that locks the commands.
#include "MorwenMainWindow.h"

#include "qvADO/qvConnection.h"
#include "qvCore/io/qvApp.h"
#include "qvCore/io/qvIniFile.h"
#include "qvCore/text/qvLookup.h"
#include "qvDB/registry/qvEmbeddedDatabase.h"
#include "qvDB/workbench/qvCommands.h"
#include "qvUI/qvUITranslator.h"
#include "qvUIEx/qvGridView.h"
#include "support/TestSupport.h"
#include "ui/support/ComboBoxes.h"
#include "ui/support/Controls.h"
#include "ui/support/DialogAnswers.h"
#include "ui/support/InputMethod.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace uitest;
namespace fs = std::filesystem;

QString text(const std::string &key, const std::string &defaultText) {
  return QString::fromStdString(Lookup(key, defaultText));
}

// An application folder of its own, a copy of examples/shop, and the window over them.
class Workbench {
public:
  Workbench() : env_(testsupport::ScopedEnvironment("MORWEN_HOME", home.str())) {
    ReleaseAppInfo();
    shop = testsupport::copyOfShop(home);
  }
  ~Workbench() {
    window.reset();
    ReleaseAppInfo();
    InstallTranslators(*QCoreApplication::instance());
  }

  // Opens the window (on the shop unless folder says otherwise) and starts it.
  TMorwenMainWindow &Open(std::string folder = "-") {
    TMorwenMainWindow::Options options;
    options.Folder = folder == "-" ? shop.string() : folder;
    window = std::make_unique<TMorwenMainWindow>(options);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->Start();
    return *window;
  }
  // Closes the window, answering the exit question with button.
  DialogSeenPtr Close(QMessageBox::StandardButton button) {
    const DialogSeenPtr seen = AnswerNextMessageBox(button);
    window->close();
    return seen;
  }

  QListWidget &Tables() { return Control<QListWidget>(*window, "tableList"); }
  TqvGridView &Columns() { return Control<TqvGridView>(*window, "cxGridMasterTableView"); }
  void ClickTable(const QString &name) {
    const auto items = Tables().findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    QTest::mouseClick(Tables().viewport(), Qt::LeftButton, {}, Tables().visualItemRect(items[0]).center());
  }
  int ColumnRow(const QString &name) {
    for (int row = 0; row < Columns().model()->rowCount(); ++row)
      if (Columns().model()->index(row, qvcol::Name).data().toString() == name)
        return row;
    return -1;
  }
  std::string File(const std::string &table) { return testsupport::readFile(shop / (table + ".qv")); }

  testsupport::TempDir home;
  fs::path shop;
  std::unique_ptr<TMorwenMainWindow> window;

private:
  testsupport::EnvironmentGuard env_;
};

TEST(MorwenWindow, AFirstStartMakesTheDefaultSchemeOnTheEmbeddedDatabase) {
  Workbench bench;
  // Nothing may ask: a box would be answered No and noted.
  const DialogSeenPtr question = AnswerNextMessageBox(QMessageBox::No);
  TMorwenMainWindow &window = bench.Open("");
  question->withdrawn = true;
  EXPECT_FALSE(question->answered) << question->text.toStdString();
  EXPECT_EQ(Control<QComboBox>(window, "schemes").currentText(), text("RSDefaultScheme", "默认方案"));
  EXPECT_TRUE(fs::is_regular_file(bench.home / "Schemes" / "default.ini"));
  EXPECT_TRUE(fs::is_regular_file(bench.home / "default.db"));
  EXPECT_TRUE(window.Controller().Builder().Connected());
  EXPECT_EQ(bench.Tables().count(), 0);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Velt Morwen"));
}

// A cell typed into, a key box ticked, another table clicked: the file of the table left holds
// the edit, its new key text and one key row per key column; the tables only looked at keep
// their files untouched.
TEST(MorwenWindow, MovingOnSavesTheEditedTableAndNoOther) {
  Workbench bench;
  const auto old = fs::last_write_time(bench.shop / "Orders.qv") - std::chrono::hours(1);
  for (const char *table : {"Orders", "Customers", "OrderLines"})
    fs::last_write_time(bench.shop / (std::string(table) + ".qv"), old);
  TMorwenMainWindow &window = bench.Open();
  bench.ClickTable(QStringLiteral("Orders"));
  bench.ClickTable(QStringLiteral("OrderLines"));
  ASSERT_EQ(window.Controller().CurrentTableName(), "OrderLines");

  TqvGridView &columns = bench.Columns();
  const QModelIndex remark =
      columns.model()->index(bench.ColumnRow(QStringLiteral("Quantity")), qvcol::Remark);
  columns.setFocus();
  QTest::mouseClick(columns.viewport(), Qt::LeftButton, {}, columns.visualRect(remark).center());
  auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "no editor opened on the cell";
  editor->selectAll();
  TypeText(*editor, QStringLiteral("件数"));
  QTest::keyClick(editor, Qt::Key_Return);
  const QModelIndex key = columns.model()->index(bench.ColumnRow(QStringLiteral("ProductId")), qvcol::Pk);
  columns.setCurrentIndex(key);
  QTest::keyClick(columns.viewport(), Qt::Key_Space);
  ASSERT_EQ(key.data(Qt::CheckStateRole).toInt(), Qt::Checked);

  bench.ClickTable(QStringLiteral("Customers"));
  const std::string saved = bench.File("OrderLines");
  EXPECT_NE(saved.find("REMARK=\"件数\""), std::string::npos);
  EXPECT_NE(saved.find("PK=\"PK_OrderLines(OrderId;LineNumber;ProductId)\""), std::string::npos);
  EXPECT_NE(saved.find("INDEXNAME=\"PK_OrderLines\" PRIMARYKEY=\"1\""), std::string::npos);
  int keyRows = 0;
  for (auto at = saved.find("PRIMARYKEY=\"1\""); at != std::string::npos;
       at = saved.find("PRIMARYKEY=\"1\"", at + 1))
    ++keyRows;
  EXPECT_EQ(keyRows, 3);
  EXPECT_EQ(fs::last_write_time(bench.shop / "Orders.qv"), old);
  EXPECT_EQ(fs::last_write_time(bench.shop / "Customers.qv"), old);
}

// Reading the table list again (here: the database's tables too) may put another table in the
// row that was current: that table is opened, and the one shown before is never saved under its
// name.
TEST(MorwenWindow, AListReadAgainOpensItsFirstTableAndSavesNothingUnderAnotherName) {
  Workbench bench;
  TMorwenMainWindow &window = bench.Open();
  ASSERT_EQ(window.Controller().CurrentTableName(), "Addresses");
  auto embedded = TqvConnection::Create();
  embedded->Open(EmbeddedDatabaseConnection());
  embedded->Execute("CREATE TABLE ZZ_LIVE (LIVE_COL INT PRIMARY KEY)");
  window.Command("MILoadFromDB").trigger(); // off: the folder's files
  window.Command("MILoadFromDB").trigger(); // on: the database's table first
  ASSERT_EQ(bench.Tables().item(0)->text(), QStringLiteral("ZZ_LIVE"));
  EXPECT_EQ(window.Controller().CurrentTable().Header().Name, "ZZ_LIVE");
  EXPECT_EQ(bench.ColumnRow(QStringLiteral("LIVE_COL")), 0);
  bench.ClickTable(QStringLiteral("Categories"));
  const std::string written = testsupport::readFile(bench.shop / "ZZ_LIVE.qv");
  EXPECT_EQ(written.find("CustomerId"), std::string::npos) << written;
}

// Every command exists as an action named by its identifier, with its caption, shortcut and
// hint; a few are spelled out.
struct CommandCase {
  const char *id;
  const char *caption;
  const char *shortcut;
  const char *hint;
};

TEST(MorwenWindow, EveryCommandHasItsCaptionShortcutAndHint) {
  Workbench bench;
  TMorwenMainWindow &window = bench.Open();
  for (const TqvCommand &command : WorkbenchCommands()) {
    QAction &action = window.Command(command.Id);
    EXPECT_EQ(action.objectName(), QString::fromLatin1(command.Id));
    EXPECT_EQ(action.text(), QString::fromStdString(CommandCaption(command))) << command.Id;
    EXPECT_EQ(action.shortcut(), QKeySequence(QString::fromLatin1(command.Shortcut))) << command.Id;
    EXPECT_EQ(action.statusTip(), QString::fromStdString(CommandHint(command))) << command.Id;
    EXPECT_EQ(action.isCheckable(), command.Toggle) << command.Id;
  }
  for (const CommandCase &c :
       {CommandCase{"MISave", "保存", "Ctrl+S", "保存当前结构至文件"},
        CommandCase{"MIBuildCurrentTable", "当前数据表", "F5", "创建或更新当前数据表"},
        CommandCase{"MIDataImport", "导入", "Shift+F8", "导入数据至数据表"},
        CommandCase{"MIPasteRecord", "粘贴记录", "Ctrl+Q", ""}, CommandCase{"MIExit", "退出系统", "", ""}}) {
    QAction &action = window.Command(c.id);
    EXPECT_EQ(action.text(), QString::fromUtf8(c.caption)) << c.id;
    EXPECT_EQ(action.shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.id;
    EXPECT_EQ(action.statusTip(), QString::fromUtf8(c.hint)) << c.id;
  }
  EXPECT_TRUE(window.Command("MIShowTableList").isChecked());
  EXPECT_FALSE(window.Command("MIShowOutput").isChecked());
  // Ctrl+Q, the hidden paste, changes nothing.
  const std::string before = bench.File("Addresses");
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(window.Controller().ColumnGrid().Modified(), false);
  EXPECT_EQ(bench.File("Addresses"), before);
}

TEST(MorwenWindow, GuardedCommandsDoNothingWithoutATable) {
  Workbench bench;
  testsupport::TempDir empty;
  TMorwenMainWindow &window = bench.Open(empty.str());
  ASSERT_FALSE(window.HasCurrentTable());
  const DialogSeenPtr box = AnswerNextMessageBox(QMessageBox::Ok);
  for (const TqvCommand &command : WorkbenchCommands())
    if (command.Guarded && window.Command(command.Id).isEnabled())
      window.Command(command.Id).trigger();
  box->withdrawn = true;
  EXPECT_FALSE(box->answered) << box->text.toStdString();
  EXPECT_TRUE(window.Bookmarks().Items().empty());
  EXPECT_TRUE(fs::is_empty(empty.path()));
}

// English and the built-in Chinese switch every caption and hint, the toolkit's texts too.
TEST(MorwenWindow, TheLanguageComboSwitchesEveryCaption) {
  Workbench bench;
  TMorwenMainWindow &window = bench.Open();
  QComboBox &languages = Control<QComboBox>(window, "languages");
  ASSERT_TRUE(ChooseComboItem(languages, QStringLiteral("English")));
  TqvIniFile english((testsupport::sourceDir() / "Languages" / "English.en").string());
  for (const TqvCommand &command : WorkbenchCommands()) {
    EXPECT_EQ(window.Command(command.Id).text().toStdString(),
              english.ReadString("default", command.CaptionKey, ""))
        << command.Id;
    if (command.DefaultHint) {
      EXPECT_EQ(window.Command(command.Id).statusTip().toStdString(),
                english.ReadString("default", CommandHintKey(command), ""))
          << command.Id;
    }
  }
  EXPECT_EQ(Control<QDockWidget>(window, "panelColumns").windowTitle(), QStringLiteral("Structure"));
  EXPECT_EQ(bench.Columns().model()->headerData(qvcol::Name, Qt::Horizontal).toString(),
            QStringLiteral("Column"));
  EXPECT_EQ(AppInfo().LanguageName, "English");

  ASSERT_TRUE(ChooseComboItem(languages, QStringLiteral("简体中文")));
  for (const TqvCommand &command : WorkbenchCommands())
    EXPECT_EQ(window.Command(command.Id).text(), QString::fromUtf8(command.DefaultCaption)) << command.Id;
  EXPECT_EQ(Control<QDockWidget>(window, "panelColumns").windowTitle(), QStringLiteral("表结构"));
}

TEST(MorwenWindow, ClosingAsksAndCancelKeepsTheWindow) {
  Workbench bench;
  TMorwenMainWindow &window = bench.Open();
  const DialogSeenPtr cancelled = bench.Close(QMessageBox::Cancel);
  ASSERT_TRUE(cancelled->answered) << cancelled->error.toStdString();
  EXPECT_EQ(cancelled->text, text("RSAskForExit", "确定要退出系统吗？"));
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(fs::exists(bench.home / "am.txt"));
  const DialogSeenPtr agreed = bench.Close(QMessageBox::Ok);
  ASSERT_TRUE(agreed->answered);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(fs::exists(bench.home / "am.txt")); // written also when it holds no bookmark
}

// A bookmark is added once, kept across runs, and opens its table by its display name.
TEST(MorwenWindow, BookmarksAreKeptAndOpenTheirTable) {
  Workbench bench;
  {
    TMorwenMainWindow &window = bench.Open();
    bench.ClickTable(QStringLiteral("Orders"));
    window.Command("MIFavorite").trigger();
    window.Command("MIFavorite").trigger();
    ASSERT_EQ(window.Bookmarks().Items().size(), 1u);
    bench.Close(QMessageBox::Ok);
  }
  const std::string saved = testsupport::readFile(bench.home / "am.txt");
  ASSERT_FALSE(saved.empty());
  TMorwenMainWindow &again = bench.Open();
  ASSERT_EQ(again.Bookmarks().Items().size(), 1u);
  EXPECT_EQ(again.Controller().CurrentTableName(), "Addresses");
  QMenu &menu = Control<QMenu>(again, "bookmarks");
  ASSERT_EQ(menu.actions().size(), 1);
  menu.actions().front()->trigger();
  EXPECT_EQ(again.Controller().CurrentTableName(), "Orders");
  EXPECT_EQ(bench.Tables().currentItem()->text(), QStringLiteral("Orders"));
  // Ctrl+C in the Tables panel copies the table's name.
  bench.Tables().setFocus();
  QTest::keyClick(&bench.Tables(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Orders"));
}

TEST(MorwenWindow, GridLayoutsAreSavedAndRestored) {
  Workbench bench;
  {
    bench.Open();
    bench.Columns().horizontalHeader()->resizeSection(qvcol::Name, 217);
    bench.Columns().horizontalHeader()->moveSection(qvcol::Remark, 1);
    bench.Close(QMessageBox::Ok);
  }
  EXPECT_TRUE(fs::is_regular_file(bench.home / "cxGridMasterTableView.ini"));
  bench.Open();
  EXPECT_EQ(bench.Columns().horizontalHeader()->sectionSize(qvcol::Name), 217);
  EXPECT_EQ(bench.Columns().horizontalHeader()->visualIndex(qvcol::Remark), 1);
}

// Saving every table is long work: meanwhile every command is disabled and a second one cannot
// start; afterwards the grids show the table again and the Output panel says it is done.
TEST(MorwenWindow, LongWorkLocksTheCommands) {
  Workbench bench;
  const std::string orders = testsupport::readFile(bench.shop / "Orders.qv");
  for (int i = 0; i < 600; ++i)
    testsupport::writeFile(bench.shop / ("T" + std::to_string(1000 + i) + ".qv"), orders);
  TMorwenMainWindow &window = bench.Open();
  bool sawBusy = false, saveEnabled = true, saveAllEnabled = true;
  WhenReady([&window] { return window.Busy(); },
            [&] {
              sawBusy = true;
              saveEnabled = window.Command("MISave").isEnabled();
              saveAllEnabled = window.Command("MISaveAll").isEnabled();
              window.Command("MISaveAll").trigger(); // ignored while busy
            });
  window.Command("MISaveAll").trigger();
  EXPECT_TRUE(sawBusy);
  EXPECT_FALSE(saveEnabled);
  EXPECT_FALSE(saveAllEnabled);
  EXPECT_FALSE(window.Busy());
  EXPECT_TRUE(window.Command("MISave").isEnabled());
  EXPECT_TRUE(window.OutputText().contains(text("RSExecuteCompleted", "执行完毕!")));
  EXPECT_GT(bench.Columns().model()->rowCount(), 0);
}

// The Output panel: announcements as lines, a failed statement as the error block and then the
// statement; an error brings the panel up.
TEST(MorwenWindow, TheOutputPanelShowsAnnouncementsAndErrors) {
  Workbench bench;
  TMorwenMainWindow &window = bench.Open();
  window.WriteOutput("Building Foreign Key");
  window.WriteMessage("ALTER TABLE T ADD X INT", "no such table: T");
  EXPECT_EQ(window.OutputText(),
            QStringLiteral("Building Foreign Key\n") + text("RSErrorInfo", "出错信息：") +
                QStringLiteral("\nno such table: T\n") + text("RSErrorSource", "错误来源：") +
                QStringLiteral("\nALTER TABLE T ADD X INT"));
  EXPECT_TRUE(window.Command("MIShowOutput").isChecked());
  EXPECT_TRUE(window.findChild<QDockWidget *>(QStringLiteral("panelOutput"))->isVisible());
}

// The centre panels are docks: brought to the front, floated or closed; the record commands act
// on the grid brought to the front last, and a panel's command follows its panel.
TEST(MorwenWindow, TheRecordCommandsFollowThePanelInFront) {
  Workbench bench;
  TMorwenMainWindow &window = bench.Open();
  bench.ClickTable(QStringLiteral("OrderLines"));
  TqvGridResDataController &controller = window.Controller();
  const int columns = controller.ColumnGrid().RowCount();
  const int indexes = controller.IndexGrid().RowCount();
  auto &panel = Control<QDockWidget>(window, "panelIndexes");
  panel.raise();
  QTest::qWait(10);
  window.Command("MIAppendRecord").trigger();
  EXPECT_EQ(controller.IndexGrid().RowCount(), indexes + 1);
  EXPECT_EQ(controller.ColumnGrid().RowCount(), columns);
  panel.setFloating(true);
  window.Command("MIAppendRecord").trigger();
  EXPECT_EQ(controller.IndexGrid().RowCount(), indexes + 2);
  panel.setFloating(false);
  panel.toggleViewAction()->trigger(); // the panel's own close
  EXPECT_FALSE(window.Command("MIShowIndex").isChecked());
  window.Command("MIShowIndex").trigger();
  EXPECT_TRUE(panel.isVisible());
}

// Cancel stops long work at its next table; the window says so and works on.
TEST(MorwenWindow, CancelStopsLongWork) {
  Workbench bench;
  const std::string orders = testsupport::readFile(bench.shop / "Orders.qv");
  for (int i = 0; i < 2000; ++i)
    testsupport::writeFile(bench.shop / ("T" + std::to_string(1000 + i) + ".qv"), orders);
  TMorwenMainWindow &window = bench.Open();
  WhenReady([&window] { return window.Busy(); },
            [&window] { QTest::mouseClick(&Control<QPushButton>(window, "cancel"), Qt::LeftButton); });
  window.Command("MISaveAll").trigger();
  EXPECT_FALSE(window.Busy());
  EXPECT_TRUE(window.OutputText().contains(text("RSOperationCancelled", "操作已取消")))
      << window.OutputText().toStdString();
  EXPECT_FALSE(window.OutputText().contains(text("RSExecuteCompleted", "执行完毕!")));
  EXPECT_TRUE(window.Command("MISaveAll").isEnabled());
  EXPECT_EQ(window.Controller().CurrentTableName(), "Addresses");
}

} // namespace
