// The table builder's export and import of one table's rows (row files, docs/row-file.md).
#include "qvDB/data/qvTableData.h"

#include "qvADO/qvBatchInsert.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvRowCursor.h"
#include "qvADO/qvTransaction.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvProgress.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/data/qvBulkSession.h"
#include "qvDB/data/qvIdentityImport.h"
#include "qvDB/data/qvRowFile.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace {

TqvRowFileColumn rowFileColumn(const TqvFieldInfo &field) {
  TqvRowFileColumn column;
  column.Name = field.Name;
  column.Type = std::uint16_t(field.Type);
  column.DefinedSize = field.DefinedSize > 0 ? std::uint64_t(field.DefinedSize) : 0;
  column.Precision = std::uint8_t(std::clamp(field.Precision, 0, 255));
  column.Scale = std::uint8_t(std::clamp(field.NumericScale, 0, 255));
  column.Nullable = field.Nullable;
  return column;
}

std::string fieldText(const TqvRecordset &rows, const char *name) {
  const int index = rows.FindField(name);
  return index < 0 ? std::string() : rows.Value(index).ToString();
}

// The statement counting the rows of key.Table whose key columns are all set and refer to no
// row of key.RefTable.
std::string missingReferencesSQL(const TqvCustomSQLInfo &info, const TqvForeignKeyInfo &key) {
  std::string notNull, match;
  for (std::size_t i = 0; i < key.Columns.size() && i < key.RefColumns.size(); ++i) {
    notNull += " AND c." + info.QuoteName(key.Columns[i]) + " IS NOT NULL";
    match += std::string(i ? " AND " : "") + "p." + info.QuoteName(key.RefColumns[i]) + " = c." +
             info.QuoteName(key.Columns[i]);
  }
  return "SELECT COUNT(*) FROM " + info.QuoteName(key.Table) + " c WHERE 1 = 1" + notNull +
         " AND NOT EXISTS (SELECT 1 FROM " + info.QuoteName(key.RefTable) + " p WHERE " + match + ")";
}

// The statement counting the rows of key.Table whose key columns are all set: the rows that
// refer to some row of key.RefTable.
std::string referencingRowsSQL(const TqvCustomSQLInfo &info, const TqvForeignKeyInfo &key) {
  std::string sql = "SELECT COUNT(*) FROM " + info.QuoteName(key.Table) + " WHERE 1 = 1";
  for (const std::string &column : key.Columns)
    sql += " AND " + info.QuoteName(column) + " IS NOT NULL";
  return sql;
}

long long countOf(TqvMorwen &builder, const std::string &sql) {
  auto result = builder.Execute(sql);
  return result && result->RecordCount() > 0 && result->FieldCount() > 0 ? VarToIntDef(result->ValueAt(0, 0))
                                                                         : 0;
}

// Writes rows to a row file on a thread of its own, a chunk at a time, so that the rows are
// encoded and written while the driver delivers the next ones. An error of the writer reaches
// the caller at the next chunk it hands over, or at Finish.
class WriteBehind {
public:
  explicit WriteBehind(TqvRowFileWriter &writer) : writer_(writer), thread_([this] { run(); }) {}
  ~WriteBehind() {
    stop();
    if (thread_.joinable())
      thread_.join();
  }
  WriteBehind(const WriteBehind &) = delete;
  WriteBehind &operator=(const WriteBehind &) = delete;

  void Put(std::vector<std::vector<TqvVariant>> &&chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return chunks_.size() < kChunksAhead || error_; });
    if (error_)
      std::rethrow_exception(error_);
    chunks_.push_back(std::move(chunk));
    changed_.notify_all();
  }
  // Waits until every chunk is written.
  void Finish() {
    stop();
    if (thread_.joinable())
      thread_.join();
    if (error_)
      std::rethrow_exception(error_);
  }

private:
  static constexpr std::size_t kChunksAhead = 4;

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
  }
  void run() {
    for (;;) {
      std::vector<std::vector<TqvVariant>> chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !chunks_.empty() || closing_; });
        if (chunks_.empty() || error_)
          return;
        chunk = std::move(chunks_.front());
        chunks_.pop_front();
      }
      changed_.notify_all();
      try {
        for (const auto &row : chunk)
          writer_.WriteRow(row);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = std::current_exception();
        chunks_.clear();
        changed_.notify_all();
        return;
      }
    }
  }

  TqvRowFileWriter &writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::vector<TqvVariant>>> chunks_;
  bool closing_ = false;
  std::exception_ptr error_;
  std::thread thread_; // last: starts once everything above is ready
};

// Reads a row file ahead on a thread of its own, a chunk of rows at a time, so that the file is
// read and decoded while the server takes the rows sent before. Errors of the reader reach the
// caller at the chunk where they happened.
class ReadAhead {
public:
  explicit ReadAhead(TqvRowFileReader &reader) : reader_(reader), thread_([this] { run(); }) {}
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;

  // The next chunk; false after the last one (once the reader has checked the file's end).
  bool Next(std::vector<std::vector<TqvVariant>> &chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !chunks_.empty() || finished_; });
    if (chunks_.empty()) {
      if (error_)
        std::rethrow_exception(error_);
      return false;
    }
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    changed_.notify_all();
    return true;
  }
  // Hands a chunk whose rows were used back: its rows and values are freed and allocated again
  // on the reading thread, where the allocator serves them from that thread's own cache.
  void Recycle(std::vector<std::vector<TqvVariant>> &&chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (returned_.size() <= kChunksAhead)
      returned_.push_back(std::move(chunk));
  }

private:
  static constexpr std::size_t kChunkRows = 1000;
  static constexpr std::size_t kChunksAhead = 4;

  void run() {
    try {
      for (;;) {
        std::vector<std::vector<TqvVariant>> chunk = reused();
        chunk.reserve(kChunkRows);
        std::size_t rows = 0;
        bool more = true;
        for (; rows < kChunkRows; ++rows) {
          if (rows == chunk.size())
            chunk.emplace_back();
          if (!(more = reader_.ReadRow(chunk[rows])))
            break;
        }
        chunk.resize(rows);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return chunks_.size() < kChunksAhead || cancelled_; });
        if (cancelled_)
          return;
        if (!chunk.empty())
          chunks_.push_back(std::move(chunk));
        if (!more)
          break;
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
  }

  // A chunk handed back by Recycle, or a new one.
  std::vector<std::vector<TqvVariant>> reused() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (returned_.empty())
      return {};
    std::vector<std::vector<TqvVariant>> chunk = std::move(returned_.front());
    returned_.pop_front();
    return chunk;
  }

  TqvRowFileReader &reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::vector<TqvVariant>>> chunks_;
  std::deque<std::vector<std::vector<TqvVariant>>> returned_;
  bool finished_ = false;
  bool cancelled_ = false;
  std::exception_ptr error_;
  std::thread thread_; // last: starts once everything above is ready
};

} // namespace

std::vector<TqvForeignKeyInfo> qvForeignKeysOf(TqvRecordset &rows) {
  struct Part {
    int ordinal;
    std::string column, refColumn;
  };
  std::vector<TqvForeignKeyInfo> keys;
  std::vector<std::vector<Part>> parts;
  std::map<std::pair<std::string, std::string>, std::size_t> index;
  const int ordinalField = rows.FindField("ORDINAL");
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    const std::string table = fieldText(rows, "FK_TABLE_NAME");
    const std::string name = fieldText(rows, "FK_NAME");
    const std::string refTable = fieldText(rows, "PK_TABLE_NAME");
    // Keys without a name (some providers) are told apart by their tables.
    const auto id = std::make_pair(table, name.empty() ? "\n" + refTable : name);
    auto [at, added] = index.emplace(id, keys.size());
    if (added) {
      keys.push_back({name, table, {}, refTable, {}});
      parts.emplace_back();
    }
    const int ordinal =
        ordinalField < 0 ? int(parts[at->second].size()) : VarToIntDef(rows.Value(ordinalField));
    parts[at->second].push_back(
        {ordinal, fieldText(rows, "FK_COLUMN_NAME"), fieldText(rows, "PK_COLUMN_NAME")});
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::stable_sort(parts[k].begin(), parts[k].end(),
                     [](const Part &a, const Part &b) { return a.ordinal < b.ordinal; });
    for (const Part &part : parts[k]) {
      keys[k].Columns.push_back(part.column);
      keys[k].RefColumns.push_back(part.refColumn);
    }
  }
  return keys;
}

long long qvCountMissingReferences(TqvMorwen &builder, const TqvForeignKeyInfo &key) {
  return countOf(builder, missingReferencesSQL(builder.Info(), key));
}

long long qvCountReferencingRows(TqvMorwen &builder, const TqvForeignKeyInfo &key) {
  return countOf(builder, referencingRowsSQL(builder.Info(), key));
}

std::string TqvMorwen::LiveTableName(const std::string &table) {
  auto connection = GetConnection();
  if (table.empty() || !connection || connection->State() == qvado::adStateClosed)
    return {};
  const std::string built = BuildTableName(table);
  std::vector<std::string> candidates{built};
  if (table != built)
    candidates.push_back(table);
  const TqvCustomSQLInfo &dialect = Info();
  if (!dialect.TableExistsSQL(built, OwnerName()).empty()) {
    for (const std::string &name : candidates) {
      auto rows = CatalogueQuery(dialect.TableExistsSQL(name, OwnerName()));
      if (!rows || rows->RecordCount() == 0)
        continue;
      // The engine's own spelling where the query answers the name (MySQL, Oracle).
      const std::string listed = rows->FieldCount() > 0 ? rows->ValueAt(0, 0).ToString() : std::string();
      return SameText(listed, name) ? listed : name;
    }
    return {};
  }
  std::vector<std::string> names;
  ReadTableNames(names, true);
  for (const std::string &name : candidates)
    if (std::find(names.begin(), names.end(), name) != names.end())
      return name;
  const int listed = IndexOfText(names, table);
  return listed >= 0 ? names[std::size_t(listed)] : std::string();
}

std::string TqvMorwen::DataFileExtension() const {
  return qvRowFileExtension;
}

int TqvMorwen::PersistFormat() const {
  return qvPersistRowFile;
}

bool TqvMorwen::ExportTableData(const std::string &file, const std::string &table) {
  const std::string name = table.empty() ? FileBaseName(file) : table;
  const std::string live = LiveTableName(name);
  if (live.empty())
    return false;
  // Rows are read through the engine's bulk client where it has one (COPY on PostgreSQL).
  const TqvBulkSession bulk(*this);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);

  const std::string sql = "select * from " + Info().QuoteName(live);
  std::unique_ptr<TqvRowCursor> cursor;
  std::vector<TqvVariant> row;
  try {
    cursor = std::make_unique<TqvRowCursor>(GetConnection(), sql);
    if (!cursor->Fetch(row))
      return false;
  } catch (const std::exception &error) {
    LogError(sql, error.what());
    throw;
  }
  if (OnAnnounce)
    OnAnnounce("Exporting:" + name);
  std::vector<TqvRowFileColumn> columns;
  for (const TqvFieldInfo &field : cursor->Fields())
    columns.push_back(rowFileColumn(field));
  // Rows go straight from the driver into the file: the table is never held in memory.
  TqvRowFileWriter writer(file, std::move(columns));
  writer.Durable = SyncDataFiles;
  {
    WriteBehind behind(writer);
    constexpr std::size_t chunkRows = 1000;
    std::vector<std::vector<TqvVariant>> chunk;
    chunk.reserve(chunkRows);
    chunk.push_back(std::move(row));
    try {
      for (;;) {
        std::vector<TqvVariant> next;
        const bool more = cursor->Fetch(next);
        if (more)
          chunk.push_back(std::move(next));
        if (chunk.size() >= chunkRows || (!more && !chunk.empty())) {
          // A stop asked for ends the export here, at a block of rows; the caller removes the file.
          qvCheckCancelled();
          behind.Put(std::move(chunk));
          chunk = {};
          chunk.reserve(chunkRows);
        }
        if (!more)
          break;
      }
    } catch (const EqvDatabaseError &error) {
      LogError(sql, error.what());
      throw;
    }
    behind.Finish();
  }
  if (OnAnnounce)
    OnAnnounce("Count:" + std::to_string(writer.RowCount()));
  writer.Commit();
  return true;
}

bool TqvMorwen::ImportTableData(const std::string &file, const std::string &table, bool keepRows) {
  return LoadTableData(file, table, keepRows, {});
}

bool TqvMorwen::LoadTableData(const std::string &file, const std::string &table, bool keepRows,
                              const TqvTableImportOptions &options) {
  const std::string name = table.empty() ? UpperCase(FileBaseName(file)) : table;
  const std::string live = LiveTableName(name);
  if (live.empty())
    return false;
  // A file that cannot be read ends the whole import, like a source that cannot be opened.
  TqvRowFileReader reader(file);
  const std::uint64_t total = reader.RowCount();
  if (OnAnnounce) {
    OnAnnounce("Importing:" + name);
    OnAnnounce("Count:" + std::to_string(total));
  }

  // Everything of the load runs on the engine's bulk client where it has one (COPY on
  // PostgreSQL), in one transaction there.
  const TqvBulkSession bulk(*this);
  const TqvCustomSQLInfo &info = Info();
  const std::string quotedTable = info.QuoteName(live);
  // The table's columns (no rows): package columns the table lacks are left out, table
  // columns the package lacks are not set.
  auto target = Execute("SELECT * FROM " + quotedTable + " WHERE 1 = 0");
  std::vector<std::size_t> sources;
  std::vector<std::string> filled;
  std::string names, marks;
  const auto &columns = reader.Columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int field = target ? target->FindField(columns[c].Name) : -1;
    if (field < 0)
      continue;
    sources.push_back(c);
    filled.push_back(target->Field(field).Name);
    names += (names.empty() ? "" : ", ") + info.QuoteName(target->Field(field).Name);
    marks += marks.empty() ? "?" : ", ?";
  }
  const std::string insert = "INSERT INTO " + quotedTable + " (" + names + ") VALUES (" + marks + ")";

  TqvConnectionPtr connection = GetConnection();
  try {
    if (sources.empty())
      throw EqvError("None of the columns of \"" + file + "\" is a column of the table " + live + ".");
    // The package's key values are kept, also in an identity column.
    TqvIdentityImport identity(*this, live, filled);
    TqvTransaction transaction(*connection);
    DisableConstraints(live, {});
    const std::string relax = options.RelaxForeignKeys ? info.ForeignKeyChecksSQL(false) : std::string();
    {
      // The checks are on again before the commit, and after an error (whose report wins).
      TqvScopeGuard restore([&] {
        identity.EndExplicitValues();
        if (!relax.empty())
          Execute(info.ForeignKeyChecksSQL(true));
        EnableConstraints(live, {});
      });
      if (!relax.empty())
        Execute(relax);
      identity.AllowExplicitValues();
      if (!keepRows)
        ClearTable(live);

      // Rows go from the file to the server an array at a time: the table is never held in
      // memory.
      TqvBatchInsert batch(connection, insert, sources);
      std::uint64_t done = 0;
      int reported = -1;
      ReadAhead rows(reader);
      std::vector<std::vector<TqvVariant>> chunk;
      while (rows.Next(chunk)) {
        // A stop asked for ends the load here, at a block of rows: the table is rolled back.
        qvCheckCancelled();
        for (std::vector<TqvVariant> &row : chunk) {
          if (ProgressHook) {
            const int percent = int(done * 100 / total);
            if (percent != reported)
              ProgressHook({}, reported = percent);
          }
          batch.AddRow(std::move(row));
          ++done;
        }
        rows.Recycle(std::move(chunk));
      }
      batch.Flush();
      identity.MoveCounter();

      // Keys the engine did not check while its checks were off.
      if (!relax.empty())
        for (const TqvForeignKeyInfo &key : options.VerifyKeys) {
          const long long missing = qvCountMissingReferences(*this, key);
          if (missing > 0)
            throw EqvError(std::to_string(missing) + " rows of " + key.Table + " refer to rows of " +
                           key.RefTable + " that are not there (foreign key " + key.Name + ")");
        }
    }
    transaction.Commit();
    return true;
  } catch (const EqvCancelled &) {
    throw;
  } catch (const std::exception &error) {
    // A statement broken off by the stop is the stop, not a failure of the table.
    if (qvCancelRequested())
      throw EqvCancelled(qvCancelReason());
    LogError("DataImport:" + name, error.what());
    if (options.Error)
      *options.Error = error.what();
    if (options.DuplicateKey) {
      const auto *database = dynamic_cast<const EqvDatabaseError *>(&error);
      *options.DuplicateKey = database && info.IsDuplicateKeyError(database->SQLState, database->NativeError);
    }
    if (options.RaiseErrors)
      throw;
    return false;
  }
}
