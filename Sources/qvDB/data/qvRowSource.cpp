/*
 * Serves a table's rows to callers by page, reading on a background thread with its own
 * connection. Callers ask through RowAt, which either returns a cached row or puts its page at the
 * front of wanted_. The thread in run takes requested pages one at a time, builds each statement
 * with query, fetches it in readPage and hands it to store. Store keeps pages_ as an LRU cache
 * ordered by recent_. Once no page is waiting, the thread counts the rows a single time. All
 * shared fields are guarded by mutex_, and changed_ wakes both sides. A reading failure is kept in
 * error_ for the waiting calls to throw.
 */
#include "qvDB/data/qvRowSource.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvRowCursor.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>

namespace {

// text for LIKE with "!" as the escape character: its own "%", "_" and "!" match themselves.
std::string likePattern(const std::string &text) {
  // Matches the text anywhere in the column: "50%" becomes "%50!%%" and "a_b" becomes "%a!_b%".
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '!')
      pattern += '!';
    pattern += c;
  }
  return pattern + "%";
}

} // namespace

TqvRowSource::TqvRowSource(std::string connectionString, TqvRowSourceOptions options)
    : connectionString_(std::move(connectionString)), options_(std::move(options)) {
  // PageRows is a divisor in RowAt and query, and a cache of zero pages would evict every page as
  // it arrives.
  if (options_.PageRows == 0 || options_.CachePages == 0)
    throw EqvError("A row source needs pages of at least one row and room for at least one page.");
  // Page 0 is queued before the thread starts, so the first page is read before the count.
  wanted_.push_back(0);
  reader_ = std::thread([this] { run(); });
}

TqvRowSource::~TqvRowSource() {
  std::shared_ptr<TqvConnection> connection;
  {
    // The connection is copied under the lock so it outlives any reset; Cancel is called after
    // releasing the lock.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    connection = connection_;
  }
  changed_.notify_all();
  // Null when the thread has not opened its connection yet; run then sees stopping_ itself after
  // opening.
  if (connection)
    connection->Cancel(); // a page or the count being read stops now
  reader_.join();
}

void TqvRowSource::run() {
  try {
    auto connection = TqvConnection::Create();
    connection->Open(connectionString_);
    {
      const std::lock_guard lock(mutex_);
      connection_ = connection;
      // Covers a destructor that ran while Open was in progress and found no connection to cancel.
      if (stopping_)
        return;
    }
    // The order pages are cut in: the column asked for, else the table's key.
    if (!options_.OrderColumn.empty()) {
      orderBy_ = connection->QuoteIdentifier(options_.OrderColumn) + (options_.Descending ? " DESC" : "");
    } else {
      for (const std::string &column : connection->KeyColumns(options_.Table))
        AppendText(orderBy_, connection->QuoteIdentifier(column), ", ");
    }
    bool counted = false;
    for (;;) {
      long long page = -1;
      {
        std::unique_lock lock(mutex_);
        // The count waits until the pages asked for have come.
        changed_.wait(lock, [this, counted] { return stopping_ || !wanted_.empty() || !counted; });
        if (stopping_)
          return;
        if (!wanted_.empty()) {
          page = wanted_.front();
          wanted_.pop_front();
          // A page requested twice or still cached is skipped without a query.
          if (pages_.count(page))
            continue;
        }
      }
      // page stays -1 only when nothing was wanted, which selects the count below.
      if (page >= 0) {
        readPage(*connection, page);
        continue;
      }
      std::vector<TqvVariant> parameters;
      std::string sql = "SELECT COUNT(*) FROM " + connection->QuoteIdentifier(options_.Table);
      if (!options_.FilterColumn.empty()) {
        sql += " WHERE " + connection->QuoteIdentifier(options_.FilterColumn) + " LIKE ? ESCAPE '!'";
        parameters.push_back(likePattern(options_.FilterText));
      }
      TqvRowCursor cursor(connection, sql, parameters);
      std::vector<TqvVariant> row;
      // An empty result or text that is not a number counts as 0 rows.
      const long long count = cursor.Fetch(row) ? StrToIntDef(row[0].ToString(), 0) : 0;
      {
        const std::lock_guard lock(mutex_);
        rowCount_ = count;
      }
      counted = true;
      changed_.notify_all();
    }
  } catch (const std::exception &e) {
    const std::lock_guard lock(mutex_);
    // A failure caused by the destructor's Cancel is not reported as an error.
    if (!stopping_)
      error_ = e.what();
  }
  // Reached only after an error, so waiters in WaitRow, Fields and Count wake and throw it.
  changed_.notify_all();
}

std::string TqvRowSource::query(TqvConnection &connection, long long page,
                                std::vector<TqvVariant> &parameters) const {
  std::string sql = "SELECT * FROM " + connection.QuoteIdentifier(options_.Table);
  if (!options_.FilterColumn.empty()) {
    sql += " WHERE " + connection.QuoteIdentifier(options_.FilterColumn) + " LIKE ? ESCAPE '!'";
    parameters.push_back(likePattern(options_.FilterText));
  }
  if (!orderBy_.empty())
    sql += " ORDER BY " + orderBy_;
  // Page 3 of 200-row pages starts at offset 600.
  const long long offset = page * static_cast<long long>(options_.PageRows);
  std::string clause = connection.PageClause(offset, static_cast<long long>(options_.PageRows));
  // OFFSET ... FETCH needs an order; without one the rows before are read and left.
  if (orderBy_.empty() && clause.find("FETCH") != std::string::npos)
    clause.clear();
  return sql + clause;
}

void TqvRowSource::readPage(TqvConnection &connection, long long page) {
  std::vector<TqvVariant> parameters;
  const std::string sql = query(connection, page, parameters);
  TqvRowCursor cursor(connection.shared_from_this(), sql, parameters);
  {
    const std::lock_guard lock(mutex_);
    // Only the first page's cursor supplies the fields; later pages have the same columns.
    if (!fieldsKnown_) {
      fields_ = cursor.Fields();
      fieldsKnown_ = true;
    }
  }
  Row row;
  // Without a LIMIT or FETCH clause the server sends everything from the top, so page 2 of 200-row
  // pages fetches and discards 400 rows first.
  if (sql.find(" LIMIT ") == std::string::npos && sql.find(" FETCH ") == std::string::npos)
    for (long long skip = page * static_cast<long long>(options_.PageRows); skip > 0 && cursor.Fetch(row);
         --skip) {
    }
  std::vector<Row> rows;
  // A short or empty page marks the end of the rows; RowAt relies on this size.
  while (rows.size() < options_.PageRows && cursor.Fetch(row))
    rows.push_back(row);
  store(page, std::move(rows));
}

void TqvRowSource::store(long long page, std::vector<Row> rows) {
  {
    const std::lock_guard lock(mutex_);
    // The new page goes to the front of recent_, so with CachePages of at least 1 it is never the
    // one evicted.
    pages_[page] = std::move(rows);
    recent_.remove(page);
    recent_.push_front(page);
    while (pages_.size() > options_.CachePages) {
      pages_.erase(recent_.back());
      recent_.pop_back();
    }
    peakPages_ = std::max(peakPages_, pages_.size());
  }
  changed_.notify_all();
  // Called without the lock and on the reading thread, so the callback may call RowAt.
  if (OnRowsArrived)
    OnRowsArrived();
}

std::optional<TqvRowSource::Row> TqvRowSource::RowAt(long long index) {
  if (index < 0)
    throw EqvListError(index);
  // Index 450 with 200-row pages is page 2, position 50.
  const long long page = index / static_cast<long long>(options_.PageRows);
  std::unique_lock lock(mutex_);
  if (const auto found = pages_.find(page); found != pages_.end()) {
    // A hit makes the page most recently used, delaying its eviction.
    recent_.remove(page);
    recent_.push_front(page);
    const std::size_t at = static_cast<std::size_t>(index % static_cast<long long>(options_.PageRows));
    // The index falls in the last, short page beyond its end.
    if (at >= found->second.size())
      throw EqvListError(index);
    return found->second[at];
  }
  // Past the end only once counted; before that, an out-of-range index still queues its page.
  if (rowCount_ >= 0 && index >= rowCount_)
    throw EqvListError(index);
  // Any earlier request for the page is dropped so it appears once, at the front, ahead of older
  // requests.
  wanted_.erase(std::remove(wanted_.begin(), wanted_.end(), page), wanted_.end());
  wanted_.push_front(page);
  lock.unlock();
  changed_.notify_all();
  return std::nullopt;
}

TqvRowSource::Row TqvRowSource::WaitRow(long long index) {
  for (;;) {
    // Looping re-asks for the page if it was evicted between the wake-up and this call.
    if (std::optional<Row> row = RowAt(index))
      return *row;
    const long long page = index / static_cast<long long>(options_.PageRows);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return pages_.count(page) || !error_.empty() || stopping_; });
    if (!error_.empty())
      throw EqvError(error_);
  }
}

std::vector<TqvFieldInfo> TqvRowSource::Fields() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return fieldsKnown_ || !error_.empty() || stopping_; });
  // An error after the fields arrived does not stop them from being returned; stopping without
  // them returns an empty list.
  if (!fieldsKnown_ && !error_.empty())
    throw EqvError(error_);
  return fields_;
}

long long TqvRowSource::RowCount() const {
  const std::lock_guard lock(mutex_);
  return rowCount_;
}

long long TqvRowSource::Count() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return rowCount_ >= 0 || !error_.empty() || stopping_; });
  // Stopping before the count returns -1.
  if (rowCount_ < 0 && !error_.empty())
    throw EqvError(error_);
  return rowCount_;
}

std::size_t TqvRowSource::CachedPages() const {
  const std::lock_guard lock(mutex_);
  return pages_.size();
}

std::size_t TqvRowSource::PeakCachedPages() const {
  const std::lock_guard lock(mutex_);
  return peakPages_;
}

std::string TqvRowSource::Error() const {
  const std::lock_guard lock(mutex_);
  return error_;
}
