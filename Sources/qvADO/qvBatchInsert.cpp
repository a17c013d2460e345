#include "qvADO/qvBatchInsert.h"

#include "qvADO/postgres/qvPgCopy.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/sqlite/qvSQLiteInsert.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <cstring>

using qvodbc::Handle;

namespace {

enum class Kind { Null, Integer, Double, Text, Binary };

Kind kindOf(const TqvVariant &v) {
  switch (v.value().index()) {
  case 0:
    return Kind::Null;
  case 1:
  case 2:
    return Kind::Integer;
  case 3:
    return Kind::Double;
  case 5:
    return Kind::Binary;
  default:
    return Kind::Text;
  }
}

// The one kind that can carry the values of both.
Kind combine(Kind a, Kind b) {
  if (a == Kind::Null || a == b)
    return b;
  if (b == Kind::Null)
    return a;
  if ((a == Kind::Integer && b == Kind::Double) || (a == Kind::Double && b == Kind::Integer))
    return Kind::Double;
  return Kind::Text;
}

// Bytes of a value's text or binary form (8 for numbers): what its buffer slot needs at most
// in UTF-8; UTF-16 never takes more code units than UTF-8 takes bytes.
std::size_t valueSize(const TqvVariant &v) {
  if (v.IsText())
    return std::get<std::string>(v.value()).size();
  if (v.IsBytes())
    return std::get<TqvBytes>(v.value()).size();
  return v.IsNull() ? 0 : 32; // a number written as text
}

// How many rows one statement should carry: `wanted` when sql ends in one VALUES row of "?"
// marks (the row can be written again after it) and the statement's marks stay within what
// every SQLite takes (999); else 1.
std::size_t rowsPerStatement(const std::string &sql, std::size_t marks, std::size_t wanted) {
  if (wanted <= 1 || marks == 0)
    return 1;
  const std::size_t open = sql.rfind('(');
  const std::size_t values = UpperCase(sql).rfind("VALUES");
  if (open == std::string::npos || values == std::string::npos || values > open ||
      sql.find_first_not_of(" \t\r\n", values + 6) != open)
    return 1;
  std::size_t found = 0;
  for (std::size_t i = open + 1; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '?')
      ++found;
    else if (c == ')' && i + 1 == sql.size())
      break;
    else if (c != ',' && c != ' ')
      return 1;
  }
  if (found != marks || sql.back() != ')')
    return 1;
  return std::max<std::size_t>(1, std::min(wanted, std::size_t(999) / marks));
}

// Memory one array of parameters may take before it is sent early.
constexpr std::size_t kArrayBudget = std::size_t(32) << 20;

struct Buffer {
  Kind kind = Kind::Text;
  std::size_t element = 0;
  std::size_t maxUnits = 0;
  std::vector<unsigned char> data;
  std::vector<SQLLEN> indicators;
};

} // namespace

struct TqvBatchInsert::State {
  TqvConnectionPtr connection;
  Handle stmt;
  // Instead of stmt on a SQLite connection: each row runs as it is added.
  std::unique_ptr<qvsqlite::Insert> lite;
  // Instead of stmt on a bulk session through libpq: the rows go as one COPY, ended by Flush.
  std::unique_ptr<qvpg::CopyIn> copy;
  // The statement with its VALUES row written rowsPerStatement times (prepared when first
  // needed); rowsPerStatement 1 when the driver gains nothing from it or the statement has no
  // such row.
  std::string multiSql;
  Handle multiStmt;
  std::size_t rowsPerStatement = 1;
  std::vector<std::size_t> columns;
  std::size_t arraySize = 1000;
  bool narrow = false;
  bool oneBinaryLength = false; // TqvEngineFacts::OneBinaryLengthPerArray
  std::vector<std::vector<TqvVariant>> rows;
  std::vector<std::size_t> maxSize; // per parameter, over the pending rows
  std::vector<Buffer> buffers;
  std::vector<SQLUSMALLINT> status;
  SQLULEN processed = 0;
  long long sent = 0;

  std::size_t rowBytes(const std::vector<std::size_t> &sizes) const {
    std::size_t total = 0;
    for (std::size_t size : sizes)
      total += (size + 1) * (narrow ? 1 : sizeof(SQLWCHAR)) + sizeof(SQLLEN);
    return total;
  }

  void fill(Buffer &b, std::size_t i, const TqvVariant &v) {
    unsigned char *slot = b.data.data() + i * b.element;
    if (v.IsNull()) {
      b.indicators[i] = SQL_NULL_DATA;
      return;
    }
    switch (b.kind) {
    case Kind::Integer: {
      SQLBIGINT n =
          v.value().index() == 1 ? SQLBIGINT(std::get<bool>(v.value())) : std::get<std::int64_t>(v.value());
      std::memcpy(slot, &n, sizeof n);
      b.indicators[i] = sizeof n;
      return;
    }
    case Kind::Double: {
      double d =
          v.value().index() == 3 ? std::get<double>(v.value()) : double(std::get<std::int64_t>(v.value()));
      std::memcpy(slot, &d, sizeof d);
      b.indicators[i] = sizeof d;
      return;
    }
    case Kind::Binary: {
      const auto &bytes = std::get<TqvBytes>(v.value());
      std::memcpy(slot, bytes.data(), bytes.size());
      b.indicators[i] = SQLLEN(bytes.size());
      b.maxUnits = std::max(b.maxUnits, bytes.size());
      return;
    }
    default:
      break;
    }
    const std::string converted = v.IsText() ? std::string() : v.ToString();
    const std::string &text = v.IsText() ? std::get<std::string>(v.value()) : converted;
    if (narrow) {
      std::memcpy(slot, text.data(), text.size());
      slot[text.size()] = 0;
      b.indicators[i] = SQLLEN(text.size());
      b.maxUnits = std::max(b.maxUnits, text.size());
      return;
    }
    auto wide = qvodbc::Widen(text);
    const std::size_t units = wide.size() - 1;
    std::memcpy(slot, wide.data(), wide.size() * sizeof(SQLWCHAR));
    b.indicators[i] = SQLLEN(units * sizeof(SQLWCHAR));
    b.maxUnits = std::max(b.maxUnits, units);
  }

  void bind(Handle &statement, SQLUSMALLINT number, Buffer &b) {
    SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
    SQLULEN columnSize = std::max<std::size_t>(b.maxUnits, 1);
    switch (b.kind) {
    case Kind::Integer:
      cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT, columnSize = 19;
      break;
    case Kind::Double:
      cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, columnSize = 15;
      break;
    case Kind::Binary:
      cType = SQL_C_BINARY, sqlType = b.maxUnits > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
      break;
    default:
      if (narrow)
        sqlType = b.maxUnits > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
      else
        cType = SQL_C_WCHAR, sqlType = b.maxUnits > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
      break;
    }
    statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, cType, sqlType, columnSize, 0,
                                     b.data.data(), SQLLEN(b.element), b.indicators.data()),
                    "SQLBindParameter");
  }

  // Sends rows [begin, end) as one array of statements of `per` rows each ((end - begin) is a
  // multiple of per): parameter j * columns + p of array element g is the value of column p of
  // row begin + g * per + j.
  void execute(Handle &statement, std::size_t begin, std::size_t end, std::size_t per) {
    const std::size_t n = (end - begin) / per;
    buffers.resize(columns.size() * per);
    for (std::size_t q = 0; q < buffers.size(); ++q) {
      const std::size_t p = q % columns.size(), first = begin + q / columns.size();
      Buffer &b = buffers[q];
      Kind kind = Kind::Null;
      std::size_t largest = 0;
      for (std::size_t r = first; r < end; r += per) {
        kind = combine(kind, kindOf(rows[r][columns[p]]));
        largest = std::max(largest, valueSize(rows[r][columns[p]]));
      }
      b.kind = kind == Kind::Null ? Kind::Text : kind;
      switch (b.kind) {
      case Kind::Integer:
      case Kind::Double:
        b.element = 8;
        break;
      case Kind::Binary:
        b.element = std::max<std::size_t>(largest, 1);
        break;
      default:
        b.element = (largest + 1) * (narrow ? 1 : sizeof(SQLWCHAR));
        break;
      }
      b.maxUnits = 0;
      b.data.resize(b.element * n);
      b.indicators.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        fill(b, i, rows[first + i * per][columns[p]]);
    }
    statement.check(SQLFreeStmt(statement.get(), SQL_RESET_PARAMS), "SQLFreeStmt");
    for (std::size_t q = 0; q < buffers.size(); ++q)
      bind(statement, SQLUSMALLINT(q + 1), buffers[q]);
    status.assign(n, SQL_PARAM_UNUSED);
    processed = 0;
    statement.check(
        SQLSetStmtAttrW(statement.get(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(n), 0),
        "SQLSetStmtAttr");
    statement.check(SQLSetStmtAttrW(statement.get(), SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0),
                    "SQLSetStmtAttr");
    statement.check(SQLSetStmtAttrW(statement.get(), SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0),
                    "SQLSetStmtAttr");
    SQLRETURN rc = SQLExecute(statement.get());
    if (rc != SQL_NO_DATA)
      statement.check(rc, "SQLExecute");
    const auto checked = std::ptrdiff_t(std::min<SQLULEN>(processed, n));
    if (std::any_of(status.begin(), status.begin() + checked,
                    [](SQLUSMALLINT s) { return s == SQL_PARAM_ERROR; })) {
      std::string state;
      long native = 0;
      const std::string message = qvodbc::Diagnostics(SQL_HANDLE_STMT, statement.get(), &state, &native);
      throw EqvDatabaseError(message.empty() ? "A row of the batch was not accepted." : message, state,
                             native);
    }
    while ((rc = SQLMoreResults(statement.get())) != SQL_NO_DATA)
      statement.check(rc, "SQLMoreResults");
    SQLFreeStmt(statement.get(), SQL_CLOSE);
    sent += static_cast<long long>(end - begin);
  }

  // Sends rows [begin, end): as many as fill statements of rowsPerStatement rows through those,
  // the rest through the statement of one row.
  void execute(std::size_t begin, std::size_t end) {
    const std::size_t whole = rowsPerStatement > 1 ? (end - begin) / rowsPerStatement * rowsPerStatement : 0;
    if (whole > 0) {
      if (!multiStmt) {
        multiStmt = connection->impl().NewStatement();
        auto text = qvodbc::Widen(multiSql);
        multiStmt.check(SQLPrepareW(multiStmt.get(), text.data(), SQL_NTS), "SQLPrepare");
        multiStmt.check(SQLSetStmtAttrW(multiStmt.get(), SQL_ATTR_PARAM_BIND_TYPE,
                                        reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0),
                        "SQLSetStmtAttr");
      }
      execute(multiStmt, begin, begin + whole, rowsPerStatement);
    }
    if (begin + whole < end)
      execute(stmt, begin + whole, end, 1);
  }

  // Whether row r's binary values have the lengths of row first's (NULL is a length of its own).
  bool sameBinaryLengths(std::size_t first, std::size_t r) const {
    for (std::size_t column : columns) {
      const TqvVariant &a = rows[first][column], &b = rows[r][column];
      if (!a.IsBytes() && !b.IsBytes())
        continue;
      if (a.IsBytes() != b.IsBytes() || valueSize(a) != valueSize(b))
        return false;
    }
    return true;
  }

  void send() {
    if (rows.empty())
      return;
    if (!oneBinaryLength) {
      execute(0, rows.size());
    } else {
      // Runs of rows whose binary values have equal lengths, each an array of its own.
      for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && sameBinaryLengths(begin, end))
          ++end;
        execute(begin, end);
        begin = end;
      }
    }
    rows.clear();
    std::fill(maxSize.begin(), maxSize.end(), 0);
  }
};

TqvBatchInsert::TqvBatchInsert(const TqvConnectionPtr &connection, const std::string &sql,
                               std::vector<std::size_t> columns, std::size_t arraySize)
    : state_(std::make_unique<State>()) {
  if (!connection)
    throw EqvDatabaseError("Operation is not allowed when the object is closed.");
  State &s = *state_;
  s.connection = connection;
  s.columns = std::move(columns);
  s.arraySize = std::max<std::size_t>(arraySize, 1);
  TqvConnection::Impl &in = connection->impl();
  if (in.lite) {
    s.lite = std::make_unique<qvsqlite::Insert>(*in.lite, sql, s.columns);
    return;
  }
  if (in.pg) {
    s.copy = std::make_unique<qvpg::CopyIn>(*in.pg, sql, s.columns);
    return;
  }
  // MariaDB's and MySQL's drivers take UTF-8 text as it is; UTF-16 costs them a conversion
  // per value.
  s.narrow = in.narrowUtf8;
  s.oneBinaryLength = in.oneBinaryLengthPerArray;
  s.rowsPerStatement = rowsPerStatement(sql, s.columns.size(), in.insertRowsPerStatement);
  if (s.rowsPerStatement > 1) {
    const std::string row = sql.substr(sql.rfind('('));
    s.multiSql = sql;
    for (std::size_t r = 1; r < s.rowsPerStatement; ++r)
      s.multiSql += ", " + row;
  }
  s.maxSize.assign(s.columns.size(), 0);
  s.buffers.resize(s.columns.size());
  s.rows.reserve(s.arraySize);
  s.stmt = in.NewStatement();
  auto text = qvodbc::Widen(sql);
  s.stmt.check(SQLPrepareW(s.stmt.get(), text.data(), SQL_NTS), "SQLPrepare");
  s.stmt.check(SQLSetStmtAttrW(s.stmt.get(), SQL_ATTR_PARAM_BIND_TYPE,
                               reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0),
               "SQLSetStmtAttr");
}

TqvBatchInsert::~TqvBatchInsert() = default;

void TqvBatchInsert::AddRow(std::vector<TqvVariant> &&row) {
  State &s = *state_;
  for (std::size_t column : s.columns)
    if (column >= row.size())
      throw EqvListError(static_cast<long long>(column));
  if (s.lite) {
    s.lite->Run(row);
    ++s.sent;
    return;
  }
  if (s.copy) {
    ++s.sent;
    if (s.copy->Add(row)) {
      TqvRunningStatement running(s.connection->impl(), SQL_NULL_HSTMT);
      running.Run([&] { s.copy->Send(); });
    }
    return;
  }
  // An array of long values is sent early rather than grow without bound.
  if (!s.rows.empty()) {
    std::vector<std::size_t> sizes = s.maxSize;
    for (std::size_t p = 0; p < s.columns.size(); ++p)
      sizes[p] = std::max(sizes[p], valueSize(row[s.columns[p]]));
    if (s.rowBytes(sizes) * (s.rows.size() + 1) > kArrayBudget)
      s.send();
  }
  for (std::size_t p = 0; p < s.columns.size(); ++p)
    s.maxSize[p] = std::max(s.maxSize[p], valueSize(row[s.columns[p]]));
  s.rows.push_back(std::move(row));
  if (s.rows.size() >= s.arraySize)
    s.send();
}

void TqvBatchInsert::Flush() {
  if (state_->lite)
    return;
  if (state_->copy) {
    TqvRunningStatement running(state_->connection->impl(), SQL_NULL_HSTMT);
    running.Run([&] { state_->copy->Finish(); });
    return;
  }
  state_->send();
}

long long TqvBatchInsert::RowsSent() const {
  return state_->sent;
}
