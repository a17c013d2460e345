#include "qvADO/postgres/qvPgCopy.h"

#include "qvADO/postgres/qvPgSession.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvSysUtils.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

namespace qvpg {

namespace {

// Rows are sent in blocks of about this many bytes, at most kBlocksAhead of them waiting.
constexpr std::size_t kSendBytes = 256 << 10;
constexpr std::size_t kBlocksAhead = 4;

// The position of the first character c of text at or after from that is outside double quotes.
std::size_t findUnquoted(const std::string &text, char c, std::size_t from) {
  bool quoted = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '"')
      quoted = !quoted;
    else if (!quoted && text[i] == c)
      return i;
  }
  return std::string::npos;
}

// Ends a COPY statement whose data is done: every result is read so the session is ready again,
// the query timeout is back on, and the first error among them is raised.
void endStatement(Session &session) {
  std::exception_ptr error;
  while (pg_result *next = PQgetResult(session.Handle())) {
    Result result(next);
    if (!error)
      try {
        session.Check(std::move(result));
      } catch (...) {
        error = std::current_exception();
      }
  }
  session.ResumeQueryTimeout();
  if (error)
    std::rethrow_exception(error);
}

} // namespace

// Sends the blocks of a COPY on a thread of its own: libpq's send waits until the kernel takes
// the whole block, and the next rows are encoded meanwhile rather than after it, so the server
// always has rows to take. While the sender lives, it alone uses the connection. An error of a
// send reaches the caller at the next block it hands over, or at Finish.
class CopyIn::BlockSender {
public:
  explicit BlockSender(Session &session) : session_(session), thread_([this] { run(); }) {}
  ~BlockSender() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
      blocks_.clear();
    }
    changed_.notify_all();
    thread_.join();
  }
  BlockSender(const BlockSender &) = delete;
  BlockSender &operator=(const BlockSender &) = delete;

  // Hands block over (it is moved out, and an emptied buffer of an earlier block put in its place).
  void Put(std::string &block) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return blocks_.size() < kBlocksAhead || error_; });
    if (error_)
      std::rethrow_exception(error_);
    blocks_.push_back(std::move(block));
    block.clear();
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
    changed_.notify_all();
  }
  // Waits until every block is sent.
  void Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return (blocks_.empty() && !sending_) || error_; });
    if (error_)
      std::rethrow_exception(error_);
  }

private:
  void run() {
    for (;;) {
      std::string block;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !blocks_.empty() || closing_; });
        if (closing_ || error_)
          return;
        block = std::move(blocks_.front());
        blocks_.pop_front();
        sending_ = true;
      }
      std::exception_ptr error;
      if (PQputCopyData(session_.Handle(), block.data(), int(block.size())) != 1) {
        try {
          session_.Fail("Sending rows");
        } catch (...) {
          error = std::current_exception();
        }
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        sending_ = false;
        error_ = error;
        block.clear();
        spare_.push_back(std::move(block));
      }
      changed_.notify_all();
      if (error)
        return;
    }
  }

  Session &session_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> blocks_;
  std::vector<std::string> spare_;
  bool sending_ = false;
  bool closing_ = false;
  std::exception_ptr error_;
  std::thread thread_; // last: starts once everything above is ready
};

CopyIn::CopyIn(Session &session, const std::string &insertSql, std::vector<std::size_t> columns, Forms forms)
    : session_(session), columns_(std::move(columns)) {
  // "INSERT INTO <table> (<columns>) VALUES (?, ...)": the table and the column list.
  const std::string head = "INSERT INTO ";
  const std::size_t open = findUnquoted(insertSql, '(', head.size());
  const std::size_t close = open == std::string::npos ? open : findUnquoted(insertSql, ')', open);
  if (!StartsText(head, insertSql) || close == std::string::npos)
    throw EqvDatabaseError("A load through COPY needs an INSERT INTO table (columns) statement: " +
                           insertSql);
  const std::string table = Trim(insertSql.substr(head.size(), open - head.size()));
  const std::string list = insertSql.substr(open + 1, close - open - 1);
  // The target columns' types decide how each value is written.
  Result described = session_.Check(
      Result(PQexec(session_.Handle(), ("SELECT " + list + " FROM " + table + " WHERE false").c_str())));
  const int fields = PQnfields(described.get());
  if (std::size_t(fields) != columns_.size())
    throw EqvDatabaseError("The load through COPY names " + std::to_string(fields) + " columns for " +
                           std::to_string(columns_.size()) + " values");
  binaryColumns_ = forms == Forms::BinaryFirst;
  for (int f = 0; f < fields; ++f) {
    TqvFieldInfo ignored;
    forms_.push_back(DescribeType(PQftype(described.get(), f), PQfmod(described.get(), f), ignored));
    kinds_.push_back(BinaryKindOf(PQftype(described.get(), f)));
    binaryColumns_ = binaryColumns_ && kinds_.back() != BinaryKind::None;
  }
  copySql_ = "COPY " + table + " (" + list + ") FROM STDIN";
  buffer_.reserve(kSendBytes + (kSendBytes >> 2));
}

CopyIn::~CopyIn() {
  abort();
}

void CopyIn::start() {
  binary_ = binaryColumns_ && !textFromNow_;
  session_.SuspendQueryTimeout();
  try {
    session_.Check(
        Result(PQexec(session_.Handle(), (copySql_ + (binary_ ? " (FORMAT binary)" : "")).c_str())), true);
  } catch (...) {
    session_.ResumeQueryTimeout();
    throw;
  }
  active_ = true;
  sender_ = std::make_unique<BlockSender>(session_);
  if (binary_)
    AppendBinaryHeader(buffer_);
}

void CopyIn::Send() {
  if (!buffer_.empty()) {
    sender_->Put(buffer_);
    if (buffer_.capacity() < kSendBytes)
      buffer_.reserve(kSendBytes + (kSendBytes >> 2));
  }
  if (switchPending_)
    switchToText();
}

void CopyIn::appendText(const std::vector<TqvVariant> &row) {
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (c)
      buffer_ += '\t';
    AppendCopyValue(buffer_, row[columns_[c]], forms_[c]);
  }
  buffer_ += '\n';
}

bool CopyIn::Add(const std::vector<TqvVariant> &row) {
  if (!active_)
    start();
  if (binary_) {
    const std::size_t rowStart = buffer_.size();
    AppendBinaryRowStart(buffer_, columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c)
      if (!AppendBinaryValue(buffer_, row[columns_[c]], kinds_[c])) {
        // The rows before it go in binary form, and this one starts the text form at Send.
        buffer_.resize(rowStart);
        pendingRow_ = row;
        switchPending_ = true;
        return true;
      }
  } else {
    appendText(row);
  }
  return buffer_.size() >= kSendBytes;
}

void CopyIn::switchToText() {
  switchPending_ = false;
  end();
  textFromNow_ = true;
  start();
  appendText(pendingRow_);
  pendingRow_.clear();
}

void CopyIn::end() {
  if (binary_)
    AppendBinaryTrailer(buffer_);
  if (!buffer_.empty())
    sender_->Put(buffer_);
  sender_->Finish();
  sender_.reset();
  active_ = false;
  if (PQputCopyEnd(session_.Handle(), nullptr) != 1)
    session_.Fail("Ending the rows");
  endStatement(session_);
}

void CopyIn::Finish() {
  if (!active_)
    return;
  if (switchPending_)
    switchToText();
  end();
  // The next COPY of this CopyIn tries the binary form again.
  textFromNow_ = false;
}

void CopyIn::abort() noexcept {
  if (!active_)
    return;
  active_ = false;
  buffer_.clear();
  pendingRow_.clear();
  switchPending_ = false;
  sender_.reset(); // blocks not sent yet are dropped
  // The server ends the COPY with an error; the transaction around it is then rolled back.
  if (PQputCopyEnd(session_.Handle(), "the load was stopped") == 1)
    while (pg_result *next = PQgetResult(session_.Handle()))
      PQclear(next);
  session_.ResumeQueryTimeout();
}

CopyOut::CopyOut(Session &session, const std::string &sql) : session_(session) {
  pg_conn *conn = session_.Handle();
  // The columns as the query describes them, without running it.
  session_.Check(Result(PQprepare(conn, "", sql.c_str(), 0, nullptr)));
  Result described = session_.Check(Result(PQdescribePrepared(conn, "")));
  const int fields = PQnfields(described.get());
  std::map<unsigned, std::map<int, std::pair<bool, bool>>> columnFacts; // table -> column -> facts
  for (int f = 0; f < fields; ++f) {
    TqvFieldInfo field;
    field.Name = PQfname(described.get(), f);
    forms_.push_back(DescribeType(PQftype(described.get(), f), PQfmod(described.get(), f), field));
    const unsigned table = PQftable(described.get(), f);
    const int column = PQftablecol(described.get(), f);
    if (table != InvalidOid && column > 0) {
      if (!columnFacts.count(table)) {
        // NOT NULL and identity columns of the table the column comes from.
        Result facts = session_.Check(Result(PQexec(
            conn,
            ("SELECT attnum, attnotnull, attidentity <> '' FROM pg_catalog.pg_attribute WHERE attrelid = " +
             std::to_string(table) + " AND attnum > 0")
                .c_str())));
        auto &of = columnFacts[table];
        for (int r = 0; r < PQntuples(facts.get()); ++r)
          of[std::atoi(PQgetvalue(facts.get(), r, 0))] = {*PQgetvalue(facts.get(), r, 1) == 't',
                                                          *PQgetvalue(facts.get(), r, 2) == 't'};
      }
      const auto &of = columnFacts[table];
      if (const auto at = of.find(column); at != of.end()) {
        field.Nullable = !at->second.first;
        field.AutoIncrement = at->second.second;
      }
    }
    fields_.push_back(std::move(field));
  }
  if (fields == 0)
    throw EqvDatabaseError("The command does not return rows.");
  session_.SuspendQueryTimeout();
  try {
    session_.Check(Result(PQexec(conn, ("COPY (" + sql + ") TO STDOUT").c_str())), true);
  } catch (...) {
    session_.ResumeQueryTimeout();
    throw;
  }
  active_ = true;
}

CopyOut::~CopyOut() {
  if (!active_)
    return;
  // A COPY left early is cancelled, and what the server still sends is read and dropped.
  session_.Cancel();
  char *line = nullptr;
  while (PQgetCopyData(session_.Handle(), &line, 0) > 0)
    PQfreemem(line);
  while (pg_result *next = PQgetResult(session_.Handle()))
    PQclear(next);
  session_.ResumeQueryTimeout();
}

void CopyOut::finish() {
  active_ = false;
  endStatement(session_);
}

bool CopyOut::Fetch(std::vector<TqvVariant> &row) {
  if (!active_)
    return false;
  char *line = nullptr;
  const int length = PQgetCopyData(session_.Handle(), &line, 0);
  if (length == -1) {
    finish();
    return false;
  }
  if (length < 0) {
    active_ = false;
    session_.Fail("Reading rows");
  }
  std::string_view text(line, std::size_t(length));
  if (!text.empty() && text.back() == '\n')
    text.remove_suffix(1);
  row.resize(forms_.size());
  std::size_t pos = 0;
  try {
    for (std::size_t c = 0; c < forms_.size(); ++c)
      row[c] = ReadCopyField(text, pos, field_) ? ReadText(field_, forms_[c]) : TqvVariant();
  } catch (...) {
    PQfreemem(line);
    throw;
  }
  PQfreemem(line);
  return true;
}

} // namespace qvpg
