#pragma once
// Message boxes of the programs: caption and text in UTF-8, on top of the active window.
#include <QMessageBox>
#include <string>

// Shows a modal message box and waits until the user closes it. Called from another thread,
// it asks the application's thread to show the box and returns at once. Without a QApplication
// the message goes to the standard error stream.
void ShowMessageBox(QMessageBox::Icon icon, const std::string &caption, const std::string &text);
