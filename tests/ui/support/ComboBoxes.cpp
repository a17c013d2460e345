/*
 * Drives combo boxes by mouse. The style gives the arrow's place, and a click there opens the
 * popup. An item is chosen by clicking it in the list, then waiting up to a second for the popup
 * to close.
 */
#include "ui/support/ComboBoxes.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace uitest {

namespace {

bool PopupOpen(const QComboBox &combo) {
  return combo.view() != nullptr && combo.view()->isVisible();
}

// Where the arrow of combo is, in its coordinates.
QPoint ArrowOf(QComboBox &combo) {
  // Set up as for painting the combo, including its editable state, so the style gives the arrow
  // rectangle the user sees.
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  option.subControls = QStyle::SC_All;
  return combo.style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo)
      .center();
}

} // namespace

bool DropDown(QComboBox &combo) {
  QTest::mouseClick(&combo, Qt::LeftButton, {}, ArrowOf(combo));
  return QTest::qWaitFor([&combo] { return PopupOpen(combo); }, 1000);
}

void CloseDropDown(QComboBox &combo) {
  if (PopupOpen(combo))
    QTest::keyClick(combo.view(), Qt::Key_Escape);
}

bool ChooseComboItem(QComboBox &combo, const QString &text) {
  // An exact match, or -1 when absent, which returns before any list is opened.
  const int index = combo.findText(text);
  if (index < 0 || !DropDown(combo))
    return false;
  QAbstractItemView &view = *combo.view();
  // Uses the combo's model column and the view's root, so this is the listed row.
  const QModelIndex item = view.model()->index(index, combo.modelColumn(), view.rootIndex());
  view.scrollTo(item);
  const QPoint where = view.visualRect(item).center();
  // The list takes the item on release of the mouse, after a press inside it.
  QTest::mouseMove(view.viewport(), where);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, where);
  if (!QTest::qWaitFor([&combo] { return !PopupOpen(combo); }, 1000)) {
    CloseDropDown(combo);
    return false;
  }
  return combo.currentText() == text;
}

QStringList ComboItems(const QComboBox &combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i)
    items << combo.itemText(i);
  return items;
}

} // namespace uitest
