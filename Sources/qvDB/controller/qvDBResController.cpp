/*
 * Keeps a list of table names whose definitions live as ".qv" files in a work folder, with one
 * table at a time loaded into CurrentTable(). GoTo makes a table current: it may first save the
 * table being left, then loads the new one from its file or, when there is no file, from the
 * database through the builder. A file that fails to load leaves an empty definition and a
 * recorded load failure, and saving, syncing, scripting and building refuse that table through
 * CheckLoaded unless OverwriteUnreadable allows it. Commands over many tables walk the list with
 * GoTo, report a refused table through TableFailed and go on with the rest. Scripts and builds run
 * in two passes, tables and indexes first and foreign keys after, so that every referenced table
 * comes before the keys that point to it.
 */
#include "qvDB/controller/qvDBResController.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvDB/controller/qvBuildTransaction.h"
#include "qvDB/sql/qvTableScriptText.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The list name of a table made by NewTable, and the display name that RenameTable swaps for the
// new name.
constexpr const char *NewTableName = "NewTable";

bool FileExists(const std::string &path) {
  // An error such as a missing path or no access lands in ec instead of throwing, and counts as no
  // file.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A name that cannot leave the work folder when it becomes a file name.
bool IsPlainName(const std::string &name) {
  // Rejects empty names, "." and "..", both kinds of slash and embedded NUL, so "a/b" or "..\x"
  // can never become a path outside the folder.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

// ---- TqvDBResControllerInfo

std::unique_ptr<TqvResSetInfo> TqvDBResControllerInfo::CreateSetInfo() {
  if (Controller() && Controller()->Interactive())
    return std::make_unique<TqvDBResIniSetInfo>();
  return std::make_unique<TqvDBResSetInfo>();
}

void TqvDBResControllerInfo::Reset() {
  // SaveOnLeave back on means GoTo in an interactive controller saves the table being left again.
  SaveOnLeave = true;
}

bool TqvDBResControllerInfo::EnsureWorkPath() {
  return SetInfo().Validate();
}

std::string TqvDBResControllerInfo::DefinitionFileName(const std::string &name) {
  // Every definition path is built here, so a name that could leave the folder throws before any
  // file is read, written or removed; "Orders" gives WorkPath/Orders.qv.
  if (!IsPlainName(name))
    throw EqvError(Lookup("RSInvalidTableName", "Invalid table name") + " \"" + name + "\"");
  return ExpandAppPath(IncludeTrailingPathDelimiter(WorkPath()) + name + ".qv");
}

std::string TqvDBResControllerInfo::WorkPath() {
  return ExpandAppPath(SetInfo().GetWorkPath());
}

void TqvDBResControllerInfo::SetWorkPath(const std::string &path) {
  SetInfo().SetWorkPath(path);
}

std::string TqvDBResControllerInfo::ConnectionString() {
  return SetInfo().ConnectionString();
}

void TqvDBResControllerInfo::SetConnectionString(const std::string &text) {
  SetInfo().SetConnectionString(text);
}

// ---- TqvDBResController: classes

TqvDBResController::TqvDBResController() = default;

TqvDBResController::~TqvDBResController() = default;

std::unique_ptr<TqvResInfo> TqvDBResController::CreateResInfo() {
  return std::make_unique<TqvDBResInfo>();
}

std::unique_ptr<TqvResFiler> TqvDBResController::CreateFiler(TqvResInfo &resInfo) {
  return std::make_unique<TqvDBResFiler>(resInfo);
}

std::unique_ptr<TqvResControllerInfo> TqvDBResController::CreateInfo() {
  return std::make_unique<TqvDBResControllerInfo>(this);
}

const TqvDBResControllerClass &TqvDBResController::Class() {
  // Made on the first call and shared by every caller afterwards; it pairs the controller's name
  // with TqvMorwen's class and a factory for new controllers.
  static const TqvDBResControllerClass instance("TqvDBResController", &TqvMorwen::Class,
                                                [] { return std::make_unique<TqvDBResController>(); });
  return instance;
}

const TqvDBResControllerClass &TqvDBResController::ControllerClass() const {
  return Class();
}

void TqvDBResController::EndUpdate() {
  TqvResController::EndUpdate();
  // The change event is raised here only once the update count is back at zero after the base
  // class's EndUpdate.
  if (UpdateCount() == 0)
    DoChange();
}

// ---- Current definition

void TqvDBResController::ReadCurrentFromDB(const std::string &name) {
  ReadTableFromDB(name, CurrentTable());
}

void TqvDBResController::ImportDefinitionFile(const std::string &fileName) {
  // A missing file does nothing; an existing one is loaded over the current definition without
  // resetting it or the recorded load failure.
  if (FileExists(fileName))
    TqvDBResFiler(CurrentTable()).LoadPath(fileName);
}

void TqvDBResController::ResetCurrent(const std::string &name) {
  CurrentTable().Reset(name);
  // A freshly reset table carries no refusal left over from the table loaded before.
  loadFailure_.reset();
}

bool TqvDBResController::HasCurrent() {
  return IsValidIndex(currentIndex_);
}

TqvResRecordInfo &TqvDBResController::AddColumn() {
  return CurrentTable().AddColumn();
}

// ---- Events

void TqvDBResController::DoChange() {
  // Each event goes out only when notifications are not suppressed and a handler is set.
  if (!Suppressed() && OnChange)
    OnChange(*this);
}

void TqvDBResController::DoSaving() {
  if (!Suppressed() && OnSaving)
    OnSaving(*this);
}

void TqvDBResController::Notify(int kind) {
  if (!Suppressed() && OnListNotify)
    OnListNotify(kind);
}

void TqvDBResController::BeforeScript() {}

void TqvDBResController::BeforeSave() {
  // Every SaveTableAt passes through here, so OnSaving runs before each save.
  DoSaving();
}

void TqvDBResController::AfterSave() {}

void TqvDBResController::BeforeColumnSync() {}

// ---- Table list

void TqvDBResController::RefreshTableList(bool clearFirst) {
  // A work path that fails validation leaves the list as it is.
  if (!Info().EnsureWorkPath())
    return;
  TqvStringArray files;
  ListFiles(Info().WorkPath(), files, ".qv");
  TqvStringArray &names = TableNames();
  // Without clearing, names with no file yet, from NewTable or from the database, stay listed.
  if (clearFirst)
    names.clear();
  for (const std::string &file : files) {
    std::string name = std::filesystem::path(file).filename().string();
    // ListFiles filters on ".qv", which is three characters: "Orders.qv" gives "Orders".
    name.resize(name.size() - 3);
    if (!ContainsText(names, name))
      names.push_back(name);
  }
}

void TqvDBResController::ReadTableListFromDB() {
  Builder().ReadTableNames(TableNames(), true);
  // Listeners learn that the names now come from the database's table list.
  Notify(lnListFromDB);
}

void TqvDBResController::SetWorkPath(const std::string &folder) {
  // An empty folder keeps the current work path but still refreshes the list from it.
  if (!folder.empty())
    Info().SetWorkPath(folder);
  RefreshTableList(false);
}

// ---- Loading and saving

void TqvDBResController::LoadCurrent() {
  LoadTable(CurrentTableName());
  DoChange();
}

void TqvDBResController::LoadTable(const std::string &name) {
  ResetCurrent(name);
  // Nothing is loaded when no table is current; the reset definition stays empty.
  if (!IsValidIndex(currentIndex_))
    return;
  const std::string path = DefinitionFileName(name);
  // With no file, the database's structure is the starting definition.
  if (!FileExists(path)) {
    ReadCurrentFromDB(name);
    return;
  }
  try {
    LoadDefinitionFile(path);
  } catch (const std::exception &error) {
    // The definition stays empty: the database's structure is no stand-in for the file (its
    // captions, remarks and hand edits), and the file is never replaced unasked.
    ResetCurrent(name);
    // The failure is recorded instead of thrown, so navigation goes on; CheckLoaded and
    // CheckOverwrite refuse this table later.
    loadFailure_ = TqvLoadFailure{name, path, error.what()};
  }
}

void TqvDBResController::CheckLoaded() const {
  if (loadFailure_)
    throw EqvDefinitionError(loadFailure_->Message());
}

void TqvDBResController::CheckOverwrite() const {
  // OverwriteUnreadable lets a save replace a file that could not be read.
  if (!OverwriteUnreadable)
    CheckLoaded();
}

void TqvDBResController::SaveTable(const std::string &name) {
  const std::string path = DefinitionFileName(name);
  if (loadFailure_) {
    // Throws unless overwriting is allowed; only then do the copy and the save go ahead.
    CheckOverwrite();
    // Forced: the unreadable bytes are kept before anything replaces them.
    if (FileExists(loadFailure_->FileName)) {
      std::error_code ec;
      // Any earlier ".bak" of the file is replaced; a failed copy throws before SavePath, so the
      // unreadable bytes stay untouched.
      std::filesystem::copy_file(loadFailure_->FileName, loadFailure_->FileName + ".bak",
                                 std::filesystem::copy_options::overwrite_existing, ec);
      if (ec)
        throw EqvError("Cannot keep \"" + loadFailure_->FileName + "\" as \"" + loadFailure_->FileName +
                       ".bak\": " + ec.message());
    }
  }
  SavePath(path);
  // The failure is cleared only after the save has gone through.
  loadFailure_.reset();
}

void TqvDBResController::LoadTableInto(const std::string &name, TqvResTableInfo &definition) {
  // Loads into the caller's definition, never the current one; a missing file is no error and
  // leaves the definition reset under that name.
  if (std::optional<TqvLoadFailure> failure = ReadDefinitionFile(name, definition))
    throw EqvDefinitionError(failure->Message());
}

std::optional<TqvLoadFailure> TqvDBResController::CheckDefinitionFile(const std::string &name) {
  // The read goes into a throwaway definition, so checking a file never disturbs the current
  // table.
  TqvDBResInfo scratch;
  return ReadDefinitionFile(name, scratch);
}

std::optional<TqvLoadFailure> TqvDBResController::ReadDefinitionFile(const std::string &name,
                                                                     TqvResTableInfo &definition) {
  // Reset first, so a missing file yields an empty definition carrying only the name.
  definition.Reset(name);
  const std::string path = DefinitionFileName(name);
  if (!FileExists(path))
    return std::nullopt;
  try {
    TqvDBResFiler(definition).LoadPath(path);
  } catch (const std::exception &error) {
    // Reset again so a half-loaded definition never reaches the caller.
    definition.Reset(name);
    return TqvLoadFailure{name, path, error.what()};
  }
  return std::nullopt;
}

void TqvDBResController::ReadTableFromDB(const std::string &name, TqvResTableInfo &definition) {
  TqvResTableHeaderInfo &header = definition.Header();
  header.Name = name;
  // Name and display name are set before any early return, so a table with no connection or no
  // live table is an empty definition under its own name.
  if (header.DisplayName.empty())
    header.DisplayName = name;
  // Without a connection no table exists; the structure reading is not even asked.
  if (!Builder().HasConnection())
    return;
  const std::string live = LiveTableName(name);
  // An empty live name means no such table; -1 from ReadStructure leaves the definition as the
  // read left it.
  if (live.empty() || Builder().ReadStructure(live, definition) == -1)
    return;
  if (live != name)
    definition.SetTableName(name);
  // "NAME(a;b)", or "a;b" where the engine reports no key names.
  const std::string pk = Builder().ReadKeyColumns(live, 1);
  const std::size_t open = pk.find('(');
  std::string keyName = open == std::string::npos ? std::string() : pk.substr(0, open);
  // "PK_T(a;b)": open is 4, size 9, so keyName is "PK_T" and columns is the 3 characters "a;b";
  // "a;b" alone gives an empty keyName and columns "a;b".
  const std::string columns = open == std::string::npos ? pk : pk.substr(open + 1, pk.size() - open - 2);
  if (columns.empty()) {
    // A table without key columns gets no key in the header.
    header.Pk.clear();
    header.PkName.clear();
    return;
  }
  // The key is named as its index row is: an engine's internal name never reaches a definition.
  if (Builder().IsInternalPrimaryKeyName(keyName)) {
    // The primary-key index row's name wins when there is one; otherwise the builder's defined
    // name for the table.
    keyName = TqvCustomBuilder::DefinedPrimaryKeyName(name);
    for (int i = 0; i < definition.IndexCount(); ++i)
      if (definition.IndexRow(i).PrimaryKey) {
        keyName = definition.IndexRow(i).IndexName;
        break;
      }
  }
  header.Pk = keyName + "(" + columns + ")";
  header.PkName = keyName;
  const TqvStringArray keyColumns = SplitText(columns, ";");
  for (int i = 0; i < definition.ColumnCount(); ++i)
    definition.Column(i).IsPk = ContainsText(keyColumns, definition.Column(i).Name);
}

std::string TqvDBResController::LiveTableName(const std::string &name) {
  // The name builds give the table comes first, as in the data packages' lookup: where a server
  // holds both spellings, sync, diff, build and export all work on the table builds made.
  TqvMorwen &builder = Builder();
  // The builder's spelling of the name is tried first.
  const std::string built = builder.BuildTableName(name);
  if (builder.TableExists(built))
    return built;
  // The plain name is tried only when it differs from the built one; an empty result means no live
  // table.
  return built != name && builder.TableExists(name) ? name : std::string();
}

void TqvDBResController::LoadDefinitionFile(const std::string &path) {
  LoadPath(path);
}

void TqvDBResController::SaveTableAt(int index) {
  if (!IsValidIndex(index))
    return;
  BeforeSave();
  // SaveTable writes the current definition, so the table must be current first.
  if (index != currentIndex_)
    GoTo(index);
  const std::string name = CurrentTableName();
  // A table with an empty name is not written, though BeforeSave and AfterSave still run.
  if (!name.empty())
    SaveTable(name);
  AfterSave();
}

void TqvDBResController::SaveAllTables(const TqvDBResProgress &progress) {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    try {
      // Only a refused definition is reported and passed over; any other exception ends the loop.
      SaveTableAt(i);
    } catch (const EqvDefinitionError &error) {
      TableFailed(CurrentTableName(), error.what());
    }
    // With 4 tables the percentages are 0, 25, 50 and 75; with none the loop never divides.
    ReportProgress(progress, {}, i * 100.0 / count);
  }
}

std::string TqvDBResController::ColumnName(int index) {
  // An empty name when no table is current or the column index is out of range.
  if (!IsValidIndex(currentIndex_) || !CurrentTable().CheckIndex(index, false))
    return {};
  return CurrentTable().Column(index).Name;
}

// ---- Navigation

void TqvDBResController::First() {
  GoTo(0);
}

void TqvDBResController::Prior() {
  if (currentIndex_ > 0)
    GoTo(currentIndex_ - 1);
}

void TqvDBResController::Next() {
  if (currentIndex_ + 1 < Count())
    GoTo(currentIndex_ + 1);
}

void TqvDBResController::Last() {
  // On an empty list this asks for -1, which GoTo turns down.
  GoTo(Count() - 1);
}

bool TqvDBResController::IsLast() {
  return currentIndex_ + 1 == Count();
}

bool TqvDBResController::IsFirst() {
  return currentIndex_ == 0;
}

void TqvDBResController::GoTo(int index) {
  // navigating_ turns away nested calls, such as one from an event handler during LoadCurrent or
  // the save on leave.
  if (navigating_ || !IsValidIndex(index))
    return;
  navigating_ = true;
  // The flag is cleared on every exit, including an exception from the save or the load.
  TqvScopeGuard navigated([&] { navigating_ = false; });
  if (index != currentIndex_) {
    // The table being left is saved only in interactive use with SaveOnLeave on.
    if (Interactive() && HasCurrent() && Info().SaveOnLeave)
      SaveTableAt(currentIndex_);
    // The index moves before LoadCurrent because LoadCurrent loads CurrentTableName().
    currentIndex_ = index;
    LoadCurrent();
  }
  // Sent even when the index did not change, so listeners refresh on every call that gets past the
  // guard.
  Notify(lnCurrentChanged);
}

// ---- Adding, renaming, deleting

int TqvDBResController::NewTable() {
  TableNames().push_back(NewTableName);
  const int index = Count() - 1;
  Notify(lnTableAdded);
  // GoTo loads the new entry like any other table: from a file of that name if there is one, else
  // from the database.
  GoTo(index);
  return index;
}

int TqvDBResController::DuplicateTable(int index) {
  // -1 stands for the current table.
  if (index == -1)
    index = currentIndex_;
  if (!IsValidIndex(index))
    return -1;
  // The source name is copied before NewTable pushes onto the same list.
  const std::string source = TableNames()[static_cast<std::size_t>(index)];
  const int added = NewTable();
  // The source's definition is loaded into the new current entry, which is still listed as
  // NewTable.
  LoadTable(source);
  // The copy is given no key name of the source's.
  CurrentTable().Header().PkName.clear();
  return added;
}

void TqvDBResController::RenameTable(int index, const std::string &newName) {
  if (!IsValidIndex(index))
    return;
  const std::string oldName = TableNames()[static_cast<std::size_t>(index)];
  // A change of letter case alone does nothing.
  if (SameText(oldName, newName))
    return;
  // Computed before anything changes, so a name that could leave the folder throws with the list
  // and files untouched.
  const std::string newFile = DefinitionFileName(newName); // refuses names that leave the folder
  for (int i = 0; i < Count(); ++i)
    if (i != index && SameText(TableNames()[static_cast<std::size_t>(i)], newName))
      throw EqvError(Lookup("RSTableExists", "A table of that name exists already") + ": " + newName);
  // Go to the table while it still has its old name, so that it is loaded from its own file
  // (and not looked for under the new name).
  GoTo(index);
  // GoTo can be turned away, for example when a navigation is already under way; then nothing is
  // renamed.
  if (currentIndex_ != index)
    return;
  // Refused for an unreadable file unless forced, since the old file is removed after the save.
  CheckOverwrite(); // the old file goes once the new one is written
  TableNames()[static_cast<std::size_t>(index)] = newName;
  TqvResTableHeaderInfo &header = CurrentTable().Header();
  header.Name = newName;
  // Only the default display name follows the new name; a display name set by hand is kept.
  if (header.DisplayName == NewTableName)
    header.DisplayName = newName;
  CurrentTable().SetTableName(newName);
  // The new file is written before the old one goes, so a failure never loses the table.
  SaveTableAt(index);
  const std::string oldFile = DefinitionFileName(oldName);
  if (oldFile != newFile) {
    std::error_code ec;
    // The old file is removed only after the save went through; an error while removing it is
    // ignored.
    std::filesystem::remove(oldFile, ec);
  }
  DoChange();
}

void TqvDBResController::RenameTableDialog(int index) {
  if (!IsValidIndex(index) || !prompts_)
    return;
  std::string name = TableNames()[static_cast<std::size_t>(index)];
  // InputText edits name in place; the rename runs only when the prompt is accepted.
  if (prompts_->InputText(Lookup("RSSetTableName", "设置数据表名称"),
                          Lookup("RSEnterTableName", "输入数据表名称:"), name))
    RenameTable(index, name);
}

bool TqvDBResController::DeleteTable(int index, bool deleteFile) {
  // Without prompts Confirm is false, so this never deletes unattended; RemoveTable does so
  // without asking.
  if (!IsValidIndex(index) || !Confirm(Lookup("RSConfirmDeleteTableInfo", "确定要删除数据表结构吗?")))
    return false;
  RemoveTable(index, deleteFile);
  return true;
}

void TqvDBResController::RemoveTable(int index, bool deleteFile) {
  if (!IsValidIndex(index))
    return;
  TqvStringArray &names = TableNames();
  const std::string name = names[static_cast<std::size_t>(index)];
  names.erase(names.begin() + index);
  Notify(lnTableRemoved);
  if (deleteFile) {
    const std::string path = DefinitionFileName(name);
    std::error_code ec;
    // remove returns false without an error for a file already gone; only a real error throws, and
    // by then the name has already left the list.
    if (FileExists(path) && !std::filesystem::remove(path, ec) && ec)
      throw EqvError("Cannot delete file \"" + path + "\". " + ec.message());
  }
  if (index < currentIndex_) {
    // A removal before the current table shifts it down one place; it stays loaded as it was.
    --currentIndex_;
  } else if (index == currentIndex_) {
    // The removed definition is dropped, not saved: its neighbour is loaded from its file.
    currentIndex_ = names.empty() ? -1 : std::max(index - 1, 0);
    // The index is set directly instead of through GoTo, so the removed definition is never saved.
    if (currentIndex_ >= 0)
      LoadCurrent();
    else
      ResetCurrent({});
    Notify(lnCurrentChanged);
  }
}

// ---- Synchronisation

void TqvDBResController::SyncColumnToTables(int columnIndex, int total, bool useOldName,
                                            const TqvDBResProgress &progress) {
  if (!IsValidIndex(currentIndex_))
    return;
  const int start = currentIndex_;
  BeforeColumnSync();
  // A column from a definition that failed to load is never spread to other tables.
  CheckLoaded();
  if (!CurrentTable().CheckIndex(columnIndex, false))
    return;
  TqvResRecordInfo scratch(nullptr);
  // Copied out because every GoTo below replaces the current definition.
  scratch.Assign(CurrentTable().Column(columnIndex), true, false);
  const std::string name = scratch.Name;
  const std::string oldName = scratch.OldColumnName;
  // A rename is followed only when asked for, the old name is not blank and differs from the new
  // one ignoring case.
  const bool renamed = useOldName && !Trim(oldName).empty() && !SameText(oldName, name);
  // The table current at the start is current again at the end, also after an error.
  TqvScopeGuard backToStart([&] { GoTo(start); });
  const int tables = Count();
  for (int i = 0; i < tables; ++i) {
    // Interactive use with SaveOnLeave also saves each table as it is left.
    GoTo(i);
    if (const TqvLoadFailure *failure = LoadFailure()) {
      TableFailed(failure->Table, failure->Message()); // a column it may have is not reached
      continue;
    }
    TqvDBResInfo &table = CurrentTable();
    bool changed = false;
    // The start table finds its own column here and is saved again too.
    if (TqvResRecordInfo *column = table.FindColumn(name)) {
      column->Assign(scratch, false, false);
      changed = true;
    } else if (renamed) {
      // Only where the new name is not taken yet: a table never gets two columns of one name.
      if (TqvResRecordInfo *column = table.FindColumn(oldName)) {
        // The column takes the new name here too: it remembers the name its table has in the
        // database (unless it already names an older one), so that a build renames it there
        // with its values instead of dropping it.
        const std::string liveName = Trim(column->OldColumnName).empty() ? oldName : column->OldColumnName;
        column->Assign(scratch, false, false);
        column->OldColumnName = liveName;
        changed = true;
      }
    }
    // Tables without the column are left unwritten.
    if (changed)
      SaveTable(CurrentTableName());
    if (progress) {
      const double percent =
          total == -1 ? i * 100.0 / tables : (double(tables) * columnIndex + i) * 100.0 / total;
      ReportProgress(progress, changed ? "Sync:[" + CurrentTableName() + "].[" + name + "]" : std::string(),
                     percent);
    }
  }
}

void TqvDBResController::SyncColumn(int columnIndex, const TqvDBResProgress &progress) {
  BeginUpdate();
  // The update ends on every exit, so changes made before an error are still announced.
  TqvScopeGuard endUpdate([&] { EndUpdate(); });
  SyncColumnToTables(columnIndex, -1, true, progress);
}

void TqvDBResController::SyncAllColumns(const TqvDBResProgress &progress) {
  BeginUpdate();
  TqvScopeGuard endUpdate([&] { EndUpdate(); });
  // Columns are counted on the start table; each sync returns to it, so c keeps indexing that
  // table's columns.
  const int columns = IsValidIndex(currentIndex_) ? CurrentTable().ColumnCount() : 0;
  for (int c = 0; c < columns; ++c)
    SyncColumnToTables(c, columns * Count(), true, progress);
}

void TqvDBResController::SyncCurrentFromDB() {
  if (!IsValidIndex(currentIndex_))
    return;
  // An unreadable file is refused before the database's structure is read into its empty
  // definition.
  CheckOverwrite(); // before anything is read into the definition
  {
    syncing_ = true;
    // syncing_ is true only while the database is read and is cleared even if the read throws.
    TqvScopeGuard synced([&] { syncing_ = false; });
    const std::string name = CurrentTableName();
    if (!LiveTableName(name).empty()) {
      CurrentTable().Header().Valid = true;
      ReadCurrentFromDB(name);
    } else {
      // With no live table the definition is kept but marked not valid, then saved like that.
      CurrentTable().Header().Valid = false;
    }
  }
  SaveTableAt(currentIndex_);
}

void TqvDBResController::SyncAllFromDB(const TqvDBResProgress &progress) {
  const int count = Count();
  // Nothing is changed in the database: its catalogue is read once for all tables.
  std::optional<TqvCatalogSnapshot> snapshot;
  // Only worth it for two or more tables on an open connection; it lives until the loop ends.
  if (count > 1 && Builder().Connected())
    snapshot.emplace(Builder());
  for (int i = 0; i < count; ++i) {
    // A stop is checked before each table, never in the middle of one.
    qvCheckCancelled();
    GoTo(i);
    try {
      SyncCurrentFromDB();
    } catch (const EqvDefinitionError &error) {
      TableFailed(CurrentTableName(), error.what());
    }
    ReportProgress(progress, {}, i * 100.0 / count);
  }
}

bool TqvDBResController::ConfirmSyncFromDB() {
  // The connection is checked before the user is asked anything.
  Builder().CheckConnection(true);
  return Confirm(Lookup("RSSyncFromDB", "确定要从数据库同步到当前数据表结构吗？"));
}

// ---- Scripts and builds

std::string TqvDBResController::TableScript(bool recreate, bool withHeader, int parts) {
  BeforeScript();
  CheckLoaded();
  TqvMorwen &builder = Builder();
  const std::string name = builder.TargetTableName(CurrentTableName());
  // The header names the table as the builder targets it, which can differ from the list name.
  std::string text = withHeader ? "--[" + name + "];\r\n" : std::string();
  const auto built = builder.BuildDefinition(CurrentTable());
  std::string script = PlanScriptText(builder.Parser().TablePlan(name, *built, recreate, parts));
  if (Trim(script).empty())
    script = "--[" + Lookup("RSTableNoUpdate", "No Update") + "];";
  return text + script;
}

std::string TqvDBResController::TablesScript(const std::vector<int> &indexes, bool recreate, bool withHeader,
                                             const TqvDBResProgress &progress) {
  std::string text;
  // Scripting changes nothing in the database: its catalogue is read once for all tables.
  std::optional<TqvCatalogSnapshot> snapshot;
  if (indexes.size() > 1 && Builder().Connected())
    snapshot.emplace(Builder());
  // A table whose definition is refused is reported once and left out of both passes.
  std::vector<bool> refused(indexes.size());
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (!IsValidIndex(indexes[i]))
      continue;
    GoTo(indexes[i]);
    try {
      // First pass: tables and indexes of every chosen table, so each referenced table is scripted
      // before the keys that point to it.
      AppendTableScriptText(text, TableScript(recreate, withHeader, qvPartTable | qvPartIndexes));
    } catch (const EqvDefinitionError &error) {
      refused[i] = true;
      TableFailed(CurrentTableName(), error.what());
    }
    ReportProgress(progress, CurrentTableName(), i * 100.0 / indexes.size());
  }
  std::vector<std::string> rebuilt;
  for (int index : indexes)
    if (IsValidIndex(index))
      rebuilt.push_back(Builder().TargetTableName(TableNames()[static_cast<std::size_t>(index)]));
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (!IsValidIndex(indexes[i]) || refused[i])
      continue;
    GoTo(indexes[i]);
    // Second pass: foreign keys only.
    std::string tableText = TableScript(recreate, withHeader, qvPartForeignKeys);
    if (recreate)
      AppendIncomingKeys(tableText, rebuilt);
    AppendTableScriptText(text, tableText);
  }
  return text;
}

void TqvDBResController::AppendIncomingKeys(std::string &tableText, const std::vector<std::string> &rebuilt) {
  // A rebuild drops the keys of other tables to the table and creates them again after its own;
  // tables rebuilt too get their keys from their definitions.
  std::string statements;
  for (const TqvIncomingKey &key : Builder().IncomingKeys(Builder().TargetTableName(CurrentTableName())))
    if (!ContainsText(rebuilt, key.FkTable))
      TqvCustomSQLParser::AppendStatement(statements, key.Statement);
  if (statements.empty())
    return;
  const std::string noUpdate = "--[" + Lookup("RSTableNoUpdate", "No Update") + "];";
  if (tableText.size() >= noUpdate.size() && tableText.ends_with(noUpdate))
    tableText.erase(tableText.size() - noUpdate.size());
  else
    tableText += ";\r\n";
  tableText += statements;
}

TqvStatementPlan TqvDBResController::TablePlan(int index, bool recreate, int parts) {
  if (!IsValidIndex(index))
    return {};
  if (index != currentIndex_)
    GoTo(index);
  BeforeScript();
  // No CheckLoaded here; DestructiveStatements itself passes over tables that failed to load.
  return Builder().BuildPlan(CurrentTableName(), CurrentTable(), recreate, parts);
}

std::vector<TqvDestructiveStatement>
TqvDBResController::DestructiveStatements(const std::vector<int> &indexes, bool recreate) {
  // Planning changes nothing in the database: its catalogue is read once for all tables.
  std::optional<TqvCatalogSnapshot> snapshot;
  if (indexes.size() > 1 && Builder().Connected())
    snapshot.emplace(Builder());
  std::vector<TqvDestructiveStatement> found;
  for (int index : indexes) {
    if (!IsValidIndex(index))
      continue;
    GoTo(index);
    // A table whose definition file cannot be read is never built: the build reports it.
    if (LoadFailure())
      continue;
    for (const TqvPlannedStatement &statement : TablePlan(index, recreate))
      if (statement.Destructive)
        found.push_back({Builder().TargetTableName(CurrentTableName()), statement.Reason, statement.Text});
  }
  return found;
}

std::string TqvDBResController::AllTablesScript(bool recreate, bool withHeader,
                                                const TqvDBResProgress &progress) {
  std::vector<int> all(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i)
    all[static_cast<std::size_t>(i)] = i;
  return TablesScript(all, recreate, withHeader, progress);
}

bool TqvDBResController::SaveTableScriptAs(bool recreate) {
  if (!IsValidIndex(currentIndex_) || !prompts_)
    return false;
  std::string fileName = CurrentTableName() + ".sql";
  // The prompt may change the suggested "<table>.sql" name; cancelling writes nothing.
  if (!prompts_->SaveFileName(Lookup("RSSaveScript", "Save script"), "SQL (*.sql)", fileName))
    return false;
  // One table alone needs no second pass, so all three parts go into one script.
  SaveFileBytes(fileName, TableScript(recreate, false, qvPartTable | qvPartIndexes | qvPartForeignKeys));
  return true;
}

bool TqvDBResController::BuildTable(int index, bool dropFirst, int parts) {
  // The connection is checked before any navigation or load.
  Builder().CheckConnection(true);
  if (!IsValidIndex(index))
    return false;
  if (index != currentIndex_)
    GoTo(index);
  BeforeScript();
  // A table whose file could not be read is refused before the builder runs.
  CheckLoaded();
  return Builder().BuildTable(CurrentTableName(), CurrentTable(), dropFirst, parts);
}

void TqvDBResController::BuildTables(const std::vector<int> &indexes, bool dropFirst,
                                     const TqvDBResProgress &progress) {
  // Where the engine allows, the whole build is one transaction: a failure or a stop leaves
  // every table as it was. Elsewhere each table's script is a transaction of its own.
  TqvBuildTransaction whole(Builder());
  // A table whose definition is refused is reported once; its keys are not built either.
  std::vector<bool> refused(indexes.size());
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (!IsValidIndex(indexes[i]))
      continue;
    // A stop between tables skips Commit, so a single-transaction build is rolled back whole.
    qvCheckCancelled(); // between tables: each table's statements run whole
    try {
      BuildTable(indexes[i], dropFirst, qvPartTable | qvPartIndexes);
    } catch (const EqvDefinitionError &error) {
      refused[i] = true;
      TableFailed(CurrentTableName(), error.what());
    }
    ReportProgress(progress, CurrentTableName(), i * 100.0 / indexes.size());
  }
  SendMessage(Lookup("RSBuildingFK", "Building Foreign Key"));
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (!IsValidIndex(indexes[i]) || refused[i])
      continue;
    qvCheckCancelled();
    // This pass has no catch: any exception ends the build before Commit.
    BuildTable(indexes[i], dropFirst, qvPartForeignKeys);
    SendMessage(CurrentTableName());
  }
  // Reached only when both passes ran through.
  whole.Commit();
}

void TqvDBResController::BuildAllTables(bool dropFirst, const TqvDBResProgress &progress) {
  std::vector<int> all(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i)
    all[static_cast<std::size_t>(i)] = i;
  BuildTables(all, dropFirst, progress);
}

// ---- Notifications and schemes

void TqvDBResController::DisableNotifications() {
  // A counter, so calls nest; each Disable needs a matching Enable.
  ++notifyLock_;
}

void TqvDBResController::EnableNotifications() {
  --notifyLock_;
}

bool TqvDBResController::SelectScheme(const std::string &name) {
  TqvResSetInfo &set = Info().SetInfo();
  // Choosing the scheme already in use returns false and reloads nothing.
  if (name == set.SchemeName())
    return false;
  set.SetSchemeName(name);
  LoadSettings();
  return true;
}

void TqvDBResController::ResetSchemeList() {
  Info().SetInfo().ClearSchemeNames();
}

// ---- Non-virtual access

TqvMorwen &TqvDBResController::Builder() {
  // Made on first use from BuilderClass() and kept for the controller's lifetime.
  if (!builder_)
    builder_ = BuilderClass().Create();
  return *builder_;
}

TqvStringArray &TqvDBResController::TableNames() {
  // Without an adopted list, the controller makes and owns its own on first use.
  if (!tableNames_) {
    ownedNames_ = std::make_unique<TqvStringArray>();
    tableNames_ = ownedNames_.get();
  }
  return *tableNames_;
}

void TqvDBResController::AdoptTableNames(TqvStringArray &list) {
  // Takes effect only before the first use of TableNames(); the list is not owned and must outlive
  // the controller.
  if (!tableNames_)
    tableNames_ = &list;
}

int TqvDBResController::Count() {
  return static_cast<int>(TableNames().size());
}

std::string TqvDBResController::CurrentTableName() {
  return IsValidIndex(currentIndex_) ? TableNames()[static_cast<std::size_t>(currentIndex_)] : std::string();
}

bool TqvDBResController::IsValidIndex(int index, bool raise) {
  const bool valid = index >= 0 && index < Count();
  // With raise, an invalid index throws EqvListError instead of returning false.
  if (!valid && raise)
    throw EqvListError(index);
  return valid;
}

int TqvDBResController::FindTable(const std::string &name, bool byDisplayName) {
  // The list name is tried first.
  if (const int listed = IndexOfText(TableNames(), name); listed >= 0)
    return listed;
  if (!byDisplayName || Count() == 0)
    return -1;
  for (int i = 0; i < Count(); ++i) {
    // Matching display names means loading each table in turn, which leaves the last table visited
    // current and may save tables left on the way.
    GoTo(i);
    if (SameText(CurrentTable().Header().DisplayName, name))
      return i;
  }
  return -1;
}

void TqvDBResController::ForgetCurrent() {
  // Drops the current table without saving it.
  currentIndex_ = -1;
  ResetCurrent({});
}

void TqvDBResController::ReloadCurrent() {
  if (IsValidIndex(currentIndex_))
    LoadCurrent();
}

bool TqvDBResController::Confirm(const std::string &text) {
  // False whenever there are no prompts, so confirmations never pass unattended.
  return prompts_ && prompts_->Confirm(text, Lookup("RSHint", "提示"));
}

void TqvDBResController::SendMessage(const std::string &text) {
  TqvMorwen &builder = Builder();
  // Messages reach users through the builder's announce handler; without one they are dropped.
  if (builder.OnAnnounce)
    builder.OnAnnounce(text);
}

void TqvDBResController::TableFailed(const std::string &table, const std::string &message) {
  // OnTableFailed takes precedence; without it the message is announced like any other.
  if (OnTableFailed)
    OnTableFailed(table, message);
  else
    SendMessage(message);
}

void TqvDBResController::ReportProgress(const TqvDBResProgress &progress, const std::string &message,
                                        double percent) {
  // A missing progress callback just skips the report.
  if (progress)
    progress(*this, message, percent);
}
