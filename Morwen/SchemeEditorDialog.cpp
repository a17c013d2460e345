/*
 * Edits one scheme of a scheme controller, picked by index, in a form of four line edits. The
 * constructor copies the scheme's fields in. The connection string is held apart in connection_,
 * and the read-only "connection" edit only ever shows ConnectionShownAs of it, refreshed by
 * ShowConnection after each change. OK gathers the form with Fields and asks CheckSchemeFields. It
 * writes into the controller's scheme with ApplySchemeFields only when no problem comes back. The
 * dialog itself calls no save, so the caller decides what to store.
 */
#include "SchemeEditorDialog.h"

#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "qvUI/qvConnectionDialog.h"
#include "qvUI/qvUIMessageBox.h"
#include "qvUI/qvUIPrompts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

namespace {

QString qtText(const std::string &text) {
  return QString::fromStdString(text);
}

QString caption(const char *key, const char *defaultText) {
  return qtText(Lookup(key, defaultText));
}

// The object name set here is how the controls listed in the header are found by name.
QLineEdit *namedEdit(QWidget *parent, const char *name, const std::string &text) {
  auto *edit = new QLineEdit(qtText(text), parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// Zero margins keep an edit-plus-button row aligned with the plain rows of the form.
QHBoxLayout *withChooser(QLineEdit *edit, QToolButton *button) {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit);
  row->addWidget(button);
  return row;
}

QToolButton *chooser(QWidget *parent, const char *name) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QStringLiteral("..."));
  return button;
}

} // namespace

TSchemeEditorDialog::TSchemeEditorDialog(TqvDBResSchemeController &schemes, int index, QWidget *parent)
    : QDialog(parent), schemes_(schemes), index_(index) {
  setWindowTitle(caption("RSEditScheme", "编辑方案"));
  // The fields are read once here; from then on the edits and connection_ hold the working copy
  // until OK or Clear.
  const TqvSchemeFields fields = SchemeFieldsOf(schemes.Schemes(index));
  connection_ = fields.Connection;
  scheme_ = namedEdit(this, "scheme", fields.Scheme);
  displayName_ = namedEdit(this, "displayName", fields.DisplayName);
  workPath_ = namedEdit(this, "workPath", fields.WorkPath);
  connectionShown_ = namedEdit(this, "connection", "");
  connectionShown_->setReadOnly(true);
  // The filter lets the Delete key empty the connection even though the edit is read-only.
  connectionShown_->installEventFilter(this);
  QToolButton *chooseWorkPath = chooser(this, "chooseWorkPath");
  QToolButton *chooseConnection = chooser(this, "chooseConnection");

  auto *form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->addRow(caption("RSSchemes", "方案"), scheme_);
  form->addRow(caption("RSDisplayName", "显示名称"), displayName_);
  form->addRow(caption("RSWorkPath", "工作路径"), withChooser(workPath_, chooseWorkPath));
  form->addRow(caption("RSConnection", "数据库连接"), withChooser(connectionShown_, chooseConnection));
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(caption("RSOK", "确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  // As the default button, Enter goes through accept and its check rather than closing at once.
  ok->setDefault(true);
  QPushButton *cancel = buttons->addButton(caption("RSCancel", "取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel"));
  // A ResetRole button fires neither accepted nor rejected, so its clicked signal is connected to
  // Clear on its own below.
  QPushButton *clear = buttons->addButton(caption("RSClear", "清空"), QDialogButtonBox::ResetRole);
  clear->setObjectName(QStringLiteral("clear"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(460);

  connect(buttons, &QDialogButtonBox::accepted, this, &TSchemeEditorDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TSchemeEditorDialog::reject);
  connect(clear, &QPushButton::clicked, this, &TSchemeEditorDialog::Clear);
  connect(chooseWorkPath, &QToolButton::clicked, this, &TSchemeEditorDialog::ChooseWorkPath);
  connect(chooseConnection, &QToolButton::clicked, this, &TSchemeEditorDialog::ChooseConnection);
  // The connection edit was created empty; this puts the display form of the loaded connection in
  // it.
  ShowConnection();
}

TqvSchemeFields TSchemeEditorDialog::Fields() const {
  // The connection comes from connection_, never from the shown text, which is only a display
  // form.
  return {scheme_->text().toStdString(), displayName_->text().toStdString(), workPath_->text().toStdString(),
          connection_};
}

void TSchemeEditorDialog::accept() {
  const TqvSchemeFields fields = Fields();
  const std::string problem = CheckSchemeFields(schemes_, index_, fields);
  // On a problem the method returns before QDialog::accept, so the dialog stays open and the
  // scheme is left as it was.
  if (!problem.empty()) {
    ShowMessageBox(QMessageBox::Information, windowTitle().toStdString(), problem);
    return;
  }
  ApplySchemeFields(schemes_.Schemes(index_), fields);
  QDialog::accept();
}

bool TSchemeEditorDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == connectionShown_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    connection_.clear();
    ShowConnection();
    // Returning true swallows the key; every other event, and Delete on any other widget, goes on
    // to the base filter.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TSchemeEditorDialog::ShowConnection() {
  connectionShown_->setText(qtText(ConnectionShownAs(connection_)));
}

void TSchemeEditorDialog::ChooseWorkPath() {
  std::string folder = ExpandAppPath(workPath_->text().toStdString());
  std::error_code error;
  // The error_code overload reports a failure instead of throwing; a missing folder and a failed
  // check both leave the prompt with an empty start folder.
  if (!std::filesystem::is_directory(folder, error))
    folder.clear();
  // The edit changes only when the prompt returns true.
  if (TqvDialogPrompts(this).ChooseFolder(Lookup("RSWorkPath", "工作路径"), folder))
    workPath_->setText(qtText(folder));
}

void TSchemeEditorDialog::ChooseConnection() {
  // connection_ is edited in place, and the display is refreshed whatever the connection dialog
  // did.
  EditConnectionString(connection_, this);
  ShowConnection();
}

void TSchemeEditorDialog::Clear() {
  // Clearing empties only the form and connection_; nothing reaches the scheme until OK passes its
  // check.
  if (!TqvDialogPrompts(this).Confirm(Lookup("RSAskForClear", "确定要清空当前设置吗？"),
                                      windowTitle().toStdString()))
    return;
  scheme_->clear();
  displayName_->clear();
  workPath_->clear();
  connection_.clear();
  ShowConnection();
}
