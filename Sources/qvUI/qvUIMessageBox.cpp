/*
 * Shows a modal message box, falls back to standard error when no widget application exists, and
 * reposts calls made from other threads.
 */
#include "qvUI/qvUIMessageBox.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <iostream>

void ShowMessageBox(QMessageBox::Icon icon, const std::string &caption, const std::string &text) {
  QCoreApplication *app = QCoreApplication::instance();
  // qobject_cast gives null both for no application and for a plain QCoreApplication.
  if (qobject_cast<QApplication *>(app) == nullptr) { // no windows: the message is not lost
    std::cerr << caption << ": " << text << '\n';
    return;
  }
  if (QThread::currentThread() != app->thread()) {
    // The lambda captures by value, so the strings are still valid when the application's thread
    // runs it later.
    QMetaObject::invokeMethod(
        app, [icon, caption, text] { ShowMessageBox(icon, caption, text); }, Qt::QueuedConnection);
    return;
  }
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}
