// Statements with parameters, and cancelling the statement that runs.
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvParameters.h"

#include <sqlite3.h>

TqvRunningStatement::TqvRunningStatement(TqvConnection::Impl &impl, SQLHSTMT stmt)
    : impl_(impl), stmt_(stmt) {
  const std::lock_guard lock(impl_.runningMutex);
  impl_.busy = true;
  impl_.running = stmt_;
  impl_.cancelled = false;
}

TqvRunningStatement::~TqvRunningStatement() {
  const std::lock_guard lock(impl_.runningMutex);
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
  else if (in.running != SQL_NULL_HSTMT)
    SQLCancel(in.running);
}

long long TqvConnection::ExecuteParams(const std::string &commandText,
                                       const std::vector<TqvVariant> &parameters) {
  Impl &in = impl();
  if (in.lite) {
    const qvsqlite::Statement stmt = in.lite->Prepare(commandText);
    if (!stmt)
      return 0;
    for (std::size_t p = 0; p < parameters.size(); ++p)
      in.lite->Bind(stmt, int(p + 1), parameters[p]);
    TqvRunningStatement running(in, SQL_NULL_HSTMT);
    running.Run([&] {
      while (in.lite->Step(stmt)) {
      }
      return 0;
    });
    return sqlite3_changes(in.lite->Handle());
  }
  qvodbc::Handle stmt = in.NewStatement();
  auto text = qvodbc::Widen(commandText);
  stmt.check(SQLPrepareW(stmt.get(), text.data(), SQL_NTS), "SQLPrepare");
  const qvodbc::BoundParameters bound(stmt, parameters, in.narrowUtf8);
  TqvRunningStatement running(in, stmt.get());
  return running.Run([&]() -> long long {
    SQLRETURN rc = SQLExecute(stmt.get());
    if (rc == SQL_NO_DATA) // a searched UPDATE or DELETE that touched no row
      return 0;
    stmt.check(rc, "SQLExecute");
    SQLLEN count = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(stmt.get(), &count)))
      count = -1;
    while (SQL_SUCCEEDED(rc = SQLMoreResults(stmt.get()))) {
    }
    if (rc != SQL_NO_DATA)
      stmt.check(rc, "SQLMoreResults");
    return count;
  });
}
