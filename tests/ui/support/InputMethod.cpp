/*
 * Commits text through one input method event sent straight to the widget, not queued.
 */
#include "ui/support/InputMethod.h"

#include <QApplication>
#include <QInputMethodEvent>

namespace uitest {

void TypeText(QWidget &widget, const QString &text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(&widget, &event);
}

} // namespace uitest
