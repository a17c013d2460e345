// The dialogs answering the framework's questions, driven as a user would.
#include "qvUI/qvUIPrompts.h"
#include "support/TestSupport.h"
#include "ui/support/DialogAnswers.h"

#include <gtest/gtest.h>

namespace {

using namespace uitest;

// One confirm run: the button the answerer clicks and the result Confirm must then return.
struct ConfirmCase {
  QMessageBox::StandardButton click;
  bool expected;
};

class ConfirmAnswer : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmAnswer, IsTheButtonClicked) {
  TqvDialogPrompts prompts;
  // The answerer is armed before Confirm, because Confirm blocks in the box's own event loop until
  // a button is clicked.
  const DialogSeenPtr seen = AnswerNextMessageBox(GetParam().click);
  EXPECT_EQ(prompts.Confirm("删除这个表定义？", "确认"), GetParam().expected);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(seen->title, QStringLiteral("确认"));
  EXPECT_EQ(seen->text, QStringLiteral("删除这个表定义？"));
  // The box offers exactly two buttons, the two this table clicks.
  EXPECT_EQ(seen->buttons.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmAnswer,
                         ::testing::Values(ConfirmCase{QMessageBox::Ok, true},
                                           ConfirmCase{QMessageBox::Cancel, false}));

// Enter alone must not agree to a deletion.
TEST(Confirm, EnterPressesCancel) {
  TqvDialogPrompts prompts;
  // The key answerer reports answered only when Return closed the box, so a false Confirm here
  // means Return chose Cancel and did not just do nothing.
  const DialogSeenPtr seen = PressKeyInNextMessageBox(Qt::Key_Return);
  EXPECT_FALSE(prompts.Confirm("Delete?", "Confirm"));
  EXPECT_TRUE(seen->answered) << seen->error.toStdString();
}

TEST(InputText, GivesTheTypedChineseText) {
  TqvDialogPrompts prompts;
  std::string value = "old_name";
  // The answerer types through the input method, so the Chinese text arrives as a user would enter
  // it, replacing the old value.
  const DialogSeenPtr seen = AnswerNextInputDialog(QStringLiteral("订单明细"));
  ASSERT_TRUE(prompts.InputText("设置表名", "输入表名：", value));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(value, "订单明细");
  EXPECT_EQ(seen->title, QStringLiteral("设置表名"));
  EXPECT_EQ(seen->text, QStringLiteral("输入表名："));
}

TEST(InputText, CancelKeepsTheValue) {
  TqvDialogPrompts prompts;
  std::string value = "old_name";
  // Rejecting the dialog must make InputText return false and leave value as it was.
  const DialogSeenPtr seen = CancelNextInputDialog();
  EXPECT_FALSE(prompts.InputText("Set table name", "Table name:", value));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(value, "old_name");
}

TEST(SaveFileName, GivesTheChosenFileAndShowsTheFilters) {
  // The file is chosen inside a fresh temporary folder, and the save dialog must accept it though
  // it has not been created.
  testsupport::TempDir dir;
  TqvDialogPrompts prompts;
  std::string fileName = "script.sql";
  const QString chosen = QString::fromStdString((dir / "脚本.sql").string());
  const DialogSeenPtr seen = AnswerNextFileDialog(chosen);
  ASSERT_TRUE(prompts.SaveFileName("Save script", "SQL Script(*.sql)|*.sql|Any File(*.*)|*.*", fileName));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(fileName, chosen.toStdString());
  EXPECT_EQ(seen->title, QStringLiteral("Save script"));
  // The filters the dialog showed are the converted ones, the same as the first FileFilter case.
  EXPECT_EQ(seen->nameFilters, QStringList({"SQL Script (*.sql)", "Any File (*)"}));
}

TEST(SaveFileName, CancelKeepsTheSuggestion) {
  TqvDialogPrompts prompts;
  std::string fileName = "script.sql";
  const DialogSeenPtr seen = CancelNextFileDialog();
  EXPECT_FALSE(prompts.SaveFileName("Save script", "SQL Script(*.sql)|*.sql", fileName));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(fileName, "script.sql");
}

TEST(OpenFileName, GivesAnExistingFile) {
  testsupport::TempDir dir;
  // The file must exist, or the open dialog refuses it.
  testsupport::writeFile(dir / "shop.qdf", "package");
  TqvDialogPrompts prompts;
  std::string fileName;
  const QString chosen = QString::fromStdString((dir / "shop.qdf").string());
  const DialogSeenPtr seen = AnswerNextFileDialog(chosen);
  ASSERT_TRUE(prompts.OpenFileName("Import data", "Data package(*.qdf)|*.qdf", fileName));
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(fileName, chosen.toStdString());
}

TEST(OpenFileName, RefusesAMissingFile) {
  testsupport::TempDir dir;
  TqvDialogPrompts prompts;
  std::string fileName = "kept";
  const DialogSeenPtr seen = AnswerNextFileDialog(QString::fromStdString((dir / "missing.qdf").string()));
  // The dialog refuses the missing file and warns; the answerer clicks the warning away, gives up
  // and rejects, so answered stays false and fileName is kept.
  EXPECT_FALSE(prompts.OpenFileName("Import data", "Data package(*.qdf)|*.qdf", fileName));
  EXPECT_FALSE(seen->answered);
  EXPECT_EQ(fileName, "kept");
}

} // namespace
