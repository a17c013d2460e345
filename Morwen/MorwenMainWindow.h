#pragma once
// The workbench's main window.
#include <QMainWindow>

class TMorwenMainWindow : public QMainWindow {
public:
  explicit TMorwenMainWindow(QWidget *parent = nullptr);
};
