#pragma once
// Typing text in any script into a widget. QTest::keyClicks sends key events, which cannot carry
// text outside Latin-1 (Chinese table names); an input method commits such text, and so does
// TypeText.
#include <QString>
#include <QWidget>

namespace uitest {

// Commits text into widget as an input method would, replacing its selection.
void TypeText(QWidget &widget, const QString &text);

} // namespace uitest
