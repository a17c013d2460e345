#pragma once
// Errors of the cabinet writer and reader. The message is the text for the library-style
// error code followed by the code in hexadecimal and, when an operating-system error is
// known, the system's text for it; a detail line (file or entry name) may follow.
#include "qvCore/text/qvErrors.h"

#include <string>

class ESTCabinet : public EqvError {
public:
  enum class TSTCabOperation { Compression, Decompression };

  // Compression (writer) error codes.
  enum FCIError {
    FCIERR_NONE = 0,
    FCIERR_OPEN_SRC = 1,
    FCIERR_READ_SRC = 2,
    FCIERR_ALLOC_FAIL = 3,
    FCIERR_TEMP_FILE = 4,
    FCIERR_BAD_COMPR_TYPE = 5,
    FCIERR_CAB_FILE = 6,
    FCIERR_USER_ABORT = 7,
    FCIERR_MCI_FAIL = 8,
  };
  // Decompression (reader) error codes.
  enum FDIError {
    FDIERROR_NONE = 0,
    FDIERROR_CABINET_NOT_FOUND = 1,
    FDIERROR_NOT_A_CABINET = 2,
    FDIERROR_UNKNOWN_CABINET_VERSION = 3,
    FDIERROR_CORRUPT_CABINET = 4,
    FDIERROR_ALLOC_FAIL = 5,
    FDIERROR_BAD_COMPR_TYPE = 6,
    FDIERROR_MDI_FAIL = 7,
    FDIERROR_TARGET_FILE = 8,
    FDIERROR_RESERVE_MISMATCH = 9,
    FDIERROR_WRONG_CABINET = 10,
    FDIERROR_USER_ABORT = 11,
  };

  // errorCode: the code above; osError: errno or 0; detail: an extra line (may be empty).
  ESTCabinet(TSTCabOperation operation, int errorCode, int osError = 0, const std::string &detail = {});

  int ErrorCode() const { return errorCode_; }
  int OSErrorCode() const { return osError_; }
  bool ErrorPresent() const { return errorCode_ != 0; }
  bool IsCompression() const { return operation_ == TSTCabOperation::Compression; }

  // The text for a code ("Cabinet file is corrupt" ...).
  static std::string ErrorText(TSTCabOperation operation, int errorCode);
  static std::string FormatMessage(TSTCabOperation operation, int errorCode, int osError,
                                   const std::string &detail);

private:
  TSTCabOperation operation_;
  int errorCode_;
  int osError_;
};
