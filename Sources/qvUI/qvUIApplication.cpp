/*
 * Application object that turns off native dialogs and reports exceptions escaping event dispatch
 * in an error box.
 */
#include "qvUI/qvUIApplication.h"

#include "qvUI/qvUIErrors.h"

TqvUIApplication::TqvUIApplication(int &argc, char **argv) : QApplication(argc, argv) {
  setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool TqvUIApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowErrorMessage(CurrentExceptionMessage());
    // false tells Qt that the event was not handled.
    return false;
  }
}
