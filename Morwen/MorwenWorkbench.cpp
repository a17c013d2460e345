// The main window's work: the controller and its scheme, the connection, the table list and
// the current table, the record commands, bookmarks, languages, long work and shut-down.
#include "MorwenMainWindow.h"
#include "SchemeListDialog.h"

#include "qvCore/io/qvApp.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvDBList.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "qvDB/schemes/qvUIDBResSet.h"
#include "qvDB/workbench/qvCommands.h"
#include "qvDB/workbench/qvWorkbenchStart.h"
#include "qvUI/qvConnectionDialog.h"
#include "qvUI/qvUIBackground.h"
#include "qvUI/qvUIErrors.h"
#include "qvUI/qvUIMessageBox.h"
#include "qvUI/qvUIPrompts.h"
#include "qvUI/qvUITranslator.h"
#include "qvUIEx/qvGridItemModel.h"
#include "qvUIEx/qvGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

QString qtText(const std::string &text) {
  return QString::fromStdString(text);
}

// The user who saves a definition: the login name of the account.
std::string userName() {
  // The account's passwd entry is tried first, then the USER environment variable; when neither
  // gives a name the result is empty. OnBeforeTableSave stamps it into each saved header.
  if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_name)
    return entry->pw_name;
  const char *name = std::getenv("USER");
  return name ? name : "";
}

// The engine a connection string names; empty for none.
std::string engineOf(const std::string &connection) {
  // An empty connection string gives an empty engine without consulting TqvDBInfo, and
  // CheckProvider then keeps the controller it has.
  return connection.empty() ? std::string() : TqvDBInfo::EngineNameOf(connection);
}

// The window geometry and dock layout live in an INI file in the application folder, written by
// SaveWindowState on close and read by RestoreWindowState.
std::string windowStateFile() {
  return (std::filesystem::path(AppFolder()) / "MorwenWindow.ini").string();
}

} // namespace

// ---- The controller

void TMorwenMainWindow::CreateController() {
  // The new controller is built for currentProvider_'s engine. When the engine is not in DBList,
  // or its class is not a resource controller class, the base TqvDBResController class is used
  // instead. controller_ still holds the previous controller until the move below.
  RegisterControllerClasses();
  const TqvDBRec *engine = DBList().Find(currentProvider_);
  const auto *engineClass =
      engine ? dynamic_cast<const TqvDBResControllerClass *>(engine->ControllerClass) : nullptr;
  auto controller =
      std::make_unique<TqvGridResDataController>(engineClass ? *engineClass : TqvDBResController::Class());
  controller->SetPrompts(nullptr);
  // The hooks lead back into this window. A table loaded refreshes the list and status. A save
  // stamps the header. A post flushes the cell editors. The header counts as changed when its
  // display name differs, by SameText, from the one the window keeps.
  controller->OnChange = [this](TqvDBResController &) { OnTableLoaded(); };
  controller->OnSaving = [this](TqvDBResController &) { OnBeforeTableSave(); };
  controller->OnPostEdits = [this] { PostEdits(); };
  controller->OnHeaderChanged = [this] {
    return !SameText(controller_->CurrentTable().Header().DisplayName, currentDisplayName_);
  };
  TqvMorwen &builder = controller->Builder();
  // Builder errors and announcements can come from the long work's thread. They are queued to the
  // window's thread with copies of their strings. The builder's source becomes WriteMessage's
  // text, so it is written below the error block.
  builder.OnError = [this](const std::string &source, const std::string &message) {
    QMetaObject::invokeMethod(this, [this, source, message] { WriteMessage(source, message); });
  };
  builder.OnAnnounce = [this](const std::string &text) {
    QMetaObject::invokeMethod(this, [this, text] { WriteOutput(text); });
  };
  // A scheme named on the command line, else the default one.
  if (!options_.Scheme.empty() && controller_ == nullptr)
    controller->Info().SetInfo().SetSchemeName(options_.Scheme);
  else if (controller_)
    controller->Info().SetInfo().SetSchemeName(controller_->Info().SetInfo().SchemeName());
  // Settings are loaded after the scheme name is set. On the first creation, a scheme from the
  // command line is used. When the controller is rebuilt for another engine, the previous
  // controller's scheme name is copied, so an engine change keeps the user on the same scheme.
  controller->LoadSettings();
  // The command-line work folder is set after LoadSettings, so it is the last work path set.
  if (!options_.Folder.empty())
    controller->Info().SetWorkPath(options_.Folder);
  // Assigning the unique_ptr destroys the previous controller. From here on every call goes to the
  // new one.
  controller_ = std::move(controller);
  // The grid models exist only after the panels are built. When the controller is replaced later,
  // they are given the new controller's column, index and constraint rows.
  if (columnModel_) {
    columnModel_->SetRows(controller_->ColumnGrid());
    indexModel_->SetRows(controller_->IndexGrid());
    constraintModel_->SetRows(controller_->ConstraintGrid());
  }
}

void TMorwenMainWindow::CheckProvider() {
  // Nothing happens when the connection string names no engine or the controller's own engine. A
  // connection naming another engine makes that engine the provider and rebuilds the controller.
  // The Tables panel is cleared because its names came from the replaced controller.
  const std::string engine = engineOf(controller_->ConnectionString());
  if (engine.empty() || SameText(engine, controller_->EngineName()))
    return;
  // Another engine: a controller whose builder speaks its dialect.
  currentProvider_ = engine;
  CreateController();
  tableList_->clear();
}

// ---- The connection

bool TMorwenMainWindow::ConnectDatabase(bool prompt) {
  // Without a connection string, a connection can only come from the set-up prompt, and only when
  // prompt is true.
  if (controller_->ConnectionString().empty())
    return prompt ? AskInitConnection() : false;
  // CheckProvider may replace the controller, so the builder is fetched only after it.
  CheckProvider();
  TqvMorwen &current = controller_->Builder();
  // An existing connection returns at once, and AfterConnect is not run again, so the table list
  // is not reread.
  if (current.Connected())
    return true;
  try {
    // The builder's user name is read from the connection string under the user key of the info
    // class that matches its engine.
    current.SetConnectionString(controller_->ConnectionString());
    const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOf(controller_->ConnectionString());
    current.SetUserName(info.ConnectionValue(controller_->ConnectionString(), info.UserKey()));
    current.Connect();
  } catch (...) {
    // A failed connection is written to the Output panel. With prompt, the user may set up a new
    // connection, and that retry does not prompt again.
    WriteMessage("", CurrentExceptionMessage());
    return prompt ? AskInitConnection() : false;
  }
  AfterConnect();
  return true;
}

bool TMorwenMainWindow::AskInitConnection() {
  // Yes is the default button. Any other answer leaves the window unconnected and returns false.
  QMessageBox box(QMessageBox::Question, qtText(Lookup("RSHint", "提示")),
                  qtText(Lookup("RSInitConnection", "未能连接上数据库,\r\n要初始化数据库连接吗?")),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  if (box.exec() != QMessageBox::Yes)
    return false;
  return EditConnection();
}

bool TMorwenMainWindow::EditConnection() {
  std::string connection = controller_->ConnectionString();
  const std::string before = connection;
  // A cancelled dialog, or a string that comes back the same by SameText, returns false and
  // nothing reconnects.
  if (!EditConnectionString(connection, this) || SameText(connection, before))
    return false;
  controller_->SetConnectionString(connection);
  // Settings are saved only when the work folder is the scheme's own, because a folder from the
  // command line is not stored in the scheme.
  if (options_.Folder.empty())
    controller_->SaveSettings();
  // Dropping the builder's connection keeps ConnectDatabase from returning early as already
  // connected. Passing false means a failure does not reopen this dialog.
  controller_->Builder().SetConnection(nullptr);
  return ConnectDatabase(false);
}

void TMorwenMainWindow::AfterConnect() {
  // Type names for the connected engine are loaded before the table list, because the column
  // grid's pick list reads them on each request.
  controller_->LoadTypeNames(controller_->EngineName());
  ReloadTableList(true);
}

// ---- The table list and the current table

void TMorwenMainWindow::LeaveCurrentTable() {
  // Pending cell edits are posted first so they are part of the save. After ForgetCurrent,
  // ModelToGrids refreshes the grids from a controller with no current table.
  PostEdits();
  if (controller_->HasCurrent())
    controller_->SaveTableAt(controller_->CurrentIndex());
  controller_->ForgetCurrent();
  controller_->ModelToGrids();
}

void TMorwenMainWindow::ReloadTableList(bool fromDatabase) {
  // The list is read again: its rows may name other tables than before.
  LeaveCurrentTable();
  TqvStringArray &names = controller_->TableNames();
  // The names are cleared before reading. After a failed database read, the list holds only what
  // RefreshTableList adds.
  names.clear();
  // The database is read only when the Load-from-DB command is checked and the builder is
  // connected. A read failure is reported, and the list is still completed below.
  if (fromDatabase && Command("MILoadFromDB").isChecked() && controller_->Builder().Connected()) {
    try {
      controller_->ReadTableListFromDB();
    } catch (...) {
      WriteMessage("", CurrentExceptionMessage());
    }
  }
  controller_->RefreshTableList(false);
  {
    // Signals are blocked while the widget is refilled, so clearing and adding rows does not fire
    // currentRowChanged and open tables one by one.
    const QSignalBlocker block(tableList_);
    tableList_->clear();
    for (const std::string &name : controller_->TableNames())
      tableList_->addItem(qtText(name));
  }
  // The first table opens. With an empty list, no table is current and the status panels are
  // cleared.
  if (!controller_->TableNames().empty())
    OpenTable(0);
  else
    ShowTableStatus();
}

bool TMorwenMainWindow::HasCurrentTable() const {
  return tableList_->count() > 0 && tableList_->currentRow() >= 0;
}

void TMorwenMainWindow::OpenTable(int row) {
  // Rows outside the list are ignored. For example, OpenTable(0) on an empty list does nothing.
  if (row < 0 || row >= tableList_->count())
    return;
  {
    // The row is set with signals blocked so currentRowChanged does not also open the table.
    // OpenSelectedTable runs exactly once below.
    const QSignalBlocker block(tableList_);
    tableList_->clearSelection();
    tableList_->setCurrentRow(row);
  }
  OpenSelectedTable();
}

void TMorwenMainWindow::OpenSelectedTable() {
  if (!HasCurrentTable())
    return;
  const int row = tableList_->currentRow();
  controller_->GoTo(row);
  // The list follows the controller: a table that could not be left (its save failed) stays.
  if (controller_->CurrentIndex() != row) {
    const QSignalBlocker block(tableList_);
    tableList_->setCurrentRow(controller_->CurrentIndex());
  }
  // A table whose definition failed to load stays selected, and the failure's message goes to the
  // Output panel.
  if (const TqvLoadFailure *failure = controller_->LoadFailure())
    WriteMessage("", failure->Message());
}

void TMorwenMainWindow::OnTableLoaded() {
  // The display name is taken on every load, even on a worker thread, because OnBeforeTableSave
  // writes it and OnHeaderChanged compares against it. Only the widget updates wait for the window
  // thread.
  currentDisplayName_ = controller_->CurrentTable().Header().DisplayName;
  // Long work walking the tables runs on another thread: the widgets catch up when it ends.
  if (!OnWindowThread())
    return;
  // A load the controller started itself, such as a bookmark search or a save-all walk, can leave
  // a current index other than the list's row. The list follows it with signals blocked.
  if (controller_->CurrentIndex() >= 0 && controller_->CurrentIndex() != tableList_->currentRow()) {
    const QSignalBlocker block(tableList_);
    tableList_->setCurrentRow(controller_->CurrentIndex());
  }
  RefreshPickLists();
  ShowTableStatus();
}

void TMorwenMainWindow::OnBeforeTableSave() {
  // Each save stamps the header with the display name the window holds, the login name and the
  // local time formatted as yyyy-MM-dd HH:mm:ss.
  TqvResTableHeaderInfo &header = controller_->CurrentTable().Header();
  header.DisplayName = currentDisplayName_;
  header.LastUpdateSign = userName();
  header.LastUpdateTime =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void TMorwenMainWindow::ShowTableStatus() {
  // The status panels are null until the status bar is built. The first panel stands for all four.
  if (!statusPanels_[0])
    return;
  if (!controller_ || controller_->CurrentIndex() < 0) {
    for (QLabel *panel : statusPanels_)
      panel->clear();
    return;
  }
  bool created = false;
  // Whether the table is created is checked only while connected. A lookup that throws counts as
  // not created rather than as an error.
  if (controller_->Builder().Connected()) {
    try {
      // The table as builds name it, not as the list does.
      created = !controller_->LiveTableName(controller_->CurrentTableName()).empty();
    } catch (...) {
      created = false;
    }
  }
  // The four panels show, in order, the name, validity, created state and last update.
  const TqvTableStatus status = TableStatusOf(controller_->CurrentTable(), currentDisplayName_, created);
  statusPanels_[0]->setText(qtText(status.Name));
  statusPanels_[1]->setText(qtText(status.Valid));
  statusPanels_[2]->setText(qtText(status.Created));
  statusPanels_[3]->setText(qtText(status.LastUpdate));
}

void TMorwenMainWindow::RefreshPickLists() {
  // Pick lists are rebuilt on each load. The column and table names are captured by value as of
  // this load, while the type names are read again each time a list is requested.
  const std::vector<std::string> columns = controller_->ColumnNames();
  QStringList columnNames, tableNames;
  for (const std::string &name : columns)
    columnNames << qtText(name);
  for (const std::string &name : controller_->TableNames())
    tableNames << qtText(name);
  // Every cell of the column grid is offered the engine's type names. The row and column arguments
  // are ignored.
  columnView_->ItemsOf = [this](int, int) {
    QStringList types;
    for (const std::string &name : controller_->TypeNames())
      types << qtText(name);
    return types;
  };
  // The collation column offers only the ascending and descending texts, and FixedList restricts
  // it to them. Every other index column offers the current table's column names.
  indexView_->ItemsOf = [columnNames](int column, int) {
    if (column == qvidx::Collation)
      return QStringList{qtText(TqvGridResDataController::AscendingText()),
                         qtText(TqvGridResDataController::DescendingText())};
    return columnNames;
  };
  indexView_->FixedList = [](int column) { return column == qvidx::Collation; };
  // The two table-name columns offer the captured table list. Any other column is treated as a
  // column list: PkColumnName reads the table named in the same row's PkTableName, and every other
  // column reads FkTableName. For example, row 2's PkColumnName lists the columns of the table in
  // row 2's PkTableName.
  constraintView_->ItemsOf = [this, tableNames](int column, int row) {
    if (column == qvfk::PkTableName || column == qvfk::FkTableName)
      return tableNames;
    // A column list comes from the definition of the table its row names.
    const int tableColumn = column == qvfk::PkColumnName ? qvfk::PkTableName : qvfk::FkTableName;
    QStringList names;
    for (const std::string &name :
         controller_->TableColumnNames(controller_->ConstraintGrid().Cell(row, tableColumn)))
      names << qtText(name);
    return names;
  };
}

// ---- Schemes

void TMorwenMainWindow::FillSchemes(bool selectDefault) {
  // The lock flag and the signal blocker together keep SwitchScheme from acting while items are
  // replaced. Without selectDefault, the text shown before is selected again. A name no longer
  // listed gives findText -1, which leaves no selection.
  schemeComboLocked_ = true;
  const QSignalBlocker block(schemes_);
  QString text = schemes_->currentText();
  schemes_->clear();
  controller_->ResetSchemeList();
  for (const std::string &name : controller_->SchemeNames())
    schemes_->addItem(qtText(name));
  // With selectDefault, the controller's scheme is chosen, or the default scheme name when none is
  // set.
  if (selectDefault) {
    const std::string current = controller_->Info().SetInfo().SchemeName();
    text = qtText(current.empty() ? controller_->DefaultSchemeName() : current);
  }
  schemes_->setCurrentIndex(schemes_->findText(text));
  schemeComboLocked_ = false;
}

void TMorwenMainWindow::SwitchScheme(const std::string &name) {
  // Blank names and changes made during FillSchemes are ignored.
  if (Trim(name).empty() || schemeComboLocked_)
    return;
  // Saved while the scheme's folder is still the one it came from.
  LeaveCurrentTable();
  // Only a scheme SelectScheme accepts goes further. The connection is dropped so the new scheme
  // reconnects, possibly after the set-up prompt. If that fails, the list is read without the
  // database.
  if (controller_->SelectScheme(Trim(name))) {
    options_.Folder.clear(); // a scheme chosen gives its own folder
    controller_->Builder().SetConnection(nullptr);
    if (!ConnectDatabase(true))
      ReloadTableList(false);
  }
}

void TMorwenMainWindow::EditSchemes() {
  TSchemeListDialog dialog(this);
  dialog.exec();
  // The scheme list is refilled whatever happened in the dialog. Settings and the connection are
  // reloaded only when the current scheme changed.
  FillSchemes(false);
  if (!dialog.CurrentSchemeChanged())
    return;
  LeaveCurrentTable(); // saved while the scheme's folder is still the one it came from
  controller_->LoadSettings();
  controller_->Builder().SetConnection(nullptr);
  // No set-up prompt is shown here. A failed connection falls back to listing without the
  // database.
  if (!ConnectDatabase(false))
    ReloadTableList(false); // else the connection read the list again
}

// ---- Languages

void TMorwenMainWindow::FillLanguages() {
  const QSignalBlocker block(languages_);
  languages_->clear();
  // The first entry has empty data, which stands for the built-in texts. Shipped languages without
  // a display name are skipped. An unknown current language gives findData -1, and std::max turns
  // that into 0, the built-in entry.
  languages_->addItem(QStringLiteral("简体中文"), QString()); // the built-in texts
  for (const TqvLanguageEntry &language : TqvAppInfo::ShippedLanguages())
    if (!language.DisplayName.empty())
      languages_->addItem(qtText(language.DisplayName), qtText(language.Name));
  languages_->setCurrentIndex(std::max(0, languages_->findData(qtText(AppInfo().LanguageName))));
}

void TMorwenMainWindow::SwitchLanguage(int index) {
  const std::string name = languages_->itemData(index).toString().toStdString();
  // Choosing the language already in use, or no entry, does nothing. Otherwise the choice is
  // stored and saved, the translators are reinstalled and every caption is set again.
  if (index < 0 || name == AppInfo().LanguageName)
    return;
  AppInfo().LanguageName = name;
  // A display name is stored only for a shipped language. The built-in entry stores an empty one.
  AppInfo().LanguageDisplayName = name.empty() ? std::string() : languages_->itemText(index).toStdString();
  AppInfo().Save();
  InstallTranslators(*QCoreApplication::instance());
  ApplyCaptions();
}

// ---- Bookmarks

void TMorwenMainWindow::AddBookmark() {
  if (!HasCurrentTable())
    return;
  // The bookmark text is the display name, or the table name when that is empty. The menu is
  // rebuilt only when Add returns true.
  const std::string text =
      currentDisplayName_.empty() ? controller_->CurrentTableName() : currentDisplayName_;
  if (bookmarks_.Add(text))
    FillBookmarkMenu();
}

void TMorwenMainWindow::FillBookmarkMenu() {
  // Each bookmark gets an action that captures its text by value and opens it under RunGuarded.
  bookmarkMenu_->clear();
  for (const std::string &text : bookmarks_.Items()) {
    QAction *action = bookmarkMenu_->addAction(qtText(text));
    connect(action, &QAction::triggered, this, [this, text] { RunGuarded([&] { OpenBookmark(text); }); });
  }
}

void TMorwenMainWindow::OpenBookmark(const std::string &text) {
  // The start index is kept because FindTable can move the controller while it searches. A table
  // that is found opens through the list, so the widget row follows it.
  const int start = controller_->CurrentIndex();
  const int found = controller_->FindTable(text, true);
  if (found >= 0) {
    OpenTable(found);
    return;
  }
  // Not found: the table the search left the controller on gives way to the one shown before.
  if (start >= 0 && controller_->CurrentIndex() != start)
    controller_->GoTo(start);
}

// ---- Saving

void TMorwenMainWindow::SaveCurrentTable() {
  if (!HasCurrentTable())
    return;
  // The status is refreshed after the save because its validity and last-update panels describe
  // the saved table.
  controller_->SaveTableAt(controller_->CurrentIndex());
  ShowTableStatus();
}

void TMorwenMainWindow::SaveAllTables() {
  // Edits are posted on the window thread before the work begins, because PostEdits does nothing
  // on the worker thread. The Output panel is cleared so it shows only this run.
  PostEdits();
  const int current = controller_->CurrentIndex();
  output_->clear();
  const bool completed = RunLong([this](const Progress &progress) {
    // Each report from the controller goes through the window's Progress, which checks for
    // cancellation and queues the bar update.
    controller_->SaveAllTables([&progress](TqvDBResController &, const std::string &message, double percent) {
      progress(message, percent);
    });
  });
  // The walk can leave the controller on another table, so the table shown before is reopened,
  // even after a cancellation.
  if (current >= 0)
    OpenTable(current);
  // The completion line is written only when the work was not cancelled. RunLong has already
  // written the cancellation line.
  if (completed)
    ReportCompleted(false);
}

void TMorwenMainWindow::BuildCurrentTable() {
  if (!controller_->Builder().Connected())
    throw EqvError(Lookup("RSNoConnection", "没有连接数据库"));
  PostEdits();
  // The table, its indexes and its foreign keys are built for the current index. OnTableLoaded
  // then refreshes the pick lists and the status, including the created panel.
  controller_->BuildTable(controller_->CurrentIndex(), false,
                          qvPartTable | qvPartIndexes | qvPartForeignKeys);
  OnTableLoaded();
  ReportCompleted(false);
}

void TMorwenMainWindow::ReportCompleted(bool clearFirst) {
  if (clearFirst)
    output_->clear();
  // The Output panel is shown and its command checked so the menu toggle matches the panel.
  outputDock_->show();
  Command("MIShowOutput").setChecked(true);
  WriteOutput(Lookup("RSExecuteCompleted", "执行完毕!"));
}

// ---- Output

void TMorwenMainWindow::WriteOutput(const std::string &text) {
  // Empty text is ignored, so an error given without text adds no blank line below its block.
  if (!text.empty())
    output_->appendPlainText(qtText(text));
}

void TMorwenMainWindow::WriteMessage(const std::string &text, const std::string &error) {
  if (!error.empty()) {
    // The heading and the error are red and HTML-escaped, so markup inside a message shows as
    // text. The source heading follows as plain text, and the text goes on the line after it.
    output_->appendHtml(QStringLiteral("<span style=\"color:#b00020\">%1</span>")
                            .arg(qtText(Lookup("RSErrorInfo", "出错信息：")).toHtmlEscaped()));
    output_->appendHtml(
        QStringLiteral("<span style=\"color:#b00020\">%1</span>").arg(qtText(error).toHtmlEscaped()));
    output_->appendPlainText(qtText(Lookup("RSErrorSource", "错误来源：")));
    if (!outputDock_->isVisible()) {
      outputDock_->show();
      Command("MIShowOutput").setChecked(true);
    }
  }
  WriteOutput(text);
}

// ---- Record commands

TqvGridView &TMorwenMainWindow::ActiveItemView() {
  // Indexes and Constraints map to their own views. Every other kind falls back to the column
  // view.
  switch (activeGrid_) {
  case TqvGridKind::Indexes:
    return *indexView_;
  case TqvGridKind::Constraints:
    return *constraintView_;
  default:
    return *columnView_;
  }
}

TqvGridKind TMorwenMainWindow::ActiveGridKind() {
  return activeGrid_;
}

bool TMorwenMainWindow::OnWindowThread() const {
  return QThread::currentThread() == thread();
}

void TMorwenMainWindow::PostEdits() {
  if (!OnWindowThread())
    return; // long work: the cell editors were posted before it began
  // All three views are posted, not only the active one. Null views are skipped before the panels
  // exist.
  for (TqvGridView *view : {columnView_, indexView_, constraintView_})
    if (view)
      view->PostEdit();
}

void TMorwenMainWindow::AppendRecord() {
  TqvGridView &view = ActiveItemView();
  view.PostEdit();
  // Every record command posts the active editor first, so a half-typed cell is stored before rows
  // shift. The appended row is then opened for editing.
  view.EditRow(view.GridModel().Rows().AppendRow());
}

void TMorwenMainWindow::InsertRecord() {
  TqvGridView &view = ActiveItemView();
  view.PostEdit();
  // With no focused row (-1), the new row is inserted at the top, row 0.
  const int at = std::max(0, view.FocusedRow());
  view.EditRow(view.GridModel().Rows().InsertRow(at));
}

void TMorwenMainWindow::DeleteRecord() {
  TqvGridView &view = ActiveItemView();
  view.PostEdit();
  view.GridModel().Rows().DeleteRow(view.FocusedRow());
}

void TMorwenMainWindow::DeleteSelectedRecords() {
  TqvGridView &view = ActiveItemView();
  view.PostEdit();
  view.GridModel().Rows().DeleteRows(view.SelectedRows());
}

void TMorwenMainWindow::CopyRecord() {
  TqvGridView &view = ActiveItemView();
  view.PostEdit();
  // The controller makes the copy. A negative result means no copy was made, and no editor opens.
  const int copy = controller_->CopyRecord(ActiveGridKind(), view.FocusedRow());
  if (copy >= 0)
    view.EditRow(copy);
}

void TMorwenMainWindow::Renumber() {
  ActiveItemView().PostEdit();
  controller_->Renumber(ActiveGridKind());
}

void TMorwenMainWindow::CellEdited(TqvGridKind kind, int row, int column) {
  // A name typed where the display name is empty names the column for display too.
  TqvGridRows &columns = controller_->ColumnGrid();
  // This applies only to the Name column of the column grid. For example, typing CustName in row 3
  // while its display name is empty sets that display name to CustName. A display name already
  // filled is kept.
  if (kind == TqvGridKind::Columns && column == qvcol::Name && columns.Cell(row, qvcol::DisplayName).empty())
    columns.SetCell(row, qvcol::DisplayName, columns.Cell(row, qvcol::Name));
}

// ---- Help

void TMorwenMainWindow::ShowAbout() {
  // The application name and version fall back to fixed texts when AppInfo leaves them empty.
  ShowMessageBox(
      QMessageBox::Information, Lookup("RSMIAbout", "关于"),
      (AppInfo().AppDisplayName.empty() ? std::string("Velt Morwen") : AppInfo().AppDisplayName) +
          "\nVersion: " + (AppInfo().AppVersion.empty() ? std::string("1.0") : AppInfo().AppVersion));
}

void TMorwenMainWindow::ShowHelp() {
  // help.html is tried before help.pdf, and the first regular file found is opened. The error_code
  // overload keeps a missing folder from throwing. When neither file exists, nothing happens.
  for (const char *name : {"help.html", "help.pdf"}) {
    const std::filesystem::path file = std::filesystem::path(ShippedDataFolder()) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(qtText(file.string())));
      return;
    }
  }
}

// ---- Long work

void TMorwenMainWindow::SetBusy(bool busy) {
  // The bar is reset to 0 on entering and leaving. The Cancel button is enabled again for each run
  // because a click disables it. UpdateCommands reads busy_.
  busy_ = busy;
  progress_->setValue(0);
  progress_->setVisible(busy);
  cancel_->setVisible(busy);
  cancel_->setEnabled(busy);
  UpdateCommands();
}

bool TMorwenMainWindow::RunLong(const std::function<void(const Progress &progress)> &work) {
  // The cancel flag is reset first so a request left from earlier work does not stop this run.
  qvResetCancel();
  SetBusy(true);
  // The models are suspended while the worker changes the grid rows. Restore resumes them and
  // clears busy_ on every exit, including an exception that passes through.
  columnModel_->Suspend();
  indexModel_->Suspend();
  constraintModel_->Suspend();
  struct Restore {
    TMorwenMainWindow &window;
    ~Restore() {
      window.columnModel_->Resume();
      window.indexModel_->Resume();
      window.constraintModel_->Resume();
      window.SetBusy(false);
    }
  } restore{*this};
  // Progress runs on the worker thread. qvCheckCancelled comes first, so a cancel request stops
  // the work at its next report. The widget update is then queued to the window with copies of its
  // values.
  const Progress progress = [this](const std::string &message, double percent) {
    qvCheckCancelled();
    QMetaObject::invokeMethod(this, [this, message, percent] {
      progress_->setValue(static_cast<int>(percent));
      WriteOutput(message);
    });
  };
  try {
    // Only EqvCancelled is caught. Any other exception reaches the caller after Restore has run.
    RunInBackground([&] { work(progress); });
  } catch (const EqvCancelled &) {
    // Asked for: no failure. The work has undone what it began.
    WriteOutput(Lookup("RSOperationCancelled", "操作已取消"));
    return false;
  }
  return true;
}

// ---- Shut-down

void TMorwenMainWindow::closeEvent(QCloseEvent *event) {
  // While work runs, closing only asks it to stop and ignores this close.
  if (busy_) {
    // Long work ends first: it is asked to stop, and the window closes after it.
    qvRequestCancel(1000);
    event->ignore();
    return;
  }
  // Confirmation is asked once. closingAsked_ keeps a later close from asking again.
  if (!closingAsked_ && !TqvDialogPrompts(this).Confirm(Lookup("RSAskForExit", "确定要退出系统吗？"),
                                                        Lookup("RSHint", "提示"))) {
    event->ignore();
    return;
  }
  closingAsked_ = true;
  PostEdits();
  // The saves run in one guarded block. A failure skips the steps after it but does not stop the
  // close, and settings are saved only when the folder is the scheme's own.
  RunGuarded([this] {
    bookmarks_.Save(TqvBookmarks::FileName());
    SaveWindowState();
    if (options_.Folder.empty())
      controller_->SaveSettings();
  });
  event->accept();
}

void TMorwenMainWindow::SaveWindowState() {
  QSettings settings(qtText(windowStateFile()), QSettings::IniFormat);
  // Geometry and dock state are stored under Window/. Each grid keeps its own layout in the
  // application folder.
  settings.setValue(QStringLiteral("Window/Geometry"), saveGeometry());
  settings.setValue(QStringLiteral("Window/State"), saveState());
  for (TqvGridView *view : {columnView_, indexView_, constraintView_})
    view->SaveLayout(AppFolder());
}

void TMorwenMainWindow::RestoreWindowState() {
  QSettings settings(qtText(windowStateFile()), QSettings::IniFormat);
  restoreGeometry(settings.value(QStringLiteral("Window/Geometry")).toByteArray());
  // Without a stored layout the Tables panel is a narrow column beside the definition panels.
  if (!restoreState(settings.value(QStringLiteral("Window/State")).toByteArray()))
    resizeDocks({tablesDock_, centrePanels_.front()}, {240, 880}, Qt::Horizontal);
  for (TqvGridView *view : {columnView_, indexView_, constraintView_})
    view->RestoreLayout(AppFolder());
}

// ---- Start-up and the commands' bindings

void TMorwenMainWindow::Start() {
  // A default scheme is ensured only when no scheme was named on the command line. When
  // EnsureDefaultScheme returns a name, the scheme list and settings are read again and the combo
  // selects the scheme.
  if (options_.Scheme.empty() && !EnsureDefaultScheme().empty()) {
    controller_->ResetSchemeList();
    controller_->LoadSettings();
    FillSchemes(true);
  }
  // After a successful connection, AfterConnect has already read the list. After a failure, the
  // list is read without the database.
  if (!ConnectDatabase(true))
    ReloadTableList(false);
}

void TMorwenMainWindow::BindCommands() {
  // Every bound command does nothing while busy_. A guarded command also needs a selected table.
  // The handler runs under RunGuarded.
  auto bind = [this](const char *id, std::function<void()> handler, bool guarded = false) {
    connect(&Command(id), &QAction::triggered, this, [this, handler = std::move(handler), guarded] {
      if (busy_ || (guarded && !HasCurrentTable()))
        return;
      RunGuarded(handler);
    });
  };
  bind("MIExit", [this] { close(); });
  bind(
      "MISave", [this] { SaveCurrentTable(); }, true);
  bind("MISaveAll", [this] { SaveAllTables(); });
  bind("MIConnect", [this] { EditConnection(); });
  bind(
      "MIFavorite", [this] { AddBookmark(); }, true);
  bind("MIAppendRecord", [this] { AppendRecord(); });
  bind("MIInsertRecord", [this] { InsertRecord(); });
  bind("MIDeleteRecord", [this] { DeleteRecord(); });
  bind("MIDeleteSelectedRecords", [this] { DeleteSelectedRecords(); });
  bind("MIEditRecord", [this] { ActiveItemView().edit(ActiveItemView().currentIndex()); });
  bind("MISaveRecord", [this] { ActiveItemView().PostEdit(); });
  bind("MICopyRecord", [this] { CopyRecord(); });
  bind("MIPasteRecord", [] {});
  bind("MIRestNo", [this] { Renumber(); });
  bind("MIAbout", [this] { ShowAbout(); });
  bind("MIHelpFile", [this] { ShowHelp(); });
  // MILoadFromDB is checkable, and its state changes before triggered fires. Unchecking it
  // therefore rereads the list without the database.
  bind("MILoadFromDB", [this] { ReloadTableList(true); });
  bind("MISetSchemes", [this] { EditSchemes(); });
  bind(
      "MIBuildCurrentTable", [this] { BuildCurrentTable(); }, true);

  // Toggles bind to toggled and are not blocked while busy.
  auto toggle = [this](const char *id, std::function<void(bool)> apply) {
    connect(&Command(id), &QAction::toggled, this, [apply = std::move(apply)](bool on) { apply(on); });
  };
  toggle("MIShowTableList", [this](bool on) { tablesDock_->setVisible(on); });
  toggle("MIShowOutput", [this](bool on) { outputDock_->setVisible(on); });
  toggle("MIShowStatusbar", [this](bool on) { statusBar()->setVisible(on); });
  const char *const panelToggles[] = {"MIShowColumn", "MIShowIndex", "MIShowConstraint", "MIShowTableData",
                                      "MIShowQuery"};
  // panelToggles must follow the order of centrePanels_, because each command is tied to the panel
  // at its index.
  for (std::size_t i = 0; i < std::size(panelToggles); ++i) {
    QDockWidget *panel = centrePanels_[i];
    toggle(panelToggles[i], [panel](bool on) { panel->setVisible(on); });
    // A panel closed by its own button unchecks its command.
    connect(panel->toggleViewAction(), &QAction::toggled, &Command(panelToggles[i]), &QAction::setChecked);
  }
  // Closing a dock with its own button unchecks its command. The setChecked call then sets the
  // visibility it already has.
  connect(tablesDock_->toggleViewAction(), &QAction::toggled, &Command("MIShowTableList"),
          &QAction::setChecked);
  connect(outputDock_->toggleViewAction(), &QAction::toggled, &Command("MIShowOutput"), &QAction::setChecked);
  toggle("MIStayOnTop", [this](bool on) {
    // Changing a window flag hides a visible Qt window, so show() brings it back.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    show();
  });

  // Row changes made with signals blocked elsewhere do not come through here. Only other changes
  // open a table.
  connect(tableList_, &QListWidget::currentRowChanged, this,
          [this](int) { RunGuarded([this] { OpenSelectedTable(); }); });
  connect(languages_, &QComboBox::currentIndexChanged, this,
          [this](int index) { RunGuarded([this, index] { SwitchLanguage(index); }); });
  // Changes made during FillSchemes are blocked or locked, so only the user's choices reach
  // SwitchScheme.
  connect(schemes_, &QComboBox::currentIndexChanged, this,
          [this](int) { RunGuarded([this] { SwitchScheme(schemes_->currentText().toStdString()); }); });
  // Ctrl+C in the Tables panel copies the current table's name.
  auto *copyName = new QShortcut(QKeySequence::Copy, tableList_, nullptr, nullptr, Qt::WidgetShortcut);
  // The shortcut is a WidgetShortcut, so it fires only while the Tables panel has focus.
  connect(copyName, &QShortcut::activated, this, [this] {
    if (HasCurrentTable())
      QGuiApplication::clipboard()->setText(tableList_->currentItem()->text());
  });
  // Cancel asks the work to stop and disables itself so the request is not repeated. SetBusy
  // enables it again for the next run.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    qvRequestCancel(1000);
    cancel_->setEnabled(false);
  });
}
