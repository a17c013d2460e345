#include "qvUI/qvDropDownComboBox.h"

#include <QSignalBlocker>

TqvDropDownComboBox::TqvDropDownComboBox(QWidget *parent) : QComboBox(parent) {
  setEditable(true);
  // Typing a name and pressing Enter must not add it to the list the server gave.
  setInsertPolicy(QComboBox::NoInsert);
}

void TqvDropDownComboBox::ReplaceItems(const QStringList &items) {
  const QString text = currentText();
  const QSignalBlocker blocker(this); // the text stays, so nobody needs to hear of the change
  clear();
  addItems(items);
  setCurrentIndex(-1);
  setEditText(text);
}

void TqvDropDownComboBox::showPopup() {
  emit DroppingDown();
  QComboBox::showPopup();
}
