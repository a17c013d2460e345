/*
 * Answers modal dialogs for tests that arm an answerer before the call that opens one. Each
 * answerer polls with single-shot timers, which also run inside the dialog's own event loop, and
 * finds the visible modal dialog of its type. It records the title, text, buttons or filters into
 * a shared DialogSeen, then acts as a user would. It sets answered on success, or sets error and
 * rejects the dialog so the blocked call returns; setting withdrawn stops a pending poll.
 */
#include "ui/support/DialogAnswers.h"

#include "ui/support/InputMethod.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace uitest {

namespace {

constexpr int PollMs = 10;

// The open modal dialog of type T, or nullptr.
template <class T> T *ModalDialog() {
  // The active modal widget comes first, then any visible modal top-level widget of that type, for
  // when another window is active.
  if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()); dialog && dialog->isVisible())
    return dialog;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible() && dialog->isModal())
      return dialog;
  return nullptr;
}

// Polls for the next modal T until the deadline, then hands it to answer.
template <class T>
void PollFor(DialogSeenPtr seen, QDeadlineTimer deadline, std::function<void(T &, DialogSeen &)> answer) {
  // Each poll is a fresh timer holding its own copy of seen, so the record stays alive between
  // polls.
  QTimer::singleShot(PollMs, [seen, deadline, answer] {
    if (seen->withdrawn)
      return;
    if (T *dialog = ModalDialog<T>()) {
      seen->title = dialog->windowTitle();
      answer(*dialog, *seen);
      return;
    }
    // Past the deadline only error is set; answered stays false and no dialog is touched.
    if (deadline.hasExpired()) {
      seen->error = QStringLiteral("no dialog of the expected kind appeared");
      return;
    }
    PollFor<T>(seen, deadline, answer);
  });
}

template <class T> DialogSeenPtr Answer(std::function<void(T &, DialogSeen &)> answer) {
  auto seen = std::make_shared<DialogSeen>();
  // The deadline runs from arming, not from the dialog's opening.
  PollFor<T>(seen, QDeadlineTimer(DialogTimeoutMs), std::move(answer));
  return seen;
}

// Closes a dialog that was not answered, so that the test goes on.
void GiveUp(QDialog &dialog, DialogSeen &seen, const QString &why) {
  seen.error = why;
  // Rejecting ends the dialog's exec, so the code under test returns and the test can report
  // error.
  dialog.reject();
}

} // namespace

DialogSeenPtr AnswerNextMessageBox(QMessageBox::StandardButton button) {
  return Answer<QMessageBox>([button](QMessageBox &box, DialogSeen &seen) {
    seen.text = box.text();
    for (QAbstractButton *each : box.buttons())
      seen.buttons << each->text();
    QAbstractButton *target = box.button(button);
    // button gives null when the box lacks that standard button.
    if (target == nullptr)
      return GiveUp(box, seen, QStringLiteral("the message box has no such button"));
    QTest::mouseClick(target, Qt::LeftButton);
    seen.answered = true;
  });
}

DialogSeenPtr PressKeyInNextMessageBox(Qt::Key key) {
  return Answer<QMessageBox>([key](QMessageBox &box, DialogSeen &seen) {
    seen.text = box.text();
    QTest::keyClick(&box, key);
    // Still open means the box did not act on the key.
    if (box.isVisible())
      return GiveUp(box, seen, QStringLiteral("the message box stayed open after the key"));
    seen.answered = true;
  });
}

DialogSeenPtr AnswerNextInputDialog(const QString &text) {
  return Answer<QInputDialog>([text](QInputDialog &dialog, DialogSeen &seen) {
    seen.text = dialog.labelText();
    auto *edit = dialog.findChild<QLineEdit *>();
    if (edit == nullptr)
      return GiveUp(dialog, seen, QStringLiteral("the input dialog has no line edit"));
    edit->selectAll();
    edit->setFocus();
    TypeText(*edit, text);
    // The text is compared after typing, and the edit's actual content goes into the error.
    if (edit->text() != text)
      return GiveUp(dialog, seen, QStringLiteral("the typed text did not arrive: ") + edit->text());
    dialog.accept();
    seen.answered = true;
  });
}

DialogSeenPtr CancelNextInputDialog() {
  return Answer<QInputDialog>([](QInputDialog &dialog, DialogSeen &seen) {
    seen.text = dialog.labelText();
    dialog.reject();
    seen.answered = true;
  });
}

DialogSeenPtr AnswerNextFileDialog(const QString &path) {
  return Answer<QFileDialog>([path](QFileDialog &dialog, DialogSeen &seen) {
    seen.nameFilters = dialog.nameFilters();
    // Only a widget-based dialog can be filled in; this needs DontUseNativeDialog on the dialog or
    // native dialogs turned off for the whole application.
    if (dialog.testOption(QFileDialog::DontUseNativeDialog) == false &&
        !QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs))
      return GiveUp(dialog, seen, QStringLiteral("the file dialog is a native one"));
    dialog.selectFile(path);
    // selectFile leaves the file name field alone while it has the focus (the dialog is the
    // active window): the path is then typed there, as a user would.
    if (dialog.selectedFiles() != QStringList(path))
      if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    // A choice the dialog refuses (a missing file to open) brings a warning box, and the dialog
    // stays open.
    const DialogSeenPtr warning = AnswerNextMessageBox(QMessageBox::Ok);
    static_cast<QDialog &>(dialog).accept(); // QFileDialog's own accept, which checks the choice
    // Set once accept returns, so a warning poll still pending does not click a later, unrelated
    // message box.
    warning->withdrawn = true;
    if (dialog.isVisible())
      return GiveUp(dialog, seen,
                    QStringLiteral("the file dialog did not accept ") + path + u' ' + warning->text +
                        QStringLiteral(" (its choice: ") + dialog.selectedFiles().join(u',') + u')');
    seen.answered = true;
  });
}

DialogSeenPtr CancelNextFileDialog() {
  return Answer<QFileDialog>([](QFileDialog &dialog, DialogSeen &seen) {
    seen.nameFilters = dialog.nameFilters();
    dialog.reject();
    seen.answered = true;
  });
}

// The callback does the answering; it counts only if it closed the dialog.
DialogSeenPtr AnswerNextDialog(std::function<void(QDialog &)> answer) {
  return Answer<QDialog>([answer](QDialog &dialog, DialogSeen &seen) {
    answer(dialog);
    if (dialog.isVisible())
      return GiveUp(dialog, seen, QStringLiteral("the dialog stayed open after the answer"));
    seen.answered = true;
  });
}

bool WaitFor(const std::function<bool()> &done, int timeoutMs) {
  return QTest::qWaitFor(done, timeoutMs);
}

void WhenReady(std::function<bool()> ready, std::function<void()> then) {
  auto *timer = new QTimer;
  timer->setInterval(PollMs);
  QObject::connect(timer, &QTimer::timeout, [timer, ready = std::move(ready), then = std::move(then)] {
    if (!ready())
      return;
    // Stopped before then runs, so a tick during a nested event loop in then cannot run it twice.
    timer->stop();
    timer->deleteLater();
    then();
  });
  timer->start();
}

} // namespace uitest
