/*
 * Prepares a statement once and runs it many times. State keeps the connection and either a SQLite
 * statement or an ODBC handle, chosen by whether the connection's Impl has lite. Execute rebinds
 * the parameters on each run and executes under TqvRunningStatement. It returns the number of rows
 * touched.
 */
#include "qvADO/qvPreparedStatement.h"

#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvParameters.h"

#include <sqlite3.h>

struct TqvPreparedStatement::State {
  TqvConnectionPtr connection;
  qvodbc::Handle stmt;
  // This is empty on an ODBC connection; on a SQLite connection stmt stays unused.
  qvsqlite::Statement lite; // instead of stmt on a SQLite connection
};

TqvPreparedStatement::TqvPreparedStatement(const TqvConnectionPtr &connection, const std::string &sql)
    : state_(std::make_unique<State>()) {
  State &s = *state_;
  s.connection = connection;
  TqvConnection::Impl &in = connection->impl();
  if (in.lite) {
    s.lite = in.lite->Prepare(sql);
    if (!s.lite)
      throw EqvDatabaseError("The statement to prepare is empty.");
    return;
  }
  s.stmt = in.NewStatement();
  auto text = qvodbc::Widen(sql);
  s.stmt.check(SQLPrepareW(s.stmt.get(), text.data(), SQL_NTS), "SQLPrepare");
}

TqvPreparedStatement::~TqvPreparedStatement() = default;

long long TqvPreparedStatement::Execute(const std::vector<TqvVariant> &parameters) {
  State &s = *state_;
  TqvConnection::Impl &in = s.connection->impl();
  if (in.lite) {
    // The statement is reset and its bindings cleared first, so no value from the last run carries
    // over to a parameter not given this time.
    sqlite3_reset(s.lite.get());
    sqlite3_clear_bindings(s.lite.get());
    for (std::size_t p = 0; p < parameters.size(); ++p)
      in.lite->Bind(s.lite, int(p + 1), parameters[p]);
    TqvRunningStatement running(in, SQL_NULL_HSTMT);
    running.Run([&] {
      // Any rows produced are stepped through and discarded. The count then comes from
      // sqlite3_changes.
      while (in.lite->Step(s.lite)) {
      }
      return 0;
    });
    return sqlite3_changes(in.lite->Handle());
  }
  // The old bindings point into the previous run's buffers, which are gone, so they are dropped.
  // bound must then live until SQLExecute returns.
  SQLFreeStmt(s.stmt.get(), SQL_RESET_PARAMS);
  const qvodbc::BoundParameters bound(s.stmt, parameters, in.narrowUtf8);
  TqvRunningStatement running(in, s.stmt.get());
  return running.Run([&]() -> long long {
    SQLRETURN rc = SQLExecute(s.stmt.get());
    if (rc == SQL_NO_DATA) { // a searched UPDATE or DELETE that touched no row
      SQLFreeStmt(s.stmt.get(), SQL_CLOSE);
      return 0;
    }
    s.stmt.check(rc, "SQLExecute");
    // count stays -1 when SQLRowCount fails.
    SQLLEN count = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(s.stmt.get(), &count)))
      count = -1;
    // The remaining result sets are drained so the cursor can be closed. Any ending other than
    // SQL_NO_DATA is reported.
    while (SQL_SUCCEEDED(rc = SQLMoreResults(s.stmt.get()))) {
    }
    if (rc != SQL_NO_DATA)
      s.stmt.check(rc, "SQLMoreResults");
    SQLFreeStmt(s.stmt.get(), SQL_CLOSE);
    return count;
  });
}
