#pragma once
// Pictures of windows: the screenshots of the documentation and of the tests.
#include <QWidget>
#include <string>

// Renders widget with its children as it would appear on screen (no screen needed: it works on
// the offscreen platform too) and writes the picture to fileName as PNG. Fails with EqvError
// naming the file when it cannot be written.
void SaveWidgetImage(QWidget &widget, const std::string &fileName);
