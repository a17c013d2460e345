// An exception escaping a command or an event handler is shown, with passwords masked, and the
// window keeps working.
#include "qvCore/text/qvErrors.h"
#include "qvUI/qvUIErrors.h"
#include "ui/support/DialogAnswers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace uitest;

const char *const FailureWithPassword = "Login failed: Driver={MariaDB};UID=app;PWD=s3cret;";

// Shown texts never hold the password, and do hold the rest of the message.
void ExpectMasked(const QString &shown) {
  EXPECT_FALSE(shown.contains(QStringLiteral("s3cret"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Login failed"))) << shown.toStdString();
}

TEST(RunGuarded, ShowsTheErrorWithoutThePassword) {
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  EXPECT_FALSE(RunGuarded([] { throw EqvError(FailureWithPassword); }));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  ExpectMasked(seen->text);
}

TEST(RunGuarded, ShowsNothingWhenTheCommandSucceeds) {
  bool ran = false;
  EXPECT_TRUE(RunGuarded([&ran] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(RunGuarded, NamesAnExceptionThatIsNoStdException) {
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  EXPECT_FALSE(RunGuarded([] { throw 42; }));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_FALSE(seen->text.isEmpty());
}

// A window with a button whose handler fails and an edit the user goes on typing into.
class FailingWindow : public ::testing::Test {
protected:
  void SetUp() override {
    auto *layout = new QVBoxLayout(&window);
    failing = new QPushButton(QStringLiteral("Build"), &window);
    edit = new QLineEdit(&window);
    layout->addWidget(failing);
    layout->addWidget(edit);
    QObject::connect(failing, &QPushButton::clicked, [] { throw EqvError(FailureWithPassword); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // The window still takes clicks and typing.
  void ExpectResponsive() {
    int clicks = 0;
    QPushButton working(QStringLiteral("Check"), &window);
    working.show();
    QObject::connect(&working, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&working, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    edit->setFocus();
    QTest::keyClicks(edit, "orders");
    EXPECT_EQ(edit->text(), QStringLiteral("orders"));
  }

  QWidget window;
  QPushButton *failing = nullptr;
  QLineEdit *edit = nullptr;
};

TEST_F(FailingWindow, AnErrorInAClickHandlerIsShownAndTheWindowGoesOn) {
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  QTest::mouseClick(failing, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&seen] { return seen->answered || !seen->error.isEmpty(); }));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  ExpectMasked(seen->text);
  ExpectResponsive();
}

TEST_F(FailingWindow, AnErrorInQueuedWorkIsShownAndTheWindowGoesOn) {
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  QTimer::singleShot(0, &window, [] { throw EqvError(FailureWithPassword); });
  ASSERT_TRUE(WaitFor([&seen] { return seen->answered || !seen->error.isEmpty(); }));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  ExpectMasked(seen->text);
  ExpectResponsive();
}

// An error met on a worker thread is shown by the application's thread.
TEST(ShowErrorMessage, FromAWorkerThreadIsShownByTheWindowThread) {
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  std::thread worker([] { ShowErrorMessage(FailureWithPassword); });
  worker.join();
  ASSERT_TRUE(WaitFor([&seen] { return seen->answered || !seen->error.isEmpty(); }));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  ExpectMasked(seen->text);
}

} // namespace
