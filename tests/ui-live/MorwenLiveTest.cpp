// The workbench window against the private MariaDB server: a scheme with a connection lists the
// database's tables and then the folder's, building the current table shows it created, and
// switching to a scheme of another engine makes a controller that speaks that engine.
#include "MorwenMainWindow.h"
#include "live/LiveServer.h"

#include "qvCore/io/qvApp.h"
#include "qvCore/text/qvLookup.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "support/TestSupport.h"
#include "ui/support/ComboBoxes.h"
#include "ui/support/DialogAnswers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace uitest;
namespace fs = std::filesystem;

void addScheme(const std::string &name, const std::string &folder, const std::string &connection) {
  TqvDBResSchemeController schemes;
  const int index = schemes.AddScheme();
  TqvResSetInfo &scheme = schemes.Schemes(index);
  scheme.BeginUpdate();
  scheme.SetSchemeName(name);
  scheme.EndUpdate();
  scheme.SetSettingsFile(name + ".ini");
  scheme.SetWorkPath(folder);
  scheme.SetConnectionString(connection);
  schemes.SaveScheme(index);
}

QStringList listed(QListWidget &list) {
  QStringList names;
  for (int i = 0; i < list.count(); ++i)
    names << list.item(i)->text();
  return names;
}

TEST(MorwenLive, ASchemeOnTheServerListsItsTablesBuildsAndSwitchesEngine) {
  testsupport::TempDir home;
  const testsupport::EnvironmentGuard env = testsupport::ScopedEnvironment("MORWEN_HOME", home.str());
  ReleaseAppInfo();
  const fs::path shop = testsupport::copyOfShop(home);
  livetest::ScratchDatabase database("wb");
  database.Run("CREATE TABLE LIVE_ONLY (ID INT PRIMARY KEY)");
  addScheme("server", shop.string(), database.ConnectionString());
  addScheme("file", shop.string(), "Provider=SQLite;Database=" + (home / "file.db").string() + ";");

  {
    TMorwenMainWindow::Options options;
    options.Scheme = "server";
    TMorwenMainWindow window(options);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Start();
    ASSERT_TRUE(window.Controller().Builder().Connected());
    EXPECT_EQ(window.Controller().EngineName(), "MySQL");
    auto &tables = *window.findChild<QListWidget *>(QStringLiteral("tableList"));
    const QStringList names = listed(tables);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.front().toUpper(), QStringLiteral("LIVE_ONLY")); // the database's tables first
    EXPECT_TRUE(names.contains(QStringLiteral("Categories")));

    // Building the current table: the status bar says it is created.
    window.OpenTable(static_cast<int>(names.indexOf(QStringLiteral("Categories"))));
    auto &created = *window.findChild<QLabel *>(QStringLiteral("status3"));
    EXPECT_EQ(created.text(), QString::fromStdString(Lookup("RSNotCreated", "未创建")));
    window.Command("MIBuildCurrentTable").trigger();
    EXPECT_EQ(created.text(), QString::fromStdString(Lookup("RSCreated", "已创建")))
        << window.OutputText().toStdString();

    // Another scheme on another engine: a controller of its own.
    const TqvGridResDataController *before = &window.Controller();
    ASSERT_TRUE(
        ChooseComboItem(*window.findChild<QComboBox *>(QStringLiteral("schemes")), QStringLiteral("file")));
    EXPECT_EQ(window.Controller().EngineName(), "SQLite");
    EXPECT_NE(&window.Controller(), before);
    EXPECT_TRUE(window.Controller().Builder().Connected());
    // The list is the new scheme's: the folder's files (the live table, once shown, was given a
    // definition file of its own when it was left).
    EXPECT_NE(listed(tables).front(), QStringLiteral("LIVE_ONLY")) << listed(tables).join(u',').toStdString();
    EXPECT_TRUE(fs::is_regular_file(shop / "LIVE_ONLY.qv"));
    EXPECT_EQ(window.Controller().CurrentTableName(), listed(tables).front().toStdString());
  }
  ReleaseAppInfo();
}

} // namespace
