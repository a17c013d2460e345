#pragma once
// The application object of the windows. Its event dispatch is the last guard against errors:
// an exception escaping an event handler or a slot is shown in an error box (qvUIErrors.h)
// and the event loop goes on. Commands should still run through RunGuarded, so that an error
// stops only the command and leaves no half-handled event behind.
//
// Every dialog of the programs is Qt's own (no native dialogs): they look the same everywhere
// and can be driven by the tests offscreen.
#include <QApplication>

class TqvUIApplication : public QApplication {
public:
  TqvUIApplication(int &argc, char **argv);

  bool notify(QObject *receiver, QEvent *event) override;
};
