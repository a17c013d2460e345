/*
 * Retype clears a line edit by select-all and Delete, then types the new text.
 */
#include "ui/support/Controls.h"

#include "ui/support/InputMethod.h"

#include <QTest>

namespace uitest {

void Retype(QLineEdit &edit, const QString &text) {
  edit.setFocus();
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);
  TypeText(edit, text);
}

} // namespace uitest
