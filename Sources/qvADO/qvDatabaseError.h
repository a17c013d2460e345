#pragma once
// The error a database or driver reports: its own message text, with the SQLSTATE and the
// engine's native code kept beside it for callers that need to tell errors apart.
#include "qvCore/text/qvErrors.h"

#include <string>

class EqvDatabaseError : public EqvError {
public:
  EqvDatabaseError(const std::string &message, std::string sqlState = {}, long nativeError = 0)
      : EqvError(message), SQLState(std::move(sqlState)), NativeError(nativeError) {}

  std::string SQLState;
  long NativeError = 0;
};

// A statement stopped by TqvConnection::Cancel.
class EqvStatementCancelled : public EqvDatabaseError {
public:
  explicit EqvStatementCancelled(const std::string &driverMessage)
      : EqvDatabaseError("The statement was cancelled (" + driverMessage + ")", "HY008") {}
};

// A row that another session changed or deleted since it was read: the save that found it
// applied nothing.
class EqvRowConflict : public EqvDatabaseError {
public:
  explicit EqvRowConflict(const std::string &message) : EqvDatabaseError(message) {}
};
