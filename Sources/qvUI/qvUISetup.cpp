/*
 * Installs the window programs' hint handler, then their translators.
 */
#include "qvUI/qvUISetup.h"

#include "qvUI/qvUIHints.h"
#include "qvUI/qvUITranslator.h"

void InstallUIHandlers(QApplication &app) {
  InstallHintHandler();
  InstallTranslators(app);
}
