/*
 * Moves a table definition between the current TqvDBResInfo and three editable grids (columns,
 * index rows, foreign-key rows) and hooks the base controller's load, save, script and sync steps
 * so both sides stay in step. ModelToGrids fills the grids after a definition is read;
 * GridsToModel rebuilds the definition's columns, index rows and constraint rows from the grids
 * before a script or save. The primary key lives both as the Pk check column and as the header's
 * Pk text ("NAME(A;B)" or "A;B"); a changed key replaces the PrimaryKey index rows on save. A
 * disable counter and a synchronizing flag hold back grid work during bulk operations.
 */
#include "qvDB/grid/qvGridResDataController.h"

#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/schemes/qvUIDBResSet.h"

#include <filesystem>
#include <fstream>

namespace {

// The type names offered before a connection tells the engine.
const std::vector<std::string> commonTypeNames = {"nvarchar", "varchar", "char",   "int",       "bit",
                                                  "datetime", "float",   "money",  "numeric",   "nchar",
                                                  "ntext",    "text",    "binary", "decimal",   "tinyint",
                                                  "smallint", "bigint",  "real",   "varbinary", "image"};

std::string intText(int value) {
  return std::to_string(value);
}

// A size the definition may leave out (-1: precision, scale, length, display width, index
// type) shows as an empty cell, and an empty cell reads back as left out, so that a table saved
// unchanged keeps its file as it was.
std::string optionalText(int value) {
  // Any negative value shows as an empty cell; 0 shows as "0", so zero is kept apart from left
  // out.
  return value < 0 ? std::string() : std::to_string(value);
}

int readOptional(const TqvGridRows &grid, int row, int column) {
  int value = 0;
  // The cell is trimmed before parsing: " 12 " reads 12, while "" or "abc" read -1, so text that
  // is not a number is stored as left out.
  return TryStrToInt(Trim(grid.Cell(row, column)), value) ? value : -1;
}

// The names a PK text lists: "NAME(A;B)" or "A;B".
std::vector<std::string> pkTextNames(const std::string &pkText) {
  std::string list = pkText;
  // With a parenthesis, the list is the text between it and the last character: "PK(A;B)" gives
  // "A;B".
  if (const auto open = pkText.find('('); open != std::string::npos) {
    // When '(' is the last character, end is open + 1 so the substring is empty instead of running
    // backwards: "PK(" gives "".
    const std::size_t end = pkText.size() > open + 1 ? pkText.size() - 1 : open + 1;
    list = pkText.substr(open + 1, end - open - 1);
  }
  // A blank list yields no names, so no row gets ticked.
  if (Trim(list).empty())
    return {};
  return SplitText(list, ";");
}

class GridControllerInfo : public TqvDBResControllerInfo {
public:
  using TqvDBResControllerInfo::TqvDBResControllerInfo;
  // Each resource set of this controller gets a TqvUIDBResIniSetInfo.
  std::unique_ptr<TqvResSetInfo> CreateSetInfo() override { return std::make_unique<TqvUIDBResIniSetInfo>(); }
};

} // namespace

std::unique_ptr<TqvResControllerInfo> TqvGridResDataController::CreateInfo() {
  return std::make_unique<GridControllerInfo>(this);
}

TqvGridResDataController::TqvGridResDataController(const TqvDBResControllerClass &engine)
    : engine_(engine), typeNames_(commonTypeNames) {
  // Every row the Column grid adds gets its defaults from fillNewColumnRow; the type list starts
  // as the common names until LoadTypeNames replaces it.
  columns_.NewRow = [this](int row) { fillNewColumnRow(row); };
}

// The default branch returns the Column grid for Columns and any other value, as GridFields does.
TqvGridRows &TqvGridResDataController::Grid(TqvGridKind kind) {
  switch (kind) {
  case TqvGridKind::Indexes:
    return indexes_;
  case TqvGridKind::Constraints:
    return constraints_;
  default:
    return columns_;
  }
}

// Runs OnPostEdits when one is set; it is called before the grids are read (HasCurrent,
// BeforeScript) so whatever it pushes into them is seen.
void TqvGridResDataController::postEdits() {
  if (OnPostEdits)
    OnPostEdits();
}

// ---- Definition to grids

void TqvGridResDataController::ModelToGrids() {
  columnsToGrid();
  indexesToGrid();
  constraintsToGrid();
}

void TqvGridResDataController::columnsToGrid() {
  TqvDBResInfo &table = CurrentTable();
  // One row per definition column, appended inside Load's callback.
  columns_.Load([&] {
    for (int i = 0; i < table.ColumnCount(); ++i) {
      const TqvResRecordInfo &c = table.Column(i);
      const int row = columns_.AppendRow();
      auto set = [&](int kind, const std::string &text) { columns_.SetCell(row, kind, text); };
      set(qvcol::Index, intText(c.Index));
      set(qvcol::Name, c.Name);
      set(qvcol::DisplayName, c.DisplayName);
      set(qvcol::TypeName, c.TypeName);
      set(qvcol::Precision, optionalText(c.Precision));
      set(qvcol::Scale, optionalText(c.Scale));
      set(qvcol::Length, optionalText(c.Length));
      columns_.SetBool(row, qvcol::AllowNull, c.AllowNull);
      columns_.SetBool(row, qvcol::Identity, c.Identity);
      columns_.SetBool(row, qvcol::Visible, c.Visible);
      set(qvcol::Default, c.Default);
      set(qvcol::Remark, c.Remark);
      // The grid shows the deletion mark, the inverse of Valid.
      columns_.SetBool(row, qvcol::DeleteSign, !c.Valid);
      set(qvcol::OldColumnName, c.OldColumnName);
      set(qvcol::DisplayWidth, optionalText(c.DisplayWidth));
      set(qvcol::PickList, c.PickList);
      set(qvcol::Source, c.Source);
      set(qvcol::SourceItems, c.SourceItems);
      set(qvcol::DestItems, c.DestItems);
      const std::string *reserved[] = {&c.Reserved1, &c.Reserved2, &c.Reserved3, &c.Reserved4,
                                       &c.Reserved5, &c.Reserved6, &c.Reserved7};
      for (int k = 0; k < 7; ++k)
        set(qvcol::Reserved1 + k, *reserved[k]);
      // Every row starts unticked; MarkPrimaryKey then ticks from the header text once all rows
      // exist, since it matches by name across the whole grid.
      columns_.SetBool(row, qvcol::Pk, false);
    }
    MarkPrimaryKey(table.Header().Pk);
  });
}

void TqvGridResDataController::indexesToGrid() {
  TqvDBResInfo &table = CurrentTable();
  indexes_.Load([&] {
    for (int i = 0; i < table.IndexCount(); ++i) {
      const TqvResIndexItemInfo &x = table.IndexRow(i);
      const int row = indexes_.AppendRow();
      // The number shown is the row's 1-based place, not the stored Index, so numbering is rebuilt
      // on each load.
      indexes_.SetInt(row, qvidx::Index, i + 1);
      indexes_.SetCell(row, qvidx::Name, x.IndexName);
      indexes_.SetBool(row, qvidx::PrimaryKey, x.PrimaryKey);
      indexes_.SetBool(row, qvidx::Unique, x.Unique);
      indexes_.SetBool(row, qvidx::Constraint, x.Constraint);
      indexes_.SetBool(row, qvidx::Clustered, x.Clustered);
      indexes_.SetCell(row, qvidx::Type, optionalText(x.IndexType));
      indexes_.SetBool(row, qvidx::AutoUpdate, x.AutoUpdate);
      indexes_.SetCell(row, qvidx::ColumnName, x.ColumnName);
      // Only 2 shows as descending; any other value shows ascending and reads back as 1, so a
      // stored 0 becomes 1 after a round trip.
      indexes_.SetCell(row, qvidx::Collation, x.Collation == 2 ? DescendingText() : AscendingText());
      indexes_.SetBool(row, qvidx::Integrated, x.Integrated);
      indexes_.SetCell(row, qvidx::Remark, x.Remark);
      indexes_.SetBool(row, qvidx::DeleteSign, !x.Valid);
      indexes_.SetCell(row, qvidx::TableName, x.TableName);
      indexes_.SetCell(row, qvidx::NullCollation, optionalText(x.NullCollation));
      indexes_.SetCell(row, qvidx::OrdinalPosition, optionalText(x.OrdinalPosition));
      indexes_.SetCell(row, qvidx::Cardinality, optionalText(x.Cardinality));
    }
  });
}

void TqvGridResDataController::constraintsToGrid() {
  TqvDBResInfo &table = CurrentTable();
  constraints_.Load([&] {
    for (int i = 0; i < table.ConstraintCount(); ++i) {
      const TqvResConstraintItemInfo &k = table.ConstraintRow(i);
      const int row = constraints_.AppendRow();
      constraints_.SetInt(row, qvfk::Index, i + 1);
      constraints_.SetCell(row, qvfk::PkTableName, k.PkTableName);
      constraints_.SetCell(row, qvfk::PkColumnName, k.PkColumnName);
      constraints_.SetCell(row, qvfk::FkTableName, k.FkTableName);
      constraints_.SetCell(row, qvfk::FkColumnName, k.FkColumnName);
      // Only a rule equal to CASCADE in any case ticks the box; SET NULL, for one, shows unticked
      // and is written back as NO ACTION.
      constraints_.SetBool(row, qvfk::UpdateCascade, SameText(k.UpdateRule, "CASCADE"));
      constraints_.SetBool(row, qvfk::DeleteCascade, SameText(k.DeleteRule, "CASCADE"));
      constraints_.SetCell(row, qvfk::PkName, k.PkName);
      constraints_.SetCell(row, qvfk::FkName, k.FkName);
      constraints_.SetCell(row, qvfk::Remark, k.Remark);
      constraints_.SetBool(row, qvfk::DeleteSign, !k.Valid);
      constraints_.SetCell(row, qvfk::TableName, k.TableName);
      constraints_.SetCell(row, qvfk::Ordinal, optionalText(k.Ordinal));
      constraints_.SetCell(row, qvfk::Deferrability, optionalText(k.Deferrability));
    }
  });
}

// ---- Grids to definition

void TqvGridResDataController::GridsToModel() {
  columnGridToModel();
  indexGridToModel();
  constraintGridToModel();
}

void TqvGridResDataController::columnGridToModel() {
  TqvDBResInfo &table = CurrentTable();
  // The definition's columns are cleared and rebuilt one per grid row, so grid order becomes
  // column order and removed rows are gone.
  table.ClearColumns();
  const TqvGridRows &g = columns_;
  for (int row = 0; row < g.RowCount(); ++row) {
    TqvResRecordInfo &c = table.AddColumn();
    c.Index = g.ReadInt(row, qvcol::Index);
    c.SetName(g.Cell(row, qvcol::Name));
    c.DisplayName = g.Cell(row, qvcol::DisplayName);
    c.TypeName = g.Cell(row, qvcol::TypeName);
    c.Precision = readOptional(g, row, qvcol::Precision);
    c.Scale = readOptional(g, row, qvcol::Scale);
    c.Length = readOptional(g, row, qvcol::Length);
    c.AllowNull = g.ReadBool(row, qvcol::AllowNull);
    c.Identity = g.ReadBool(row, qvcol::Identity);
    c.Visible = g.ReadBool(row, qvcol::Visible);
    c.Remark = g.Cell(row, qvcol::Remark);
    c.Default = g.Cell(row, qvcol::Default);
    c.OldColumnName = g.Cell(row, qvcol::OldColumnName);
    c.DisplayWidth = readOptional(g, row, qvcol::DisplayWidth);
    c.PickList = g.Cell(row, qvcol::PickList);
    c.Source = g.Cell(row, qvcol::Source);
    c.SourceItems = g.Cell(row, qvcol::SourceItems);
    c.DestItems = g.Cell(row, qvcol::DestItems);
    c.Valid = !g.ReadBool(row, qvcol::DeleteSign);
    // A ticked row with an empty name is not a key column, the same rule PrimaryKeyNames uses.
    c.IsPk = g.ReadBool(row, qvcol::Pk) && !c.Name.empty();
    std::string *reserved[] = {&c.Reserved1, &c.Reserved2, &c.Reserved3, &c.Reserved4,
                               &c.Reserved5, &c.Reserved6, &c.Reserved7};
    for (int k = 0; k < 7; ++k)
      *reserved[k] = g.Cell(row, qvcol::Reserved1 + k);
  }
}

void TqvGridResDataController::indexGridToModel() {
  TqvDBResInfo &table = CurrentTable();
  table.ClearIndexes();
  const TqvGridRows &g = indexes_;
  for (int row = 0; row < g.RowCount(); ++row) {
    TqvResIndexItemInfo &x = table.AddIndexRow();
    x.Index = g.ReadInt(row, qvidx::Index);
    x.IndexName = g.Cell(row, qvidx::Name);
    x.PrimaryKey = g.ReadBool(row, qvidx::PrimaryKey);
    x.Unique = g.ReadBool(row, qvidx::Unique);
    x.Constraint = g.ReadBool(row, qvidx::Constraint);
    x.Clustered = g.ReadBool(row, qvidx::Clustered);
    x.IndexType = readOptional(g, row, qvidx::Type);
    x.AutoUpdate = g.ReadBool(row, qvidx::AutoUpdate);
    x.ColumnName = g.Cell(row, qvidx::ColumnName);
    x.Collation = SameText(g.Cell(row, qvidx::Collation), DescendingText()) ? 2 : 1;
    x.Integrated = g.ReadBool(row, qvidx::Integrated);
    x.Remark = g.Cell(row, qvidx::Remark);
    x.Valid = !g.ReadBool(row, qvidx::DeleteSign);
    // An empty hidden table name takes the header's name, so rows typed into the grid belong to
    // the current table.
    x.TableName = g.Cell(row, qvidx::TableName).empty() ? table.Header().Name : g.Cell(row, qvidx::TableName);
    x.NullCollation = readOptional(g, row, qvidx::NullCollation);
    x.OrdinalPosition = readOptional(g, row, qvidx::OrdinalPosition);
    x.Cardinality = readOptional(g, row, qvidx::Cardinality);
  }
}

void TqvGridResDataController::constraintGridToModel() {
  TqvDBResInfo &table = CurrentTable();
  table.ClearConstraints();
  const TqvGridRows &g = constraints_;
  for (int row = 0; row < g.RowCount(); ++row) {
    TqvResConstraintItemInfo &k = table.AddConstraintRow();
    k.Index = g.ReadInt(row, qvfk::Index);
    k.PkTableName = g.Cell(row, qvfk::PkTableName);
    k.PkColumnName = g.Cell(row, qvfk::PkColumnName);
    k.FkTableName = g.Cell(row, qvfk::FkTableName);
    k.FkColumnName = g.Cell(row, qvfk::FkColumnName);
    k.UpdateRule = g.ReadBool(row, qvfk::UpdateCascade) ? "CASCADE" : "NO ACTION";
    k.DeleteRule = g.ReadBool(row, qvfk::DeleteCascade) ? "CASCADE" : "NO ACTION";
    k.PkName = g.Cell(row, qvfk::PkName);
    k.FkName = g.Cell(row, qvfk::FkName);
    k.Remark = g.Cell(row, qvfk::Remark);
    k.Valid = !g.ReadBool(row, qvfk::DeleteSign);
    k.TableName = g.Cell(row, qvfk::TableName).empty() ? table.Header().Name : g.Cell(row, qvfk::TableName);
    k.Ordinal = readOptional(g, row, qvfk::Ordinal);
    k.Deferrability = readOptional(g, row, qvfk::Deferrability);
  }
}

// ---- The change test

bool TqvGridResDataController::ColumnGridChanged() {
  // A grid also counts as changed when its row count differs from the definition's, which catches
  // rows removed without the modified flag being set.
  return columns_.Modified() || columns_.RowCount() != CurrentTable().ColumnCount();
}

bool TqvGridResDataController::IndexGridChanged() {
  return indexes_.Modified() || indexes_.RowCount() != CurrentTable().IndexCount();
}

bool TqvGridResDataController::ConstraintGridChanged() {
  return constraints_.Modified() || constraints_.RowCount() != CurrentTable().ConstraintCount();
}

bool TqvGridResDataController::HasCurrent() {
  // Reports nothing pending while notifications are disabled or a column sync runs.
  if (notificationsDisabled_ > 0 || synchronizing_)
    return false;
  if (!TqvDBResController::HasCurrent())
    return false;
  std::error_code error;
  // The error_code overload does not throw; a failed check reads as no file, and a table with no
  // definition file always counts as pending.
  if (!std::filesystem::is_regular_file(DefinitionFileName(CurrentTableName()), error))
    return true;
  postEdits();
  if (ColumnGridChanged() || IndexGridChanged() || ConstraintGridChanged())
    return true;
  // With the grids unchanged, the header decides, and only when OnHeaderChanged is set.
  return OnHeaderChanged && OnHeaderChanged();
}

// ---- Primary key

std::string TqvGridResDataController::PrimaryKeyNames() const {
  std::string names;
  // Ticked, named rows in grid order: rows A (ticked), B, C (ticked) give "A;C".
  for (int row = 0; row < columns_.RowCount(); ++row)
    if (columns_.ReadBool(row, qvcol::Pk) && !columns_.Cell(row, qvcol::Name).empty())
      AppendText(names, columns_.Cell(row, qvcol::Name), ";");
  return names;
}

std::string TqvGridResDataController::PrimaryKeyText() {
  const std::string names = PrimaryKeyNames();
  if (names.empty())
    return {};
  const std::string &pkName = CurrentTable().Header().PkName;
  // With PkName "PK_T" the result is "PK_T(A;C)", otherwise "A;C", the two forms pkTextNames reads
  // back.
  return pkName.empty() ? names : pkName + "(" + names + ")";
}

void TqvGridResDataController::MarkPrimaryKey(const std::string &pkText) {
  const std::vector<std::string> names = pkTextNames(pkText);
  for (int row = 0; row < columns_.RowCount(); ++row) {
    bool key = false;
    for (const std::string &name : names)
      key = key || SameText(name, columns_.Cell(row, qvcol::Name));
    columns_.SetBool(row, qvcol::Pk, key);
  }
}

bool TqvGridResDataController::PrimaryKeyChanged() {
  // A plain string comparison, so "a;c" against a stored "A;C" counts as a change.
  return PrimaryKeyText() != CurrentTable().Header().Pk;
}

void TqvGridResDataController::RebuildPrimaryKeyIndexes() {
  TqvDBResInfo &table = CurrentTable();
  // Deleting from the last row down keeps the positions of rows not yet visited valid.
  for (int i = table.IndexCount() - 1; i >= 0; --i)
    if (table.IndexRow(i).PrimaryKey)
      table.DeleteIndex(i);
  const std::string names = PrimaryKeyNames();
  if (!names.empty())
    for (const std::string &name : SplitText(names, ";"))
      table.AddPrimaryKeyRow(table.Header().Name, name);
  // Reloads the index grid from the definition so it shows the new key rows.
  indexesToGrid();
  indexes_.SetModified(true); // rows the next save writes
}

// ---- Record operations

void TqvGridResDataController::Renumber(TqvGridKind kind) {
  TqvGridRows &grid = Grid(kind);
  // Column 0 is the Index kind in all three grids, so each row gets its 1-based place.
  for (int row = 0; row < grid.RowCount(); ++row)
    grid.SetInt(row, 0, row + 1);
}

int TqvGridResDataController::CopyRecord(TqvGridKind kind, int row) {
  return Grid(kind).CopyRow(row);
}

void TqvGridResDataController::fillNewColumnRow(int row) {
  columns_.SetBool(row, qvcol::AllowNull, true);
  columns_.SetBool(row, qvcol::Visible, true);
  columns_.SetCell(row, qvcol::TypeName, DefaultTypeName());
  columns_.SetCell(row, qvcol::Length, DefaultLength());
  // The number continues from the row above, not from the row count: after a row numbered 7 the
  // new row gets 8, and the first row gets 1.
  columns_.SetInt(row, qvcol::Index, row == 0 ? 1 : columns_.ReadInt(row - 1, qvcol::Index) + 1);
}

// ---- Pick lists and type names

std::vector<std::string> TqvGridResDataController::ColumnNames() {
  std::vector<std::string> names;
  CurrentTable().GetColumnNames(names);
  return names;
}

std::vector<std::string> TqvGridResDataController::TableColumnNames(const std::string &table) {
  std::vector<std::string> names;
  // A blank table name returns no names without loading anything.
  if (Trim(table).empty())
    return names;
  try {
    // A separate definition is loaded, so the current table is untouched.
    TqvDBResInfo definition;
    LoadTableInto(table, definition);
    definition.GetColumnNames(names);
  } catch (const std::exception &) {
    names.clear(); // a definition that cannot be read offers no names; opening it says why
  }
  return names;
}

void TqvGridResDataController::LoadTypeNames(const std::string &engineName) {
  // The file is <shipped data>/type/<engine>.txt, one type name per line.
  const std::filesystem::path file =
      std::filesystem::path(ShippedDataFolder()) / "type" / (engineName + ".txt");
  std::ifstream in(file);
  if (!in)
    return;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!Trim(line).empty())
      names.push_back(Trim(line));
  // A missing file or one holding only blank lines keeps the previous list.
  if (!names.empty())
    typeNames_ = std::move(names);
}

std::string TqvGridResDataController::DefaultTypeName() const {
  // The first listed name, "nvarchar" from the common list until an engine file replaces it.
  return typeNames_.empty() ? std::string("nvarchar") : typeNames_.front();
}

std::string TqvGridResDataController::DefaultLength() {
  // Types the builder reports as lengthless get an empty length, any other type "10".
  return Builder().Info().IsLengthlessType(DefaultTypeName()) ? std::string() : std::string("10");
}

std::string TqvGridResDataController::AscendingText() {
  // The Collation cell stores this translated text; indexGridToModel compares against
  // DescendingText, so only that text reads back as descending.
  return Lookup("RSSorting_Asc", "升序");
}

std::string TqvGridResDataController::DescendingText() {
  return Lookup("RSSorting_Desc", "降序");
}

// ---- Overridden steps

void TqvGridResDataController::LoadTable(const std::string &name) {
  TqvDBResController::LoadTable(name);
  // A definition that could not be read shows as empty grids (the load failure says why).
  if (LoadFailure() && notificationsDisabled_ == 0)
    ModelToGrids();
}

void TqvGridResDataController::ReadCurrentFromDB(const std::string &name) {
  TqvDBResController::ReadCurrentFromDB(name);
  // Refreshes the grids from what the base read unless notifications are disabled.
  if (notificationsDisabled_ == 0)
    ModelToGrids();
}

void TqvGridResDataController::LoadDefinitionFile(const std::string &path) {
  TqvDBResController::LoadDefinitionFile(path);
  if (notificationsDisabled_ == 0)
    ModelToGrids();
}

void TqvGridResDataController::BeforeScript() {
  // While syncing or disabled, the grids are not written over the definition the base is changing.
  if (Syncing() || notificationsDisabled_ > 0)
    return;
  postEdits();
  // Edits are pushed into the grids first so GridsToModel includes them.
  GridsToModel();
}

void TqvGridResDataController::BeforeSave() {
  if (notificationsDisabled_ == 0) {
    // The grids first, then the key: index rows edited in the same save are kept.
    BeforeScript();
    // Checked before the header's Pk is overwritten, since the test compares against the old text.
    if (PrimaryKeyChanged()) {
      RebuildPrimaryKeyIndexes();
      CurrentTable().Header().Pk = PrimaryKeyText();
    }
  }
  // The base step runs even while notifications are disabled.
  TqvDBResController::BeforeSave();
}

void TqvGridResDataController::AfterSave() {
  TqvDBResController::AfterSave();
  if (notificationsDisabled_ > 0)
    return;
  // Clearing the flags leaves only row-count differences to mark a grid changed until the next
  // edit.
  columns_.SetModified(false);
  indexes_.SetModified(false);
  constraints_.SetModified(false);
}

void TqvGridResDataController::BeforeColumnSync() {
  BeforeScript();
}

void TqvGridResDataController::SyncColumnToTables(int columnIndex, int total, bool useOldName,
                                                  const TqvDBResProgress &progress) {
  BeforeScript();
  const bool before = synchronizing_;
  synchronizing_ = true;
  // The guard restores the previous value even if the base call throws, so nested syncs keep the
  // outer flag.
  TqvScopeGuard restore([this, before] { synchronizing_ = before; });
  TqvDBResController::SyncColumnToTables(columnIndex, total, useOldName, progress);
}

void TqvGridResDataController::DisableNotifications() {
  TqvDBResController::DisableNotifications();
  // A counter, so nested disable and enable pairs balance; grid work resumes only when it is back
  // to zero.
  ++notificationsDisabled_;
}

void TqvGridResDataController::EnableNotifications() {
  TqvDBResController::EnableNotifications();
  --notificationsDisabled_;
}
