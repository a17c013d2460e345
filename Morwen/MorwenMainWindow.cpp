// The main window's construction: its commands, ribbon, panels, status bar and captions.
#include "MorwenMainWindow.h"

#include "qvCore/text/qvLookup.h"
#include "qvDB/workbench/qvCommands.h"
#include "qvUI/qvUIErrors.h"
#include "qvUIEx/qvGridItemModel.h"
#include "qvUIEx/qvGridView.h"
#include "qvUIEx/qvRibbon.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString qtText(const std::string &text) {
  return QString::fromStdString(text);
}

// The commands that work in this version; the others exist and are disabled until the
// operations behind them are built.
const char *const workingCommands[] = {"MIExit",
                                       "MISetSchemes",
                                       "MISave",
                                       "MISaveAll",
                                       "MIConnect",
                                       "MIView",
                                       "MIFavorite",
                                       "MIAppendRecord",
                                       "MIInsertRecord",
                                       "MIDeleteRecord",
                                       "MIDeleteSelectedRecords",
                                       "MIEditRecord",
                                       "MISaveRecord",
                                       "MICopyRecord",
                                       "MIPasteRecord",
                                       "MIRestNo",
                                       "MIHelpFile",
                                       "MIAbout",
                                       "MIShowTableList",
                                       "MIShowOutput",
                                       "MIShowStatusbar",
                                       "MIShowColumn",
                                       "MIShowIndex",
                                       "MIShowConstraint",
                                       "MIShowTableData",
                                       "MIShowQuery",
                                       "MIShowNavigator",
                                       "MIStayOnTop",
                                       "MIGridMode",
                                       "MILoadFromDB",
                                       "MIBuildCurrentTable"};

} // namespace

// The order matters. The controller comes first because CreatePanels builds models over its grids.
// Commands come before panels and the ribbon, which look actions up through Command and throw on a
// missing one. Bookmarks load before CreateRibbon fills their menu. ApplyCaptions needs the
// ribbon, docks, bookmark menu and models. UpdateCommands runs last so only working commands start
// enabled.
TMorwenMainWindow::TMorwenMainWindow(Options options, QWidget *parent)
    : QMainWindow(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("morwen"));
  bookmarks_.Load(TqvBookmarks::FileName());
  CreateController();
  CreateCommands();
  CreatePanels();
  CreateRibbon();
  CreateStatusBar();
  BindCommands();
  FillLanguages();
  FillSchemes(true);
  ApplyCaptions();
  RestoreWindowState();
  UpdateCommands();
  resize(1120, 700);
}

TMorwenMainWindow::~TMorwenMainWindow() {
  // The views go before the models they show, the models before the controller's rows.
  for (QDockWidget *panel : centrePanels_)
    delete panel;
  // Clearing the list leaves no pointers to deleted docks for anything that runs later during
  // destruction.
  centrePanels_.clear();
  columnModel_.reset();
  indexModel_.reset();
  constraintModel_.reset();
}

// Throws std::out_of_range for an id WorkbenchCommands did not register, so a misspelt id in any
// list below stops construction instead of being skipped.
QAction &TMorwenMainWindow::Command(const std::string &id) {
  const auto found = commands_.find(id);
  if (found == commands_.end())
    throw std::out_of_range("no command " + id);
  return *found->second;
}

void TMorwenMainWindow::CreateCommands() {
  // One QAction per workbench command, parented to the window. Menus, the ribbon, quick access and
  // context menus all share these same objects, so enabling or checking one shows everywhere.
  for (const TqvCommand &command : WorkbenchCommands()) {
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(command.Id));
    // An empty shortcut string leaves the action without a key sequence.
    if (*command.Shortcut)
      action->setShortcut(QKeySequence(QString::fromLatin1(command.Shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
    if (command.Toggle) {
      action->setCheckable(true);
      action->setChecked(command.InitiallyOn);
    }
    addAction(action); // shortcuts work also for commands no menu shows
    commands_[command.Id] = action;
  }
  // Built from the show toggles in three groups. It is attached to MIView, whose ribbon button
  // AddCommandTo then sets to pop the menu up at once.
  viewMenu_ = new QMenu(this);
  viewMenu_->setObjectName(QStringLiteral("viewMenu"));
  for (const char *id : {"MIShowTableList", "MIShowOutput", "MIShowStatusbar"})
    viewMenu_->addAction(&Command(id));
  viewMenu_->addSeparator();
  for (const char *id : {"MIShowColumn", "MIShowIndex", "MIShowConstraint", "MIShowTableData", "MIShowQuery",
                         "MIShowNavigator"})
    viewMenu_->addAction(&Command(id));
  viewMenu_->addSeparator();
  for (const char *id : {"MIStayOnTop", "MIGridMode", "MILoadFromDB"})
    viewMenu_->addAction(&Command(id));
  Command("MIView").setMenu(viewMenu_);
}

QAction *TMorwenMainWindow::AddCommandTo(TqvRibbonGroup *group, const char *id) {
  QAction *action = &Command(id);
  QToolButton *button = group->AddAction(action);
  // A command carrying a menu opens it on the first click instead of triggering the action.
  if (action->menu())
    button->setPopupMode(QToolButton::InstantPopup);
  return action;
}

// Tabs and groups get object names only. ApplyCaptions later looks their titles up by those names,
// so renaming an object changes which caption it finds.
void TMorwenMainWindow::CreateRibbon() {
  ribbon_ = new TqvRibbon(this);
  setMenuWidget(ribbon_);

  QWidget *file = ribbon_->AddTab(QStringLiteral("tabFile"));
  TqvRibbonGroup *group = ribbon_->AddGroup(file, QStringLiteral("groupFile"));
  for (const char *id : {"MIExit", "MISave", "MISaveAll"})
    AddCommandTo(group, id);
  group->AddSeparator();
  for (const char *id : {"MIExportToFile", "MIExportAllToFile", "MIImportFromFile"})
    AddCommandTo(group, id);
  group = ribbon_->AddGroup(file, QStringLiteral("groupSchemes"));
  // Both combo boxes start empty; FillLanguages and FillSchemes fill them after the constructor
  // has built the rest.
  languages_ = new QComboBox;
  languages_->setObjectName(QStringLiteral("languages"));
  schemes_ = new QComboBox;
  schemes_->setObjectName(QStringLiteral("schemes"));
  schemes_->setMinimumContentsLength(12);
  group->AddWidget(languages_);
  group->AddWidget(schemes_);
  group->AddSeparator();
  AddCommandTo(group, "MISetSchemes");
  group = ribbon_->AddGroup(file, QStringLiteral("groupSetting"));
  AddCommandTo(group, "MIConnect");
  group->AddSeparator();
  AddCommandTo(group, "MIView");
  group->AddSeparator();
  AddCommandTo(group, "MIEditProperty");
  AddCommandTo(group, "MITableList");

  QWidget *dbInfo = ribbon_->AddTab(QStringLiteral("tabDBInfo"));
  group = ribbon_->AddGroup(dbInfo, QStringLiteral("groupTableInfo"));
  for (const char *id : {"MICreateNewTable", "MICreateNewTableFromCurrent", "MIDeleteCurrentTable"})
    AddCommandTo(group, id);
  group->AddSeparator();
  AddCommandTo(group, "MIFavorite");
  group = ribbon_->AddGroup(dbInfo, QStringLiteral("groupSynchronization"));
  for (const char *id :
       {"MISynchronizationCurrentColumn", "MISynchronizationCurrentTable", "MISyncFromDB", "MISyncAllFromDB"})
    AddCommandTo(group, id);
  group = ribbon_->AddGroup(dbInfo, QStringLiteral("groupBuildScript"));
  AddCommandTo(group, "MIBuildScript");
  AddCommandTo(group, "MIBuildAllScript");
  group->AddSeparator();
  AddCommandTo(group, "MIRebuildScript");
  AddCommandTo(group, "MIRebuildAllScript");

  QWidget *tableInfo = ribbon_->AddTab(QStringLiteral("tabTableInfo"));
  group = ribbon_->AddGroup(tableInfo, QStringLiteral("groupTable"));
  for (const char *id : {"MIAppendRecord", "MIInsertRecord", "MIDeleteRecord", "MIDeleteSelectedRecords",
                         "MIEditRecord", "MISaveRecord", "MICopyRecord"})
    AddCommandTo(group, id);
  group->AddSeparator();
  AddCommandTo(group, "MIRestNo");

  QWidget *db = ribbon_->AddTab(QStringLiteral("tabDB"));
  group = ribbon_->AddGroup(db, QStringLiteral("groupBuild"));
  AddCommandTo(group, "MIBuildCurrentTable");
  AddCommandTo(group, "MIBuildAll");
  group = ribbon_->AddGroup(db, QStringLiteral("groupRebuild"));
  AddCommandTo(group, "MIReBuildCurrentTable");
  AddCommandTo(group, "MIReBuildAll");
  group = ribbon_->AddGroup(db, QStringLiteral("groupData"));
  for (const char *id :
       {"MIDeleteTable", "MIDataExport", "MIExportSelected", "MIDataImport", "MIFullDataImport"})
    AddCommandTo(group, id);

  QWidget *help = ribbon_->AddTab(QStringLiteral("tabHelp"));
  group = ribbon_->AddGroup(help, QStringLiteral("groupHelp"));
  for (const char *id : {"MIHelpFile", "MIVeltHomePage", "MIAbout"})
    AddCommandTo(group, id);

  for (const char *id :
       {"MITableList", "MIConnect", "MISave", "MIExportToFile", "MIBuildCurrentTable", "MICreateNewTable",
        "MIEditProperty", "MIAppendRecord", "MIEditRecord", "MIDeleteSelectedRecords"})
    ribbon_->QuickAccess().addAction(&Command(id));

  QMenu &menu = ribbon_->ApplicationMenu();
  menu.addAction(&Command("MIConnect"));
  menu.addAction(&Command("MISetSchemes"));
  menu.addSeparator();
  for (const char *id : {"MIBuildCurrentTable", "MIBuildAll", "MIReBuildCurrentTable", "MIReBuildAll"})
    menu.addAction(&Command(id));
  menu.addSeparator();
  for (const char *id : {"MIBuildScript", "MIBuildAllScript", "MIRebuildScript", "MIRebuildAllScript"})
    menu.addAction(&Command(id));
  menu.addSeparator();
  for (const char *id : {"MICreateNewTable", "MICreateNewTableFromCurrent", "MIDeleteCurrentTable",
                         "MISyncFromDB", "MISyncAllFromDB"})
    menu.addAction(&Command(id));
  menu.addSeparator();
  for (const char *id : {"MIAppendRecord", "MIEditRecord", "MIDeleteRecord"})
    menu.addAction(&Command(id));
  menu.addSeparator();
  // The submenu's title is left empty here and set by ApplyCaptions. FillBookmarkMenu relies on
  // bookmarks_ having been loaded by the constructor.
  bookmarkMenu_ = menu.addMenu(QString());
  bookmarkMenu_->setObjectName(QStringLiteral("bookmarks"));
  FillBookmarkMenu();
  ribbon_->Tabs().setCurrentIndex(0);
}

void TMorwenMainWindow::CreatePanels() {
  setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);

  tableList_ = new QListWidget;
  tableList_->setObjectName(QStringLiteral("tableList"));
  tableList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // ActionsContextMenu makes a right-click show the actions added to the list, in order, with the
  // separator action dividing the table commands from build and delete.
  tableList_->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const char *id :
       {"MICreateNewTable", "MIEditProperty", "MICreateNewTableFromCurrent", "MIDeleteCurrentTable"})
    tableList_->addAction(&Command(id));
  auto *separator = new QAction(tableList_);
  separator->setSeparator(true);
  tableList_->addAction(separator);
  for (const char *id : {"MIBuildCurrentTable", "MIDeleteTable"})
    tableList_->addAction(&Command(id));
  tablesDock_ = new QDockWidget(this);
  tablesDock_->setObjectName(QStringLiteral("panelTables"));
  tablesDock_->setWidget(tableList_);
  addDockWidget(Qt::LeftDockWidgetArea, tablesDock_);

  // The three models wrap the controller's grids, so CreateController must already have run.
  columnModel_ =
      std::make_unique<TqvGridItemModel>(controller_->ColumnGrid(), GridFields(TqvGridKind::Columns));
  indexModel_ =
      std::make_unique<TqvGridItemModel>(controller_->IndexGrid(), GridFields(TqvGridKind::Indexes));
  constraintModel_ =
      std::make_unique<TqvGridItemModel>(controller_->ConstraintGrid(), GridFields(TqvGridKind::Constraints));
  // The centre: five panels tabbed together, each of which may float, be closed or docked
  // elsewhere (the window has no fixed centre).
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
  setDockNestingEnabled(true);
  // Each entry ties the member that receives the view, its model, the view and panel object names,
  // and its grid kind, so one loop builds all three grids alike.
  const struct {
    TqvGridView **view;
    TqvGridItemModel *model;
    const char *name;
    const char *panel;
    TqvGridKind kind;
  } grids[] = {
      {&columnView_, columnModel_.get(), "cxGridMasterTableView", "panelColumns", TqvGridKind::Columns},
      {&indexView_, indexModel_.get(), "cxGridIndexTableView", "panelIndexes", TqvGridKind::Indexes},
      {&constraintView_, constraintModel_.get(), "cxGridConstraintTableView", "panelConstraints",
       TqvGridKind::Constraints}};
  // The first dock goes to the right area and every later one is tabbed onto that first dock, so
  // all five centre panels share one tab set.
  auto addPanel = [this](QWidget *content, const char *name) {
    auto *dock = new QDockWidget(this);
    dock->setObjectName(QString::fromLatin1(name));
    dock->setWidget(content);
    if (centrePanels_.empty())
      addDockWidget(Qt::RightDockWidgetArea, dock);
    else
      tabifyDockWidget(centrePanels_.front(), dock);
    centrePanels_.push_back(dock);
    return dock;
  };
  for (const auto &grid : grids) {
    // The view holds its model by reference, which is why the destructor deletes the docks before
    // resetting the models.
    auto *view = new TqvGridView(*grid.model);
    view->setObjectName(QString::fromLatin1(grid.name));
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const char *id : {"MIAppendRecord", "MIInsertRecord", "MIEditRecord", "MIDeleteRecord",
                           "MIDeleteSelectedRecords", "MICopyRecord", "MIRestNo"})
      view->addAction(&Command(id));
    const TqvGridKind kind = grid.kind;
    // The kind is captured by value, so CellEdited learns which of the three grids was edited.
    grid.model->OnUserEdit = [this, kind](int row, int column) { CellEdited(kind, row, column); };
    *grid.view = view;
    QDockWidget *dock = addPanel(view, grid.panel);
    // The record commands act on the grid whose panel was brought to the front last.
    connect(dock, &QDockWidget::visibilityChanged, this, [this, kind](bool visible) {
      if (visible)
        activeGrid_ = kind;
    });
  }
  // The rows of a table and the query pane come with their own commands.
  tableDataPage_ = new QWidget;
  tableDataPage_->setObjectName(QStringLiteral("tableData"));
  addPanel(tableDataPage_, "panelTableData");
  queryPage_ = new QWidget;
  queryPage_->setObjectName(QStringLiteral("query"));
  addPanel(queryPage_, "panelQuery");
  // The columns panel is raised, and activeGrid_ is set to match it directly instead of relying on
  // a visibility signal.
  centrePanels_.front()->raise();
  activeGrid_ = TqvGridKind::Columns;

  // The output pane is read-only and starts hidden at the bottom; OutputText returns its whole
  // text.
  output_ = new QPlainTextEdit;
  output_->setObjectName(QStringLiteral("output"));
  output_->setReadOnly(true);
  outputDock_ = new QDockWidget(this);
  outputDock_->setObjectName(QStringLiteral("panelOutput"));
  outputDock_->setWidget(output_);
  addDockWidget(Qt::BottomDockWidgetArea, outputDock_);
  outputDock_->hide();
}

void TMorwenMainWindow::CreateStatusBar() {
  // Panels with a width get that minimum and no stretch, while the zero-width ones take stretch 1
  // and share the remaining space. For example, panels 2 and 4 split whatever is left after 300
  // and 69.
  const int widths[] = {300, 0, 69, 0};
  for (int i = 0; i < 4; ++i) {
    statusPanels_[i] = new QLabel;
    statusPanels_[i]->setObjectName(QStringLiteral("status%1").arg(i + 1));
    if (widths[i])
      statusPanels_[i]->setMinimumWidth(widths[i]);
    statusBar()->addWidget(statusPanels_[i], widths[i] ? 0 : 1);
  }
  // The progress bar (0 to 100) and the cancel button sit at the right end of the status bar and
  // stay hidden until work shows them.
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(240);
  cancel_ = new QPushButton;
  cancel_->setObjectName(QStringLiteral("cancel"));
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(cancel_);
  progress_->hide();
  cancel_->hide();
}

void TMorwenMainWindow::ApplyCaptions() {
  setWindowTitle(qtText(Lookup("Velt Morwen", "Velt Morwen")));
  for (const TqvCommand &command : WorkbenchCommands()) {
    QAction &action = Command(command.Id);
    action.setText(qtText(CommandCaption(command)));
    const QString hint = qtText(CommandHint(command));
    // With no hint, the tooltip repeats the caption, and the status tip stays empty.
    action.setToolTip(hint.isEmpty() ? action.text() : hint);
    action.setStatusTip(hint);
  }
  // A name with no registered frame caption shows the object name itself, so a missing caption
  // stays visible instead of blank.
  auto frameText = [](const QString &id) {
    const TqvFrameCaption *caption = FindFrameCaption(id.toStdString());
    return caption ? qtText(Lookup(caption->Key, caption->DefaultText)) : id;
  };
  for (int i = 0; i < ribbon_->Tabs().count(); ++i) {
    QWidget *tab = ribbon_->Tab(i);
    ribbon_->SetTabText(tab, frameText(tab->objectName()));
    // Every ribbon group found under the tab is titled from its own object name.
    for (TqvRibbonGroup *group : tab->findChildren<TqvRibbonGroup *>())
      group->SetTitle(frameText(group->objectName()));
  }
  ribbon_->QuickAccess().setWindowTitle(frameText(QStringLiteral("quickAccess")));
  bookmarkMenu_->setTitle(frameText(QStringLiteral("bookmarks")));
  tablesDock_->setWindowTitle(frameText(QStringLiteral("panelTables")));
  outputDock_->setWindowTitle(frameText(QStringLiteral("panelOutput")));
  for (QDockWidget *panel : centrePanels_)
    panel->setWindowTitle(frameText(panel->objectName()));
  columnModel_->ApplyCaptions();
  indexModel_->ApplyCaptions();
  constraintModel_->ApplyCaptions();
  languages_->setToolTip(QString());
  schemes_->setToolTip(qtText(Lookup("RSSchemes", "方案")));
  cancel_->setText(qtText(Lookup("RSCancel", "取消")));
  // Refreshes the status panels so their text uses the captions just applied.
  ShowTableStatus();
}

void TMorwenMainWindow::UpdateCommands() {
  // While busy_, the ribbon, table list and every centre panel's contents are disabled as a whole.
  ribbon_->setEnabled(!busy_);
  tableList_->setEnabled(!busy_);
  for (QDockWidget *panel : centrePanels_)
    panel->widget()->setEnabled(!busy_);
  // Every action is disabled first, which also disables its shortcut. Only when not busy are the
  // working commands enabled again, so any command missing from that list stays disabled wherever
  // it appears.
  for (auto &[id, action] : commands_)
    action->setEnabled(false);
  if (busy_)
    return;
  for (const char *id : workingCommands)
    Command(id).setEnabled(true);
}

QString TMorwenMainWindow::OutputText() const {
  return output_->toPlainText();
}
