/*
 * Shows errors in a critical box and turns the exception being handled into its message text.
 */
#include "qvUI/qvUIErrors.h"

#include "qvADO/qvConnectionString.h"
#include "qvCore/text/qvLookup.h"
#include "qvUI/qvUIMessageBox.h"

#include <exception>

void ShowErrorMessage(const std::string &message) {
  // MaskSecrets runs on every message before it is displayed.
  ShowMessageBox(QMessageBox::Critical, Lookup("RSError", "错误"), MaskSecrets(message));
}

std::string CurrentExceptionMessage() {
  try {
    // The rethrow needs an exception in flight; called outside a catch block, it ends the program
    // with std::terminate.
    throw;
  } catch (const std::exception &e) {
    return e.what();
  } catch (...) {
    return Lookup("RSUnknownError", "未知错误");
  }
}

bool RunGuarded(const std::function<void()> &command) {
  try {
    command();
    return true;
  } catch (...) {
    ShowErrorMessage(CurrentExceptionMessage());
    return false;
  }
}
