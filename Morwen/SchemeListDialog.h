#pragma once
// The scheme list: every scheme with its number, whether it is the default one, its settings
// file, display name, definition folder and whether it has a connection; Add, Edit (also a
// double click) and Delete (after a question), each saved at once. The main window reads
// CurrentSchemeChanged afterwards: the default scheme was edited or deleted.
//
// Controls, by object name: "schemes" (the grid), "add", "edit", "delete", "close".
#include "qvDB/schemes/qvDBResSchemeController.h"

#include <QDialog>

class QTableWidget;

class TSchemeListDialog : public QDialog {
  Q_OBJECT
public:
  explicit TSchemeListDialog(QWidget *parent = nullptr);

  bool CurrentSchemeChanged() const { return currentSchemeChanged_; }

private:
  void Fill();
  void ShowRow(int row);
  void Add();
  void Edit(int row);
  void Delete();
  int FocusedRow();

  TqvDBResSchemeController schemes_;
  QTableWidget *grid_;
  bool currentSchemeChanged_ = false;
};
