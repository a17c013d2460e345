#include "qvADO/qvRowCursor.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

using qvodbc::Handle;

namespace {

// How a column's values are read.
enum class Kind { Integer, UnsignedBig, Bit, Double, Text, Binary };

Kind kindOf(SQLSMALLINT type, bool isUnsigned) {
  switch (type) {
  case SQL_TINYINT:
  case SQL_SMALLINT:
  case SQL_INTEGER:
    return Kind::Integer;
  case SQL_BIGINT:
    return isUnsigned ? Kind::UnsignedBig : Kind::Integer;
  case SQL_BIT:
    return Kind::Bit;
  case SQL_REAL:
  case SQL_FLOAT:
  case SQL_DOUBLE:
    return Kind::Double;
  case SQL_BINARY:
  case SQL_VARBINARY:
  case SQL_LONGVARBINARY:
    return Kind::Binary;
  default: // character data, exact decimals (as text), dates and times, GUIDs
    return Kind::Text;
  }
}

// Columns longer than this (characters or bytes) are read value by value.
constexpr SQLULEN kMaxBoundSize = 4000;
// Memory for one block of bound rows, and the most rows in a block.
constexpr std::size_t kBlockBudget = std::size_t(4) << 20;
constexpr std::size_t kMaxBlockRows = 1024;

struct Column {
  Kind kind = Kind::Text;
  SQLSMALLINT cType = SQL_C_CHAR;
  std::size_t element = 0; // bytes per row in the bound array; 0 when not bound
  std::vector<unsigned char> data;
  std::vector<SQLLEN> indicators;
};

// The bound size in bytes of a column, or 0 when it has no useful bound.
std::size_t boundSize(Kind kind, SQLSMALLINT type, SQLULEN size, bool narrowUtf8) {
  switch (kind) {
  case Kind::Integer:
  case Kind::UnsignedBig:
  case Kind::Double:
  case Kind::Bit:
    return 8;
  case Kind::Binary:
    return type == SQL_LONGVARBINARY || size == 0 || size > kMaxBoundSize ? 0 : std::size_t(size);
  case Kind::Text:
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

SQLSMALLINT cTypeOf(Kind kind, bool narrowUtf8) {
  switch (kind) {
  case Kind::Integer:
    return SQL_C_SBIGINT;
  case Kind::UnsignedBig:
    return SQL_C_UBIGINT;
  case Kind::Bit: // as an integer: MariaDB's driver misplaces SQL_C_BIT values in later blocks
    return SQL_C_SBIGINT;
  case Kind::Double:
    return SQL_C_DOUBLE;
  case Kind::Binary:
    return SQL_C_BINARY;
  case Kind::Text:
    break;
  }
  return narrowUtf8 ? SQL_C_CHAR : SQL_C_WCHAR;
}

TqvVariant unsignedValue(SQLUBIGINT v) {
  if (v > SQLUBIGINT(std::numeric_limits<std::int64_t>::max()))
    return TqvVariant(std::to_string(v));
  return TqvVariant(std::int64_t(v));
}

// A value from a bound buffer of length bytes.
TqvVariant boundValue(const Column &c, const unsigned char *p, std::size_t length) {
  switch (c.kind) {
  case Kind::Integer: {
    SQLBIGINT v;
    std::memcpy(&v, p, sizeof v);
    return TqvVariant(std::int64_t(v));
  }
  case Kind::UnsignedBig: {
    SQLUBIGINT v;
    std::memcpy(&v, p, sizeof v);
    return unsignedValue(v);
  }
  case Kind::Bit: {
    SQLBIGINT v;
    std::memcpy(&v, p, sizeof v);
    return TqvVariant(v != 0);
  }
  case Kind::Double: {
    double v;
    std::memcpy(&v, p, sizeof v);
    return TqvVariant(v);
  }
  case Kind::Binary:
    return TqvVariant(TqvBytes(p, p + length));
  case Kind::Text:
    break;
  }
  if (c.cType == SQL_C_CHAR)
    return TqvVariant(std::string(reinterpret_cast<const char *>(p), length));
  // Copied out first: the block's rows are not aligned for SQLWCHAR in general.
  std::vector<SQLWCHAR> wide(length / sizeof(SQLWCHAR));
  std::memcpy(wide.data(), p, wide.size() * sizeof(SQLWCHAR));
  return TqvVariant(qvodbc::Narrow(wide.data(), wide.size()));
}

// Reads character or binary data with SQLGetData in pieces until the driver has given all.
template <typename Unit>
bool readLong(const Handle &stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::vector<Unit> &out) {
  const std::size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
  std::vector<Unit> buffer(4096);
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt.get(), column, cType, buffer.data(), SQLLEN(buffer.size() * sizeof(Unit)),
                              &indicator);
    if (rc == SQL_NO_DATA)
      return true;
    stmt.check(rc, "SQLGetData");
    if (indicator == SQL_NULL_DATA)
      return false;
    const std::size_t capacity = buffer.size() - terminator;
    const bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                           (indicator == SQL_NO_TOTAL || std::size_t(indicator) > capacity * sizeof(Unit));
    if (!truncated) {
      out.insert(out.end(), buffer.begin(),
                 buffer.begin() + std::ptrdiff_t(std::size_t(indicator) / sizeof(Unit)));
      return true;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(capacity));
    if (indicator != SQL_NO_TOTAL) // the rest in one more call
      buffer.resize(
          std::max(buffer.size(), std::size_t(indicator) / sizeof(Unit) - capacity + terminator + 1));
  }
}

TqvVariant readValue(const Handle &stmt, SQLUSMALLINT number, const Column &c) {
  SQLLEN indicator = 0;
  switch (c.kind) {
  case Kind::Integer: {
    SQLBIGINT v = 0;
    stmt.check(SQLGetData(stmt.get(), number, SQL_C_SBIGINT, &v, sizeof v, &indicator), "SQLGetData");
    return indicator == SQL_NULL_DATA ? TqvVariant() : TqvVariant(std::int64_t(v));
  }
  case Kind::UnsignedBig: {
    SQLUBIGINT v = 0;
    stmt.check(SQLGetData(stmt.get(), number, SQL_C_UBIGINT, &v, sizeof v, &indicator), "SQLGetData");
    return indicator == SQL_NULL_DATA ? TqvVariant() : unsignedValue(v);
  }
  case Kind::Bit: {
    unsigned char v = 0;
    stmt.check(SQLGetData(stmt.get(), number, SQL_C_BIT, &v, sizeof v, &indicator), "SQLGetData");
    return indicator == SQL_NULL_DATA ? TqvVariant() : TqvVariant(v != 0);
  }
  case Kind::Double: {
    double v = 0;
    stmt.check(SQLGetData(stmt.get(), number, SQL_C_DOUBLE, &v, sizeof v, &indicator), "SQLGetData");
    return indicator == SQL_NULL_DATA ? TqvVariant() : TqvVariant(v);
  }
  case Kind::Binary: {
    std::vector<unsigned char> bytes;
    if (!readLong(stmt, number, SQL_C_BINARY, bytes))
      return {};
    return TqvVariant(TqvBytes(std::move(bytes)));
  }
  case Kind::Text:
    break;
  }
  if (c.cType == SQL_C_CHAR) {
    std::vector<char> text;
    if (!readLong(stmt, number, SQL_C_CHAR, text))
      return {};
    return TqvVariant(std::string(text.begin(), text.end()));
  }
  std::vector<SQLWCHAR> text;
  if (!readLong(stmt, number, SQL_C_WCHAR, text))
    return {};
  return TqvVariant(qvodbc::Narrow(text.data(), text.size()));
}

} // namespace

struct TqvRowCursor::State {
  TqvConnectionPtr connection; // kept alive while the statement is
  Handle stmt;
  std::vector<TqvFieldInfo> fields;
  std::vector<Column> columns;
  bool block = false;
  bool done = false;
  std::size_t blockRows = 1;
  SQLULEN fetched = 0;  // rows in the current block
  std::size_t next = 0; // next row of the block to hand out
  std::vector<SQLUSMALLINT> status;
  long long rowsFetched = 0;

  // Fetches the next block; false at the end of the rows.
  bool fetchBlock() {
    fetched = 0;
    next = 0;
    SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA) {
      done = true;
      return false;
    }
    stmt.check(rc, "SQLFetch");
    if (block && fetched == 0) {
      done = true;
      return false;
    }
    return true;
  }
};

TqvRowCursor::TqvRowCursor(const TqvConnectionPtr &connection, const std::string &sql)
    : state_(std::make_unique<State>()) {
  if (!connection)
    throw EqvDatabaseError("Operation is not allowed when the object is closed.");
  State &s = *state_;
  s.connection = connection;
  TqvConnection::Impl &in = connection->impl();
  // MariaDB's and MySQL's drivers give UTF-8 through the narrow calls, several times faster
  // than UTF-16 through the wide ones.
  const bool narrowUtf8 = in.narrowUtf8;

  s.stmt = in.NewStatement();
  auto text = qvodbc::Widen(sql);
  s.stmt.check(SQLExecDirectW(s.stmt.get(), text.data(), SQL_NTS), "SQLExecDirect");
  SQLSMALLINT count = 0;
  s.stmt.check(SQLNumResultCols(s.stmt.get(), &count), "SQLNumResultCols");
  if (count <= 0)
    throw EqvDatabaseError("The command does not return rows.");

  std::size_t rowBytes = 0;
  bool allBound = true;
  std::vector<SQLSMALLINT> types;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
    SQLWCHAR name[256];
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    s.stmt.check(SQLDescribeColW(s.stmt.get(), c, name, SQLSMALLINT(std::size(name)), &nameLength, &type,
                                 &size, &digits, &nullable),
                 "SQLDescribeCol");
    SQLLEN unsignedFlag = 0;
    SQLColAttributeW(s.stmt.get(), c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &unsignedFlag);
    const bool isUnsigned = unsignedFlag == SQL_TRUE;
    TqvFieldInfo field;
    field.Name = qvodbc::Narrow(
        name, std::min<std::size_t>(std::size_t(std::max<SQLSMALLINT>(nameLength, 0)), std::size(name) - 1));
    field.Type = qvodbc::ADOTypeOf(type, isUnsigned);
    field.DefinedSize = static_cast<long long>(size);
    if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
      field.Precision = int(size);
      field.NumericScale = digits;
    }
    field.Nullable = nullable != SQL_NO_NULLS;
    s.fields.push_back(std::move(field));

    Column column;
    column.kind = kindOf(type, isUnsigned);
    column.cType = cTypeOf(column.kind, narrowUtf8);
    column.element = boundSize(column.kind, type, size, narrowUtf8);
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
  row.resize(s.columns.size());
  if (!s.block) {
    if (!s.fetchBlock())
      return false;
    for (std::size_t c = 0; c < s.columns.size(); ++c)
      row[c] = readValue(s.stmt, SQLUSMALLINT(c + 1), s.columns[c]);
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
    const bool variable = column.kind == Kind::Text || column.kind == Kind::Binary;
    std::size_t length = variable ? std::size_t(indicator) : column.element;
    const std::size_t capacity =
        column.element -
        (column.kind == Kind::Text ? (column.cType == SQL_C_CHAR ? 1 : sizeof(SQLWCHAR)) : 0);
    if (variable && (indicator == SQL_NO_TOTAL || indicator < 0 || length > capacity))
      throw EqvDatabaseError("The value of column \"" + s.fields[c].Name +
                             "\" is longer than the driver announced for the column.");
    row[c] = boundValue(column, column.data.data() + r * column.element, length);
  }
  ++s.rowsFetched;
  return true;
}
