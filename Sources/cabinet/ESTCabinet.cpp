/*
 * Builds the messages of cabinet errors. ErrorText picks a fixed sentence from the writer's or the
 * reader's table according to the operation. FormatMessage appends the code in hexadecimal, the
 * system's text for osError when one is given, and the detail line. The constructor passes that
 * message to EqvError and keeps both codes for ErrorCode and OSErrorCode.
 */
#include "cabinet/ESTCabinet.h"

#include <cstdio>
#include <cstring>

namespace {

std::string hexCode(int code) {
  char buffer[16];
  // The value is masked to 16 bits and padded to four digits: 4 gives "0004" and -1 gives "FFFF".
  std::snprintf(buffer, sizeof buffer, "%04X", unsigned(code) & 0xFFFFu);
  return buffer;
}

} // namespace

std::string ESTCabinet::ErrorText(TSTCabOperation operation, int errorCode) {
  static const char *const compression[] = {
      "No error",
      "Failure opening file to be stored in cabinet",
      "Failure reading file to be stored in cabinet",
      "Out of memory in FCI",
      "Could not create a temporary file",
      "Unknown compression type",
      "Could not create cabinet file",
      "Client requested abort",
      "Failure compressing data",
  };
  static const char *const decompression[] = {
      "No error",
      "Cabinet not found",
      "Cabinet file does not have the correct format",
      "Cabinet file has an unknown version number",
      "Cabinet file is corrupt",
      "Could not allocate enough memory",
      "Unknown compression type in a cabinet folder",
      "Failure decompressing data from a cabinet file",
      "Failure writing to target file",
      "Cabinets in a set do not have the same RESERVE sizes",
      "Cabinet returned on fdintNEXT_CABINET is incorrect",
      "FDI aborted",
  };
  // Tables are indexed by the enum value; negative or unknown codes fall back to the generic
  // label.
  if (operation == TSTCabOperation::Compression)
    return errorCode >= 0 && errorCode < int(std::size(compression)) ? compression[errorCode] : "FCI error";
  return errorCode >= 0 && errorCode < int(std::size(decompression)) ? decompression[errorCode] : "FDI error";
}

std::string ESTCabinet::FormatMessage(TSTCabOperation operation, int errorCode, int osError,
                                      const std::string &detail) {
  std::string message;
  // Code 0 gives the bare generic label, with no "No error" text and no hex code.
  if (errorCode == 0)
    message = operation == TSTCabOperation::Compression ? "FCI error" : "FDI error";
  else
    message = ErrorText(operation, errorCode) + " [0x" + hexCode(errorCode) + "]";
  if (osError != 0)
    message += ".\r\n" + std::string(std::strerror(osError)) + " [0x" + hexCode(osError) + "].";
  if (!detail.empty())
    message += "\r\n" + detail;
  return message;
}

ESTCabinet::ESTCabinet(TSTCabOperation operation, int errorCode, int osError, const std::string &detail)
    : EqvError(FormatMessage(operation, errorCode, osError, detail)), operation_(operation),
      errorCode_(errorCode), osError_(osError) {}
