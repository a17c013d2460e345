#pragma once
// Errors in the windows: an exception that escapes a command is shown to the user in a
// critical message box, and the window keeps working. Passwords never reach the box
// (MaskSecrets).
#include <functional>
#include <string>

// Shows message (passwords masked) in a critical message box captioned Lookup("RSError").
void ShowErrorMessage(const std::string &message);

// The message of the exception being handled; call it inside a catch block. An exception that
// is no std::exception gives Lookup("RSUnknownError").
std::string CurrentExceptionMessage();

// Runs command; an exception it throws is shown by ShowErrorMessage. True when the command
// finished without one.
bool RunGuarded(const std::function<void()> &command);
