#pragma once
// The scheme editor: a scheme's settings file name, display name, definition folder (with a
// folder chooser) and connection (edited in the connection dialog; shown only as set or empty,
// Delete empties it). OK checks the fields (qvSchemeEdit.h) and writes them into the scheme;
// a problem is shown and the editor stays open. Clear empties every field after a question.
//
// Controls, by object name: "scheme", "displayName", "workPath", "chooseWorkPath",
// "connection", "chooseConnection", "ok", "cancel", "clear".
#include "qvDB/workbench/qvSchemeEdit.h"

#include <QDialog>

class QLineEdit;
class TqvDBResSchemeController;

class TSchemeEditorDialog : public QDialog {
  Q_OBJECT
public:
  TSchemeEditorDialog(TqvDBResSchemeController &schemes, int index, QWidget *parent = nullptr);

  void accept() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TqvSchemeFields Fields() const;
  void ShowConnection();
  void ChooseWorkPath();
  void ChooseConnection();
  void Clear();

  TqvDBResSchemeController &schemes_;
  int index_;
  std::string connection_;
  QLineEdit *scheme_;
  QLineEdit *displayName_;
  QLineEdit *workPath_;
  QLineEdit *connectionShown_;
};
