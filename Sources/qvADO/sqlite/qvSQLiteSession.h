#pragma once
// A connection to a SQLite database file through the SQLite library itself. TqvConnection,
// TqvRowCursor and TqvBatchInsert use it for an engine whose row in the engine table names the
// SQLite library as its client: statements are prepared once and values bound and read in
// their own classes, with none of an ODBC driver's conversions in between.
//
// The connection string is ours ("Provider=SQLite;Data Source=FILE;"; an ODBC "Database=" is
// read too). "Timeout" is how long, in milliseconds, a statement waits for a database another
// program holds locked (the engine row's default when absent), and "FKSupport" switches foreign
// keys on. A session is used by one thread at a time, like every connection.
#include "qvADO/qvRecordset.h"
#include "qvADO/sqlite/qvSQLiteColumns.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct TqvEngineFacts;

namespace qvsqlite {

// Owns a prepared statement.
class Statement {
public:
  Statement() = default;
  explicit Statement(sqlite3_stmt *stmt) : stmt_(stmt) {}
  ~Statement();
  Statement(Statement &&other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement &operator=(Statement &&other) noexcept;
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;

  sqlite3_stmt *get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

private:
  sqlite3_stmt *stmt_ = nullptr;
};

class Session {
public:
  // Opens the database file the connection string names (made when it does not exist).
  // querySeconds: how long one statement may run (0: no limit).
  Session(const std::string &connectionString, const TqvEngineFacts *facts, int querySeconds);
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  // Runs every statement of sql in turn; the rows of the first that yields any (when
  // wantRecords), and in recordsAffected the rows the last INSERT, UPDATE or DELETE changed.
  std::unique_ptr<TqvRecordset> Run(const std::string &sql, bool wantRecords, bool describeBase,
                                    long long *recordsAffected);

  void Begin();
  void Commit();
  void Rollback();

  // The one statement of sql, prepared.
  Statement Prepare(const std::string &sql);
  // One step of a prepared statement: true while it yields a row. Errors carry SQLite's message.
  bool Step(const Statement &stmt);
  // Binds value to the 1-based parameter of stmt.
  void Bind(const Statement &stmt, int parameter, const TqvVariant &value);

  std::string LibraryVersion() const;
  sqlite3 *Handle() const { return db_; }

  // The error SQLite reports for rc, as an EqvDatabaseError with its extended code.
  [[noreturn]] void Fail(int rc) const;

private:
  void startClock();

  sqlite3 *db_ = nullptr;
  int querySeconds_ = 0;
  std::chrono::steady_clock::time_point deadline_{};
  bool timedOut_ = false;
};

} // namespace qvsqlite
