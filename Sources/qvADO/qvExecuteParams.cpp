// Statements with parameters, and cancelling the statement that runs.
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvPreparedStatement.h"

#include <sqlite3.h>

// Registers this statement as the one running, under runningMutex, so that Cancel called from
// another thread finds its handle; cancelled is reset so an earlier Cancel does not count against
// this statement.
TqvRunningStatement::TqvRunningStatement(TqvConnection::Impl &impl, SQLHSTMT stmt)
    : impl_(impl), stmt_(stmt) {
  const std::lock_guard lock(impl_.runningMutex);
  impl_.busy = true;
  impl_.running = stmt_;
  impl_.cancelled = false;
}

TqvRunningStatement::~TqvRunningStatement() {
  const std::lock_guard lock(impl_.runningMutex);
  // The running handle is cleared only while it is still this statement's, so a statement
  // registered since then stays cancellable.
  if (impl_.running == stmt_) {
    impl_.busy = false;
    impl_.running = SQL_NULL_HSTMT;
  }
}

void TqvConnection::Cancel() {
  Impl &in = impl();
  const std::lock_guard lock(in.runningMutex);
  if (!in.busy)
    return;
  in.cancelled = true;
  if (in.lite)
    sqlite3_interrupt(in.lite->Handle());
  else if (in.pg)
    in.pg->Cancel();
  else if (in.running != SQL_NULL_HSTMT)
    SQLCancel(in.running);
}

long long TqvConnection::ExecuteParams(const std::string &commandText,
                                       const std::vector<TqvVariant> &parameters) {
  return TqvPreparedStatement(shared_from_this(), commandText).Execute(parameters);
}
