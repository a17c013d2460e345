/*
 * Routes ShowHint's caption and text to an information message box.
 */
#include "qvUI/qvUIHints.h"

#include "qvCore/text/qvLookup.h"
#include "qvUI/qvUIMessageBox.h"

void InstallHintHandler() {
  SetHintHandler([](const std::string &caption, const std::string &text) {
    ShowMessageBox(QMessageBox::Information, caption, text);
  });
}
