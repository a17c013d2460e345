/*
 * Shows a TqvGridItemModel as an editable table with movable columns, combo-box editors,
 * per-column value filters, CSV export and a saved header layout. The view's callbacks FixedList
 * and ItemsOf shape the combo editors, which a private delegate creates. Filters map a column to
 * one exact value. ApplyFilters hides every row that does not match, and it runs again whenever
 * the model resets or gains or loses rows. Cell text for filters and export comes from CellText's
 * logic, with check cells as "1" or "0". The header's context menu offers export and the filter
 * switch.
 */
#include "qvUIEx/qvGridView.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvLookup.h"
#include "qvUI/qvUIErrors.h"
#include "qvUI/qvUIPrompts.h"
#include "qvUIEx/qvGridItemModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Combo-box editors for the fields that offer a list; the standard editors elsewhere.
class GridDelegate : public QStyledItemDelegate {
public:
  // The view is the delegate's parent, so the view deletes the delegate.
  explicit GridDelegate(TqvGridView &view) : QStyledItemDelegate(&view), view_(view) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    // Only Combo fields get a combo box; other fields keep Qt's standard editor for their data.
    if (view_.GridModel().Field(index.column()).Editor != TqvCellEditor::Combo)
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    // Without a FixedList callback, the list is editable and free text may be typed.
    const bool fixed = view_.FixedList && view_.FixedList(index.column());
    combo->setEditable(!fixed);
    combo->setMaxVisibleItems(20);
    if (view_.ItemsOf)
      combo->addItems(view_.ItemsOf(index.column(), index.row()));
    return combo;
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      const QString text = index.data(Qt::EditRole).toString();
      if (combo->isEditable())
        combo->setEditText(text);
      else
        combo->setCurrentIndex(std::max(0, combo->findText(text)));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      // The combo's current text is written both for typed and for chosen values.
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

private:
  TqvGridView &view_;
};

// A field holding a comma, quote, CR or LF is quoted with inner quotes doubled: a"b becomes
// "a""b".
std::string csvField(const QString &text) {
  std::string field = text.toStdString();
  if (field.find_first_of(",\"\r\n") == std::string::npos)
    return field;
  std::string quoted = "\"";
  for (char c : field)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

} // namespace

TqvGridView::TqvGridView(TqvGridItemModel &model, QWidget *parent) : QTableView(parent), model_(model) {
  setModel(&model);
  // The delegate keeps a reference to this view so it can read GridModel() and the FixedList and
  // ItemsOf callbacks.
  setItemDelegate(new GridDelegate(*this));
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  // Movable sections let the visual order differ from the logical one; ToCsv follows the visual
  // order.
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  for (int column = 0; column < model.columnCount(); ++column)
    setColumnHidden(column, model.Field(column).Hidden);
  connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, &TqvGridView::ShowHeaderMenu);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // A click on a section opens the value menu only while the column filter is switched on.
    if (filterOn_)
      ShowFilterMenu(column);
  });
  // Rows the grid gains or refills are filtered as the others.
  connect(&model, &QAbstractItemModel::modelReset, this, &TqvGridView::ApplyFilters);
  connect(&model, &QAbstractItemModel::rowsInserted, this, &TqvGridView::ApplyFilters);
  connect(&model, &QAbstractItemModel::rowsRemoved, this, &TqvGridView::ApplyFilters);
}

QString TqvGridView::CellText(int row, int column) const {
  const QModelIndex index = model_.index(row, column);
  const QVariant check = index.data(Qt::CheckStateRole);
  // The check state is valid only for check columns, because data gives an empty QVariant for
  // other roles.
  if (check.isValid())
    return check.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
  return index.data(Qt::DisplayRole).toString();
}

void TqvGridView::SetColumnFilterOn(bool on) {
  filterOn_ = on;
  // Switching the filter off drops all filters and shows every row again. Switching it on keeps
  // the current filters.
  if (!on) {
    filters_.clear();
    ApplyFilters();
  }
}

void TqvGridView::FilterColumn(int column, const QString &value) {
  // A column has at most one filter value; a new choice replaces the old one.
  filters_[column] = value;
  ApplyFilters();
}

void TqvGridView::ClearFilter(int column) {
  filters_.erase(column);
  ApplyFilters();
}

QStringList TqvGridView::ColumnValues(int column) const {
  QStringList values;
  // The values come from every model row, hidden ones too, in row order without duplicates.
  for (int row = 0; row < model_.rowCount(); ++row) {
    const QString value = CellText(row, column);
    if (!values.contains(value))
      values << value;
  }
  return values;
}

void TqvGridView::ApplyFilters() {
  for (int row = 0; row < model_.rowCount(); ++row) {
    bool shown = true;
    // A row stays shown only when each filtered column matches exactly; with no filters, every row
    // is shown.
    for (const auto &[column, value] : filters_)
      shown = shown && CellText(row, column) == value;
    setRowHidden(row, !shown);
  }
}

void TqvGridView::ShowFilterMenu(int column) {
  QMenu menu(this);
  QAction *all = menu.addAction(QString::fromStdString(Lookup("RSFilterAll", "(全部)")));
  for (const QString &value : ColumnValues(column)) {
    // An empty value gets a visible label, and the action's data keeps the real value.
    QAction *choice = menu.addAction(value.isEmpty() ? QStringLiteral("\"\"") : value);
    choice->setData(QStringList{value});
    choice->setCheckable(true);
    // The count check comes first, so operator[] never inserts a filter for this column.
    choice->setChecked(filters_.count(column) && filters_[column] == value);
  }
  // The menu opens just below the clicked section's header.
  const QPoint at(horizontalHeader()->sectionViewportPosition(column), horizontalHeader()->height());
  QAction *chosen = menu.exec(horizontalHeader()->mapToGlobal(at));
  // Closing the menu without a choice gives null and leaves the filter as it was.
  if (chosen == all)
    ClearFilter(column);
  else if (chosen)
    FilterColumn(column, chosen->data().toStringList().value(0));
}

void TqvGridView::PostEdit() {
  // Commits a cell being edited into the model and closes its editor. Outside of editing it does
  // nothing.
  if (state() != QAbstractItemView::EditingState)
    return;
  QWidget *editor = QApplication::focusWidget();
  if (editor && isAncestorOf(editor)) {
    // The editor may be a child of the delegate's editor (a combo box's line edit).
    while (editor->parentWidget() && editor->parentWidget() != viewport())
      editor = editor->parentWidget();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// This is -1 when no cell is current.
int TqvGridView::FocusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

std::vector<int> TqvGridView::SelectedRows() const {
  std::vector<int> rows;
  // Each selected cell adds its row, so three cells of row 2 and one of row 0 give {0, 2} after
  // sort and unique.
  for (const QModelIndex &index : selectionModel()->selectedIndexes())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void TqvGridView::EditRow(int row) {
  int column = 0;
  // The current cell goes to the first unhidden column in logical order.
  while (column < model_.columnCount() && isColumnHidden(column))
    ++column;
  const QModelIndex index = model_.index(row, column);
  setCurrentIndex(index);
  scrollTo(index);
}

std::string TqvGridView::ToCsv() const {
  std::string text;
  std::vector<int> shown;
  // Columns are taken in visual order, so the file matches the columns as the user arranged them,
  // without hidden ones.
  for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
    const int column = horizontalHeader()->logicalIndex(visual);
    if (!isColumnHidden(column))
      shown.push_back(column);
  }
  for (std::size_t i = 0; i < shown.size(); ++i)
    text +=
        (i ? "," : "") + csvField(model_.headerData(shown[i], Qt::Horizontal, Qt::DisplayRole).toString());
  text += "\r\n";
  // All model rows are written, including rows hidden by a filter, each line ending in CR LF.
  for (int row = 0; row < model_.rowCount(); ++row) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const QModelIndex index = model_.index(row, shown[i]);
      const QVariant check = index.data(Qt::CheckStateRole);
      const QString value = check.isValid()
                                ? (check.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"))
                                : index.data(Qt::DisplayRole).toString();
      text += (i ? "," : "") + csvField(value);
    }
    text += "\r\n";
  }
  return text;
}

void TqvGridView::RestoreLayout(const std::string &folder) {
  // The layout is kept in "<folder>/<objectName>.ini" under Layout/Header, so each grid needs its
  // own object name.
  QSettings settings(QString::fromStdString(folder + "/" + objectName().toStdString() + ".ini"),
                     QSettings::IniFormat);
  const QByteArray state = settings.value(QStringLiteral("Layout/Header")).toByteArray();
  // With no saved state, the header keeps its current layout.
  if (!state.isEmpty())
    horizontalHeader()->restoreState(state);
}

void TqvGridView::SaveLayout(const std::string &folder) const {
  QSettings settings(QString::fromStdString(folder + "/" + objectName().toStdString() + ".ini"),
                     QSettings::IniFormat);
  settings.setValue(QStringLiteral("Layout/Header"), horizontalHeader()->saveState());
}

void TqvGridView::ShowHeaderMenu(const QPoint &at) {
  QMenu menu(this);
  QAction *exportAction = menu.addAction(QString::fromStdString(Lookup("RSExportGridToFile", "导出至文件")));
  exportAction->setObjectName(QStringLiteral("exportGridToFile"));
  // Export runs inside RunGuarded, so a failed write shows an error box and does not leave the
  // slot by an exception.
  connect(exportAction, &QAction::triggered, this, [this] { RunGuarded([this] { ExportToFile(); }); });
  QAction *filterAction =
      menu.addAction(QString::fromStdString(Lookup("RSShowColumnFilter", "显示栏位过滤按钮")));
  filterAction->setObjectName(QStringLiteral("showColumnFilter"));
  filterAction->setCheckable(true);
  filterAction->setChecked(filterOn_);
  // Toggling the check calls SetColumnFilterOn with the new state.
  connect(filterAction, &QAction::toggled, this, &TqvGridView::SetColumnFilterOn);
  menu.exec(horizontalHeader()->mapToGlobal(at));
}

void TqvGridView::ExportToFile() {
  std::string fileName;
  // The pipe filter offers CSV and any file. Cancelling the dialog writes nothing.
  if (!TqvDialogPrompts(this).SaveFileName(Lookup("RSExportGridToFile", "导出至文件"),
                                           "CSV (*.csv)|*.csv|Any File(*.*)|*.*", fileName))
    return;
  SaveFileBytes(fileName, ToCsv());
}
