// The connection dialog, driven as a user would: engines chosen from the list fill their
// defaults, stored strings come back as they were, the file chooser, the connection test's
// boxes, Chinese text.
#include "qvCore/text/qvLookup.h"
#include "qvUI/qvConnectionDialog.h"
#include "qvUI/qvConnectionFieldsWidget.h"
#include "qvUI/qvUIHints.h"
#include "support/TestSupport.h"
#include "ui/support/ComboBoxes.h"
#include "ui/support/Controls.h"
#include "ui/support/DialogAnswers.h"
#include "ui/support/InputMethod.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace uitest;

// The starting string for most tests: the port is a separate PORT key rather than part of SERVER,
// and some separators have a space after them while others do not, so the dialog has to split it
// into fields whatever its layout.
const std::string StoredMySQL = "DRIVER={MySQL Connector/ODBC v5}; SERVER=10.1.2.3; DATABASE=shop; UID=app; "
                                "PWD=pw; OPTION=3;PORT=3310;";

// These helpers find controls by object name through Control, so the tests depend on the dialog
// keeping these names.
QComboBox &Engine(QWidget &w) {
  return Control<QComboBox>(w, "engine");
}
QLineEdit &User(QWidget &w) {
  return Control<QLineEdit>(w, "user");
}
QLineEdit &Password(QWidget &w) {
  return Control<QLineEdit>(w, "password");
}
QLineEdit &Server(QWidget &w) {
  return Control<QLineEdit>(w, "server");
}
QComboBox &Database(QWidget &w) {
  return Control<QComboBox>(w, "database");
}
QToolButton &Chooser(QWidget &w) {
  return Control<QToolButton>(w, "chooseDatabaseFile");
}
QPushButton &Button(QWidget &w, const char *name) {
  return Control<QPushButton>(w, name);
}

// A dialog on screen, as the user sees it.
struct ShownDialog {
  // The dialog is shown and exposed before any test touches it, because the clicks and the
  // isVisible checks on the chooser need a window on screen; EXPECT is used because a constructor
  // cannot stop the test early.
  ShownDialog() {
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
  TqvConnectionDialog dialog;
};

// The text of the hint box the connection test shows; the hint handler is the windows' one for
// the test's time.
DialogSeenPtr ClickTestConnection(QWidget &dialog) {
  // The hint handler is installed so that the test's result appears as a message box; the answer
  // is set up before the click because the box appears during the click, and the handler is reset
  // afterwards so later tests do not inherit it.
  InstallHintHandler();
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  QTest::mouseClick(&Button(dialog, "testConnection"), Qt::LeftButton);
  SetHintHandler(nullptr);
  return seen;
}

// One row per engine: the user, password, server and database it is expected to fill in, whether
// the server field can be typed in, and whether the file chooser is visible.
struct EngineCase {
  const char *engine;
  const char *user;
  const char *password;
  const char *server;
  const char *database;
  bool serverEditable;
  bool chooser;
};

class ChoosingAnEngine : public ::testing::TestWithParam<EngineCase> {};

TEST_P(ChoosingAnEngine, ShowsItsDefaultsAndControls) {
  const EngineCase &c = GetParam();
  ShownDialog shown;
  QWidget &d = shown.dialog;
  ASSERT_TRUE(ChooseComboItem(Engine(d), QString::fromLatin1(c.engine)));
  EXPECT_EQ(User(d).text(), QString::fromLatin1(c.user));
  EXPECT_EQ(Password(d).text(), QString::fromLatin1(c.password));
  // The password stays masked whichever engine is chosen.
  EXPECT_EQ(Password(d).echoMode(), QLineEdit::Password);
  EXPECT_EQ(Server(d).text(), QString::fromLatin1(c.server));
  EXPECT_EQ(Server(d).isReadOnly(), !c.serverEditable);
  EXPECT_EQ(Database(d).currentText(), QString::fromLatin1(c.database));
  EXPECT_EQ(Chooser(d).isVisible(), c.chooser);
  // The choice must reach the form's fields too, not only the combo box text.
  EXPECT_EQ(shown.dialog.Fields().Form().Fields().Engine, c.engine);
}

// The lambda names each case after its engine, for example ChoosingAnEngine/SQLite.
INSTANTIATE_TEST_SUITE_P(
    Engines, ChoosingAnEngine,
    ::testing::Values(EngineCase{"SQLServer", "SA", "", "localhost", "master", true, false},
                      EngineCase{"MySQL", "root", "", "localhost", "", true, false},
                      EngineCase{"Access", "Admin", "", "", "", false, true},
                      EngineCase{"SQLite", "", "", "", "", false, true},
                      EngineCase{"SQLAnyWhere", "dba", "sql", "localhost", "", true, true}),
    [](const auto &info) { return std::string(info.param.engine); });

// Another engine replaces the values of a loaded string by its defaults, and says so once;
// the loaded string itself chose its engine without defaults.
TEST(ConnectionFields, AnotherEngineReplacesTheLoadedValues) {
  TqvConnectionFieldsWidget fields;
  QSignalSpy changed(&fields, &TqvConnectionFieldsWidget::EngineChanged);
  // Loading a string selects its engine silently: no EngineChanged signal, and the stored user
  // "app" is kept rather than replaced by MySQL's default.
  fields.SetConnectionString(StoredMySQL);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(User(fields).text(), QStringLiteral("app"));
  fields.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fields));
  ASSERT_TRUE(ChooseComboItem(Engine(fields), QStringLiteral("SQLServer")));
  // One choice by the user gives exactly one signal, carrying the new engine's name as its first
  // argument.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("SQLServer"));
  EXPECT_EQ(User(fields).text(), QStringLiteral("SA"));
  EXPECT_EQ(Server(fields).text(), QStringLiteral("localhost"));
  EXPECT_EQ(Database(fields).currentText(), QStringLiteral("master"));
}

// A stored MySQL string with its own port shows the port in the server field and comes back
// from OK with the same values.
TEST(EditConnectionString, OkGivesTheStoredStringBackUnchanged) {
  std::string connection = StoredMySQL;
  QString shownServer, shownUser, shownDatabase;
  const DialogSeenPtr seen = AnswerNextDialog([&](QDialog &dialog) {
    shownServer = Server(dialog).text();
    shownUser = User(dialog).text();
    shownDatabase = Database(dialog).currentText();
    QTest::mouseClick(&Button(dialog, "ok"), Qt::LeftButton);
  });
  // EditConnectionString returns true on OK and writes the rebuilt string back into connection.
  EXPECT_TRUE(EditConnectionString(connection));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(seen->title, QString::fromStdString(Lookup("RSConnectionProperty", "数据链接属性")));
  // The separate PORT=3310 is shown joined to the server as host:port.
  EXPECT_EQ(shownServer, QStringLiteral("10.1.2.3:3310"));
  EXPECT_EQ(shownUser, QStringLiteral("app"));
  EXPECT_EQ(shownDatabase, QStringLiteral("shop"));
  // Rebuilt in the engine's own form, with the same values and port.
  EXPECT_EQ(ConnectionFieldsOf(connection), ConnectionFieldsOf(StoredMySQL));
  EXPECT_NE(connection.find("PORT=3310;"), std::string::npos) << connection;
}

TEST(EditConnectionString, OkGivesTheEditedFields) {
  std::string connection = StoredMySQL;
  const DialogSeenPtr seen = AnswerNextDialog([](QDialog &dialog) {
    Retype(User(dialog), QStringLiteral("reporter"));
    Retype(Password(dialog), QStringLiteral("s3cret"));
    // A port typed after the colon in the server field is expected to come out as the string's
    // PORT key.
    Retype(Server(dialog), QStringLiteral("db.example.org:3311"));
    QTest::mouseClick(&Button(dialog, "ok"), Qt::LeftButton);
  });
  EXPECT_TRUE(EditConnectionString(connection));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  // The database "shop" is not edited and is kept from the stored string; the server field keeps
  // host and port together.
  EXPECT_EQ(ConnectionFieldsOf(connection),
            (TqvConnectionFields{"MySQL", "reporter", "s3cret", "db.example.org:3311", "shop"}));
  EXPECT_NE(connection.find("PORT=3311"), std::string::npos) << connection;
}

// Cancel and closing the dialog leave the string as it was, edits or not.
class LeavingTheDialog : public ::testing::TestWithParam<bool> {};

TEST_P(LeavingTheDialog, KeepsTheString) {
  // true leaves by the Cancel button, false by closing the window; in both cases the user edit
  // must be thrown away and EditConnectionString must return false.
  const bool byCancel = GetParam();
  std::string connection = StoredMySQL;
  const DialogSeenPtr seen = AnswerNextDialog([byCancel](QDialog &dialog) {
    Retype(User(dialog), QStringLiteral("someone_else"));
    if (byCancel)
      QTest::mouseClick(&Button(dialog, "cancel"), Qt::LeftButton);
    else
      dialog.close();
  });
  EXPECT_FALSE(EditConnectionString(connection));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(connection, StoredMySQL);
}

// The cases are named Cancel and Close after the way the dialog is left.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheDialog, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Cancel" : "Close"; });

TEST(ConnectionDialog, ChosenDatabaseFileGoesIntoTheDatabaseField) {
  testsupport::TempDir dir;
  // An empty file is enough, because only its path is picked.
  testsupport::writeFile(dir / "shop.db", "");
  const QString file = QString::fromStdString((dir / "shop.db").string());
  ShownDialog shown;
  QWidget &d = shown.dialog;
  ASSERT_TRUE(ChooseComboItem(Engine(d), QStringLiteral("SQLite")));
  ASSERT_TRUE(Chooser(d).isVisible());
  // The file dialog's answer is set up before the chooser is clicked; the test then checks that
  // the filters include a *.db pattern and end with the catch-all Any File (*).
  const DialogSeenPtr seen = AnswerNextFileDialog(file);
  QTest::mouseClick(&Chooser(d), Qt::LeftButton);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_TRUE(seen->nameFilters.filter(QStringLiteral("*.db")).size() > 0)
      << seen->nameFilters.join('|').toStdString();
  EXPECT_EQ(seen->nameFilters.constLast(), QStringLiteral("Any File (*)"));
  EXPECT_EQ(Database(d).currentText(), file);
  // The chosen path must also reach the Database field of the connection string, not only the
  // combo box.
  EXPECT_EQ(ConnectionFieldsOf(shown.dialog.ConnectionString()).Database, file.toStdString());
}

TEST(ConnectionDialog, CancelledFileChooserKeepsTheDatabaseField) {
  ShownDialog shown;
  QWidget &d = shown.dialog;
  ASSERT_TRUE(ChooseComboItem(Engine(d), QStringLiteral("Access")));
  // The text is typed into the editable combo's line edit, so cancelling the chooser must leave
  // this typed text in place.
  QTest::keyClicks(Database(d).lineEdit(), QStringLiteral("/data/orders.mdb"));
  const DialogSeenPtr seen = CancelNextFileDialog();
  QTest::mouseClick(&Chooser(d), Qt::LeftButton);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(Database(d).currentText(), QStringLiteral("/data/orders.mdb"));
}

TEST(ConnectionDialog, FailedTestShowsTheFailureAndWhy) {
  ShownDialog shown;
  QWidget &d = shown.dialog;
  ASSERT_TRUE(ChooseComboItem(Engine(d), QStringLiteral("MySQL")));
  Retype(Server(d), QStringLiteral("127.0.0.1:1")); // nobody listens on port 1
  const DialogSeenPtr seen = ClickTestConnection(d);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  // The box is expected to read the failure text, a CRLF, and then the reason; the size check
  // requires more than five characters after the prefix, so an empty or token reason fails.
  const QString failed = QString::fromStdString(Lookup("RSTestConnectionFailed", "测试连接失败！") + "\r\n");
  EXPECT_TRUE(seen->text.startsWith(failed)) << seen->text.toStdString();
  EXPECT_GT(seen->text.size(), failed.size() + 5) << "no reason given: " << seen->text.toStdString();
}

// Without an engine nothing is reached, and the test must not say it succeeded.
TEST(ConnectionDialog, TestWithoutAnEngineFails) {
  ShownDialog shown;
  // A fresh dialog is tested as it is, and only the start of the text is checked, since the reason
  // after it is not fixed.
  const DialogSeenPtr seen = ClickTestConnection(shown.dialog);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_TRUE(
      seen->text.startsWith(QString::fromStdString(Lookup("RSTestConnectionFailed", "测试连接失败！"))))
      << seen->text.toStdString();
}

TEST(ConnectionDialog, SuccessfulTestSaysSo) {
  testsupport::TempDir dir;
  testsupport::writeFile(dir / "shop.db", ""); // an empty file is an empty SQLite database
  ShownDialog shown;
  QWidget &d = shown.dialog;
  ASSERT_TRUE(ChooseComboItem(Engine(d), QStringLiteral("SQLite")));
  QTest::keyClicks(Database(d).lineEdit(), QString::fromStdString((dir / "shop.db").string()));
  const DialogSeenPtr seen = ClickTestConnection(d);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  // On success the text must be exactly the success message, with nothing appended.
  EXPECT_EQ(seen->text, QString::fromStdString(Lookup("RSTestConnectionSuccess", "测试连接成功！")));
}

TEST(EditConnectionString, ChineseDatabaseNameReachesTheString) {
  std::string connection = StoredMySQL;
  const DialogSeenPtr seen = AnswerNextDialog([](QDialog &dialog) {
    QLineEdit &edit = *Database(dialog).lineEdit();
    edit.setFocus();
    // Selecting all first makes the typed name replace "shop" rather than be added to it.
    edit.selectAll();
    TypeText(edit, QStringLiteral("订单库"));
    QTest::mouseClick(&Button(dialog, "ok"), Qt::LeftButton);
  });
  EXPECT_TRUE(EditConnectionString(connection));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(ConnectionFieldsOf(connection).Database, "订单库");
  // The Chinese name must appear in the string as typed, not escaped or re-encoded.
  EXPECT_NE(connection.find("DATABASE=订单库"), std::string::npos) << connection;
}

} // namespace
