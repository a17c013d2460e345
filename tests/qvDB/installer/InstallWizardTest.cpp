// The installer's wizard without its window: settings shown on its pages, page changes and the
// connection test, the buttons, and an installation's states.
#include "qvDB/installer/qvInstallWizard.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvDB/installer/qvInstaller.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using Page = TqvInstallWizard::Page;

std::string settingsFile(const testsupport::TempDir &dir, const std::string &lines) {
  const std::string file = (dir / "Morwick.ini").string();
  // Writes the section header before the given lines and returns the file's path.
  std::ofstream(file, std::ios::binary) << "[Master]\n" << lines;
  return file;
}

TEST(InstallWizard, TheSettingsFileFillsThePages) {
  testsupport::TempDir dir;
  TqvInstallWizard wizard(settingsFile(
      dir, "DBType=MySQL\nDBName=shop\nServer=db.example.com:3307\nResPath=defs\nDataFile=d.qdf\n"));
  EXPECT_TRUE(wizard.SettingsProblems().empty());
  // MySQL's default user is root, since the file names none.
  EXPECT_EQ(wizard.Connection().Fields(),
            (TqvConnectionFields{"MySQL", "root", "", "db.example.com:3307", ""}));
  EXPECT_EQ(wizard.Setup().DBName, "shop");
  // Relative paths are taken from the settings file's folder, here for ResPath and DataFile alike.
  EXPECT_EQ(wizard.Setup().ResPath, (dir / "defs").string());
  EXPECT_EQ(wizard.Setup().SizeMB, 5);
  const TqvInstallSettings settings = wizard.InstallSettings();
  EXPECT_EQ(settings.DBType, "MySQL");
  EXPECT_EQ(settings.Server, "db.example.com:3307");
  EXPECT_EQ(settings.DataFile, (dir / "d.qdf").string());
}

// Without its settings file the wizard says so and keeps working with the defaults.
TEST(InstallWizard, AMissingSettingsFileLeavesTheDefaults) {
  testsupport::TempDir dir;
  TqvInstallWizard wizard((dir / "Morwick.ini").string());
  ASSERT_EQ(wizard.SettingsProblems().size(), 1u);
  EXPECT_EQ(wizard.Connection().Fields().Engine, "SQLServer");
  // The wizard starts on the connection page.
  EXPECT_EQ(wizard.CurrentPage(), Page::Connection);
  wizard.ChangeEngine("SQLite");
  // For SQLite the move returns empty error text and succeeds.
  EXPECT_EQ(wizard.GoToPage(Page::Setup), "");
  EXPECT_EQ(wizard.CurrentPage(), Page::Setup);
}

TEST(InstallWizard, TheSetupPageNeedsAWorkingConnection) {
  testsupport::TempDir dir;
  // A server at which the connection test fails.
  TqvInstallWizard wizard(settingsFile(dir, "DBType=MySQL\nDBName=x\nServer=127.0.0.1:1\n"));
  EXPECT_FALSE(wizard.PreviousVisible());
  // A failed test returns its error text and keeps the wizard on the connection page.
  const std::string error = wizard.GoToPage(Page::Setup);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(wizard.CurrentPage(), Page::Connection);
  EXPECT_EQ(wizard.NextStep(), TqvInstallWizard::NextAction::GoToSetup);

  // An engine without a server goes on without a test.
  wizard.ChangeEngine("Access");
  // Access needs no server, so the move succeeds without a test.
  EXPECT_EQ(wizard.GoToPage(Page::Setup), "");
  EXPECT_TRUE(wizard.PreviousVisible());
  EXPECT_EQ(wizard.NextStep(), TqvInstallWizard::NextAction::Install);
  // The caption on the setup page differs from the one a new wizard shows on its connection page.
  EXPECT_NE(wizard.NextCaption(), TqvInstallWizard(settingsFile(dir, "DBType=Access\n")).NextCaption());
  // Another engine returns to the connection page.
  wizard.ChangeEngine("SQLite");
  EXPECT_EQ(wizard.CurrentPage(), Page::Connection);
}

TEST(InstallWizard, AnInstallationsStates) {
  testsupport::TempDir dir;
  TqvInstallWizard wizard(settingsFile(dir, "DBType=SQLite\nDBName=shop\nResPath=\n"));
  wizard.Setup().DataPath = (dir / "data").string();
  // Captions are read on each page to check that they change with the step.
  const std::string connectionCaption = wizard.NextCaption();
  ASSERT_EQ(wizard.GoToPage(Page::Setup), "");
  const std::string setupCaption = wizard.NextCaption();
  EXPECT_NE(setupCaption, connectionCaption);

  // A failing installation leaves the setup page, ready to try again.
  EXPECT_THROW(wizard.Install([](TqvInstaller &) { throw EqvError("the server went away"); }), EqvError);
  EXPECT_FALSE(wizard.Installing());
  EXPECT_EQ(wizard.CurrentPage(), Page::Setup);

  wizard.Install([&](TqvInstaller &installer) {
    // While it runs: no page changes, no buttons, and closing asks first.
    EXPECT_TRUE(wizard.Installing());
    EXPECT_FALSE(wizard.ButtonsEnabled());
    EXPECT_TRUE(wizard.AsksBeforeClosing());
    // During installation a page change returns no error but does not move.
    EXPECT_EQ(wizard.GoToPage(Page::Connection), "");
    EXPECT_EQ(wizard.CurrentPage(), Page::Setup);
    // The run creates shop.db in the data folder set above.
    installer.Run();
  });
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "shop.db"));
  // A finished installation moves to the Finished page, where the next step is Close and closing
  // asks nothing.
  EXPECT_EQ(wizard.CurrentPage(), Page::Finished);
  EXPECT_EQ(wizard.NextStep(), TqvInstallWizard::NextAction::Close);
  EXPECT_NE(wizard.NextCaption(), setupCaption);
  EXPECT_FALSE(wizard.AsksBeforeClosing());
  // Even after finishing, a new engine returns the wizard to the connection page.
  wizard.ChangeEngine("MySQL");
  EXPECT_EQ(wizard.CurrentPage(), Page::Connection);
}

TEST(InstallWizard, ANameIsNeededAndCaptionsFollowTheSteps) {
  testsupport::TempDir dir;
  TqvInstallWizard wizard(settingsFile(dir, "DBType=SQLite\n"));
  // Without DBName, CheckDBName gives a message; with one it gives empty text.
  EXPECT_FALSE(wizard.CheckDBName().empty());
  wizard.Setup().DBName = "x";
  EXPECT_EQ(wizard.CheckDBName(), "");
  const std::string title = Lookup("RSMorwick", "数据库安装");
  // With an empty second part the caption is the title alone. Otherwise it is the title, "...",
  // the step, a space and the name.
  EXPECT_EQ(TqvInstallWizard::WindowCaption(title, ""), title);
  EXPECT_EQ(TqvInstallWizard::WindowCaption("step", "Orders"), title + "...step Orders");
}

} // namespace
