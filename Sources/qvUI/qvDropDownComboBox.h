#pragma once
// An editable drop-down whose items are asked for when the user drops the list down: it says so
// (DroppingDown) before the list opens, so that a slot may fill the items first.
#include <QComboBox>
#include <QStringList>

class TqvDropDownComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TqvDropDownComboBox(QWidget *parent = nullptr);

  // Replaces the items, keeping the text in the edit field as it is.
  void ReplaceItems(const QStringList &items);

  void showPopup() override;

signals:
  // The list is about to open; slots connected directly run before it does.
  void DroppingDown();
};
