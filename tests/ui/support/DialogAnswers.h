#pragma once
// Answering the dialogs the code under test opens. A dialog runs its own event loop (exec), so
// the answer must be set up before the code opens it: the helpers poll, from a timer, for the
// next modal dialog of their kind, note what it showed, and answer it. A dialog that does not
// come within the timeout is noted as missing; one that cannot be answered is closed, so a
// test never hangs.
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace uitest {

// What the answered dialog showed.
struct DialogSeen {
  bool answered = false;
  QString error; // why it was not answered
  QString title;
  QString text;            // message box: its text; input dialog: its label
  QStringList buttons;     // message box: the texts of its buttons
  QStringList nameFilters; // file dialog
  bool withdrawn = false;  // set to stop waiting for the dialog
};
using DialogSeenPtr = std::shared_ptr<DialogSeen>;

constexpr int DialogTimeoutMs = 5000;

// Clicks button of the next message box.
DialogSeenPtr AnswerNextMessageBox(QMessageBox::StandardButton button);
// Presses key in the next message box (Return: its default button).
DialogSeenPtr PressKeyInNextMessageBox(Qt::Key key);
// Types text (by input method: any script) into the next input dialog, replacing what it
// holds, and presses OK; or cancels it.
DialogSeenPtr AnswerNextInputDialog(const QString &text);
DialogSeenPtr CancelNextInputDialog();
// Chooses path in the next file dialog and accepts it; or cancels it.
DialogSeenPtr AnswerNextFileDialog(const QString &path);
DialogSeenPtr CancelNextFileDialog();

// Hands the next modal dialog of any kind to answer, which must close it (a click on one of its
// buttons); one it leaves open is closed, and noted as not answered.
DialogSeenPtr AnswerNextDialog(std::function<void(QDialog &)> answer);

// Runs then once ready() holds, polling from a timer while the code under test runs its own
// event loops (a dialog, an installation): answers that must come in turn.
void WhenReady(std::function<bool()> ready, std::function<void()> then);

// Waits, handling events, until done() holds; false at the timeout.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = DialogTimeoutMs);

} // namespace uitest
