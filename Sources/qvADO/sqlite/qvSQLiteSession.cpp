#include "qvADO/sqlite/qvSQLiteSession.h"

#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvEngineFacts.h"
#include "qvCore/text/qvSysUtils.h"

#include <sqlite3.h>

namespace qvsqlite {

namespace {

// The value of key in the connection string, else the engine row's default for it.
std::string itemOf(const std::vector<TqvConnectionItem> &items, const TqvEngineFacts *facts,
                   std::initializer_list<const char *> keys) {
  for (const char *key : keys)
    for (const TqvConnectionItem &item : items)
      if (SameText(item.Key, key))
        return Trim(item.Value);
  if (facts)
    for (const char *key : keys)
      for (const TqvKeyPair &item : facts->ODBCDefaults)
        if (SameText(item.first, key))
          return item.second;
  return {};
}

// SQLite's answer as an SQL state, for callers that tell errors apart.
const char *stateOf(int rc) {
  switch (rc & 0xff) {
  case SQLITE_CONSTRAINT:
    return "23000";
  case SQLITE_INTERRUPT:
    return "HY008";
  default:
    return "HY000";
  }
}

} // namespace

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement &Statement::operator=(Statement &&other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Session::Session(const std::string &connectionString, const TqvEngineFacts *facts, int querySeconds)
    : querySeconds_(querySeconds) {
  const auto items = ParseConnectionItems(connectionString);
  std::string file = itemOf(items, facts, {"Data Source", "Database"});
  if (file.empty())
    throw EqvDatabaseError("The SQLite connection names no database file");
  // The library reads names that start with "file:" as URIs; a path is always a path.
  if (StartsText("file:", file))
    file = "./" + file;
  // One thread at a time uses a connection, so the library's own locking is left out.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw EqvDatabaseError(message, stateOf(rc), rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  const std::string wait = itemOf(items, facts, {"Timeout"});
  sqlite3_busy_timeout(db_, wait.empty() ? 5000 : StrToIntDef(wait, 5000));
  if (querySeconds_ > 0)
    sqlite3_progress_handler(
        db_, 10000,
        [](void *self) -> int {
          auto *session = static_cast<Session *>(self);
          if (std::chrono::steady_clock::now() < session->deadline_)
            return 0;
          session->timedOut_ = true;
          return 1;
        },
        this);
  const std::string keys = itemOf(items, facts, {"FKSupport", "Foreign Keys"});
  if (keys == "1" || SameText(keys, "true") || SameText(keys, "yes"))
    Run("PRAGMA foreign_keys = ON", false, false, nullptr);
}

Session::~Session() {
  sqlite3_close_v2(db_);
}

void Session::Fail(int rc) const {
  if ((rc & 0xff) == SQLITE_INTERRUPT && timedOut_)
    throw EqvDatabaseError(
        "the statement ran longer than " + std::to_string(querySeconds_) + " s and was stopped", "HYT00", rc);
  throw EqvDatabaseError(sqlite3_errmsg(db_), stateOf(rc), sqlite3_extended_errcode(db_));
}

void Session::startClock() {
  timedOut_ = false;
  if (querySeconds_ > 0)
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(querySeconds_);
}

Statement Session::Prepare(const std::string &sql) {
  sqlite3_stmt *stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK)
    Fail(rc);
  return Statement(stmt);
}

bool Session::Step(const Statement &stmt) {
  startClock();
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  // The statement's own error (sqlite3_step gives it since prepare_v2); the statement is reset
  // so that the database keeps no lock for it.
  const std::string message = sqlite3_errmsg(db_);
  const int code = sqlite3_extended_errcode(db_);
  sqlite3_reset(stmt.get());
  if ((code & 0xff) == SQLITE_INTERRUPT && timedOut_)
    Fail(code);
  throw EqvDatabaseError(message, stateOf(code), code);
}

void Session::Bind(const Statement &stmt, int parameter, const TqvVariant &value) {
  sqlite3_stmt *s = stmt.get();
  int rc = SQLITE_OK;
  // Text and bytes are bound where they are: the caller keeps the value until the step.
  switch (value.value().index()) {
  case 0:
    rc = sqlite3_bind_null(s, parameter);
    break;
  case 1:
    rc = sqlite3_bind_int(s, parameter, std::get<bool>(value.value()) ? 1 : 0);
    break;
  case 2:
    rc = sqlite3_bind_int64(s, parameter, std::get<std::int64_t>(value.value()));
    break;
  case 3:
    rc = sqlite3_bind_double(s, parameter, std::get<double>(value.value()));
    break;
  case 4: {
    const std::string &text = std::get<std::string>(value.value());
    rc = sqlite3_bind_text64(s, parameter, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    break;
  }
  default: {
    const TqvBytes &bytes = std::get<TqvBytes>(value.value());
    // An empty blob bound from no memory would be NULL.
    rc = bytes.empty() ? sqlite3_bind_zeroblob(s, parameter, 0)
                       : sqlite3_bind_blob64(s, parameter, bytes.data(), bytes.size(), SQLITE_STATIC);
    break;
  }
  }
  if (rc != SQLITE_OK)
    Fail(rc);
}

std::unique_ptr<TqvRecordset> Session::Run(const std::string &sql, bool wantRecords, bool describeBase,
                                           long long *recordsAffected) {
  if (recordsAffected)
    *recordsAffected = -1;
  std::unique_ptr<TqvRecordset> result;
  const char *at = sql.data();
  const char *const end = sql.data() + sql.size();
  while (at < end) {
    sqlite3_stmt *raw = nullptr;
    const char *next = nullptr;
    const int rc = sqlite3_prepare_v2(db_, at, int(end - at), &raw, &next);
    if (rc != SQLITE_OK)
      Fail(rc);
    at = next;
    if (!raw) // only blanks or a comment
      continue;
    const Statement stmt(raw);
    const bool yieldsRows = sqlite3_column_count(raw) > 0;
    const auto changesBefore = sqlite3_total_changes64(db_);
    if (yieldsRows && wantRecords && !result) {
      std::vector<ResultColumn> columns = DescribeColumns(raw, describeBase);
      std::vector<std::vector<TqvVariant>> rows;
      while (Step(stmt)) {
        if (rows.empty())
          TypeUndeclaredColumns(raw, columns);
        std::vector<TqvVariant> &row = rows.emplace_back();
        row.reserve(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c)
          row.push_back(ReadValue(raw, int(c), columns[c].Form));
      }
      TypeUndeclaredColumns(raw, columns); // no row: the columns are text
      result = std::make_unique<TqvRecordset>();
      for (ResultColumn &column : columns)
        result->AddField(std::move(column.Field));
      for (auto &row : rows)
        result->AppendRow(std::move(row));
    } else {
      while (Step(stmt)) {
      }
      if (recordsAffected && !yieldsRows)
        *recordsAffected = sqlite3_total_changes64(db_) == changesBefore ? 0 : sqlite3_changes64(db_);
    }
  }
  return result;
}

void Session::Begin() {
  Run("BEGIN", false, false, nullptr);
}

void Session::Commit() {
  try {
    Run("COMMIT", false, false, nullptr);
  } catch (...) {
    // A commit SQLite refuses (a deferred foreign key that does not hold, a database locked
    // for too long) leaves the transaction open: it is undone, so that no later statement
    // runs inside it and nothing of it is kept half.
    if (!sqlite3_get_autocommit(db_))
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Session::Rollback() {
  // An error SQLite answers by undoing the whole transaction leaves none to roll back.
  if (!sqlite3_get_autocommit(db_))
    Run("ROLLBACK", false, false, nullptr);
}

std::string Session::LibraryVersion() const {
  return sqlite3_libversion();
}

} // namespace qvsqlite
