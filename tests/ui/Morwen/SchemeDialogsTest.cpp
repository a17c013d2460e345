// The scheme list and the scheme editor, driven as a user would in an application folder of
// their own: a scheme added and saved, a display name required and kept unique, the default
// scheme edited or deleted marked as a change of the current scheme.
#include "SchemeEditorDialog.h"
#include "SchemeListDialog.h"

#include "qvCore/text/qvLookup.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "qvDB/workbench/qvSchemeEdit.h"
#include "qvDB/workbench/qvWorkbenchStart.h"
#include "support/TestSupport.h"
#include "ui/support/Controls.h"
#include "ui/support/DialogAnswers.h"
#include "ui/support/InputMethod.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace uitest;
namespace fs = std::filesystem;

void Retype(QWidget &dialog, const char *field, const QString &value) {
  uitest::Retype(Control<QLineEdit>(dialog, field), value);
}

void Click(QWidget &dialog, const char *button) {
  QTest::mouseClick(&Control<QPushButton>(dialog, button), Qt::LeftButton);
}

struct Home {
  testsupport::TempDir dir;
  testsupport::EnvironmentGuard env = testsupport::ScopedEnvironment("MORWEN_HOME", dir.str());
};

TEST(SchemeDialogs, AnAddedSchemeIsSavedAndListed) {
  Home home;
  EnsureDefaultScheme();
  TSchemeListDialog list;
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const DialogSeenPtr editor = AnswerNextDialog([](QDialog &dialog) {
    Retype(dialog, "scheme", QStringLiteral("store"));
    Retype(dialog, "displayName", QStringLiteral("商店 Store"));
    Retype(dialog, "workPath", QStringLiteral("/srv/store"));
    Click(dialog, "ok");
  });
  Click(list, "add");
  ASSERT_TRUE(editor->answered) << editor->error.toStdString();
  auto &grid = Control<QTableWidget>(list, "schemes");
  ASSERT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.item(1, 2)->text(), QStringLiteral("store"));
  EXPECT_EQ(grid.item(1, 3)->text(), QStringLiteral("商店 Store"));
  EXPECT_TRUE(fs::is_regular_file(home.dir / "Schemes" / "store.ini"));
  TqvDBResSchemeController schemes;
  ASSERT_GE(schemes.IndexOf("商店 Store"), 0);
  EXPECT_EQ(schemes.Schemes(schemes.IndexOf("商店 Store")).GetWorkPath(), "/srv/store");
  EXPECT_FALSE(list.CurrentSchemeChanged());
}

// OK without a display name, or with another scheme's, says why and keeps the editor open.
TEST(SchemeDialogs, TheEditorNeedsAUniqueDisplayName) {
  Home home;
  const std::string defaultName = EnsureDefaultScheme();
  TqvDBResSchemeController schemes;
  const int index = schemes.AddScheme();
  TSchemeEditorDialog editor(schemes, index);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  for (const QString &name : {QString(), QString::fromStdString(defaultName)}) {
    Retype(editor, "displayName", name);
    const DialogSeenPtr box = AnswerNextMessageBox(QMessageBox::Ok);
    Click(editor, "ok");
    ASSERT_TRUE(box->answered) << box->error.toStdString();
    EXPECT_TRUE(editor.isVisible()) << name.toStdString();
  }
  Retype(editor, "displayName", QStringLiteral("second"));
  Retype(editor, "scheme", QStringLiteral("second"));
  Click(editor, "ok");
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(schemes.Schemes(index).SchemeName(), "second");
}

// Renaming the default scheme keeps it the default; deleting it is a change of the current
// scheme and removes its file.
TEST(SchemeDialogs, TheDefaultSchemeEditedOrDeleted) {
  Home home;
  EnsureDefaultScheme();
  {
    TSchemeListDialog list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const DialogSeenPtr editor = AnswerNextDialog([](QDialog &dialog) {
      Retype(dialog, "displayName", QStringLiteral("main"));
      Click(dialog, "ok");
    });
    Click(list, "edit");
    ASSERT_TRUE(editor->answered) << editor->error.toStdString();
    EXPECT_TRUE(list.CurrentSchemeChanged());
    EXPECT_EQ(TqvDBResSchemeController().DefaultSchemeName(), "main");
  }
  TSchemeListDialog list;
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const DialogSeenPtr question = AnswerNextMessageBox(QMessageBox::Yes);
  Click(list, "delete");
  ASSERT_TRUE(question->answered) << question->error.toStdString();
  EXPECT_EQ(question->text, QString::fromStdString(Lookup("RSAskForDeleteScheme", "确认要删除方案吗？")));
  EXPECT_TRUE(list.CurrentSchemeChanged());
  EXPECT_EQ(Control<QTableWidget>(list, "schemes").rowCount(), 0);
  EXPECT_FALSE(fs::exists(home.dir / "Schemes" / "default.ini"));
}

} // namespace
