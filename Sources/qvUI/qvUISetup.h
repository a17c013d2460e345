#pragma once
// What every window program sets up after it made its application object.
#include <QApplication>

// Installs the hint handler (qvUIHints.h) and the translators (qvUITranslator.h).
void InstallUIHandlers(QApplication &app);
