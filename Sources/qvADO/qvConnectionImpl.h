#pragma once
// Internals shared by the connection, its statement runner and its schema rowsets.
#include "qvADO/postgres/qvPgSession.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvEngineFacts.h"
#include "qvADO/qvODBC.h"
#include "qvADO/sqlite/qvSQLiteSession.h"

#include <atomic>
#include <mutex>

struct TqvConnection::Impl {
  qvodbc::Handle dbc;
  // Set instead of dbc when the engine is reached through the SQLite library.
  std::unique_ptr<qvsqlite::Session> lite;
  // Set instead of dbc on a bulk session through libpq (TqvConnection::OpenBulkSession).
  std::unique_ptr<qvpg::Session> pg;
  bool open = false;
  // The engine's row of the engine table (nullptr for a driver no row names).
  const TqvEngineFacts *facts = nullptr;
  // The driver gives character data as UTF-8 through the narrow calls (MariaDB and MySQL do,
  // several times faster than through the wide ones).
  bool narrowUtf8 = false;
  // Binary parameters of one array must all have the length of its first row
  // (TqvEngineFacts::OneBinaryLengthPerArray).
  bool oneBinaryLengthPerArray = false;
  // A column's announced size bounds its values (TqvEngineFacts::SizesHoldValues).
  bool sizesHoldValues = true;
  // Rows per INSERT statement of a batch insert (TqvEngineFacts::InsertRowsPerStatement).
  std::size_t insertRowsPerStatement = 1;
  // Seconds a statement may run (0: no limit).
  int querySeconds = 0;

  // The statement running now, for Cancel from another thread (null while none runs).
  std::mutex runningMutex;
  bool busy = false;
  SQLHSTMT running = SQL_NULL_HSTMT; // its ODBC handle (none on a SQLite connection)
  std::atomic<bool> cancelled{false};

  // A statement handle with the query timeout set. A bulk session through libpq has none: what
  // needs one (schema rowsets, prepared statements, parameter arrays) is refused there.
  qvodbc::Handle NewStatement() const;
  std::string InfoText(SQLUSMALLINT info) const;
};

// Marks a statement as the one running on the connection while it lives (Cancel reaches it),
// and turns the error of a statement cancelled meanwhile into EqvStatementCancelled.
class TqvRunningStatement {
public:
  TqvRunningStatement(TqvConnection::Impl &impl, SQLHSTMT stmt);
  ~TqvRunningStatement();
  TqvRunningStatement(const TqvRunningStatement &) = delete;
  TqvRunningStatement &operator=(const TqvRunningStatement &) = delete;
  // Runs step; a failure after a cancel becomes EqvStatementCancelled.
  template <class Step> auto Run(Step step) {
    try {
      return step();
    } catch (const EqvDatabaseError &error) {
      if (impl_.cancelled)
        throw EqvStatementCancelled(error.what());
      throw;
    }
  }

private:
  TqvConnection::Impl &impl_;
  SQLHSTMT stmt_;
};

namespace qvodbc {

// The current result set of a statement as a client-side recordset (all rows fetched).
// describeBase asks the driver for every column's base table and column (for UpdateBatch).
// narrowUtf8 reads character data through SQL_C_CHAR as UTF-8 instead of SQL_C_WCHAR.
std::unique_ptr<TqvRecordset> FetchResult(const Handle &stmt, bool describeBase, bool narrowUtf8 = false);

} // namespace qvodbc
