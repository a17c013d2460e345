#pragma once
// The workbench's main window: a ribbon of commands, the Tables panel, the three definition
// grids of the current table (columns, indexes, foreign keys), the Output panel, a status bar
// and a progress bar for long work. It owns the grid data controller
// (TqvGridResDataController), which holds the scheme's tables and the current definition; the
// window shows it and passes the user's commands on.
//
// Start-up (Start): the default scheme on the embedded database when no scheme exists, the
// scheme's connection (asking to set one up when it cannot be opened), the table list (the
// database's tables, then the definition files of the work folder) and the first table.
//
// Every command is an action whose object name is its identifier (qvCommands.h). Long work
// disables every command, shows its progress and can be cancelled; the window stays responsive.
#include "qvDB/grid/qvGridResDataController.h"
#include "qvDB/workbench/qvBookmarks.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QDockWidget;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TqvGridItemModel;
class TqvGridView;
class TqvRibbon;
class TqvRibbonGroup;

class TMorwenMainWindow : public QMainWindow {
  Q_OBJECT
public:
  struct Options {
    std::string Folder; // a work folder to open instead of the scheme's (not stored in it)
    std::string Scheme; // the scheme to open instead of the default one
  };

  explicit TMorwenMainWindow(Options options = {}, QWidget *parent = nullptr);
  ~TMorwenMainWindow() override;

  // Connects and lists the tables (see above); called once the window is shown.
  void Start();

  TqvGridResDataController &Controller() { return *controller_; }
  // The action of a command (qvCommands.h); fails for an unknown identifier.
  QAction &Command(const std::string &id);
  // The table list holds a name and a row is selected.
  bool HasCurrentTable() const;
  // Selects row of the table list and opens its table (saving the table left when it changed).
  void OpenTable(int row);
  // Sets every caption and hint in the current language.
  void ApplyCaptions();
  // The Output panel's text.
  QString OutputText() const;
  // Whether a long operation runs (every command disabled meanwhile).
  bool Busy() const { return busy_; }
  const TqvBookmarks &Bookmarks() const { return bookmarks_; }

  // Appends a line to the Output panel; an error comes as a block: the error, then its source.
  void WriteOutput(const std::string &text);
  void WriteMessage(const std::string &text, const std::string &error);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  // Construction (MorwenMainWindow.cpp).
  void CreateCommands();
  void CreateRibbon();
  void CreatePanels();
  void CreateStatusBar();
  QAction *AddCommandTo(TqvRibbonGroup *group, const char *id);
  void BindCommands();
  void UpdateCommands();

  // The work (MorwenWorkbench.cpp).
  void CreateController();
  void CheckProvider();
  bool ConnectDatabase(bool prompt);
  bool AskInitConnection();
  bool EditConnection();
  void AfterConnect();
  // Saves the table being left when it changed, then no table is current (the table list is
  // about to be read again, and its rows may then name other tables).
  void LeaveCurrentTable();
  void ReloadTableList(bool fromDatabase);
  void OpenSelectedTable();
  void OnTableLoaded();
  void OnBeforeTableSave();
  void ShowTableStatus();
  void RefreshPickLists();
  void FillSchemes(bool selectDefault);
  void SwitchScheme(const std::string &name);
  void EditSchemes();
  void FillLanguages();
  void SwitchLanguage(int index);
  void AddBookmark();
  void OpenBookmark(const std::string &text);
  void FillBookmarkMenu();
  void SaveCurrentTable();
  void SaveAllTables();
  void BuildCurrentTable();
  void ReportCompleted(bool clearFirst);
  void ShowAbout();
  void ShowHelp();
  void SaveWindowState();
  void RestoreWindowState();

  // Record commands on the active grid (MorwenWorkbench.cpp).
  TqvGridView &ActiveItemView();
  TqvGridKind ActiveGridKind();
  void PostEdits();
  bool OnWindowThread() const;
  void AppendRecord();
  void InsertRecord();
  void DeleteRecord();
  void DeleteSelectedRecords();
  void CopyRecord();
  void Renumber();
  void CellEdited(TqvGridKind kind, int row, int column);

  // Long work: commands disabled, progress shown, Cancel asks it to stop; work runs on a
  // thread of its own with the grids detached, and its progress reaches the window queued.
  using Progress = std::function<void(const std::string &message, double percent)>;
  // False when it was cancelled (said so in the Output panel).
  bool RunLong(const std::function<void(const Progress &progress)> &work);
  void SetBusy(bool busy);

  Options options_;
  std::unique_ptr<TqvGridResDataController> controller_;
  std::string currentProvider_;
  std::string currentDisplayName_;
  TqvBookmarks bookmarks_;
  bool busy_ = false;
  bool schemeComboLocked_ = false;
  bool closingAsked_ = false;
  std::map<std::string, QAction *> commands_;

  TqvRibbon *ribbon_ = nullptr;
  QComboBox *languages_ = nullptr;
  QComboBox *schemes_ = nullptr;
  QMenu *bookmarkMenu_ = nullptr;
  QMenu *viewMenu_ = nullptr;
  QDockWidget *tablesDock_ = nullptr;
  QListWidget *tableList_ = nullptr;
  std::vector<QDockWidget *> centrePanels_; // Structure, Indexes, Constraints, Table Data, Query
  TqvGridKind activeGrid_ = TqvGridKind::Columns;
  QDockWidget *outputDock_ = nullptr;
  QPlainTextEdit *output_ = nullptr;
  std::unique_ptr<TqvGridItemModel> columnModel_, indexModel_, constraintModel_;
  TqvGridView *columnView_ = nullptr;
  TqvGridView *indexView_ = nullptr;
  TqvGridView *constraintView_ = nullptr;
  QWidget *tableDataPage_ = nullptr;
  QWidget *queryPage_ = nullptr;
  QLabel *statusPanels_[4] = {};
  QProgressBar *progress_ = nullptr;
  QPushButton *cancel_ = nullptr;
};
