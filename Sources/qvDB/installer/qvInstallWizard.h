#pragma once
// The installer's two-page wizard without its window: which page shows, what its buttons say
// and allow, and what Next does. The window shows this state and passes the user's actions on.
//
// Pages: the connection page, the setup page, then the finished state. Going to the setup page
// first tests the connection (not for an engine without a server, whose database is a file):
// a failed test keeps the connection page and gives the error to show. While installing no
// page changes and both buttons are disabled; closing the window then asks first. Choosing
// another engine returns to the connection page and clears the finished state.
#include "qvDB/installer/qvInstallSettings.h"
#include "qvDB/registry/qvConnectionForm.h"

#include <functional>
#include <string>
#include <vector>

class TqvInstaller;

class TqvInstallWizard {
public:
  enum class Page { Connection = 0, Setup = 1, Finished = 2 };

  // Reads the settings file (the installer's Morwick.ini by default): its engine, database
  // name, server, database and paths fill the pages. Problems of the file are kept for the
  // window to show; the defaults then stay.
  explicit TqvInstallWizard(const std::string &settingsFile = InstallSettingsFileName());

  const std::vector<std::string> &SettingsProblems() const { return problems_; }

  // The connection page's fields.
  TqvConnectionForm &Connection() { return connection_; }
  // The setup page's fields (DBName, DataPath, DatabasePassword, SizeMB, ResPath, OnlyCreateDB,
  // ImportData) and the settings file's (DataFile, UpdateList, UpdateDir).
  TqvInstallSettings &Setup() { return setup_; }

  // A new engine from the engine list.
  void ChangeEngine(const std::string &engine);

  Page CurrentPage() const { return finished_ ? Page::Finished : page_; }
  // Goes to a page (see above): empty when the page shows, else the error to show. Going to
  // the page showing, or any change while installing, does nothing.
  std::string GoToPage(Page page);
  // Whether going to page tests the connection first.
  bool TestsBeforeGoingTo(Page page) const;
  // Goes to a page whose connection test the caller ran (a window runs it on another thread):
  // testFailure is its error, empty when it passed or none was needed.
  std::string GoToPage(Page page, const std::string &testFailure);

  // What Next does on the current page.
  enum class NextAction { GoToSetup, Install, Close };
  NextAction NextStep() const;

  // The buttons: Previous is hidden on the connection page; Next's caption follows the page;
  // neither is enabled while installing.
  bool PreviousVisible() const { return CurrentPage() != Page::Connection; }
  std::string NextCaption() const;
  bool ButtonsEnabled() const { return !installing_; }
  bool Installing() const { return installing_; }
  // Closing the window while installing asks this question first.
  bool AsksBeforeClosing() const { return installing_; }
  static std::string CloseQuestion();

  // Empty when an installation may start; else what to tell the user (no database name).
  std::string CheckDBName() const;
  // The settings the installation runs with: the connection page, the setup page, the file's.
  TqvInstallSettings InstallSettings() const;
  // Runs an installation: Installing while it runs, Finished once it completes; an error
  // propagates and leaves the wizard on the setup page, ready to try again. run is given the
  // installer to run (the window runs it on a thread of its own and waits for it).
  void Install(const std::function<void(TqvInstaller &)> &run);

  // The window caption while a step runs: the installer's title alone when the step text is the
  // title itself, else "title...step detail".
  static std::string WindowCaption(const std::string &step, const std::string &detail);

private:
  TqvConnectionForm connection_;
  TqvInstallSettings setup_;
  std::vector<std::string> problems_;
  Page page_ = Page::Connection;
  bool installing_ = false;
  bool finished_ = false;
};
