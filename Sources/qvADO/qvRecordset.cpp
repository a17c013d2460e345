/*
 * An in-memory recordset: fields_ and rows_ hold all the data, and position_ is the cursor. Edits
 * are recorded for a later batch in three lists: pending_ (added rows and the fields they set),
 * changed_ (originals of rows read and then edited) and deleted_. editMode_ tracks the current row
 * edit: AddNew or SetValue begins it, Update records it in those lists, and CancelUpdate undoes
 * it. CancelBatch rolls back everything recorded.
 */
#include "qvADO/qvRecordset.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>

namespace {

[[noreturn]] void noCurrentRecord() {
  throw EqvError("Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                 "requires a current record.");
}

[[noreturn]] void closedRecordset() {
  throw EqvError("Operation is not allowed when the object is closed.");
}

} // namespace

TqvRecordset::TqvRecordset() = default;
TqvRecordset::~TqvRecordset() = default;
TqvRecordset::TqvRecordset(TqvRecordset &&) noexcept = default;
TqvRecordset &TqvRecordset::operator=(TqvRecordset &&) noexcept = default;

int TqvRecordset::AddField(TqvFieldInfo field) {
  // Every row must have exactly one value per field, so the field list is frozen once rows exist.
  if (!rows_.empty())
    throw EqvError("Fields cannot be added to a recordset that has rows.");
  fields_.push_back(std::move(field));
  // A recordset counts as open as soon as it has a field.
  open_ = true;
  return FieldCount() - 1;
}

void TqvRecordset::AppendRow(std::vector<TqvVariant> values) {
  if (values.size() != fields_.size())
    throw EqvError("The row has " + std::to_string(values.size()) + " values for " +
                   std::to_string(fields_.size()) + " fields.");
  rows_.push_back(std::move(values));
}

void TqvRecordset::Open(const std::string &source, const TqvConnectionPtr &connection, int /*cursorType*/,
                        int /*lockType*/, int options) {
  if (!connection)
    throw EqvError("The recordset has no connection to open with.");
  if (options & qvado::adCmdFile)
    throw EqvError("Recordsets are read from files by the row-file reader, not by Open.");
  std::string sql = source;
  // Only adCmdTable without adCmdText treats source as a table name. With both bits set, it runs
  // as text.
  if ((options & qvado::adCmdTable) && !(options & qvado::adCmdText))
    sql = "SELECT * FROM " + connection->QuoteIdentifier(source);
  Close();
  auto result = connection->run(sql, true, true, nullptr);
  if (!result)
    throw EqvError("The command does not return rows.");
  *this = std::move(*result);
  connection_ = connection;
  open_ = true;
}

void TqvRecordset::Close() {
  fields_.clear();
  rows_.clear();
  pending_.clear();
  changed_.clear();
  deleted_.clear();
  keyLookedUp_ = false;
  keyTable_.clear();
  keyFields_.clear();
  keyProblem_.clear();
  assigned_.clear();
  tableName_.clear();
  position_ = 0;
  editMode_ = qvado::adEditNone;
  open_ = false;
}

int TqvRecordset::State() const {
  return open_ ? qvado::adStateOpen : qvado::adStateClosed;
}

bool TqvRecordset::Eof() const {
  // With no rows, position 0 already counts as the end.
  return position_ >= RecordCount();
}

bool TqvRecordset::Bof() const {
  // Bof holds when position_ has moved before the first row, and on any empty recordset.
  return position_ < 0 || rows_.empty();
}

void TqvRecordset::MoveFirst() {
  position_ = 0;
}

void TqvRecordset::MoveNext() {
  if (Eof())
    noCurrentRecord();
  ++position_;
}

void TqvRecordset::MovePrevious() {
  // position_ may step from 0 to -1, the place before the first row. Stepping further throws.
  if (position_ < 0)
    noCurrentRecord();
  --position_;
}

void TqvRecordset::MoveLast() {
  // With no rows, position_ becomes 0, which equals RecordCount, so Eof holds.
  position_ = rows_.empty() ? 0 : RecordCount() - 1;
}

void TqvRecordset::checkField(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EqvListError(index);
}

void TqvRecordset::requireRow() const {
  if (!open_)
    closedRecordset();
  // This rejects both the place before the first row (-1) and the end (RecordCount).
  if (position_ < 0 || position_ >= RecordCount())
    noCurrentRecord();
}

const TqvFieldInfo &TqvRecordset::Field(int index) const {
  checkField(index);
  return fields_[size_t(index)];
}

int TqvRecordset::FindField(std::string_view name) const {
  return IndexOfText(fields_, name, &TqvFieldInfo::Name);
}

namespace {
int requireField(const TqvRecordset &rs, const std::string &name) {
  int index = rs.FindField(name);
  if (index < 0)
    throw EqvError("Item cannot be found in the collection corresponding to the requested name or ordinal: " +
                   name);
  return index;
}
} // namespace

const TqvVariant &TqvRecordset::Value(int index) const {
  checkField(index);
  requireRow();
  return rows_[size_t(position_)][size_t(index)];
}

const TqvVariant &TqvRecordset::Value(const std::string &name) const {
  return Value(requireField(*this, name));
}

const TqvVariant &TqvRecordset::ValueAt(long long row, int field) const {
  checkField(field);
  if (row < 0 || row >= RecordCount())
    throw EqvListError(row);
  return rows_[size_t(row)][size_t(field)];
}

void TqvRecordset::AddNew() {
  if (!open_)
    closedRecordset();
  // A second AddNew first keeps the row already being added, just as Update would.
  if (editMode_ == qvado::adEditAdd)
    Update();
  positionBeforeAdd_ = position_;
  // The new row starts as empty values. assigned_ is reset to all false so fields never set can be
  // told apart from those that were.
  rows_.emplace_back(fields_.size());
  assigned_.assign(fields_.size(), false);
  position_ = RecordCount() - 1;
  editMode_ = qvado::adEditAdd;
}

void TqvRecordset::SetValue(int index, TqvVariant value) {
  checkField(index);
  if (editMode_ == qvado::adEditNone) {
    // A row read: its edit begins (a row added and not sent yet is simply changed).
    requireRow();
    // A row added and not yet sent needs no key check: it is changed in memory only.
    const bool added = std::any_of(pending_.begin(), pending_.end(),
                                   [this](const PendingRow &p) { return p.row == position_; });
    if (!added)
      requireChangeable();
    // The snapshot is taken before the first change, so CancelUpdate can restore the row.
    editSnapshot_ = rows_[size_t(position_)];
    editMode_ = qvado::adEditInProgress;
  }
  rows_[size_t(position_)][size_t(index)] = std::move(value);
  if (editMode_ == qvado::adEditAdd) {
    assigned_[size_t(index)] = true;
    return;
  }
  // For an added row now being edited again, its PendingRow record notes the field as set.
  for (PendingRow &p : pending_)
    if (p.row == position_)
      p.assigned[size_t(index)] = true;
}

void TqvRecordset::SetValue(const std::string &name, TqvVariant value) {
  SetValue(requireField(*this, name), std::move(value));
}

void TqvRecordset::Update() {
  if (editMode_ == qvado::adEditAdd) {
    pending_.push_back({position_, assigned_});
  } else if (editMode_ == qvado::adEditInProgress) {
    const bool added = std::any_of(pending_.begin(), pending_.end(),
                                   [this](const PendingRow &p) { return p.row == position_; });
    // Only the first edit of a row adds a ChangedRow. Later edits keep the original recorded as
    // first read.
    if (!added && !changedRow(position_))
      changed_.push_back({position_, editSnapshot_});
  }
  editMode_ = qvado::adEditNone;
}

void TqvRecordset::CancelUpdate() {
  if (editMode_ == qvado::adEditInProgress) {
    rows_[size_t(position_)] = editSnapshot_;
    editMode_ = qvado::adEditNone;
    return;
  }
  if (editMode_ != qvado::adEditAdd)
    return;
  // An added row is always the last one, since AddNew appends. Example: with 5 rows and position 5
  // before AddNew, the row goes and position_ returns to 5, the end.
  rows_.pop_back();
  editMode_ = qvado::adEditNone;
  position_ = std::min(positionBeforeAdd_, RecordCount());
}

void TqvRecordset::CancelBatch() {
  if (editMode_ != qvado::adEditNone)
    CancelUpdate();
  for (const ChangedRow &row : changed_)
    rows_[size_t(row.row)] = row.original;
  changed_.clear();
  std::vector<long long> rows;
  for (const auto &p : pending_)
    rows.push_back(p.row);
  // Rows are erased from the highest index down so the lower indexes stay valid. For pending rows
  // 3 and 7, row 7 goes first, then row 3.
  std::sort(rows.rbegin(), rows.rend());
  for (long long r : rows)
    rows_.erase(rows_.begin() + std::ptrdiff_t(r));
  pending_.clear();
  // Deleted rows come back where they stood, the first deleted first.
  for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it)
    rows_.insert(rows_.begin() + std::ptrdiff_t(std::min(it->row, RecordCount())), it->original);
  deleted_.clear();
  // Restored and removed rows change the count, so the cursor is clamped to the end at most.
  position_ = std::min(position_, RecordCount());
}
