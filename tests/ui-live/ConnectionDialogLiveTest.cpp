// The connection dialog against the private MariaDB server, reached as "host:port": the
// database list read when the user drops it down (once per connection to the server), and the
// connection test's success.
#include "live/LiveServer.h"

#include "qvCore/text/qvLookup.h"
#include "qvUI/qvConnectionDialog.h"
#include "qvUI/qvUIHints.h"
#include "ui/support/ComboBoxes.h"
#include "ui/support/DialogAnswers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace uitest;

TEST(ConnectionDialogLive, ListsTheDatabasesOncePerConnectionAndTestsIt) {
  livetest::ScratchDatabase first("dlg");
  TqvConnectionDialog dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto &engine = *dialog.findChild<QComboBox *>(QStringLiteral("engine"));
  auto &server = *dialog.findChild<QLineEdit *>(QStringLiteral("server"));
  auto &database = *dialog.findChild<QComboBox *>(QStringLiteral("database"));
  ASSERT_TRUE(ChooseComboItem(engine, QStringLiteral("MySQL")));
  server.setFocus();
  server.selectAll();
  QTest::keyClicks(&server, QStringLiteral("127.0.0.1:%1").arg(livetest::MariaDBPort()));

  // A database that does not exist yet may be typed first: the server is asked all the same.
  QTest::keyClicks(database.lineEdit(), QStringLiteral("not_made_yet"));
  ASSERT_TRUE(DropDown(database));
  CloseDropDown(database);
  EXPECT_TRUE(ComboItems(database).contains(QString::fromStdString(first.Name())));
  EXPECT_EQ(database.currentText(), QStringLiteral("not_made_yet")); // the typed text stays

  // The same connection to the server, whatever the database field says: not read again.
  livetest::ScratchDatabase second("dlg");
  database.lineEdit()->selectAll();
  QTest::keyClicks(database.lineEdit(), QString::fromStdString(first.Name()));
  ASSERT_TRUE(DropDown(database));
  CloseDropDown(database);
  EXPECT_FALSE(ComboItems(database).contains(QString::fromStdString(second.Name())));
  EXPECT_EQ(database.currentText(), QString::fromStdString(first.Name()));

  InstallHintHandler();
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("testConnection")), Qt::LeftButton);
  SetHintHandler(nullptr);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(seen->text, QString::fromStdString(Lookup("RSTestConnectionSuccess", "测试连接成功！")));
}

} // namespace
