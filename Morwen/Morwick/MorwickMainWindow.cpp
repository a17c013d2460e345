/*
 * Builds the installer's window over a TqvInstallWizard that holds all state. Each field writes
 * its change straight into the wizard's connection form or install settings. After every user
 * action, ShowWizard reads the wizard's page, flags and captions back into the tabs, fields and
 * buttons. GoToPage runs any connection test the wizard wants before asking it to move. Install
 * passes the wizard a callback that wires the installer's callbacks to queued calls on the
 * window's thread. A close during a run requests cancellation and closes once Install returns.
 */
#include "MorwickMainWindow.h"

#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/installer/qvInstaller.h"
#include "qvUI/qvConnectionFieldsWidget.h"
#include "qvUI/qvUIBackground.h"
#include "qvUI/qvUIErrors.h"
#include "qvUI/qvUIMessageBox.h"
#include "qvUI/qvUIPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Page = TqvInstallWizard::Page;

// The reason a stop asked for by closing the window carries (signals use their numbers).
constexpr int CloseRequested = 1000;

QString qtText(const std::string &text) {
  return QString::fromStdString(text);
}

QString caption(const char *key, const char *defaultText) {
  return qtText(Lookup(key, defaultText));
}

QLineEdit *namedEdit(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QPushButton *namedButton(QWidget *parent, const char *name) {
  auto *button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// edit followed by a "..." button named buttonName, as one row.
QHBoxLayout *withChooser(QLineEdit *edit, QToolButton *&button, const char *buttonName) {
  // The button is parented to the edit's parent, so both are owned by the same widget; the
  // returned row has no parent until the form layout takes it.
  button = new QToolButton(edit->parentWidget());
  button->setObjectName(QString::fromLatin1(buttonName));
  button->setText(QStringLiteral("..."));
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit);
  row->addWidget(button);
  return row;
}

// The tab a wizard page shows on: the finished state keeps the setup page.
int tabOf(Page page) {
  // Page::Connection maps to tab 0, and every other page maps to tab 1.
  return page == Page::Connection ? 0 : 1;
}

} // namespace

TMorwickMainWindow::TMorwickMainWindow(const std::string &settingsFile, QWidget *parent)
    : QWidget(parent), wizard_(settingsFile) {
  setObjectName(QStringLiteral("morwick"));
  setWindowTitle(caption("RSMorwick", "数据库安装"));

  // wizard_ is constructed from settingsFile before this body runs, so every field below starts
  // from the values read.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  auto *connectionPage = new QWidget;
  connection_ = new TqvConnectionFieldsWidget(wizard_.Connection(), connectionPage);
  auto *connectionLayout = new QVBoxLayout(connectionPage);
  connectionLayout->setContentsMargins(0, 0, 0, 0);
  connectionLayout->addWidget(connection_);
  connectionLayout->addStretch();
  pages_->addTab(connectionPage, caption("RSConnectioin", "数据库链接"));
  // BuildSetupPage creates databasePasswordLabel_, setupFields_ and the other members that
  // ShowWizard uses, so it must run before the ShowWizard call at the end.
  pages_->addTab(BuildSetupPage(), caption("RSSetup", "安装"));

  previous_ = namedButton(this, "previous");
  previous_->setText(caption("RSBtn2Up", "<<上一步"));
  next_ = namedButton(this, "next");
  // next_ gets no text here; UpdateButtons sets it from the wizard's NextCaption.
  next_->setDefault(true);
  exit_ = namedButton(this, "exit");
  exit_->setText(caption("RSExit", "退出"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(previous_);
  buttons->addWidget(next_);
  buttons->addWidget(exit_);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  resize(560, 460);

  connect(connection_, &TqvConnectionFieldsWidget::EngineChanged, this, &TMorwickMainWindow::ChangeEngine);
  connect(next_, &QPushButton::clicked, this, &TMorwickMainWindow::NextStep);
  connect(previous_, &QPushButton::clicked, this, [this] { GoToPage(Page::Connection); });
  // Exit goes through close(), so closeEvent can ask first during an installation.
  connect(exit_, &QPushButton::clicked, this, &QWidget::close);
  // A click on a tab is a request: the tab shown follows the wizard, which may refuse it.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    // If the index already matches the wizard's page, there is nothing to do. Otherwise the tab is
    // put back under a signal blocker so this handler is not re-entered, and GoToPage decides. For
    // example, clicking "Setup" while on the connection page shows tab 0 again until the wizard
    // accepts Setup.
    const int shown = tabOf(wizard_.CurrentPage());
    if (index == shown)
      return;
    {
      const QSignalBlocker block(pages_);
      pages_->setCurrentIndex(shown);
    }
    GoToPage(index == 0 ? Page::Connection : Page::Setup);
  });
  ShowWizard();
}

TMorwickMainWindow::~TMorwickMainWindow() = default;

QWidget *TMorwickMainWindow::BuildSetupPage() {
  auto *page = new QWidget;
  setupFields_ = new QWidget(page);
  // setup supplies only the initial values; each handler calls wizard_.Setup() again, so the
  // wizard always holds what the fields show.
  TqvInstallSettings &setup = wizard_.Setup();

  dbName_ = namedEdit(setupFields_, "dbName");
  dbName_->setText(qtText(setup.DBName));
  connect(dbName_, &QLineEdit::textChanged, this,
          [this](const QString &text) { wizard_.Setup().DBName = text.toStdString(); });
  dataPath_ = namedEdit(setupFields_, "dataPath");
  dataPath_->setText(qtText(setup.DataPath));
  connect(dataPath_, &QLineEdit::textChanged, this,
          [this](const QString &text) { wizard_.Setup().DataPath = text.toStdString(); });
  databasePassword_ = namedEdit(setupFields_, "databasePassword");
  databasePassword_->setEchoMode(QLineEdit::Password);
  databasePassword_->setText(qtText(setup.DatabasePassword));
  connect(databasePassword_, &QLineEdit::textChanged, this,
          [this](const QString &text) { wizard_.Setup().DatabasePassword = text.toStdString(); });
  size_ = new QSpinBox(setupFields_);
  size_->setObjectName(QStringLiteral("size"));
  // The spin box clamps SizeMB into 1 to 1000000. setValue runs before the connect, so a clamped
  // value, such as 0 shown as 1, is not written back until the user changes it.
  size_->setRange(1, 1000000);
  size_->setValue(setup.SizeMB);
  connect(size_, &QSpinBox::valueChanged, this, [this](int value) { wizard_.Setup().SizeMB = value; });
  resPath_ = namedEdit(setupFields_, "resPath");
  resPath_->setText(qtText(setup.ResPath));
  connect(resPath_, &QLineEdit::textChanged, this,
          [this](const QString &text) { wizard_.Setup().ResPath = text.toStdString(); });
  onlyCreateDB_ = new QCheckBox(caption("RSOnlyCreateDB", "只创建数据库"), setupFields_);
  onlyCreateDB_->setObjectName(QStringLiteral("onlyCreateDB"));
  onlyCreateDB_->setChecked(setup.OnlyCreateDB);
  connect(onlyCreateDB_, &QCheckBox::toggled, this, [this](bool on) { wizard_.Setup().OnlyCreateDB = on; });
  importData_ = new QCheckBox(caption("RSImportData", "导入数据"), setupFields_);
  importData_->setObjectName(QStringLiteral("importData"));
  importData_->setChecked(setup.ImportData);
  connect(importData_, &QCheckBox::toggled, this, [this](bool on) { wizard_.Setup().ImportData = on; });

  // withChooser fills these through its reference parameter; the connects below need them set, so
  // they come after the addRow calls.
  QToolButton *chooseDataPath = nullptr;
  QToolButton *chooseResPath = nullptr;
  auto *sizeRow = new QHBoxLayout;
  sizeRow->addWidget(size_);
  sizeRow->addWidget(new QLabel(QStringLiteral("MB"), setupFields_));
  sizeRow->addStretch();
  auto *checks = new QHBoxLayout;
  checks->addWidget(onlyCreateDB_);
  checks->addWidget(importData_);
  checks->addStretch();
  // The label is kept as a member so ShowWizard can hide it together with its field.
  databasePasswordLabel_ = new QLabel(caption("RSPassword", "密码"), setupFields_);
  auto *fields = new QFormLayout(setupFields_);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  fields->addRow(caption("RSDBName", "数据库名称"), dbName_);
  fields->addRow(caption("RSDataPath", "数据路径"), withChooser(dataPath_, chooseDataPath, "chooseDataPath"));
  fields->addRow(databasePasswordLabel_, databasePassword_);
  fields->addRow(caption("RSSize", "大小"), sizeRow);
  fields->addRow(caption("RSResPath", "资源路径"), withChooser(resPath_, chooseResPath, "chooseResPath"));
  fields->addRow(checks);
  connect(chooseDataPath, &QToolButton::clicked, this,
          [this] { ChooseFolderInto(*dataPath_, Lookup("RSDataPath", "数据路径")); });
  connect(chooseResPath, &QToolButton::clicked, this,
          [this] { ChooseFolderInto(*resPath_, Lookup("RSResPath", "资源路径")); });

  // The bar and log sit outside setupFields_, so disabling the fields during a run leaves them
  // readable; both stay hidden until an installation starts.
  progress_ = new QProgressBar(page);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setRange(0, 100);
  progress_->hide();
  log_ = new QPlainTextEdit(page);
  log_->setObjectName(QStringLiteral("log"));
  log_->setReadOnly(true);
  log_->hide();
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(setupFields_);
  layout->addWidget(log_, 1);
  layout->addStretch();
  layout->addWidget(progress_);
  return page;
}

void TMorwickMainWindow::ShowSettingsProblems() {
  if (wizard_.SettingsProblems().empty())
    return;
  ShowMessageBox(QMessageBox::Warning, Lookup("RSMorwick", "数据库安装"),
                 Lookup("RSSettingsFileProblems", "安装设置未能全部读出，使用默认值：") + "\n" +
                     JoinText(wizard_.SettingsProblems(), "\n"));
}

bool TMorwickMainWindow::GoToPage(Page page, bool showErrors, std::string *error) {
  // testFailure stays empty when the wizard asks for no test, and wizard_.GoToPage receives it
  // either way and makes the decision.
  std::string testFailure;
  if (wizard_.TestsBeforeGoingTo(page)) {
    // The test may wait for a server that does not answer: the window stays responsive but
    // takes no input meanwhile.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TqvConnectionForm &connection = wizard_.Connection();
    // The lambda writes testFailure by reference, and wizard_.GoToPage reads it on the next line.
    RunInBackground([&connection, &testFailure] { testFailure = connection.TestConnection(); });
    QApplication::restoreOverrideCursor();
    setEnabled(true);
  }
  const std::string failure = wizard_.GoToPage(page, testFailure);
  if (error)
    *error = failure;
  if (!failure.empty() && showErrors)
    ShowHint(failure);
  // ShowWizard runs on success and on refusal alike, so the tabs always show the page the wizard
  // kept.
  ShowWizard();
  return failure.empty();
}

void TMorwickMainWindow::ShowWizard() {
  {
    const QSignalBlocker block(pages_);
    // The blocker keeps the currentChanged handler from treating this programmatic change as a
    // user request.
    pages_->setCurrentIndex(tabOf(wizard_.CurrentPage()));
  }
  // The database password row is shown only when the connection says its engine gives a database
  // its own password.
  const bool ownPassword = wizard_.Connection().HasOwnDatabasePassword();
  databasePasswordLabel_->setVisible(ownPassword);
  databasePassword_->setVisible(ownPassword);
  UpdateButtons();
}

void TMorwickMainWindow::UpdateButtons() {
  previous_->setVisible(wizard_.PreviousVisible());
  next_->setText(qtText(wizard_.NextCaption()));
  previous_->setEnabled(wizard_.ButtonsEnabled());
  next_->setEnabled(wizard_.ButtonsEnabled());
  // During a run, the connection fields, setup fields and tab bar are all disabled, so no setting
  // or page changes mid-installation.
  connection_->setEnabled(!wizard_.Installing());
  setupFields_->setEnabled(!wizard_.Installing());
  pages_->tabBar()->setEnabled(!wizard_.Installing());
}

void TMorwickMainWindow::ChangeEngine() {
  // The engine chosen in the fields goes to the wizard first, because ShowWizard then decides from
  // it whether the password row shows.
  wizard_.ChangeEngine(connection_->Form().Fields().Engine);
  ShowWizard();
}

void TMorwickMainWindow::NextStep() {
  switch (wizard_.NextStep()) {
  case TqvInstallWizard::NextAction::Close:
    close();
    break;
  case TqvInstallWizard::NextAction::Install:
    Install();
    break;
  // Moving forward goes through GoToPage, so the wizard's connection test and refusal apply as
  // they do for a tab click.
  case TqvInstallWizard::NextAction::GoToSetup:
    GoToPage(Page::Setup);
    break;
  }
}

void TMorwickMainWindow::Install() {
  // An empty result means the name is acceptable; otherwise the hint is shown, focus moves to the
  // name, and nothing starts.
  if (const std::string missing = wizard_.CheckDBName(); !missing.empty()) {
    ShowHint(missing);
    dbName_->setFocus();
    return;
  }
  // Clearing the cancellation state and closeWhenStopped_ keeps a stop from an earlier run from
  // ending this one at once.
  qvResetCancel();
  closeWhenStopped_ = false;
  stepText_.clear();
  log_->clear();
  log_->show();
  try {
    wizard_.Install([this](TqvInstaller &installer) { RunOnWorker(installer); });
  } catch (const EqvCancelled &) {
    Log(Lookup("RSInstallStopped", "安装已停止"));
  } catch (...) {
    // The controls are refreshed before the modal box, and the box is skipped when the user has
    // already chosen to close.
    const std::string message = CurrentExceptionMessage();
    Log(message);
    progress_->hide();
    ShowWizard();
    if (!closeWhenStopped_)
      ShowErrorMessage(message);
  }
  // This tail runs after success and after both handlers.
  progress_->hide();
  ShowWizard();
  if (closeWhenStopped_) // the user asked to close while it ran
    close();
}

void TMorwickMainWindow::RunOnWorker(TqvInstaller &installer) {
  // The installer calls back from its thread: what the window shows changes on the window's.
  installer.OnStep = [this](const std::string &caption) {
    QMetaObject::invokeMethod(
        this, [this, caption] { StepStarted(caption); }, Qt::QueuedConnection);
  };
  installer.OnProgress = [this](const std::string &message, int percent) {
    QMetaObject::invokeMethod(
        this, [this, message, percent] { Progress(message, percent); }, Qt::QueuedConnection);
  };
  installer.OnMessage = [this](const std::string &text) {
    QMetaObject::invokeMethod(
        this, [this, text] { Log(text); }, Qt::QueuedConnection);
  };
  installer.OnAsk = [this](const std::string &question) {
    bool yes = false;
    // BlockingQueuedConnection makes the installer's thread wait until Ask returns on the window's
    // thread, so capturing question by reference is enough and the answer lands in yes.
    QMetaObject::invokeMethod(
        this, [this, &question] { return Ask(question); }, Qt::BlockingQueuedConnection, &yes);
    return yes;
  };
  // The controls are refreshed and the bar is reset to 0 before the installer starts, so a run
  // begins with an empty bar.
  ShowWizard();
  progress_->setValue(0);
  progress_->show();

  RunInBackground([&installer] { installer.Run(); });
}

void TMorwickMainWindow::StepStarted(const std::string &caption) {
  // stepText_ keeps the step's caption so that later progress messages can be shown as its detail.
  stepText_ = caption;
  progress_->setValue(0);
  SetStepCaption(caption, "");
  Log(caption);
}

void TMorwickMainWindow::Progress(const std::string &message, int percent) {
  // Out-of-range values are clamped, so 150 shows 100 and -5 shows 0. Progress that arrives while
  // the wizard no longer reports Installing only moves the bar.
  progress_->setValue(std::clamp(percent, 0, 100));
  if (!message.empty() && wizard_.Installing())
    SetStepCaption(stepText_, message);
}

bool TMorwickMainWindow::Ask(const std::string &question) {
  // Once a stop has been requested, every question is answered No without a box, so the installer
  // is not held waiting on a dialog.
  if (qvCancelRequested())
    return false;
  return TqvDialogPrompts(this).AskYesNo(question, windowTitle().toStdString());
}

void TMorwickMainWindow::SetStepCaption(const std::string &step, const std::string &detail) {
  setWindowTitle(qtText(TqvInstallWizard::WindowCaption(step, detail)));
}

void TMorwickMainWindow::Log(const std::string &text) {
  log_->appendPlainText(qtText(text));
}

void TMorwickMainWindow::ChooseFolderInto(QLineEdit &edit, const std::string &caption) {
  // The dialog starts from the expanded form of the field's text. The field changes only when the
  // dialog returns true, and its textChanged handler then updates the wizard.
  std::string folder = ExpandAppPath(edit.text().toStdString());
  if (TqvDialogPrompts(this).ChooseFolder(caption, folder))
    edit.setText(qtText(folder));
}

void TMorwickMainWindow::closeEvent(QCloseEvent *event) {
  // When the wizard does not ask before closing, the window closes at once.
  if (!wizard_.AsksBeforeClosing()) {
    event->accept();
    return;
  }
  // The close is always refused here, and a second close while a stop is pending asks nothing.
  // After Yes, Install calls close() again once the run returns.
  event->ignore();
  if (closeWhenStopped_ ||
      !TqvDialogPrompts(this).AskYesNo(TqvInstallWizard::CloseQuestion(), windowTitle().toStdString()))
    return;
  // The installation stops at its next table, statement or script; the window closes then.
  closeWhenStopped_ = true;
  Log(Lookup("RSInstallStopping", "正在停止安装..."));
  // CloseRequested (1000) is a reason no signal number uses.
  qvRequestCancel(CloseRequested);
}
