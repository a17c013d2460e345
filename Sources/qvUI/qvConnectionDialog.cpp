/*
 * A modal dialog wrapping TqvConnectionFieldsWidget. The string goes into the widget through
 * SetConnectionString and comes out through ConnectionString. The test button runs the widget's
 * own test under a wait cursor and shows the outcome as a hint. EditConnectionString runs the
 * dialog and copies the result back only on OK.
 */
#include "qvUI/qvConnectionDialog.h"

#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvUI/qvConnectionFieldsWidget.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turning off autoDefault keeps a focused button, such as the test button, from taking the Enter
// key, so Enter goes only to OK, the one default button. The object name lets code and style
// sheets find the button.
QPushButton *button(QWidget *parent, const char *name, const char *key, const char *defaultText) {
  auto *result = new QPushButton(QString::fromStdString(Lookup(key, defaultText)), parent);
  result->setObjectName(QString::fromLatin1(name));
  result->setAutoDefault(false);
  return result;
}

} // namespace

TqvConnectionDialog::TqvConnectionDialog(QWidget *parent) : QDialog(parent) {
  setModal(true);
  setWindowTitle(QString::fromStdString(Lookup("RSConnectionProperty", "数据链接属性")));
  auto *group = new QGroupBox(this);
  // The widgets and layouts created here are all parented to the dialog or to the group, so Qt
  // deletes them along with the dialog.
  fields_ = new TqvConnectionFieldsWidget(group);
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(fields_);

  QPushButton *test = button(this, "testConnection", "RSTestConnection", "测试连接");
  QPushButton *ok = button(this, "ok", "RSOK", "确定");
  QPushButton *cancel = button(this, "cancel", "RSCancel", "取消");
  ok->setDefault(true);
  // Created without a parent; addLayout below adopts it into the dialog's layout.
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(test);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  connect(test, &QPushButton::clicked, this, &TqvConnectionDialog::TestConnection);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TqvConnectionDialog::SetConnectionString(const std::string &connectionString) {
  fields_->SetConnectionString(connectionString);
}

std::string TqvConnectionDialog::ConnectionString() const {
  return fields_->ConnectionString();
}

void TqvConnectionDialog::TestConnection() {
  std::string error;
  {
    // The braces limit the guard's lifetime: the cursor is restored even if the test throws, and
    // it is restored before the hint appears.
    QApplication::setOverrideCursor(Qt::WaitCursor); // reaching a server may take a while
    TqvScopeGuard restoreCursor([] { QApplication::restoreOverrideCursor(); });
    error = fields_->TestConnection();
  }
  // On failure, the widget's error text follows the failure message on a new line.
  ShowHint(error.empty() ? Lookup("RSTestConnectionSuccess", "测试连接成功！")
                         : Lookup("RSTestConnectionFailed", "测试连接失败！") + "\r\n" + error);
}

// The dialog lives on the stack and is destroyed on return. The caller's string is written only
// when exec reports Accepted.
bool EditConnectionString(std::string &connectionString, QWidget *parent) {
  TqvConnectionDialog dialog(parent);
  dialog.SetConnectionString(connectionString);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  connectionString = dialog.ConnectionString();
  return true;
}
