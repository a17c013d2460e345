#pragma once
// The rows of one definition grid without its window: cells as text (an integer cell holds
// its digits, a check cell "1" or "0"), in record order (the order the rows were added). The
// window's item model shows them and passes the user's edits on; the grid data controller
// fills them from a definition and reads them back.
//
// Every change the user makes (a cell, a row added, inserted or deleted) marks the grid
// modified; filling it from a definition clears the mark. An observer (the item model) is told
// of every change.
#include <functional>
#include <string>
#include <vector>

class TqvGridRows {
public:
  explicit TqvGridRows(int columnCount) : columnCount_(columnCount) {}

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ColumnCount() const { return columnCount_; }

  // A cell's text; empty outside the grid.
  const std::string &Cell(int row, int column) const;
  // An integer cell: empty or not a number reads as 0.
  int ReadInt(int row, int column) const;
  // A check cell: "1" or "true" (any case) reads as true, anything else as false.
  bool ReadBool(int row, int column) const;

  // Changes a cell (ignored outside the grid); marks the grid modified when the text changes.
  void SetCell(int row, int column, const std::string &text);
  void SetInt(int row, int column, int value) { SetCell(row, column, std::to_string(value)); }
  void SetBool(int row, int column, bool value) { SetCell(row, column, value ? "1" : "0"); }

  // Adds an empty row at the end, or before row at (clamped); its index. NewRow is called to
  // fill it (the new-row defaults).
  int AppendRow();
  int InsertRow(int at);
  // Removes rows (ignored outside the grid).
  void DeleteRow(int row);
  void DeleteRows(std::vector<int> rows);
  // Copies every cell of row into a new row at the end; its index, -1 for no such row.
  int CopyRow(int row);

  // Refills the grid without marking it modified: clears it, then fill adds the rows (through
  // AppendRow and SetCell) and the mark is cleared.
  void Load(const std::function<void()> &fill);

  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // Fills a new row the user adds or inserts (the row's index).
  std::function<void(int row)> NewRow;

  // What the item model is told.
  struct Observer {
    virtual ~Observer() = default;
    virtual void BeginReset() = 0; // the rows are about to be replaced
    virtual void EndReset() = 0;
    virtual void CellChanged(int row, int column) = 0;
    virtual void BeginInsertRow(int row) = 0;
    virtual void EndInsertRow() = 0;
    virtual void BeginRemoveRow(int row) = 0;
    virtual void EndRemoveRow() = 0;
  };
  void SetObserver(Observer *observer) { observer_ = observer; }

private:
  int insertRow(int at, bool asNewRow);

  int columnCount_;
  std::vector<std::vector<std::string>> rows_;
  bool modified_ = false;
  bool loading_ = false;
  Observer *observer_ = nullptr;
};
