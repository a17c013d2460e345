#pragma once
// A table view over a definition grid (TqvGridItemModel): hidden fields hidden, combo-box
// editors where a field offers a list (the items come from ItemsOf), the cell being edited
// posted on request, and a header menu that writes the grid to a file and turns on the column
// filters (a click on a column's header then offers its values; rows with another value are
// hidden until the filter is cleared). Its layout (column order, widths, what is hidden) is
// kept in a settings file of its own name.
#include <QStringList>
#include <QTableView>
#include <functional>
#include <map>
#include <string>

class TqvGridItemModel;

class TqvGridView : public QTableView {
  Q_OBJECT
public:
  explicit TqvGridView(TqvGridItemModel &model, QWidget *parent = nullptr);

  TqvGridItemModel &GridModel() { return model_; }
  // The items a combo field offers for a row (field kind, row); the editor takes free text too
  // unless the field's list is fixed (FixedList).
  std::function<QStringList(int column, int row)> ItemsOf;
  std::function<bool(int column)> FixedList;

  // Commits the cell being edited into its row; nothing while no cell is edited.
  void PostEdit();
  // The focused row (-1: none) and the selected rows, in order.
  int FocusedRow() const;
  std::vector<int> SelectedRows() const;
  // Focuses a cell of row and starts editing it.
  void EditRow(int row);

  // The grid as CSV (every row and shown column, with the captions), for the header menu.
  std::string ToCsv() const;

  // Column filters: while on, a click on a header offers the column's values.
  bool ColumnFilterOn() const { return filterOn_; }
  void SetColumnFilterOn(bool on);
  // Shows only the rows whose column holds value (an empty cell holds an empty value), or
  // every row again.
  void FilterColumn(int column, const QString &value);
  void ClearFilter(int column);
  // The values the filter of column offers: each distinct text once, in row order.
  QStringList ColumnValues(int column) const;

  // The header's layout: restored from and stored in "<object name>.ini" of folder.
  void RestoreLayout(const std::string &folder);
  void SaveLayout(const std::string &folder) const;

private:
  void ShowHeaderMenu(const QPoint &at);
  void ShowFilterMenu(int column);
  void ApplyFilters();
  QString CellText(int row, int column) const;
  void ExportToFile();

  bool filterOn_ = false;
  std::map<int, QString> filters_;

  TqvGridItemModel &model_;
};
