/*
 * Builds the connection controls in a form layout and ties them to a TqvConnectionForm. Each
 * keystroke in user, password, server or database goes straight to the form's setter, and a change
 * of engine goes through ChooseEngine. ShowForm copies the form's values back into the controls
 * with their signals blocked, so the form's own values are never taken back as edits. Opening the
 * database list asks the form for its databases, and the "..." button's chosen file becomes the
 * database text.
 */
#include "qvUI/qvConnectionFieldsWidget.h"

#include "qvCore/text/qvLookup.h"
#include "qvUI/qvDropDownComboBox.h"
#include "qvUI/qvUIPrompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

QString qtText(const std::string &text) {
  return QString::fromStdString(text);
}

QString caption(const char *key, const char *defaultText) {
  return qtText(Lookup(key, defaultText));
}

// A line edit whose every change goes to setter.
template <class Setter> QLineEdit *lineEdit(QWidget *parent, const char *name, Setter setter) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  // The lambda keeps its own copy of setter, so the connection does not depend on the caller's
  // object after this returns.
  QObject::connect(edit, &QLineEdit::textChanged, parent,
                   [setter](const QString &text) { setter(text.toStdString()); });
  return edit;
}

} // namespace

// Only the reference to ownForm_ is taken here. ownForm_ is declared before form_, so the target
// constructor has built it before its body runs.
TqvConnectionFieldsWidget::TqvConnectionFieldsWidget(QWidget *parent)
    : TqvConnectionFieldsWidget(ownForm_, parent) {}

TqvConnectionFieldsWidget::TqvConnectionFieldsWidget(TqvConnectionForm &form, QWidget *parent)
    : QWidget(parent), form_(form) {
  engine_ = new QComboBox(this);
  engine_->setObjectName(QStringLiteral("engine"));
  // ShowForm selects the engine with findText, so these item texts must be the names the form
  // stores in Fields().Engine.
  for (const std::string &name : TqvConnectionForm::EngineNames())
    engine_->addItem(qtText(name));
  // The form gets every keystroke, not only the finished text, so its values always match the
  // controls.
  user_ = lineEdit(this, "user", [this](const std::string &text) { form_.SetUser(text); });
  password_ = lineEdit(this, "password", [this](const std::string &text) { form_.SetPassword(text); });
  password_->setEchoMode(QLineEdit::Password);
  server_ = lineEdit(this, "server", [this](const std::string &text) { form_.SetServer(text); });
  database_ = new TqvDropDownComboBox(this);
  database_->setObjectName(QStringLiteral("database"));
  database_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  chooseDatabaseFile_ = new QToolButton(this);
  chooseDatabaseFile_->setObjectName(QStringLiteral("chooseDatabaseFile"));
  chooseDatabaseFile_->setText(QStringLiteral("..."));

  auto *databaseRow = new QHBoxLayout;
  // With zero margins, the database row lines up with the single-widget rows above it.
  databaseRow->setContentsMargins(0, 0, 0, 0);
  databaseRow->addWidget(database_);
  databaseRow->addWidget(chooseDatabaseFile_);
  auto *layout = new QFormLayout(this);
  layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  layout->addRow(caption("RSDBType", "数据库"), engine_);
  layout->addRow(caption("RSUserName", "用户"), user_);
  layout->addRow(caption("RSPassword", "密码"), password_);
  layout->addRow(caption("RSServer", "服务器"), server_);
  layout->addRow(caption("RSDatabase", "数据库"), databaseRow);
  setMinimumWidth(320);

  // ShowForm's setCurrentIndex does not re-enter ChooseEngine because ShowForm blocks engine_'s
  // signals.
  connect(engine_, &QComboBox::currentIndexChanged, this, &TqvConnectionFieldsWidget::ChooseEngine);
  // editTextChanged fires for typing, for a list choice and for ChooseDatabaseFile's setEditText,
  // so each of them reaches the form.
  connect(database_, &QComboBox::editTextChanged, this,
          [this](const QString &text) { form_.SetDatabase(text.toStdString()); });
  // DroppingDown is emitted in showPopup before the list opens, so this same-thread connection
  // fills the items before they are shown.
  connect(database_, &TqvDropDownComboBox::DroppingDown, this, &TqvConnectionFieldsWidget::ListDatabases);
  connect(chooseDatabaseFile_, &QToolButton::clicked, this, &TqvConnectionFieldsWidget::ChooseDatabaseFile);
  // The controls start with the form's current values. This runs after the connections are made,
  // which is why its signal blocking matters.
  ShowForm();
}

void TqvConnectionFieldsWidget::SetConnectionString(const std::string &connectionString) {
  form_.SetConnectionString(connectionString);
  ShowForm();
}

void TqvConnectionFieldsWidget::ChooseEngine() {
  // The old engine is kept so that EngineChanged is emitted only when the form actually takes
  // another engine, not when it keeps the same one.
  const std::string before = form_.Fields().Engine;
  form_.SetEngine(engine_->currentText().toStdString());
  // ShowForm runs before the signal, so slots of EngineChanged already see the new engine's fields
  // in the controls.
  ShowForm();
  if (form_.Fields().Engine != before)
    emit EngineChanged(qtText(form_.Fields().Engine));
}

void TqvConnectionFieldsWidget::ChooseDatabaseFile() {
  // The dialog starts at the current database text, and OpenFileName replaces fileName only when
  // the user accepts.
  std::string fileName = database_->currentText().toStdString();
  if (TqvDialogPrompts(window()).OpenFileName(Lookup("RSDatabase", "数据库"), form_.DatabaseFileFilter(),
                                              fileName))
    database_->setEditText(qtText(fileName)); // passed on to the form as an edit
}

void TqvConnectionFieldsWidget::ListDatabases() {
  // A failed reading gives nothing, and the list stays as it was: the connection test says why.
  if (const auto names = form_.ReadDatabaseList()) {
    QStringList items;
    for (const std::string &name : *names)
      items << qtText(name);
    database_->ReplaceItems(items);
  }
}

void TqvConnectionFieldsWidget::ShowForm() {
  const TqvConnectionFields &fields = form_.Fields();
  // All five inputs are blocked for the scope of this method. Without this, setText would pass
  // each value back to the form's setters and setCurrentIndex would call ChooseEngine.
  const QSignalBlocker blockEngine(engine_), blockUser(user_), blockPassword(password_), blockServer(server_),
      blockDatabase(database_);
  // An engine that is not in the list gives findText -1, which leaves the combo box with no
  // selection.
  engine_->setCurrentIndex(engine_->findText(qtText(fields.Engine)));
  user_->setText(qtText(fields.User));
  password_->setText(qtText(fields.Password));
  server_->setText(qtText(fields.Server));
  // When the form has no server, the server field stays visible but cannot be edited.
  server_->setReadOnly(!form_.HasServer());
  database_->setEditText(qtText(fields.Database));
  // The file chooser shows only when the form gives a non-empty file filter for its engine.
  chooseDatabaseFile_->setVisible(!form_.DatabaseFileFilter().empty());
}
