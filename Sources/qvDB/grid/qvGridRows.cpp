/*
 * Stores one grid's cells as rows of text and tells an optional observer of each change. Edits go
 * through SetCell, insertRow or DeleteRow, which check bounds, change rows_, set the modified mark
 * and notify. Load sets loading_ so the fill's appends and cell writes neither notify nor mark;
 * the observer gets one reset around the refill instead.
 */
#include "qvDB/grid/qvGridRows.h"

#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>

namespace {

// One shared empty text, so Cell can return a reference for cells outside the grid.
const std::string empty;

} // namespace

const std::string &TqvGridRows::Cell(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount_)
    return empty;
  return rows_[row][column];
}

int TqvGridRows::ReadInt(int row, int column) const {
  int value = 0;
  // Trims first, so " 42 " reads as 42.
  return TryStrToInt(Trim(Cell(row, column)), value) ? value : 0;
}

bool TqvGridRows::ReadBool(int row, int column) const {
  const std::string &text = Cell(row, column);
  return text == "1" || SameText(text, "true");
}

void TqvGridRows::SetCell(int row, int column, const std::string &text) {
  // Writing the same text does nothing: no mark, no notice.
  if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount_ || rows_[row][column] == text)
    return;
  rows_[row][column] = text;
  if (loading_)
    return; // the observer hears of the whole load at its end
  modified_ = true;
  if (observer_)
    observer_->CellChanged(row, column);
}

int TqvGridRows::insertRow(int at, bool asNewRow) {
  // Clamped, so -1 inserts at the front and any index past the end appends.
  at = std::clamp(at, 0, RowCount());
  if (observer_ && !loading_)
    observer_->BeginInsertRow(at);
  rows_.insert(rows_.begin() + at, std::vector<std::string>(columnCount_));
  if (observer_ && !loading_)
    observer_->EndInsertRow();
  if (!loading_)
    modified_ = true;
  // NewRow runs after the observer has seen the row, so its defaults arrive as cell changes.
  if (asNewRow && NewRow && !loading_)
    NewRow(at);
  return at;
}

int TqvGridRows::AppendRow() {
  return insertRow(RowCount(), true);
}

int TqvGridRows::InsertRow(int at) {
  return insertRow(at, true);
}

void TqvGridRows::DeleteRow(int row) {
  if (row < 0 || row >= RowCount())
    return;
  if (observer_)
    observer_->BeginRemoveRow(row);
  rows_.erase(rows_.begin() + row);
  modified_ = true;
  if (observer_)
    observer_->EndRemoveRow();
}

void TqvGridRows::DeleteRows(std::vector<int> rows) {
  // Deletes from the highest index down so pending indexes don't shift; {3,1,3} deletes row 3,
  // then row 1.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    DeleteRow(*it);
}

int TqvGridRows::CopyRow(int row) {
  if (row < 0 || row >= RowCount())
    return -1;
  // Copied by value before inserting, since inserting may reallocate rows_.
  const std::vector<std::string> copy = rows_[row];
  // No NewRow defaults for a copy; each SetCell then marks the grid and notifies.
  const int added = insertRow(RowCount(), false);
  for (int column = 0; column < columnCount_; ++column)
    SetCell(added, column, copy[column]);
  return added;
}

void TqvGridRows::Load(const std::function<void()> &fill) {
  if (observer_)
    observer_->BeginReset();
  {
    loading_ = true;
    // The guard clears loading_ even when fill throws.
    TqvScopeGuard loaded([this] { loading_ = false; });
    rows_.clear();
    if (fill)
      fill();
  }
  modified_ = false;
  if (observer_)
    observer_->EndReset();
}
