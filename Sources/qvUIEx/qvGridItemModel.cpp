/*
 * Exposes TqvGridRows as a flat Qt table. The model registers itself as the rows' observer, so
 * their begin, end and cell notifications become Qt's model signals. setData writes the user's
 * edits into the rows and then calls OnUserEdit. While suspended, the model shows no rows and
 * drops every observer notification. Suspend and Resume each wrap the flag change in a model
 * reset, so views release their rows and later read them again. SetRows and the destructor
 * unregister the model from the old rows so that nothing calls it through a stale observer.
 */
#include "qvUIEx/qvGridItemModel.h"

TqvGridItemModel::TqvGridItemModel(TqvGridRows &rows, const std::vector<TqvGridField> &fields,
                                   QObject *parent)
    : QAbstractTableModel(parent), rows_(&rows), fields_(fields) {
  // From here on, changes the rows make reach this model through the private observer methods
  // below.
  rows_->SetObserver(this);
}

TqvGridItemModel::~TqvGridItemModel() {
  // Unregistering keeps the rows from notifying a destroyed model.
  rows_->SetObserver(nullptr);
}

int TqvGridItemModel::rowCount(const QModelIndex &parent) const {
  // A valid parent has no children because the table is flat. Suspended, the model reports zero
  // rows, so views never read rows that another thread is filling.
  return parent.isValid() || suspended_ ? 0 : rows_->RowCount();
}

int TqvGridItemModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TqvGridItemModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || suspended_)
    return {};
  // Check columns answer only CheckStateRole and text columns only Display and Edit, so one cell
  // never gives both a check box and text.
  const bool check = Field(index.column()).Editor == TqvCellEditor::Check;
  if (check && role == Qt::CheckStateRole)
    return rows_->ReadBool(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
  if (!check && (role == Qt::DisplayRole || role == Qt::EditRole))
    return QString::fromStdString(rows_->Cell(index.row(), index.column()));
  // Integer columns are right-aligned; other columns keep the view's default alignment.
  if (role == Qt::TextAlignmentRole && Field(index.column()).Editor == TqvCellEditor::Integer)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

bool TqvGridItemModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || suspended_)
    return false;
  const bool check = Field(index.column()).Editor == TqvCellEditor::Check;
  // Any value other than Qt::Checked (2) is stored as false.
  if (check && role == Qt::CheckStateRole)
    rows_->SetBool(index.row(), index.column(), value.toInt() == Qt::Checked);
  else if (!check && role == Qt::EditRole)
    rows_->SetCell(index.row(), index.column(), value.toString().toStdString());
  else
    return false;
  // OnUserEdit runs only when the rows accepted an edit, after they hold the new value.
  if (OnUserEdit)
    OnUserEdit(index.row(), index.column());
  return true;
}

Qt::ItemFlags TqvGridItemModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Check cells toggle by clicking and are not editable as text; every other cell is editable.
  if (Field(index.column()).Editor == TqvCellEditor::Check)
    return flags | Qt::ItemIsUserCheckable;
  return flags | Qt::ItemIsEditable;
}

QVariant TqvGridItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  if (section < 0 || section >= columnCount())
    return {};
  return QString::fromStdString(GridFieldCaption(Field(section)));
}

void TqvGridItemModel::SetRows(TqvGridRows &rows) {
  // The observer moves inside the reset, so views read the new rows only once the model notifies
  // for them.
  beginResetModel();
  rows_->SetObserver(nullptr);
  rows_ = &rows;
  rows_->SetObserver(this);
  endResetModel();
}

void TqvGridItemModel::ApplyCaptions() {
  // All horizontal headers are marked changed, so views read each caption again from
  // GridFieldCaption.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TqvGridItemModel::Suspend() {
  // Each reset makes views drop what they show and read rowCount again: 0 while suspended, the
  // rows' count after Resume.
  beginResetModel();
  suspended_ = true;
  endResetModel();
}

void TqvGridItemModel::Resume() {
  beginResetModel();
  suspended_ = false;
  endResetModel();
}

void TqvGridItemModel::BeginReset() {
  // While suspended, each notification is dropped, since the views hold no rows and Resume's reset
  // covers whatever changed.
  if (!suspended_)
    beginResetModel();
}

void TqvGridItemModel::EndReset() {
  if (!suspended_)
    endResetModel();
}

void TqvGridItemModel::CellChanged(int row, int column) {
  if (!suspended_)
    emit dataChanged(index(row, column), index(row, column));
}

void TqvGridItemModel::BeginInsertRow(int row) {
  if (!suspended_)
    beginInsertRows({}, row, row);
}

void TqvGridItemModel::EndInsertRow() {
  if (!suspended_)
    endInsertRows();
}

void TqvGridItemModel::BeginRemoveRow(int row) {
  if (!suspended_)
    beginRemoveRows({}, row, row);
}

void TqvGridItemModel::EndRemoveRow() {
  if (!suspended_)
    endRemoveRows();
}
