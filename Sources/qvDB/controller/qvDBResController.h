#pragma once
// The database resource controller: one work folder of definition files (one "<table>.qv"
// per table) together with one live database.
//
// It keeps the list of table names, one current table definition that is loaded as the
// user moves through the list and saved as it is left (by an interactive controller) or
// explicitly, and one table builder through which it reads structure from the database and
// scripts and builds tables. Questions to the user go through TqvUserPrompts; without one
// every question is answered Cancel, so nothing is deleted or overwritten unasked.
//
// Invalid indexes given to the navigation and table operations are ignored; only
// IsValidIndex(index, true) raises "List index out of bounds (%d)".
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/res/qvResController.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/controller/qvUserPrompts.h"
#include "qvDB/registry/qvDBList.h"
#include "qvDB/schemes/qvDBResSet.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TqvDBResController;

// A class reference to a database resource controller: the builder class it uses, and how
// to create one. The engine registry holds these.
class TqvDBResControllerClass : public TqvControllerClass {
public:
  using Factory = std::unique_ptr<TqvDBResController> (*)();
  using BuilderClassOf = const TqvBuilderClass &(*)();

  constexpr TqvDBResControllerClass(const char *className, BuilderClassOf builderClass, Factory create)
      : className_(className), builderClass_(builderClass), create_(create) {}

  std::string ClassName() const override { return className_; }
  const TqvBuilderClass &BuilderClass() const override { return builderClass_(); }
  std::unique_ptr<TqvDBResController> Create() const { return create_(); }

private:
  const char *className_;
  BuilderClassOf builderClass_;
  Factory create_;
};

// The class of the current definition.
class TqvDBResInfo : public TqvResTableInfo {};

// Reads and writes one definition file.
class TqvDBResFiler : public TqvDBResXMLFiler {
public:
  using TqvDBResXMLFiler::TqvDBResXMLFiler;
};

class TqvDBResControllerInfo : public TqvResControllerInfo {
public:
  using TqvResControllerInfo::TqvResControllerInfo;

  // TqvDBResIniSetInfo for an interactive controller, else TqvDBResSetInfo.
  std::unique_ptr<TqvResSetInfo> CreateSetInfo() override;
  // SaveOnLeave becomes true.
  void Reset() override;
  // The work folder, expanded, is not blank and exists or could be created.
  virtual bool EnsureWorkPath();
  // The definition file of a table: the expanded work folder, name and ".qv". A name that
  // would leave the work folder (empty, "." or "..", or holding a path delimiter) fails with
  // EqvError: table names also come from the database.
  virtual std::string DefinitionFileName(const std::string &name);

  // The set's work folder, expanded.
  std::string WorkPath();
  void SetWorkPath(const std::string &path);
  std::string ConnectionString();
  void SetConnectionString(const std::string &text);

  // An interactive controller saves the table it leaves without asking.
  bool SaveOnLeave = true;
};

// A definition file that exists but could not be read. The controller never reads the
// database's structure in its place and never overwrites the file unasked.
struct TqvLoadFailure {
  std::string Table;
  std::string FileName; // the definition file
  std::string Reason;   // what the reader reported: the line and what it expected
  // "FILE: REASON"
  std::string Message() const { return FileName + ": " + Reason; }
};

// A statement a build would run that may lose data: the table (as builds name it), why, and
// the statement.
struct TqvDestructiveStatement {
  std::string Table;
  std::string Reason;
  std::string Text;
};

// Kinds of OnListNotify.
enum TqvListNotifyKind { lnTableAdded = 1, lnTableRemoved = 2, lnListFromDB = 4, lnCurrentChanged = 5 };

// Progress of a long operation: the percentage for item i of n is i * 100 / n, reported
// before item i is processed.
using TqvDBResProgress =
    std::function<void(TqvDBResController &sender, const std::string &message, double percent)>;

class TqvDBResController : public TqvResController {
public:
  using TqvNotifyEvent = std::function<void(TqvDBResController &sender)>;
  using TqvListNotifyEvent = std::function<void(int kind)>;
  // A table a multi-table operation could not work on, with the message saying why (the
  // definition file and the reason); the operation goes on with the other tables.
  using TqvTableFailedEvent = std::function<void(const std::string &table, const std::string &message)>;

  TqvDBResController();
  ~TqvDBResController() override;

  std::unique_ptr<TqvResInfo> CreateResInfo() override;                   // TqvDBResInfo
  std::unique_ptr<TqvResFiler> CreateFiler(TqvResInfo &resInfo) override; // TqvDBResFiler
  std::unique_ptr<TqvResControllerInfo> CreateInfo() override;            // TqvDBResControllerInfo
  // The class of this controller; each engine's controller answers its own, whose builder
  // class is its engine's table builder. The generic controller uses the generic builder.
  static const TqvDBResControllerClass &Class();
  virtual const TqvDBResControllerClass &ControllerClass() const;
  // The builder class (BuilderClass) and the engine name of its dialect.
  const TqvBuilderClass &BuilderClass() const { return ControllerClass().BuilderClass(); }
  std::string EngineName() const { return ControllerClass().EngineName(); }

  // Counts down; back at 0 the change is announced (DoChange).
  void EndUpdate() override;

  // ---- Current definition

  // Reads the live structure of the table into the current definition.
  virtual void ReadCurrentFromDB(const std::string &name);
  // Reads a definition file into the current definition, when it exists.
  virtual void ImportDefinitionFile(const std::string &fileName);
  // Empties the current definition and names it.
  virtual void ResetCurrent(const std::string &name);
  // CurrentIndex is a valid index. The grid-aware subclass answers its change test here,
  // which decides whether a table is saved as it is left.
  virtual bool HasCurrent();
  virtual TqvResRecordInfo &AddColumn();

  // ---- Events (suppressed while NotifyLock or the update counter is above 0)

  virtual void DoChange();
  virtual void DoSaving();
  virtual void Notify(int kind);
  // Hooks around scripting, saving and column synchronisation; the grid-aware subclass
  // commits its grids into the current definition here.
  virtual void BeforeScript();
  virtual void BeforeSave();
  virtual void AfterSave();
  virtual void BeforeColumnSync();

  // ---- Table list

  // Lists the "*.qv" files of the work folder (sorted by name; folders skipped) and appends
  // every name not listed yet (ignoring case). Clears the list first when asked. The
  // process's current folder is never changed.
  virtual void RefreshTableList(bool clearFirst);
  // Replaces the list by the tables of the database, then notifies lnListFromDB.
  virtual void ReadTableListFromDB();
  // Sets the work folder (when not empty) and refreshes the list without clearing.
  virtual void SetWorkPath(const std::string &folder);

  // ---- Loading and saving

  // LoadTable(current name), then DoChange.
  virtual void LoadCurrent();
  // Loads the table into the current definition: from its definition file when there is one,
  // else from the database. A file that cannot be read leaves the definition empty and is
  // recorded as the current table's LoadFailure: nothing is read from the database in its
  // place, and the operations that would act on the definition refuse (see CheckLoaded).
  virtual void LoadTable(const std::string &name);
  // Writes the current definition to the definition file of name. After a load failure it
  // refuses with EqvDefinitionError (the file and the reason) unless OverwriteUnreadable is
  // set; then the unreadable file's bytes are first kept in "<file>.bak", and the failure is
  // cleared once the file is written.
  virtual void SaveTable(const std::string &name);
  // Loads a table into another definition: emptied and named, then read from its file when
  // there is one. A file that cannot be read fails with EqvDefinitionError naming the file and
  // the reason.
  virtual void LoadTableInto(const std::string &name, TqvResTableInfo &definition);
  // Why the current table's definition file could not be read; null when it was read (or the
  // table has no file). The workbench shows it in place of the definition.
  const TqvLoadFailure *LoadFailure() const { return loadFailure_ ? &*loadFailure_ : nullptr; }
  // Refuses with EqvDefinitionError (the file and the reason) when the current definition
  // could not be read: builds, scripts, column copies and exports call it before acting on a
  // definition; saves (on leave too) and synchronisation call CheckOverwrite.
  void CheckLoaded() const;
  // The same, unless OverwriteUnreadable is set.
  void CheckOverwrite() const;
  // Whether the definition of the named table can be read: the failure when its file exists
  // and cannot be read (the current definition is left alone).
  std::optional<TqvLoadFailure> CheckDefinitionFile(const std::string &name);
  // Saving (and synchronising) may replace a definition file that could not be read; its bytes
  // are kept in "<file>.bak" first. Off by default: the workbench sets it once the user agreed.
  bool OverwriteUnreadable = false;
  // Reads the live table into definition: Name (and an empty DisplayName), the structure and
  // the primary key (Pk as "NAME(a;b)", PkName, and IsPk of its columns). A key the engine
  // keeps no name of its own for is named as definitions name it (PK_<table>), never by the
  // engine's internal name. The table is looked for under the name builds give it (upper case
  // on most engines), then under its own name: a server that tells letter case apart may know it
  // by either, and where it has both, builds and data packages work on the first.
  virtual void ReadTableFromDB(const std::string &name, TqvResTableInfo &definition);
  // The name the database knows the table by (see ReadTableFromDB); empty when it has none.
  std::string LiveTableName(const std::string &name);
  virtual void LoadDefinitionFile(const std::string &path);
  // Saves the table at index (going to it first).
  virtual void SaveTableAt(int index);
  virtual void SaveAllTables(const TqvDBResProgress &progress = {});
  // The name of a column of the current definition; empty when there is none.
  virtual std::string ColumnName(int index);

  // ---- Navigation

  virtual void First();
  virtual void Prior();
  virtual void Next();
  virtual void Last();
  virtual bool IsLast();
  virtual bool IsFirst();
  // Makes the table at index current (an interactive controller saves the table it leaves
  // first) and notifies lnCurrentChanged, also when it already was current.
  virtual void GoTo(int index);
  // Forgets the current table without saving it: no table is current and the definition is
  // empty. For a caller about to replace the table list (another scheme, the database's tables),
  // after which an index no longer names the same table.
  void ForgetCurrent();

  // ---- Adding, renaming, deleting

  // Appends "NewTable", makes it current and returns its index.
  virtual int NewTable();
  // A new table "NewTable" holding a copy of the table at index (-1: the current one), with
  // an empty PkName; its index, or -1 for an invalid index.
  virtual int DuplicateTable(int index);
  // Renames the table at index: the definition is saved under the new name and the old
  // definition file removed. Nothing happens for the same name in other letter case. A name
  // that another table already has fails with EqvError and changes nothing.
  virtual void RenameTable(int index, const std::string &newName);
  // Asks for the new name, then RenameTable.
  virtual void RenameTableDialog(int index);
  // Asks for confirmation, then RemoveTable. True when the table was removed.
  virtual bool DeleteTable(int index, bool deleteFile);
  // Removes the table from the list without asking (and its file when asked). The removed
  // definition is not saved: when it was current, the table before it (or the new first one)
  // becomes current, loaded from its file.
  void RemoveTable(int index, bool deleteFile);

  // ---- Synchronisation

  // Copies column columnIndex of the current table into every table that has a column of
  // that name (and, with useOldName, of its OldColumnName), saving each changed table. total
  // is the number of steps of the whole run for the percentages, or -1 for this column alone.
  // Always returns to the table it started from.
  virtual void SyncColumnToTables(int columnIndex, int total, bool useOldName,
                                  const TqvDBResProgress &progress);
  virtual void SyncColumn(int columnIndex, const TqvDBResProgress &progress);
  virtual void SyncAllColumns(const TqvDBResProgress &progress);
  // Reads the current table from the database (Valid tells whether it exists there) and
  // saves it.
  virtual void SyncCurrentFromDB();
  virtual void SyncAllFromDB(const TqvDBResProgress &progress);
  // Checks the connection, then asks whether to synchronise from the database.
  virtual bool ConfirmSyncFromDB();

  // ---- Scripts and builds
  //
  // Scripts name the tables as builds create them (upper case on every engine but SQL
  // Server), so that a script runs exactly what a build of the same tables would run.
  // Parts: qvPartTable | qvPartIndexes (5: the table with its keys and indexes),
  // qvPartForeignKeys (8), or all three (13).

  // The script of the current table: with withHeader, a comment line "--[TABLE];" first (the
  // name as builds give it); when there is nothing to do, "--[No Update];". recreate: drop and
  // create instead of altering. Each destructive statement follows a comment line
  // "--[destructive: REASON];".
  virtual std::string TableScript(bool recreate, bool withHeader, int parts);
  // The statements a build of the table at index would run for these parts (recreate: a
  // rebuild), each classified as safe or destructive with a short reason; nothing is run. Empty
  // for an invalid index or a definition marked not valid. Comparing with a table the database
  // has needs an open connection.
  TqvStatementPlan TablePlan(int index, bool recreate,
                             int parts = qvPartTable | qvPartIndexes | qvPartForeignKeys);
  // The destructive statements of a build of these tables (every part), in the order they
  // would run; empty when the build loses nothing.
  std::vector<TqvDestructiveStatement> DestructiveStatements(const std::vector<int> &indexes, bool recreate);
  // Every table with part bits 7 (reporting progress), then every table with part bits 8.
  virtual std::string AllTablesScript(bool recreate, bool withHeader, const TqvDBResProgress &progress = {});
  // Asks for a file and writes the current table's whole script to it. False when cancelled.
  virtual bool SaveTableScriptAs(bool recreate);
  // Builds the table at index (going to it): false when it is not valid (or index is -1).
  // Needs an open connection.
  virtual bool BuildTable(int index, bool dropFirst, int parts);
  // Every table with part bits 7 (reporting progress with the table names), then the foreign keys
  // of every table (announced through the builder's OnAnnounce).
  virtual void BuildAllTables(bool dropFirst, const TqvDBResProgress &progress = {});

  // The same for some tables only, by index, in the order given.
  std::string TablesScript(const std::vector<int> &indexes, bool recreate, bool withHeader,
                           const TqvDBResProgress &progress = {});
  void BuildTables(const std::vector<int> &indexes, bool dropFirst, const TqvDBResProgress &progress = {});

  // ---- Data packages (qvDataPackage.cpp)
  //
  // A data package is a cabinet file (".qdf") holding one row file per table, named after the
  // table with the builder's DataFileExtension. Both operations need an open connection and
  // stage the table files in a private temporary folder, removed however they end.

  // Writes the rows of the named tables (default: every table of TableNames) into a package,
  // replacing fileName only once the package is complete; tables that do not exist or have
  // no rows get no entry. An empty fileName asks for one (none: 0). The number of tables
  // written.
  virtual int ExportData(const std::string &fileName, const TqvStringArray *tableNames = nullptr,
                         const TqvDBResProgress &progress = {});
  // Loads every table of a package, referenced tables first as far as OrderByReferences can
  // tell, each in a transaction of its own; a table that fails is tried again once the others
  // are in (again while that brings more tables in; a table in a cycle of references is then
  // loaded with the engine's foreign-key checks off where it can switch them, its keys
  // checked before the commit). keepRows: add to the rows the tables hold; else the package's
  // tables are first emptied together, in one transaction that changes nothing when any of
  // them cannot be emptied (rows of other tables refer to them), and then loaded; a table
  // that then fails to load stays empty. names (when given) receives the package's table names. The whole
  // package is checked before the database is touched: a file that is not a cabinet, an entry that is not a
  // table's row file or would leave the staging folder, and damaged data fail with a message.
  // An empty fileName asks for one (none: 0). The number of tables loaded.
  virtual int ImportData(const std::string &fileName, TqvStringArray *names = nullptr, bool keepRows = true,
                         const TqvDBResProgress &progress = {});
  // Fills target with source's names (default: TableNames), ordered so that referenced tables
  // tend to come before the tables that reference them.
  virtual void OrderByReferences(TqvStringArray &target, const TqvStringArray *source = nullptr);
  // Working state of the running (or last) import.
  int ImportTotal() const { return importTotal_; }
  int ImportCount() const { return importCount_; }

  // ---- Notifications and schemes

  virtual void DisableNotifications();
  virtual void EnableNotifications();
  // Switches to another scheme and loads its settings; true when the name changed.
  virtual bool SelectScheme(const std::string &name);
  virtual void ResetSchemeList();

  // ---- Non-virtual access

  TqvDBResControllerInfo &Info() { return static_cast<TqvDBResControllerInfo &>(TqvResController::Info()); }
  TqvDBResInfo &CurrentTable() { return static_cast<TqvDBResInfo &>(ResInfo()); }
  TqvMorwen &Builder();
  TqvStringArray &TableNames();
  // Uses list as the table list (not owned); only when no list exists yet.
  void AdoptTableNames(TqvStringArray &list);
  int Count();
  int CurrentIndex() const { return currentIndex_; }
  std::string CurrentTableName();
  bool IsValidIndex(int index, bool raise = false);
  std::string DefinitionFileName(const std::string &name) { return Info().DefinitionFileName(name); }
  // The index of name in the list (ignoring case); when absent and byDisplayName is set, the
  // first table whose DisplayName matches (walking, and so loading, the tables). -1 if none.
  int FindTable(const std::string &name, bool byDisplayName = false);
  void ReloadCurrent();
  bool Syncing() const { return syncing_; }
  const std::vector<std::string> &SchemeNames() { return Info().SetInfo().SchemeNames(); }
  std::string DefaultSchemeName() { return Info().SetInfo().DefaultSchemeName(); }
  std::string ConnectionString() { return Info().ConnectionString(); }
  void SetConnectionString(const std::string &text) { Info().SetConnectionString(text); }

  TqvUserPrompts *Prompts() const { return prompts_; }
  void SetPrompts(TqvUserPrompts *prompts) { prompts_ = prompts; }

  TqvNotifyEvent OnChange;
  TqvNotifyEvent OnSaving;
  TqvListNotifyEvent OnListNotify;
  // Without a handler the failures of multi-table operations are announced (OnAnnounce).
  TqvTableFailedEvent OnTableFailed;

protected:
  bool Suppressed() const { return notifyLock_ > 0 || UpdateCount() > 0; }
  bool Confirm(const std::string &text);
  // Sends a text through the builder's announcement event (OnAnnounce).
  void SendMessage(const std::string &text);
  void ReportProgress(const TqvDBResProgress &progress, const std::string &message, double percent);
  // Reads the named table's file into definition (emptied and named first); the failure when
  // the file exists and cannot be read (definition is then left empty).
  std::optional<TqvLoadFailure> ReadDefinitionFile(const std::string &name, TqvResTableInfo &definition);
  // Reports a table a multi-table operation could not work on (OnTableFailed, else announced).
  void TableFailed(const std::string &table, const std::string &message);
  // Adds to the foreign-key script text of the current table, for a rebuild, the statements that
  // create again the keys of other tables to it, except those of tables rebuilt too.
  void AppendIncomingKeys(std::string &tableText, const std::vector<std::string> &rebuilt);

private:
  std::optional<TqvLoadFailure> loadFailure_; // of the current table
  std::unique_ptr<TqvMorwen> builder_;
  std::unique_ptr<TqvStringArray> ownedNames_;
  TqvStringArray *tableNames_ = nullptr;
  TqvUserPrompts *prompts_ = nullptr;
  int currentIndex_ = -1;
  int notifyLock_ = 0;
  bool navigating_ = false;
  bool syncing_ = false;
  // Counts of the running (or last) data import: the files in the package and extracted so
  // far. The rest of an import's working state is its own (TqvPackageImport).
  int importTotal_ = 0;
  int importCount_ = 0;
};

// The class of a controller type that differs from the generic controller only in its table
// builder: named name, creating Controller objects, using Builder's class.
template <class Controller, class Builder>
const TqvDBResControllerClass &ControllerClassOf(const char *name) {
  static const TqvDBResControllerClass instance(name, &Builder::Class, [] {
    return std::unique_ptr<TqvDBResController>(std::make_unique<Controller>());
  });
  return instance;
}
