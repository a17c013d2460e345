#pragma once
// Using drop-down lists as a user does: with the mouse, through their popup list.
#include <QComboBox>
#include <QString>

namespace uitest {

// Clicks combo open and clicks its item text in the list; false when the list did not open or
// has no such item (the list is closed again).
bool ChooseComboItem(QComboBox &combo, const QString &text);
// Clicks combo's arrow, as a user dropping the list down; true when the list opened.
bool DropDown(QComboBox &combo);
// Closes an open list with Escape.
void CloseDropDown(QComboBox &combo);
// The items of combo.
QStringList ComboItems(const QComboBox &combo);

} // namespace uitest
