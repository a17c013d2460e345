#pragma once
// A session with a PostgreSQL server through libpq, PostgreSQL's own client library. It serves
// what the engine's ODBC driver cannot do fast: table loads through COPY FROM STDIN and exports
// through COPY TO STDOUT (qvPgCopy). TqvConnection opens one for an engine whose row in the
// engine table names libpq as its bulk client (TqvEngineFacts::BulkClient) when asked for a bulk
// session (TqvConnection::OpenBulkSession); statements, results, transactions and cancelling then
// go through it.
//
// The connection string is ours ("Provider=PostgreSQL;Server=HOST;Port=N;Database=NAME;User
// ID=USER;Password=PW;"; the ODBC keys UID, PWD and Servername are read too). Its values go to
// libpq as separate parameters, never pasted into a libpq connection text. Every session talks
// UTF-8, writes dates in ISO form ("2024-02-29 23:59:59.5"), floating-point numbers with every
// digit that tells them apart, and bytea in hex.
#include "qvADO/qvRecordset.h"

#include <memory>
#include <string>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace qvpg {

// Owns a libpq result.
class Result {
public:
  Result() = default;
  explicit Result(pg_result *result) : result_(result) {}
  ~Result();
  Result(Result &&other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  Result &operator=(Result &&other) noexcept;
  Result(const Result &) = delete;
  Result &operator=(const Result &) = delete;

  pg_result *get() const { return result_; }
  explicit operator bool() const { return result_ != nullptr; }

private:
  pg_result *result_ = nullptr;
};

class Session {
public:
  // Whether the connection string names the server and the database itself (not through an ODBC
  // data source): only then does a session reach the same database as the ODBC connection, rather
  // than whatever libpq's defaults name.
  static bool Reaches(const std::string &connectionString);

  // Connects as the connection string says; connectSeconds bounds the wait for the server and
  // querySeconds each statement (0: no limit).
  Session(const std::string &connectionString, int connectSeconds, int querySeconds);
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  // Runs sql (one or more statements); the rows of the last result that has any (when
  // wantRecords), and in recordsAffected the rows the last INSERT, UPDATE or DELETE changed.
  std::unique_ptr<TqvRecordset> Run(const std::string &sql, bool wantRecords, long long *recordsAffected);

  void Begin();
  void Commit();
  void Rollback();

  // Asks the server to stop the statement running now; safe from any thread.
  void Cancel();

  // A COPY moves a whole table in one statement, so the query timeout (which bounds each
  // statement, and through a driver each array of rows) is off while one runs; back on after.
  void SuspendQueryTimeout();
  void ResumeQueryTimeout() noexcept;

  // A result whose status is neither "command OK" nor "rows" (nor, with copy, a COPY starting)
  // as EqvDatabaseError with the server's message and SQLSTATE; what is fine is handed back.
  Result Check(Result result, bool copy = false) const;
  // The error of the connection itself (a lost server, a failed send).
  [[noreturn]] void Fail(const std::string &what) const;

  std::string ServerVersion() const;
  std::string Database() const;
  pg_conn *Handle() const { return conn_; }

private:
  pg_conn *conn_ = nullptr;
  pg_cancel *cancel_ = nullptr;
  int querySeconds_ = 0;
};

} // namespace qvpg
