/*
 * Lists every scheme of its own scheme controller in a six-column grid and edits them. Fill and
 * ShowRow turn the controller's schemes into read-only rows. Add, Edit and Delete change the
 * controller, save at once, then redraw the rows they touched. Add and Edit open
 * TSchemeEditorDialog on the same controller and index, so the editor writes straight into the
 * scheme that is then saved. currentSchemeChanged_ starts false and is set only when the default
 * scheme is renamed or deleted.
 */
#include "SchemeListDialog.h"

#include "SchemeEditorDialog.h"
#include "qvCore/text/qvLookup.h"
#include "qvDB/workbench/qvSchemeEdit.h"
#include "qvUI/qvUIErrors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace {

QString qtText(const std::string &text) {
  return QString::fromStdString(text);
}

QString caption(const char *key, const char *defaultText) {
  return qtText(Lookup(key, defaultText));
}

QPushButton *namedButton(QWidget *parent, const char *name, const char *key, const char *defaultText) {
  auto *button = new QPushButton(caption(key, defaultText), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

} // namespace

TSchemeListDialog::TSchemeListDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(caption("RSSetSchemes", "设置方案"));
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("schemes"));
  grid_->setColumnCount(6);
  grid_->setHorizontalHeaderLabels(
      {caption("RSColumnCaption_index", "序号"), caption("RSDefaultScheme", "默认方案"),
       caption("RSSchemes", "方案"), caption("RSColumnCaption_displayname", "显示名称"),
       caption("RSWorkPath", "工作路径"), caption("RSConnection", "数据库连接")});
  // Cells change only through ShowRow; the user cannot type into the grid.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);

  QPushButton *add = namedButton(this, "add", "RSAddScheme", "增加方案");
  QPushButton *edit = namedButton(this, "edit", "RSEditScheme", "编辑方案");
  QPushButton *remove = namedButton(this, "delete", "RSDeleteScheme", "删除方案");
  QPushButton *close = namedButton(this, "close", "RSClose", "关闭");
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(edit);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
  resize(720, 360);

  connect(add, &QPushButton::clicked, this, [this] { RunGuarded([this] { Add(); }); });
  connect(edit, &QPushButton::clicked, this, [this] { RunGuarded([this] { Edit(FocusedRow()); }); });
  // A double click passes the clicked row straight to Edit, while the Edit button goes through
  // FocusedRow.
  connect(grid_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { RunGuarded([this, row] { Edit(row); }); });
  connect(remove, &QPushButton::clicked, this, [this] { RunGuarded([this] { Delete(); }); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  Fill();
}

void TSchemeListDialog::Fill() {
  // The row count follows the controller's count, so row i shows scheme i.
  grid_->setRowCount(schemes_.Count());
  for (int row = 0; row < schemes_.Count(); ++row)
    ShowRow(row);
  // Selecting the first row lets Edit and Delete work without a click; after a Delete the
  // selection returns to row 0.
  if (schemes_.Count() > 0)
    grid_->setCurrentCell(0, 0);
}

void TSchemeListDialog::ShowRow(int row) {
  const TqvResSetInfo &scheme = schemes_.Schemes(row);
  const TqvSchemeFields fields = SchemeFieldsOf(scheme);
  const bool isDefault = scheme.SchemeName() == schemes_.DefaultSchemeName();
  // Numbers are one-based: the scheme at index 0 shows as 1. The mark appears only for the scheme
  // whose name equals the default scheme name.
  const QString cells[] = {QString::number(row + 1), isDefault ? QStringLiteral("✔") : QString(),
                           qtText(fields.Scheme),    qtText(fields.DisplayName),
                           qtText(fields.WorkPath),  qtText(ConnectionShownAs(fields.Connection))};
  for (int column = 0; column < 6; ++column)
    grid_->setItem(row, column, new QTableWidgetItem(cells[column]));
}

int TSchemeListDialog::FocusedRow() {
  const int row = grid_->currentRow();
  // Gives -1 when nothing is current or the current row is past the last scheme; Edit and Delete
  // then do nothing.
  return row >= 0 && row < schemes_.Count() ? row : -1;
}

void TSchemeListDialog::Add() {
  // The entry is created before the editor opens because the editor works on a scheme by index.
  const int index = schemes_.AddScheme();
  TSchemeEditorDialog editor(schemes_, index, this);
  if (editor.exec() != QDialog::Accepted) {
    schemes_.DeleteScheme(index, false); // never saved: nothing to remove but the entry
    return;
  }
  schemes_.SaveScheme(index);
  // The grid grows to the new count, then only the new row is drawn and selected.
  grid_->setRowCount(schemes_.Count());
  ShowRow(index);
  grid_->setCurrentCell(index, 0);
}

void TSchemeListDialog::Edit(int row) {
  if (row < 0)
    return;
  // The name is captured before the editor runs, because OK may rename the scheme and the
  // comparison with the default must use the old name.
  const std::string before = schemes_.Schemes(row).SchemeName();
  const bool wasDefault = before == schemes_.DefaultSchemeName();
  TSchemeEditorDialog editor(schemes_, row, this);
  // On cancel nothing is saved and the flag stays as it was.
  if (editor.exec() != QDialog::Accepted)
    return;
  schemes_.SaveScheme(row);
  // The default scheme stays the default under its new name.
  if (wasDefault) {
    schemes_.IniSettings().SetDefaultSchemeName(schemes_.Schemes(row).SchemeName());
    currentSchemeChanged_ = true;
  }
  ShowRow(row);
}

void TSchemeListDialog::Delete() {
  const int row = FocusedRow();
  if (row < 0)
    return;
  QMessageBox box(QMessageBox::NoIcon, windowTitle(), caption("RSAskForDeleteScheme", "确认要删除方案吗？"),
                  QMessageBox::Yes | QMessageBox::No, this);
  // No is the default, so Enter keeps the scheme.
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes)
    return;
  // The default check runs before the deletion, while the row still holds the scheme.
  if (schemes_.Schemes(row).SchemeName() == schemes_.DefaultSchemeName())
    currentSchemeChanged_ = true;
  schemes_.DeleteScheme(row, true);
  // Every row is redrawn because the numbers and indexes after the deleted row all shift down by
  // one.
  Fill();
}
