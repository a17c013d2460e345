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
  if (!rows_.empty())
    throw EqvError("Fields cannot be added to a recordset that has rows.");
  fields_.push_back(std::move(field));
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
  return position_ >= RecordCount();
}

bool TqvRecordset::Bof() const {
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
  if (position_ < 0)
    noCurrentRecord();
  --position_;
}

void TqvRecordset::MoveLast() {
  position_ = rows_.empty() ? 0 : RecordCount() - 1;
}

void TqvRecordset::checkField(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EqvListError(index);
}

void TqvRecordset::requireRow() const {
  if (!open_)
    closedRecordset();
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
  if (editMode_ == qvado::adEditAdd)
    Update();
  positionBeforeAdd_ = position_;
  rows_.emplace_back(fields_.size());
  assigned_.assign(fields_.size(), false);
  position_ = RecordCount() - 1;
  editMode_ = qvado::adEditAdd;
}

void TqvRecordset::SetValue(int index, TqvVariant value) {
  checkField(index);
  if (editMode_ != qvado::adEditAdd)
    throw EqvError("Only rows added with AddNew can be changed.");
  rows_[size_t(position_)][size_t(index)] = std::move(value);
  assigned_[size_t(index)] = true;
}

void TqvRecordset::SetValue(const std::string &name, TqvVariant value) {
  SetValue(requireField(*this, name), std::move(value));
}

void TqvRecordset::Update() {
  if (editMode_ != qvado::adEditAdd)
    return;
  pending_.push_back({position_, assigned_});
  editMode_ = qvado::adEditNone;
}

void TqvRecordset::CancelUpdate() {
  if (editMode_ != qvado::adEditAdd)
    return;
  rows_.pop_back();
  editMode_ = qvado::adEditNone;
  position_ = std::min(positionBeforeAdd_, RecordCount());
}

void TqvRecordset::CancelBatch() {
  if (editMode_ == qvado::adEditAdd)
    CancelUpdate();
  std::vector<long long> rows;
  for (const auto &p : pending_)
    rows.push_back(p.row);
  std::sort(rows.rbegin(), rows.rend());
  for (long long r : rows)
    rows_.erase(rows_.begin() + std::ptrdiff_t(r));
  pending_.clear();
  position_ = std::min(position_, RecordCount());
}

void TqvRecordset::UpdateBatch() {
  if (editMode_ == qvado::adEditAdd)
    Update();
  if (pending_.empty())
    return;
  if (!connection_)
    throw EqvError("The recordset has no active connection.");
  std::string table = tableName_;
  if (table.empty())
    for (const auto &f : fields_)
      if (!f.BaseTable.empty())
        table = f.BaseTable;
  if (table.empty())
    throw EqvError("The recordset does not know which table to add its rows to.");

  const bool mysql = [&] {
    std::string dbms = connection_->DBMSName();
    return FindText(dbms, "MySQL") != std::string::npos || FindText(dbms, "MariaDB") != std::string::npos;
  }();
  // Runs of consecutive rows that set the same fields share one statement, so the order of the
  // rows is kept.
  size_t done = 0;
  // Rows sent leave the pending list, also when a later statement fails (the caller's
  // transaction decides about them); the rest stay pending.
  TqvScopeGuard forgetSent(
      [&] { pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(done)); });
  while (done < pending_.size()) {
    size_t end = done;
    while (end < pending_.size() && pending_[end].assigned == pending_[done].assigned)
      ++end;
    std::vector<int> columns;
    for (size_t f = 0; f < fields_.size(); ++f)
      if (pending_[done].assigned[f])
        columns.push_back(int(f));
    std::string sql = "INSERT INTO " + connection_->QuoteIdentifier(table);
    if (columns.empty()) {
      sql += mysql ? " () VALUES ()" : " DEFAULT VALUES";
    } else {
      std::string names, marks;
      for (int f : columns) {
        const auto &field = fields_[size_t(f)];
        if (!names.empty())
          names += ", ", marks += ", ";
        names += connection_->QuoteIdentifier(field.BaseColumn.empty() ? field.Name : field.BaseColumn);
        marks += "?";
      }
      sql += " (" + names + ") VALUES (" + marks + ")";
    }
    const size_t first = done;
    connection_->ExecuteBatch(sql, end - done, columns.size(), [&](size_t r, size_t p) -> const TqvVariant & {
      return rows_[size_t(pending_[first + r].row)][size_t(columns[p])];
    });
    done = end;
  }
}
