#include "MorwenMainWindow.h"

#include "qvCore/text/qvLookup.h"

#include <QStatusBar>

TMorwenMainWindow::TMorwenMainWindow(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromStdString(Lookup("RSMorwen", "Morwen")));
  statusBar()->showMessage(QString::fromStdString(Lookup("RSReady", "就绪")));
  resize(960, 640);
}
