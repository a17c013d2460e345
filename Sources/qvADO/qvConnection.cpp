/*
 * Implements TqvConnection on three back ends chosen in Open: a libpq session for bulk
 * connections, a SQLite session when the engine table names SQLite as client, and otherwise an
 * ODBC connection handle kept in Impl. Each statement, transaction and connection fact then
 * branches on which one is present. An ODBC connect with a timeout runs on a detached thread. When
 * it outlasts the timeout, it is abandoned and counted in a process-wide tally that
 * WaitForAbandonedConnectAttempts and EndProgram wait on. FetchResult copies a whole ODBC result
 * set into a client-side TqvRecordset.
 */
#include "qvADO/qvConnection.h"

#include "qvADO/qvColumnReader.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvEngineFacts.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <thread>

using qvodbc::Handle;
using qvodbc::Widen;

namespace {

[[noreturn]] void closedError() {
  throw EqvDatabaseError("Operation is not allowed when the object is closed.");
}

// Tells a result set with rows from a result that only carries a row count.
bool hasResultColumns(const Handle &stmt) {
  SQLSMALLINT columns = 0;
  stmt.check(SQLNumResultCols(stmt.get(), &columns), "SQLNumResultCols");
  return columns > 0;
}

// "HOST:PORT" (or HOST) of an ODBC connection string, for messages about the server.
std::string serverOf(const std::string &odbc) {
  std::string host;
  std::string port;
  // When a key appears more than once the last one wins; e.g. SERVER=db1;PORT=5432 gives
  // "db1:5432", and no PORT gives just "db1".
  for (const TqvConnectionItem &item : ParseConnectionItems(odbc)) {
    if (SameText(item.Key, "SERVER") || SameText(item.Key, "HOST") || SameText(item.Key, "Data Source"))
      host = item.Value;
    else if (SameText(item.Key, "PORT"))
      port = item.Value;
  }
  return port.empty() ? host : host + ":" + port;
}

// The engine our connection string names by its provider or driver.
TqvDBType engineOf(const std::string &connectionString) {
  // The first Provider or DRIVER item decides; a string with neither has an unknown engine and
  // therefore no engine facts.
  for (const TqvConnectionItem &item : ParseConnectionItems(connectionString))
    if (SameText(item.Key, "Provider") || SameText(item.Key, "DRIVER"))
      return DBTypeOfProvider(item.Value);
  return dbtUnknown;
}

// Connection attempts given up on whose threads are still inside the driver.
struct AbandonedAttempts {
  // Guards running and the decision to abandon an attempt, so the connect thread and Open agree on
  // who owns the cleanup.
  std::mutex mutex;
  std::condition_variable ended;
  // Threads of abandoned attempts that have not yet freed their handles.
  int running = 0;
};

AbandonedAttempts &abandonedAttempts() {
  // Never destroyed: the threads may end after static destruction has begun.
  static auto *attempts = new AbandonedAttempts;
  return *attempts;
}

// One SQLDriverConnect, run on the caller's thread or on one of its own.
struct ConnectAttempt {
  // Allocates its own connection handle; the attempt is shared by Open and the connect thread, so
  // whichever outlives the other keeps the handle and text alive.
  explicit ConnectAttempt(std::vector<SQLWCHAR> text)
      : dbc(SQL_HANDLE_DBC, qvodbc::Environment()), text(std::move(text)) {}

  void Run() {
    rc =
        SQLDriverConnectW(dbc.get(), nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
      message = qvodbc::Diagnostics(SQL_HANDLE_DBC, dbc.get(), &state, &native);
    // Set last, so rc, state and message are complete once the future reports ready.
    finished.set_value();
  }

  Handle dbc;
  std::vector<SQLWCHAR> text;
  SQLRETURN rc = SQL_ERROR;
  std::string state;
  long native = 0;
  std::string message;
  std::promise<void> finished;
  // Set only by Open under the mutex; the thread reads it under the same mutex to decide whether
  // it must clean up.
  std::atomic<bool> abandoned{false};
};

} // namespace

namespace qvodbc {

// Describes every column before fetching, then reads each row's columns in ascending order, which
// is the order SQLGetData can always serve. Returns an empty recordset with fields when the result
// has no rows.
std::unique_ptr<TqvRecordset> FetchResult(const Handle &stmt, bool describeBase, bool narrowUtf8) {
  SQLSMALLINT columns = 0;
  stmt.check(SQLNumResultCols(stmt.get(), &columns), "SQLNumResultCols");
  auto recordset = std::make_unique<TqvRecordset>();
  std::vector<ValueKind> kinds;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
    ColumnDescription column = DescribeColumn(stmt, c);
    if (describeBase) {
      column.Field.BaseTable = ColumnText(stmt, c, SQL_DESC_BASE_TABLE_NAME);
      column.Field.BaseColumn = ColumnText(stmt, c, SQL_DESC_BASE_COLUMN_NAME);
    }
    recordset->AddField(std::move(column.Field));
    kinds.push_back(column.Kind);
  }
  for (;;) {
    SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA)
      break;
    stmt.check(rc, "SQLFetch");
    std::vector<TqvVariant> row;
    row.reserve(kinds.size());
    for (size_t c = 0; c < kinds.size(); ++c)
      row.push_back(ReadValue(stmt, SQLUSMALLINT(c + 1), kinds[c], narrowUtf8));
    recordset->AppendRow(std::move(row));
  }
  return recordset;
}

} // namespace qvodbc

// True when no abandoned attempt remains at the end of the wait, including at once when none was
// ever abandoned.
bool WaitForAbandonedConnectAttempts(std::chrono::milliseconds wait) {
  AbandonedAttempts &attempts = abandonedAttempts();
  std::unique_lock lock(attempts.mutex);
  return attempts.ended.wait_for(lock, wait, [&attempts] { return attempts.running == 0; });
}

int EndProgram(int status, std::chrono::milliseconds wait) {
  if (WaitForAbandonedConnectAttempts(wait))
    return status;
  std::fflush(stdout);
  std::fflush(stderr);
  std::cout.flush();
  std::cerr.flush();
  // _Exit skips atexit handlers and static destructors, so buffered output is flushed by hand
  // first.
  std::_Exit(status);
}

qvodbc::Handle TqvConnection::Impl::NewStatement() const {
  // The libpq session has no ODBC handle, so any ODBC statement path is refused here.
  if (pg)
    throw EqvDatabaseError(
        "A bulk session through libpq runs plain statements, batch inserts and row cursors only");
  Handle stmt(SQL_HANDLE_STMT, dbc.get());
  // A query timeout of 0 or less leaves the driver's default in place.
  if (querySeconds > 0)
    stmt.check(SQLSetStmtAttrW(stmt.get(), SQL_ATTR_QUERY_TIMEOUT,
                               reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(querySeconds)), 0),
               "SQLSetStmtAttr");
  return stmt;
}

std::string TqvConnection::Impl::InfoText(SQLUSMALLINT info) const {
  SQLWCHAR buffer[512];
  SQLSMALLINT length = 0;
  dbc.check(SQLGetInfoW(dbc.get(), info, buffer, sizeof buffer, &length), "SQLGetInfo");
  return qvodbc::NarrowBytes(buffer, std::size(buffer), length);
}

TqvConnection::TqvConnection() : impl_(std::make_unique<Impl>()) {}

// Close can throw through rollback or the SQLite session; a destructor must not let that escape.
TqvConnection::~TqvConnection() {
  try {
    Close();
  } catch (...) {
    // A connection that cannot be closed cleanly is freed anyway.
  }
}

TqvConnection::Impl &TqvConnection::impl() const {
  // Every operation that needs an open connection goes through this check.
  if (!impl_->open)
    closedError();
  return *impl_;
}

void TqvConnection::Open(const std::string &connectionString) {
  connectionString_ = connectionString;
  Open();
}

void TqvConnection::Open() {
  if (impl_->open)
    throw EqvDatabaseError("Operation is not allowed when the object is open.");
  // Facts are looked up from the connection string before any back end is chosen; they are null
  // for an unknown engine.
  const TqvEngineFacts *engine = EngineFacts(engineOf(connectionString_));
  impl_->facts = engine;
  // A bulk session exists only for engines whose bulk client is libpq, and it uses neither the
  // ODBC nor the SQLite path.
  if (bulk_) {
    if (!engine || engine->BulkClient != TqvClientLibrary::LibPQ)
      throw EqvDatabaseError("The engine of this connection has no bulk client");
    const TqvTimeouts timeouts = Timeouts();
    impl_->pg =
        std::make_unique<qvpg::Session>(connectionString_, timeouts.ConnectSeconds, timeouts.QuerySeconds);
    impl_->open = true;
    impl_->querySeconds = timeouts.QuerySeconds;
    inTransaction_ = false;
    return;
  }
  if (engine && engine->Client == TqvClientLibrary::SQLite) {
    const int querySeconds = Timeouts().QuerySeconds;
    impl_->lite = std::make_unique<qvsqlite::Session>(connectionString_, engine, querySeconds);
    impl_->open = true;
    impl_->querySeconds = querySeconds;
    inTransaction_ = false;
    return;
  }
  // The driver map set by SetDriverMap, else the process-wide one, translates the string into an
  // ODBC connection string.
  std::string odbc =
      ToODBCConnectionString(connectionString_, drivers_ ? *drivers_ : TqvDriverMap::Instance());
  const TqvTimeouts timeouts = Timeouts();
  auto attempt = std::make_shared<ConnectAttempt>(Widen(odbc));
  // A connect timeout of 0 runs the attempt on this thread with no limit of its own.
  if (timeouts.ConnectSeconds > 0) {
    attempt->dbc.check(
        SQLSetConnectAttrW(attempt->dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeouts.ConnectSeconds)), 0),
        "SQLSetConnectAttr");
    // Drivers apply the login timeout to reaching the server, not to its answer (the MariaDB
    // driver waits for the greeting of a server that took the connection for ever): the attempt
    // runs on a thread of its own, and a wait that outlasts the timeout is given up. The
    // abandoned attempt frees its handle whenever the driver returns.
    std::future<void> done = attempt->finished.get_future();
    std::thread([attempt] {
      attempt->Run();
      std::lock_guard lock(abandonedAttempts().mutex);
      // When Open gave up, this thread owns the cleanup: disconnect if the connect succeeded late,
      // free the handle, then lower the count and wake any waiter.
      if (attempt->abandoned) {
        // Its handle is freed here, before the count says the thread has left the driver.
        if (SQL_SUCCEEDED(attempt->rc))
          SQLDisconnect(attempt->dbc.get());
        attempt->dbc.reset();
        --abandonedAttempts().running;
        abandonedAttempts().ended.notify_all();
      }
    }).detach();
    if (done.wait_for(std::chrono::seconds(timeouts.ConnectSeconds)) == std::future_status::timeout) {
      std::lock_guard lock(abandonedAttempts().mutex);
      // Checked again under the mutex: if the thread finished between the timed wait and taking
      // the lock, the attempt is used normally. Otherwise the thread has not yet taken the lock
      // and will find abandoned set.
      if (done.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
        attempt->abandoned = true;
        ++abandonedAttempts().running;
      }
    }
    if (attempt->abandoned) {
      throw EqvDatabaseError("server " + serverOf(odbc) + " did not answer within " +
                                 std::to_string(timeouts.ConnectSeconds) + " s",
                             "HYT00");
    }
  } else {
    // Without a timeout the promise is still fulfilled but nobody waits on it.
    attempt->Run();
  }
  if (!SQL_SUCCEEDED(attempt->rc)) {
    // A driver-reported timeout state is turned into the same server-and-wait message as the
    // abandoned case, keeping the driver's state and native code.
    if (StartsText("HYT", attempt->state) && timeouts.ConnectSeconds > 0)
      throw EqvDatabaseError("server " + serverOf(odbc) + " did not answer within " +
                                 std::to_string(timeouts.ConnectSeconds) + " s",
                             attempt->state, attempt->native);
    // The fallback message contains the connection string, so it also passes through
    // MaskPasswords.
    std::string message = attempt->message;
    if (message.empty())
      message = "Cannot open the connection " + connectionString_;
    throw EqvDatabaseError(MaskPasswords(message), attempt->state, attempt->native);
  }
  Handle dbc = std::move(attempt->dbc);
  impl_->dbc = std::move(dbc);
  impl_->open = true;
  impl_->querySeconds = timeouts.QuerySeconds;
  const TqvEngineFacts *facts = engine;
  // open is already true here, because run goes through impl(), which refuses a closed connection;
  // the engine's session timeout statement gets the seconds in place of "%d".
  if (timeouts.QuerySeconds > 0 && facts && !facts->SessionQueryTimeoutSQL.empty()) {
    std::string sql = facts->SessionQueryTimeoutSQL;
    sql.replace(sql.find("%d"), 2, std::to_string(timeouts.QuerySeconds));
    run(sql, false, false, nullptr);
  }
  // Text is read as UTF-8 through SQL_C_CHAR only for drivers whose name contains one of these
  // markers; all others use wide characters.
  const std::string driver = impl_->InfoText(SQL_DRIVER_NAME);
  impl_->narrowUtf8 = FindText(driver, "maodbc") != std::string::npos ||
                      FindText(driver, "myodbc") != std::string::npos ||
                      FindText(driver, "sqlite3odbc") != std::string::npos;
  // Without engine facts: no per-array binary length limit, sizes taken to hold values, and one
  // row per INSERT statement.
  impl_->oneBinaryLengthPerArray = facts && facts->OneBinaryLengthPerArray;
  impl_->sizesHoldValues = !facts || facts->SizesHoldValues;
  impl_->insertRowsPerStatement = facts ? facts->InsertRowsPerStatement : 1;
  inTransaction_ = false;
}

void TqvConnection::Close() {
  // Closing a closed connection does nothing.
  if (!impl_->open)
    return;
  // A failed SQLite rollback is ignored; the session is released either way.
  if (impl_->lite) {
    if (inTransaction_) {
      inTransaction_ = false;
      try {
        impl_->lite->Rollback();
      } catch (const EqvDatabaseError &) {
        // Closing the file undoes the transaction all the same.
      }
    }
    impl_->lite.reset();
    impl_->open = false;
    return;
  }
  if (impl_->pg) {
    // Ending the session undoes its open transaction.
    inTransaction_ = false;
    impl_->pg.reset();
    impl_->open = false;
    return;
  }
  // Results of the rollback and the disconnect are not checked, so Close goes on to free the
  // handle whatever the driver reports.
  if (inTransaction_) {
    SQLEndTran(SQL_HANDLE_DBC, impl_->dbc.get(), SQL_ROLLBACK);
    inTransaction_ = false;
  }
  SQLDisconnect(impl_->dbc.get());
  impl_->dbc.reset();
  impl_->open = false;
}

int TqvConnection::State() const {
  return impl_->open ? qvado::adStateOpen : qvado::adStateClosed;
}

std::unique_ptr<TqvRecordset> TqvConnection::Execute(const std::string &commandText,
                                                     long long *recordsAffected, int options) {
  std::string sql = commandText;
  // Example: options adCmdTable with name Orders runs SELECT * FROM Orders quoted by
  // QuoteIdentifier; adCmdTable together with adCmdText runs the text as given.
  if ((options & qvado::adCmdTable) && !(options & qvado::adCmdText))
    sql = "SELECT * FROM " + QuoteIdentifier(commandText);
  return run(sql, !(options & qvado::adExecuteNoRecords), false, recordsAffected);
}

std::unique_ptr<TqvRecordset> TqvConnection::run(const std::string &sql, bool wantRecords, bool describeBase,
                                                 long long *recordsAffected) {
  // The SQLite and libpq sessions do their own execution; TqvRunningStatement gets no ODBC handle
  // for them.
  Impl &in = impl();
  if (in.lite) {
    TqvRunningStatement running(in, SQL_NULL_HSTMT);
    return running.Run([&] { return in.lite->Run(sql, wantRecords, describeBase, recordsAffected); });
  }
  if (in.pg) {
    TqvRunningStatement running(in, SQL_NULL_HSTMT);
    return running.Run([&] { return in.pg->Run(sql, wantRecords, recordsAffected); });
  }
  // -1 stays when no result reports a count.
  if (recordsAffected)
    *recordsAffected = -1;
  Handle stmt = in.NewStatement();
  TqvRunningStatement running(in, stmt.get());
  return running.Run([&]() -> std::unique_ptr<TqvRecordset> {
    auto text = Widen(sql);
    SQLRETURN rc = SQLExecDirectW(stmt.get(), text.data(), SQL_NTS);
    if (rc == SQL_NO_DATA) { // a searched UPDATE or DELETE that touched no row
      if (recordsAffected)
        *recordsAffected = 0;
      return nullptr;
    }
    stmt.check(rc, "SQLExecDirect");
    std::unique_ptr<TqvRecordset> result;
    bool counted = false;
    // Walks every result the statement produced. The first row-producing result is kept when
    // records are wanted, and the first count-only result gives recordsAffected. SQLMoreResults
    // discards anything else. Example: "INSERT ...; SELECT ..." yields the INSERT's count and the
    // SELECT's rows.
    for (;;) {
      if (hasResultColumns(stmt)) {
        if (wantRecords && !result)
          result = qvodbc::FetchResult(stmt, describeBase, in.narrowUtf8);
      } else if (!counted) {
        SQLLEN count = -1;
        if (SQL_SUCCEEDED(SQLRowCount(stmt.get(), &count)) && recordsAffected)
          *recordsAffected = count;
        counted = true;
      }
      rc = SQLMoreResults(stmt.get());
      if (rc == SQL_NO_DATA)
        break;
      stmt.check(rc, "SQLMoreResults");
    }
    return result;
  });
}

TqvVariant TqvConnection::LastIdentity() {
  const Impl &in = impl();
  // An engine without a LastIdentitySQL gives NULL without running anything.
  if (!in.facts || in.facts->LastIdentitySQL.empty())
    return {};
  const auto rows = run(in.facts->LastIdentitySQL, true, false, nullptr);
  // The identity is the first column of the first row; an empty result gives NULL.
  return rows && rows->RecordCount() > 0 ? rows->ValueAt(0, 0) : TqvVariant();
}

std::string TqvConnection::PageClause(long long offset, long long count) const {
  const Impl &in = impl();
  if (!in.facts || in.facts->PageClause.empty())
    return {};
  std::string clause = in.facts->PageClause;
  // Example: offset 40 and count 20 put "20" where %n stands and "40" where %o stands.
  clause.replace(clause.find("%n"), 2, std::to_string(count));
  clause.replace(clause.find("%o"), 2, std::to_string(offset));
  return clause;
}

int TqvConnection::BeginTrans() {
  Impl &in = impl();
  // Only one level of transaction; a second BeginTrans throws.
  if (inTransaction_)
    throw EqvDatabaseError("A transaction is already active on this connection.");
  if (in.lite) {
    in.lite->Begin();
    inTransaction_ = true;
    return 1;
  }
  if (in.pg) {
    in.pg->Begin();
    inTransaction_ = true;
    return 1;
  }
  // With autocommit off, ODBC starts the transaction implicitly with the next statement.
  in.dbc.check(SQLSetConnectAttrW(in.dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
               "SQLSetConnectAttr");
  inTransaction_ = true;
  return 1;
}

namespace {

void endTransaction(TqvConnection::Impl &in, SQLSMALLINT completion, bool &inTransaction) {
  if (!inTransaction)
    throw EqvDatabaseError("No transaction is active on this connection.");
  // Cleared before ending, so a failed commit or rollback still leaves the connection out of
  // transaction and a later BeginTrans possible.
  inTransaction = false;
  if (in.lite) {
    if (completion == SQL_COMMIT)
      in.lite->Commit();
    else
      in.lite->Rollback();
    return;
  }
  if (in.pg) {
    if (completion == SQL_COMMIT)
      in.pg->Commit();
    else
      in.pg->Rollback();
    return;
  }
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, in.dbc.get(), completion);
  std::string message;
  // Diagnostics are taken before SQLSetConnectAttrW, whose call would replace the handle's
  // diagnostic records.
  if (!SQL_SUCCEEDED(rc))
    message = qvodbc::Diagnostics(SQL_HANDLE_DBC, in.dbc.get());
  // Back to autocommit whatever happened, so later statements are not left in an open transaction.
  SQLSetConnectAttrW(in.dbc.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                     SQL_IS_UINTEGER);
  if (!SQL_SUCCEEDED(rc))
    throw EqvDatabaseError(message.empty() ? "SQLEndTran failed" : message);
}

} // namespace

void TqvConnection::CommitTrans() {
  endTransaction(impl(), SQL_COMMIT, inTransaction_);
}

void TqvConnection::RollbackTrans() {
  endTransaction(impl(), SQL_ROLLBACK, inTransaction_);
}

std::string TqvConnection::DBMSName() const {
  Impl &in = impl();
  if (in.pg)
    return "PostgreSQL";
  return in.lite ? "SQLite" : in.InfoText(SQL_DBMS_NAME);
}

std::string TqvConnection::DBMSVersion() const {
  Impl &in = impl();
  if (in.pg)
    return in.pg->ServerVersion();
  return in.lite ? in.lite->LibraryVersion() : in.InfoText(SQL_DBMS_VER);
}

std::string TqvConnection::IdentifierQuote() const {
  if (impl().lite || impl().pg)
    return "\"";
  std::string quote = impl().InfoText(SQL_IDENTIFIER_QUOTE_CHAR);
  // ODBC reports a single space when the driver does not support quoted identifiers; that becomes
  // an empty quote.
  return quote == " " ? std::string() : quote;
}

std::string TqvConnection::CurrentCatalog() const {
  Impl &in = impl();
  if (in.lite) // one file, no catalogues
    return {};
  if (in.pg)
    return in.pg->Database();
  SQLWCHAR buffer[512];
  SQLINTEGER length = 0;
  SQLRETURN rc = SQLGetConnectAttrW(in.dbc.get(), SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length);
  if (rc == SQL_NO_DATA)
    return {};
  in.dbc.check(rc, "SQLGetConnectAttr");
  return qvodbc::NarrowBytes(buffer, std::size(buffer), length);
}

std::string TqvConnection::QuoteIdentifier(const std::string &name) const {
  std::string quote = IdentifierQuote();
  if (quote.empty())
    return name;
  std::string out = quote;
  for (char c : name) {
    out += c;
    // Example: with quote " the name a"b becomes "a""b"; multi-character quotes are wrapped
    // without doubling, and an empty quote returns the name unchanged.
    if (quote.size() == 1 && c == quote[0])
      out += c;
  }
  return out + quote;
}

TqvConnectionPtr TqvConnection::OpenBulkSession() const {
  const Impl &in = impl();
  // A bulk session is only worth opening when the bulk client differs from both ODBC and the
  // client this connection already uses, and never from a bulk session itself.
  if (bulk_ || !in.facts || in.facts->BulkClient == TqvClientLibrary::ODBC ||
      in.facts->BulkClient == in.facts->Client)
    return nullptr;
  // A string that names its database through an ODBC data source keeps to the ODBC connection.
  if (in.facts->BulkClient == TqvClientLibrary::LibPQ && !qvpg::Session::Reaches(connectionString_))
    return nullptr;
  // The new connection shares this one's driver map and takes its resolved timeouts, so later
  // changes to the process-wide timeouts do not affect it; bulk_ makes Open take the libpq path.
  auto session = Create();
  session->drivers_ = drivers_;
  session->timeouts_ = Timeouts();
  session->bulk_ = true;
  session->Open(connectionString_);
  return session;
}

bool TqvConnection::IsBulkSession() const {
  return bulk_;
}
