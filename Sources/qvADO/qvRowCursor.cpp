#include "qvADO/qvRowCursor.h"

#include "qvADO/postgres/qvPgCopy.h"
#include "qvADO/qvColumnReader.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvParameters.h"
#include "qvADO/sqlite/qvSQLiteCursor.h"

#include <algorithm>
#include <cstring>

using qvodbc::Handle;
using qvodbc::ValueKind;

namespace {

// Columns longer than this (characters or bytes) are read value by value.
constexpr SQLULEN kMaxBoundSize = 4000;
// Memory for one block of bound rows, and the most rows in a block.
constexpr std::size_t kBlockBudget = std::size_t(4) << 20;
constexpr std::size_t kMaxBlockRows = 1024;

struct Column {
  ValueKind kind = ValueKind::Text;
  SQLSMALLINT cType = SQL_C_CHAR;
  std::size_t element = 0; // bytes per row in the bound array; 0 when not bound
  std::vector<unsigned char> data;
  std::vector<SQLLEN> indicators;
};

// The bound size in bytes of a column, or 0 when it has no useful bound.
std::size_t boundSize(ValueKind kind, SQLSMALLINT type, SQLULEN size, bool narrowUtf8) {
  switch (kind) {
  case ValueKind::Integer:
  case ValueKind::UnsignedBig:
  case ValueKind::Double:
  case ValueKind::Bit:
    return 8;
  case ValueKind::Binary:
    return type == SQL_LONGVARBINARY || size == 0 || size > kMaxBoundSize ? 0 : std::size_t(size);
  case ValueKind::Text:
    break;
  }
  if (type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR || size == 0 || size > kMaxBoundSize)
    return 0;
  SQLULEN characters = size;
  if (type == SQL_DECIMAL || type == SQL_NUMERIC)
    characters = size + 3; // sign, decimal point, leading zero
  // UTF-8 takes up to 4 bytes per character, UTF-16 up to 2 units; then the terminator.
  return narrowUtf8 ? std::size_t(characters) * 4 + 1 : (std::size_t(characters) * 2 + 1) * sizeof(SQLWCHAR);
}

SQLSMALLINT cTypeOf(ValueKind kind, bool narrowUtf8) {
  switch (kind) {
  case ValueKind::Integer:
    return SQL_C_SBIGINT;
  case ValueKind::UnsignedBig:
    return SQL_C_UBIGINT;
  case ValueKind::Bit: // as an integer: MariaDB's driver misplaces SQL_C_BIT values in later blocks
    return SQL_C_SBIGINT;
  case ValueKind::Double:
    return SQL_C_DOUBLE;
  case ValueKind::Binary:
    return SQL_C_BINARY;
  case ValueKind::Text:
    break;
  }
  return narrowUtf8 ? SQL_C_CHAR : SQL_C_WCHAR;
}

// A value from a bound buffer of length bytes.
TqvVariant boundValue(const Column &c, const unsigned char *p, std::size_t length) {
  switch (c.kind) {
  case ValueKind::Integer: {
    SQLBIGINT v;
    std::memcpy(&v, p, sizeof v);
    return TqvVariant(std::int64_t(v));
  }
  case ValueKind::UnsignedBig: {
    SQLUBIGINT v;
    std::memcpy(&v, p, sizeof v);
    return qvodbc::UnsignedValue(v);
  }
  case ValueKind::Bit: {
    SQLBIGINT v;
    std::memcpy(&v, p, sizeof v);
    return TqvVariant(v != 0);
  }
  case ValueKind::Double: {
    double v;
    std::memcpy(&v, p, sizeof v);
    return TqvVariant(v);
  }
  case ValueKind::Binary:
    return TqvVariant(TqvBytes(p, p + length));
  case ValueKind::Text:
    break;
  }
  if (c.cType == SQL_C_CHAR)
    return TqvVariant(std::string(reinterpret_cast<const char *>(p), length));
  // Copied out first: the block's rows are not aligned for SQLWCHAR in general.
  std::vector<SQLWCHAR> wide(length / sizeof(SQLWCHAR));
  std::memcpy(wide.data(), p, wide.size() * sizeof(SQLWCHAR));
  return TqvVariant(qvodbc::Narrow(wide.data(), wide.size()));
}

} // namespace

struct TqvRowCursor::State {
  TqvConnectionPtr connection; // kept alive while the statement is
  Handle stmt;
  std::unique_ptr<qvsqlite::Cursor> lite; // instead of stmt on a SQLite connection
  std::unique_ptr<qvpg::CopyOut> copy;    // instead of stmt on a bulk session through libpq
  std::vector<TqvFieldInfo> fields;
  std::vector<Column> columns;
  bool narrowUtf8 = false; // text through SQL_C_CHAR as UTF-8
  bool block = false;
  bool done = false;
  std::size_t blockRows = 1;
  SQLULEN fetched = 0;  // rows in the current block
  std::size_t next = 0; // next row of the block to hand out
  std::vector<SQLUSMALLINT> status;
  long long rowsFetched = 0;
  std::unique_ptr<qvodbc::BoundParameters> parameters; // bound until the statement goes

  // Fetches the next block; false at the end of the rows.
  bool fetchBlock() {
    fetched = 0;
    next = 0;
    TqvRunningStatement running(connection->impl(), stmt.get());
    const SQLRETURN rc = running.Run([this] {
      const SQLRETURN fetchedRc = SQLFetch(stmt.get());
      if (fetchedRc != SQL_NO_DATA)
        stmt.check(fetchedRc, "SQLFetch");
      return fetchedRc;
    });
    if (rc == SQL_NO_DATA) {
      done = true;
      return false;
    }
    if (block && fetched == 0) {
      done = true;
      return false;
    }
    return true;
  }
};

TqvRowCursor::TqvRowCursor(const TqvConnectionPtr &connection, const std::string &sql,
                           const std::vector<TqvVariant> &parameters)
    : state_(std::make_unique<State>()) {
  if (!connection)
    throw EqvDatabaseError("Operation is not allowed when the object is closed.");
  State &s = *state_;
  s.connection = connection;
  TqvConnection::Impl &in = connection->impl();
  if (in.lite) {
    TqvRunningStatement running(in, SQL_NULL_HSTMT);
    s.lite = running.Run([&] { return std::make_unique<qvsqlite::Cursor>(*in.lite, sql, parameters); });
    s.fields = s.lite->Fields();
    return;
  }
  if (in.pg) {
    if (!parameters.empty())
      throw EqvDatabaseError("A row cursor on a bulk session takes no parameters");
    TqvRunningStatement running(in, SQL_NULL_HSTMT);
    s.copy = running.Run([&] { return std::make_unique<qvpg::CopyOut>(*in.pg, sql); });
    s.fields = s.copy->Fields();
    return;
  }
  // MariaDB's and MySQL's drivers give UTF-8 through the narrow calls, several times faster
  // than UTF-16 through the wide ones.
  const bool narrowUtf8 = s.narrowUtf8 = in.narrowUtf8;

  s.stmt = in.NewStatement();
  auto text = qvodbc::Widen(sql);
  {
    TqvRunningStatement running(in, s.stmt.get());
    running.Run([&] {
      if (parameters.empty()) {
        s.stmt.check(SQLExecDirectW(s.stmt.get(), text.data(), SQL_NTS), "SQLExecDirect");
        return 0;
      }
      s.stmt.check(SQLPrepareW(s.stmt.get(), text.data(), SQL_NTS), "SQLPrepare");
      s.parameters = std::make_unique<qvodbc::BoundParameters>(s.stmt, parameters, narrowUtf8);
      s.stmt.check(SQLExecute(s.stmt.get()), "SQLExecute");
      return 0;
    });
  }
  SQLSMALLINT count = 0;
  s.stmt.check(SQLNumResultCols(s.stmt.get(), &count), "SQLNumResultCols");
  if (count <= 0)
    throw EqvDatabaseError("The command does not return rows.");

  std::size_t rowBytes = 0;
  bool allBound = true;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
    qvodbc::ColumnDescription description = qvodbc::DescribeColumn(s.stmt, c);
    s.fields.push_back(std::move(description.Field));

    Column column;
    column.kind = description.Kind;
    column.cType = cTypeOf(column.kind, narrowUtf8);
    // Where sizes do not hold values, text and binary columns have no bound.
    const bool variable = column.kind == ValueKind::Text || column.kind == ValueKind::Binary;
    column.element = variable && !in.sizesHoldValues
                         ? 0
                         : boundSize(column.kind, description.SqlType, description.Size, narrowUtf8);
    allBound = allBound && column.element > 0;
    rowBytes += column.element + sizeof(SQLLEN);
    s.columns.push_back(std::move(column));
  }

  // Blocks of bound rows when every column has a bound; else one row at a time, read with
  // SQLGetData.
  s.block = allBound;
  if (!s.block)
    return;
  s.blockRows = std::clamp<std::size_t>(kBlockBudget / std::max<std::size_t>(rowBytes, 1), 1, kMaxBlockRows);
  s.status.assign(s.blockRows, SQL_ROW_SUCCESS);
  const SQLHSTMT h = s.stmt.get();
  s.stmt.check(
      SQLSetStmtAttrW(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
      "SQLSetStmtAttr");
  s.stmt.check(SQLSetStmtAttrW(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(s.blockRows), 0),
               "SQLSetStmtAttr");
  s.stmt.check(SQLSetStmtAttrW(h, SQL_ATTR_ROW_STATUS_PTR, s.status.data(), 0), "SQLSetStmtAttr");
  s.stmt.check(SQLSetStmtAttrW(h, SQL_ATTR_ROWS_FETCHED_PTR, &s.fetched, 0), "SQLSetStmtAttr");
  for (std::size_t c = 0; c < s.columns.size(); ++c) {
    Column &column = s.columns[c];
    column.data.assign(column.element * s.blockRows, 0);
    column.indicators.assign(s.blockRows, 0);
    s.stmt.check(SQLBindCol(h, SQLUSMALLINT(c + 1), column.cType, column.data.data(), SQLLEN(column.element),
                            column.indicators.data()),
                 "SQLBindCol");
  }
}

TqvRowCursor::~TqvRowCursor() = default;

const std::vector<TqvFieldInfo> &TqvRowCursor::Fields() const {
  return state_->fields;
}

long long TqvRowCursor::RowsFetched() const {
  return state_->rowsFetched;
}

bool TqvRowCursor::BlockFetch() const {
  return state_->block;
}

bool TqvRowCursor::Fetch(std::vector<TqvVariant> &row) {
  State &s = *state_;
  if (s.done)
    return false;
  if (s.lite) {
    TqvRunningStatement running(s.connection->impl(), SQL_NULL_HSTMT);
    if (!running.Run([&] { return s.lite->Fetch(row); })) {
      s.done = true;
      return false;
    }
    ++s.rowsFetched;
    return true;
  }
  if (s.copy) {
    TqvRunningStatement running(s.connection->impl(), SQL_NULL_HSTMT);
    if (!running.Run([&] { return s.copy->Fetch(row); })) {
      s.done = true;
      return false;
    }
    ++s.rowsFetched;
    return true;
  }
  row.resize(s.columns.size());
  if (!s.block) {
    if (!s.fetchBlock())
      return false;
    for (std::size_t c = 0; c < s.columns.size(); ++c)
      row[c] = qvodbc::ReadValue(s.stmt, SQLUSMALLINT(c + 1), s.columns[c].kind, s.narrowUtf8);
    ++s.rowsFetched;
    return true;
  }
  if (s.next >= s.fetched && !s.fetchBlock())
    return false;
  const std::size_t r = s.next++;
  if (s.status[r] == SQL_ROW_ERROR) {
    const std::string message = qvodbc::Diagnostics(SQL_HANDLE_STMT, s.stmt.get());
    throw EqvDatabaseError(message.empty() ? "A row could not be read." : message);
  }
  for (std::size_t c = 0; c < s.columns.size(); ++c) {
    const Column &column = s.columns[c];
    const SQLLEN indicator = column.indicators[r];
    if (indicator == SQL_NULL_DATA) {
      row[c] = TqvVariant();
      continue;
    }
    const bool variable = column.kind == ValueKind::Text || column.kind == ValueKind::Binary;
    std::size_t length = variable ? std::size_t(indicator) : column.element;
    const std::size_t capacity =
        column.element -
        (column.kind == ValueKind::Text ? (column.cType == SQL_C_CHAR ? 1 : sizeof(SQLWCHAR)) : 0);
    if (variable && (indicator == SQL_NO_TOTAL || indicator < 0 || length > capacity))
      throw EqvDatabaseError("The value of column \"" + s.fields[c].Name +
                             "\" is longer than the driver announced for the column.");
    row[c] = boundValue(column, column.data.data() + r * column.element, length);
  }
  ++s.rowsFetched;
  return true;
}
