#pragma once
// Finding the controls of a window by object name, and retyping a field as a user does.
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace uitest {

// The child of parent named name; fails the test (by exception) when there is none.
template <class T> T &Control(QWidget &parent, const char *name) {
  T *control = parent.findChild<T *>(QString::fromLatin1(name));
  if (control == nullptr)
    throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

// Replaces the text of edit as a user does: focus, select all, Delete, then the new text typed
// (through an input method: any script).
void Retype(QLineEdit &edit, const QString &text);

} // namespace uitest
