// The table definition and its three collections.
#include "qvCore/model/qvDBInfo.h"

#include "qvCore/text/qvSysUtils.h"

#include <algorithm>

namespace {

// First item of collection for which field(item) equals text ignoring case, or none.
template <typename Item, typename Collection, typename Field>
Item *findItem(Collection &collection, const std::string &text, Field field) {
  // A linear scan in collection order: the first item whose field matches wins, so with duplicate
  // names the later items are never found.
  for (int i = 0; i < collection.Count(); ++i) {
    Item &item = collection.Item(i);
    if (SameText(field(item), text))
      return &item;
  }
  return nullptr;
}

} // namespace

// ---- collections ----

std::unique_ptr<TqvResItemInfo> TqvResTableRecordInfo::CreateItem() {
  return std::make_unique<TqvResRecordInfo>(this);
}

std::unique_ptr<TqvResItemInfo> TqvResTableIndexInfo::CreateItem() {
  return std::make_unique<TqvResIndexItemInfo>(this);
}

TqvResIndexItemInfo *TqvResTableIndexInfo::FindByName(const std::string &name) {
  return findItem<TqvResIndexItemInfo>(*this, name, [](const TqvResIndexItemInfo &r) { return r.IndexName; });
}

const TqvResIndexItemInfo *TqvResTableIndexInfo::FindByName(const std::string &name) const {
  // The const overload reuses the non-const search by casting const away. The search only reads,
  // and the result comes back as a const pointer.
  return const_cast<TqvResTableIndexInfo *>(this)->FindByName(name);
}

std::unique_ptr<TqvResItemInfo> TqvResTableConstraintInfo::CreateItem() {
  return std::make_unique<TqvResConstraintItemInfo>(this);
}

TqvResConstraintItemInfo *TqvResTableConstraintInfo::FindByName(const std::string &name) {
  return findItem<TqvResConstraintItemInfo>(*this, name,
                                            [](const TqvResConstraintItemInfo &r) { return r.FkName; });
}

const TqvResConstraintItemInfo *TqvResTableConstraintInfo::FindByName(const std::string &name) const {
  return const_cast<TqvResTableConstraintInfo *>(this)->FindByName(name);
}

// ---- TqvResTableInfo ----

TqvResTableInfo::TqvResTableInfo() = default;
TqvResTableInfo::~TqvResTableInfo() = default;

TqvResTableRecordInfo &TqvResTableInfo::Columns() const {
  // Each collection is created on first use through its Create function, even from const methods.
  // Once asked for, a collection is never null.
  if (!columns_)
    columns_ = CreateRecords();
  return *columns_;
}

TqvResTableIndexInfo &TqvResTableInfo::Indexes() const {
  if (!indexes_)
    indexes_ = CreateIndexes();
  return *indexes_;
}

TqvResTableConstraintInfo &TqvResTableInfo::Constraints() const {
  if (!constraints_)
    constraints_ = CreateConstraints();
  return *constraints_;
}

// The table's own item interface forwards to the columns: CheckIndex, Add, GetItem, Count,
// AppendItem and Delete all act on Columns().
bool TqvResTableInfo::CheckIndex(int index, bool raiseError) const {
  return Columns().CheckIndex(index, raiseError);
}
TqvResItemInfo &TqvResTableInfo::Add() {
  return Columns().Add();
}
TqvResItemInfo &TqvResTableInfo::GetItem(int index) {
  return Columns().GetItem(index);
}
int TqvResTableInfo::Count() const {
  return Columns().Count();
}
int TqvResTableInfo::AppendItem() {
  return Columns().AppendItem();
}
void TqvResTableInfo::Delete(int index) {
  Columns().Delete(index);
}

std::unique_ptr<TqvResHeaderInfo> TqvResTableInfo::CreateHeader() {
  return std::make_unique<TqvResTableHeaderInfo>(this);
}

std::unique_ptr<TqvResItemInfo> TqvResTableInfo::CreateItem() {
  return Columns().CreateItem();
}

// Clearing empties all three collections; the header is left as it was.
void TqvResTableInfo::Clear() {
  ClearColumns();
  ClearIndexes();
  ClearConstraints();
}

void TqvResTableInfo::Reset(const std::string &name) {
  Clear();
  // Reset empties the collections and sets the header to a valid table named name, with the
  // display name equal to the name and the key, version and sign and time fields empty.
  TqvResTableHeaderInfo &header = Header();
  header.SetName(name);
  header.DisplayName = name;
  header.Valid = true;
  header.Pk.clear();
  header.Version.clear();
  header.CreateSign.clear();
  header.CreateTime.clear();
  header.LastUpdateSign.clear();
  header.LastUpdateTime.clear();
}

std::unique_ptr<TqvResTableRecordInfo> TqvResTableInfo::CreateRecords() const {
  return std::make_unique<TqvResTableRecordInfo>();
}

std::unique_ptr<TqvResTableIndexInfo> TqvResTableInfo::CreateIndexes() const {
  return std::make_unique<TqvResTableIndexInfo>();
}

std::unique_ptr<TqvResTableConstraintInfo> TqvResTableInfo::CreateConstraints() const {
  return std::make_unique<TqvResTableConstraintInfo>();
}

void TqvResTableInfo::AssignItem(TqvResItemInfo &dest, const TqvResItemInfo &source, bool withPosition,
                                 bool structureOnly) {
  dest.Assign(source, withPosition, structureOnly);
}

void TqvResTableInfo::ClearIndexes() {
  Indexes().Clear();
}
void TqvResTableInfo::ClearConstraints() {
  Constraints().Clear();
}
void TqvResTableInfo::ClearColumns() {
  Columns().Clear();
}
void TqvResTableInfo::DeleteIndex(int index) {
  Indexes().Delete(index);
}
void TqvResTableInfo::DeleteConstraint(int index) {
  Constraints().Delete(index);
}

void TqvResTableInfo::MergeIndexes(TqvResTableIndexInfo &target, const std::string &descSuffix) const {
  // Rows sharing an index name, ignoring case, are folded into the first target row made for that
  // name, whose ColumnName becomes the comma-joined column list. Example: rows (IX_A, Code,
  // collation 2) and (ix_a, Date, collation 1) with descSuffix "DESC" give one row with ColumnName
  // "Code DESC,Date". A column already in the row's member set is skipped.
  std::vector<std::string> names;          // index names seen, ignoring case
  std::vector<TqvResIndexItemInfo *> rows; // the target row made for each name
  const TqvResTableIndexInfo &source = Indexes();
  for (int i = 0; i < source.Count(); ++i) {
    const TqvResIndexItemInfo &row = source.Item(i);
    const int pos = IndexOfText(names, row.IndexName);
    if (pos < 0) {
      names.push_back(row.IndexName);
      auto &merged = static_cast<TqvResIndexItemInfo &>(target.Add());
      rows.push_back(&merged);
      merged.Assign(row, true, false);
      // The bare name is recorded before the suffix is appended, so later HasMember checks compare
      // plain column names.
      merged.AddMember(merged.ColumnName);
      if (!descSuffix.empty() && merged.Collation == 2)
        merged.ColumnName += " " + descSuffix;
      continue;
    }
    // names and rows grow together, so the position of a name is also the position of its target
    // row.
    TqvResIndexItemInfo &merged = *rows[static_cast<std::size_t>(pos)];
    std::string column = row.ColumnName;
    if (merged.HasMember(column))
      continue;
    merged.AddMember(column);
    if (!descSuffix.empty() && row.Collation == 2)
      column += " " + descSuffix;
    merged.ColumnName += "," + column;
  }
}

// Foreign-key rows sharing a name, ignoring case, become one target row whose PkColumnName and
// FkColumnName list the column pairs in source order. The member set holds a pairKey built from
// both table names and both columns, so a repeated pair is dropped. Example: FK_X rows (Id,
// OrderId) and (Line, OrderLine) give PkColumnName "Id,Line" and FkColumnName "OrderId,OrderLine".
void TqvResTableInfo::MergeConstraints(TqvResTableConstraintInfo &target) const {
  auto pairKey = [](const TqvResConstraintItemInfo &r) {
    return r.PkTableName + "," + r.FkTableName + "," + r.PkColumnName + "," + r.FkColumnName;
  };
  std::vector<std::string> names;               // foreign-key names seen, ignoring case
  std::vector<TqvResConstraintItemInfo *> rows; // the target row made for each name
  const TqvResTableConstraintInfo &source = Constraints();
  for (int i = 0; i < source.Count(); ++i) {
    const TqvResConstraintItemInfo &row = source.Item(i);
    const int pos = IndexOfText(names, row.FkName);
    if (pos < 0) {
      names.push_back(row.FkName);
      auto &merged = static_cast<TqvResConstraintItemInfo &>(target.Add());
      rows.push_back(&merged);
      merged.Assign(row, true, false);
      // The first key is built from the copy just assigned, which carries the source row's tables
      // and columns.
      merged.AddMember(pairKey(merged));
      continue;
    }
    TqvResConstraintItemInfo &merged = *rows[static_cast<std::size_t>(pos)];
    const std::string key = pairKey(row);
    if (merged.HasMember(key))
      continue;
    // Every pair is remembered, so a repeated pair is never listed twice in the key.
    merged.AddMember(key);
    // The first row's table names stay. A later row with different tables only makes its key new,
    // and its columns are still appended.
    merged.PkColumnName += "," + row.PkColumnName;
    merged.FkColumnName += "," + row.FkColumnName;
  }
}

void TqvResTableInfo::SetTableName(const std::string &name) {
  // Only index and constraint rows get the new name; the header name and the columns are left as
  // they are.
  for (int i = 0; i < IndexCount(); ++i)
    IndexRow(i).TableName = name;
  for (int i = 0; i < ConstraintCount(); ++i)
    ConstraintRow(i).TableName = name;
}

TqvResRecordInfo *TqvResTableInfo::FindColumn(const std::string &name) {
  return findItem<TqvResRecordInfo>(Columns(), name, [](const TqvResRecordInfo &c) { return c.Name; });
}

const TqvResRecordInfo *TqvResTableInfo::FindColumn(const std::string &name) const {
  return const_cast<TqvResTableInfo *>(this)->FindColumn(name);
}

TqvResRecordInfo *TqvResTableInfo::FindColumnByDisplayName(const std::string &text) {
  return findItem<TqvResRecordInfo>(Columns(), text, [](const TqvResRecordInfo &c) { return c.DisplayName; });
}

const TqvResRecordInfo *TqvResTableInfo::FindColumnByDisplayName(const std::string &text) const {
  return const_cast<TqvResTableInfo *>(this)->FindColumnByDisplayName(text);
}

TqvResIndexItemInfo *TqvResTableInfo::FindIndex(const std::string &indexName) {
  return Indexes().FindByName(indexName);
}

const TqvResIndexItemInfo *TqvResTableInfo::FindIndex(const std::string &indexName) const {
  return Indexes().FindByName(indexName);
}

TqvResConstraintItemInfo *TqvResTableInfo::FindConstraint(const std::string &fkName) {
  return Constraints().FindByName(fkName);
}

const TqvResConstraintItemInfo *TqvResTableInfo::FindConstraint(const std::string &fkName) const {
  return Constraints().FindByName(fkName);
}

TqvResRecordInfo &TqvResTableInfo::AddColumnCopy(const TqvResRecordInfo &source) {
  TqvResRecordInfo &column = AddColumn();
  // The copy is assigned with withPosition false and structureOnly true, while MergeColumn below
  // passes withPosition true.
  column.Assign(source, false, true);
  return column;
}

TqvResRecordInfo &TqvResTableInfo::MergeColumn(const TqvResRecordInfo &source) {
  // A column of the same name, ignoring case, is overwritten in place and keeps its slot;
  // otherwise a new column is appended and filled.
  TqvResRecordInfo *column = FindColumn(source.Name);
  if (!column)
    column = &AddColumn();
  column->Assign(source, true, true);
  return *column;
}

TqvResIndexItemInfo &TqvResTableInfo::AddIndexCopy(const TqvResIndexItemInfo &source) {
  TqvResIndexItemInfo &row = AddIndexRow();
  // Index and constraint copies take the whole row, with position and not structure only.
  row.Assign(source, true, false);
  return row;
}

TqvResConstraintItemInfo &TqvResTableInfo::AddConstraintCopy(const TqvResConstraintItemInfo &source) {
  TqvResConstraintItemInfo &row = AddConstraintRow();
  row.Assign(source, true, false);
  return row;
}

TqvResIndexItemInfo &TqvResTableInfo::AddPrimaryKeyRow(const std::string &tableName,
                                                       const std::string &columnName) {
  TqvResIndexItemInfo &row = AddIndexRow();
  row.TableName = tableName;
  // The name is derived, so table "Orders" gives "PK_Orders". A second call for the same table
  // adds a second row of that name, which MergeIndexes would fold into one.
  row.IndexName = "PK_" + tableName;
  row.PrimaryKey = true;
  row.Unique = true;
  row.Clustered = true;
  row.Integrated = true;
  row.Constraint = true;
  row.ColumnName = columnName;
  // Collation is set to 1, and MergeIndexes appends descSuffix only for 2, so this key column gets
  // no suffix.
  row.Collation = 1;
  return row;
}

void TqvResTableInfo::GetColumnNames(std::vector<std::string> &list) const {
  // The list is emptied first, then filled with each column name once, ignoring case; the first
  // spelling in column order is kept.
  list.clear();
  for (int i = 0; i < ColumnCount(); ++i) {
    const std::string &name = Column(i).Name;
    if (IndexOfText(list, name) < 0)
      list.push_back(name);
  }
}
