#pragma once
// The installer's window: a two-page wizard over TqvInstallWizard. The connection page holds the
// fields of the server connection; the setup page the new database's name, data folder, size,
// own password (where the engine gives a database one), the definition folder, "only create"
// and "import data", the progress bar and the log of the installation. The wizard decides what
// the pages and buttons allow; the window shows it and passes the user's actions on.
//
// The installation runs on a thread of its own: the window stays responsive, shows each step in
// its caption and log and the progress of the step in the bar. Closing the window while it runs
// asks first; Yes stops the installation at its next table, statement or script, then closes.
//
// Controls, by object name: "pages" (the tabs), the connection fields (qvConnectionFieldsWidget.h),
// "dbName", "dataPath", "chooseDataPath", "databasePassword", "size", "resPath",
// "chooseResPath", "onlyCreateDB", "importData", "progress", "log", "previous", "next", "exit".
#include "qvDB/installer/qvInstallWizard.h"

#include <QWidget>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TqvConnectionFieldsWidget;

class TMorwickMainWindow : public QWidget {
  Q_OBJECT
public:
  // Reads settingsFile (the program's Morwick.ini by default) into the pages.
  explicit TMorwickMainWindow(const std::string &settingsFile = InstallSettingsFileName(),
                              QWidget *parent = nullptr);
  ~TMorwickMainWindow() override;

  const TqvInstallWizard &Wizard() const { return wizard_; }

  // Shows what was wrong with the settings file, if anything, in a warning box (the pages keep
  // their defaults).
  void ShowSettingsProblems();
  // Goes to page as the buttons do: false when the wizard refused (a failed connection test,
  // whose message is shown when showErrors, else returned in error).
  bool GoToPage(TqvInstallWizard::Page page, bool showErrors = true, std::string *error = nullptr);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QWidget *BuildSetupPage();
  void ShowWizard();
  void UpdateButtons();
  void ChangeEngine();
  void NextStep();
  void Install();
  // Runs installer on a thread of its own and waits, handling events, until it ends; its
  // failure is raised here.
  void RunOnWorker(TqvInstaller &installer);
  void StepStarted(const std::string &caption);
  void Progress(const std::string &message, int percent);
  bool Ask(const std::string &question);
  void SetStepCaption(const std::string &step, const std::string &detail);
  void Log(const std::string &text);
  void ChooseFolderInto(QLineEdit &edit, const std::string &caption);

  TqvInstallWizard wizard_;
  std::string stepText_;
  bool closeWhenStopped_ = false;

  QTabWidget *pages_;
  TqvConnectionFieldsWidget *connection_;
  QWidget *setupFields_;
  QLineEdit *dbName_;
  QLineEdit *dataPath_;
  QLabel *databasePasswordLabel_;
  QLineEdit *databasePassword_;
  QSpinBox *size_;
  QLineEdit *resPath_;
  QCheckBox *onlyCreateDB_;
  QCheckBox *importData_;
  QProgressBar *progress_;
  QPlainTextEdit *log_;
  QPushButton *previous_;
  QPushButton *next_;
  QPushButton *exit_;
};
