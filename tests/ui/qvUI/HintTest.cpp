/*
 * Installs the hint handler and answers the box ShowHint opens; the handler is set back to null
 * right after, so other tests get none.
 */
#include "qvCore/text/qvLookup.h"
#include "qvUI/qvUIHints.h"
#include "ui/support/DialogAnswers.h"

#include <gtest/gtest.h>

namespace {

using namespace uitest;

TEST(HintHandler, ShowsTheHintInAnInformationBox) {
  InstallHintHandler();
  const DialogSeenPtr seen = AnswerNextMessageBox(QMessageBox::Ok);
  ShowHint("没有要导出的表");
  SetHintHandler(nullptr);
  ASSERT_TRUE(seen->answered) << seen->error.toStdString();
  EXPECT_EQ(seen->title, QString::fromStdString(Lookup("RSHint", "提示")));
  EXPECT_EQ(seen->text, QStringLiteral("没有要导出的表"));
}

} // namespace
