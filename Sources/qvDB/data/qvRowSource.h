#pragma once
// The rows of a table of any size for a grid: read a page at a time as they are asked for, on a
// connection and a thread of their own (so the window's connection keeps working and the window
// never waits), and kept in a cache of a bounded number of pages, the least recently used page
// leaving first. The first page comes at once; the row count follows in the background; a row
// far down (the last one) is read as its page alone, without the rows before it coming over.
//
// Sorting and filtering are the server's: the order is one column (ascending or descending),
// else the table's key; the filter keeps the rows whose column holds a text (sent as a
// parameter, never as part of the statement).
#include "qvADO/qvRecordset.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TqvConnection;

struct TqvRowSourceOptions {
  std::string Table;
  std::string OrderColumn; // empty: the table's key (else the engine's own order)
  bool Descending = false;
  std::string FilterColumn; // empty: every row
  std::string FilterText;   // rows whose FilterColumn contains it
  std::size_t PageRows = 200;
  std::size_t CachePages = 64;
};

class TqvRowSource {
public:
  using Row = std::vector<TqvVariant>;

  // Starts reading: opens its own connection with connectionString and asks for the first
  // page and the row count.
  TqvRowSource(std::string connectionString, TqvRowSourceOptions options);
  // Stops reading (a statement running is cancelled) and closes the connection.
  ~TqvRowSource();
  TqvRowSource(const TqvRowSource &) = delete;
  TqvRowSource &operator=(const TqvRowSource &) = delete;

  // The row at index when its page is in the cache; else nothing, and its page is asked for
  // (before pages asked for earlier: the rows on screen come first). OnRowsArrived is called
  // (on the reading thread) when a page arrives.
  std::optional<Row> RowAt(long long index);
  // The row at index, waiting for its page; fails with the reading's error. A row past the end
  // fails with EqvListError.
  Row WaitRow(long long index);
  // The fields, once the first page arrived (waiting for it).
  std::vector<TqvFieldInfo> Fields();
  // The number of rows; -1 until counted (Count waits for it).
  long long RowCount() const;
  long long Count();
  // Pages in the cache now, and the most there ever were.
  std::size_t CachedPages() const;
  std::size_t PeakCachedPages() const;
  // Why reading failed; empty while it works.
  std::string Error() const;

  std::function<void()> OnRowsArrived;

private:
  void run();
  void readPage(TqvConnection &connection, long long page);
  std::string query(TqvConnection &connection, long long page, std::vector<TqvVariant> &parameters) const;
  void store(long long page, std::vector<Row> rows);

  const std::string connectionString_;
  const TqvRowSourceOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<long long> wanted_;                // pages asked for, the latest first
  std::map<long long, std::vector<Row>> pages_; // the cache
  std::list<long long> recent_;                 // pages, the most recently used first
  std::vector<TqvFieldInfo> fields_;
  bool fieldsKnown_ = false;
  long long rowCount_ = -1;
  std::size_t peakPages_ = 0;
  std::string error_;
  std::string orderBy_; // resolved on the reading thread
  bool stopping_ = false;
  std::shared_ptr<TqvConnection> connection_;
  std::thread reader_;
};
