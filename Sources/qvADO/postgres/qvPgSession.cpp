/*
 * Opens a libpq connection from a connection string and runs statements on it. The constructor
 * maps the string's keys to libpq parameters, connects, then fixes the date, interval, float and
 * bytea output styles and the statement timeout for the whole session. Run and Commit send
 * statements and pass each result through Check, which either returns the Result or throws
 * EqvDatabaseError carrying the server's SQLSTATE. Result owns one PGresult and frees it with
 * PQclear. SuspendQueryTimeout and ResumeQueryTimeout lift the timeout around statements with no
 * time limit and put it back afterwards.
 */
#include "qvADO/postgres/qvPgSession.h"

#include "qvADO/postgres/qvPgValues.h"
#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvSysUtils.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace qvpg {

namespace {

// The value of the first of keys the connection string holds; empty when none.
std::string itemOf(const std::vector<TqvConnectionItem> &items, std::initializer_list<const char *> keys) {
  // Keys are tried in the given order and matched without regard to case. A key that is present
  // but has a blank value returns empty at once, and later keys are not tried.
  for (const char *key : keys)
    for (const TqvConnectionItem &item : items)
      if (SameText(item.Key, key))
        return Trim(item.Value);
  return {};
}

// The server's message without the line break libpq ends it with.
std::string messageOf(const char *text, const std::string &fallback) {
  std::string message = text && *text ? text : fallback;
  // Both trailing newlines and spaces go, so "no route\n" becomes "no route". Null or empty text
  // gives the fallback.
  while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
    message.pop_back();
  return message;
}

} // namespace

Result::~Result() {
  PQclear(result_);
}

Result &Result::operator=(Result &&other) noexcept {
  if (this != &other) {
    // The moved-from Result is left holding null, which PQclear ignores.
    PQclear(result_);
    result_ = other.result_;
    other.result_ = nullptr;
  }
  return *this;
}

bool Session::Reaches(const std::string &connectionString) {
  const auto items = ParseConnectionItems(connectionString);
  // True only when no DSN or FileDSN is named and both a server and a database are.
  return itemOf(items, {"DSN", "FileDSN"}).empty() &&
         !itemOf(items, {"Server", "Servername", "Host", "Data Source"}).empty() &&
         !itemOf(items, {"Database", "Initial Catalog"}).empty();
}

Session::Session(const std::string &connectionString, int connectSeconds, int querySeconds)
    : querySeconds_(querySeconds) {
  const auto items = ParseConnectionItems(connectionString);
  const std::string host = itemOf(items, {"Server", "Servername", "Host", "Data Source"});
  const std::string port = itemOf(items, {"Port"});
  const std::string database = itemOf(items, {"Database", "Initial Catalog"});
  const std::string user = itemOf(items, {"User ID", "UID", "User"});
  const std::string password = itemOf(items, {"Password", "PWD"});
  const std::string sslMode = itemOf(items, {"SSLmode", "sslmode"});
  // A connectSeconds of 0 or less leaves connect_timeout out of the parameters.
  const std::string timeout = connectSeconds > 0 ? std::to_string(connectSeconds) : std::string();
  std::vector<const char *> keys, values;
  auto add = [&](const char *key, const std::string &value) {
    // Empty values are left out. add keeps c_str() pointers, so every string passed to it must
    // outlive PQconnectdbParams; that is why encoding and application are named locals.
    if (!value.empty()) {
      keys.push_back(key);
      values.push_back(value.c_str());
    }
  };
  add("host", host);
  add("port", port);
  add("dbname", database);
  add("user", user);
  add("password", password);
  add("connect_timeout", timeout);
  add("sslmode", sslMode);
  const std::string encoding = "UTF8", application = "morwen";
  add("client_encoding", encoding);
  add("application_name", application);
  // PQconnectdbParams expects both arrays to end with a null entry.
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // expand_dbname 0: a database name is a name, never read as connection parameters.
  conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
  if (!conn_)
    throw EqvDatabaseError("libpq could not allocate a connection");
  if (PQstatus(conn_) != CONNECTION_OK) {
    // libpq's message names the server and never the password.
    const std::string message = messageOf(PQerrorMessage(conn_), "cannot connect to the PostgreSQL server");
    PQfinish(conn_);
    conn_ = nullptr;
    throw EqvDatabaseError(message, "08001");
  }
  cancel_ = PQgetCancel(conn_);
  try {
    // The timeout is given in milliseconds: querySeconds 30 gives 30000. A value of 0 or less
    // gives 0, which means no limit.
    Run("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; SET extra_float_digits = 3; "
        "SET bytea_output = hex; SET statement_timeout = " +
            std::to_string(querySeconds > 0 ? querySeconds * 1000 : 0),
        false, nullptr);
  } catch (...) {
    // A throwing constructor never runs the destructor, so both handles are freed here.
    PQfreeCancel(cancel_);
    PQfinish(conn_);
    throw;
  }
}

Session::~Session() {
  if (cancel_)
    PQfreeCancel(cancel_);
  if (conn_)
    PQfinish(conn_);
}

void Session::Fail(const std::string &what) const {
  throw EqvDatabaseError(messageOf(PQerrorMessage(conn_), what + " failed"), "08S01");
}

Result Session::Check(Result result, bool copy) const {
  if (!result)
    Fail("PostgreSQL statement");
  const ExecStatusType status = PQresultStatus(result.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
    return result;
  // Callers starting a COPY pass copy, so that COPY_IN or COPY_OUT counts as success rather than
  // error.
  if (copy && (status == PGRES_COPY_IN || status == PGRES_COPY_OUT))
    return result;
  const char *state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
  throw EqvDatabaseError(messageOf(PQresultErrorMessage(result.get()), "PostgreSQL statement failed"),
                         state ? state : "HY000");
}

std::unique_ptr<TqvRecordset> Session::Run(const std::string &sql, bool wantRecords,
                                           long long *recordsAffected) {
  if (recordsAffected)
    *recordsAffected = -1;
  if (!PQsendQuery(conn_, sql.c_str()))
    Fail("Sending a statement");
  // Every result is read, so the session is ready for the next statement even after an error;
  // the first error is the one reported.
  std::unique_ptr<TqvRecordset> rows;
  std::exception_ptr error;
  while (pg_result *next = PQgetResult(conn_)) {
    Result result(next);
    if (error)
      continue;
    try {
      result = Check(std::move(result));
    } catch (...) {
      error = std::current_exception();
      continue;
    }
    // When several statements return rows, the last row set is kept; likewise the last count wins.
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
      if (wantRecords)
        rows = ResultRows(result.get());
    } else if (recordsAffected && *PQcmdTuples(result.get())) {
      *recordsAffected = std::strtoll(PQcmdTuples(result.get()), nullptr, 10);
    }
  }
  if (error)
    std::rethrow_exception(error);
  return rows;
}

void Session::Begin() {
  Run("BEGIN", false, nullptr);
}

void Session::Commit() {
  // COMMIT of a transaction an error broke answers ROLLBACK: that is a failure of the commit.
  Result result(PQexec(conn_, "COMMIT"));
  result = Check(std::move(result));
  // A failed transaction answers COMMIT with a ROLLBACK status rather than an error, so the status
  // text is checked here.
  if (std::string(PQcmdStatus(result.get())) == "ROLLBACK")
    throw EqvDatabaseError("The transaction was rolled back by the server instead of committed", "40000");
}

void Session::Rollback() {
  Run("ROLLBACK", false, nullptr);
}

void Session::Cancel() {
  char message[256];
  // The error text is written to message but not used; without a cancel handle nothing happens.
  if (cancel_)
    PQcancel(cancel_, message, sizeof message);
}

void Session::SuspendQueryTimeout() {
  // Does nothing when no query timeout is configured.
  if (querySeconds_ > 0)
    Run("SET statement_timeout = 0", false, nullptr);
}

void Session::ResumeQueryTimeout() noexcept {
  // In a transaction an error broke, the statement fails; its rollback then undoes the SET before.
  if (querySeconds_ > 0)
    PQclear(PQexec(conn_, ("SET statement_timeout = " + std::to_string(querySeconds_ * 1000)).c_str()));
}

std::string Session::ServerVersion() const {
  const char *version = PQparameterStatus(conn_, "server_version");
  // A missing parameter becomes an empty string.
  return version ? version : "";
}

std::string Session::Database() const {
  const char *name = PQdb(conn_);
  return name ? name : "";
}

} // namespace qvpg
