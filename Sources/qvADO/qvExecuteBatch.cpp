// TqvConnection::ExecuteBatch: one prepared statement run for many rows of parameters, the rows
// bound as column-wise parameter arrays (SQL_ATTR_PARAMSET_SIZE) so that each chunk of rows is
// one round trip to the server.
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvDatabaseError.h"

#include <algorithm>
#include <cstring>

using qvodbc::Handle;

namespace {

// Text goes as UTF-16, or as UTF-8 bytes (Utf8) to drivers that take those through the
// narrow calls: converting every value costs those drivers more than sending it.
enum class Kind { Null, Integer, Double, Text, Binary, Utf8 };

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

// The one kind that can carry the values of both kinds.
Kind combine(Kind a, Kind b) {
  if (a == Kind::Null || a == b)
    return b;
  if (b == Kind::Null)
    return a;
  if ((a == Kind::Integer && b == Kind::Double) || (a == Kind::Double && b == Kind::Integer))
    return Kind::Double;
  return Kind::Text;
}

// Upper bound of the bytes one value needs in the parameter buffer of its kind.
size_t sizeOf(Kind kind, const TqvVariant &v) {
  switch (kind) {
  case Kind::Integer:
  case Kind::Double:
    return 8;
  case Kind::Binary:
    return v.IsBytes() ? std::get<TqvBytes>(v.value()).size() : 0;
  case Kind::Utf8:
    return v.ToString().size() + 1;
  default:
    return (v.ToString().size() + 1) * sizeof(SQLWCHAR); // UTF-16 units never exceed UTF-8 bytes
  }
}

struct ParamBuffer {
  Kind kind = Kind::Text;
  size_t element = 0;
  std::vector<unsigned char> data;
  std::vector<SQLLEN> indicators;
  size_t maxUnits = 0; // characters or bytes of the longest value, for the column size
};

void fill(ParamBuffer &b, size_t i, const TqvVariant &v) {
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
    break;
  }
  case Kind::Double: {
    double d =
        v.value().index() == 3 ? std::get<double>(v.value()) : double(std::get<std::int64_t>(v.value()));
    std::memcpy(slot, &d, sizeof d);
    b.indicators[i] = sizeof d;
    break;
  }
  case Kind::Binary: {
    const auto &bytes = std::get<TqvBytes>(v.value());
    std::memcpy(slot, bytes.data(), bytes.size());
    b.indicators[i] = SQLLEN(bytes.size());
    b.maxUnits = std::max(b.maxUnits, bytes.size());
    break;
  }
  case Kind::Utf8: {
    const std::string text = v.ToString();
    std::memcpy(slot, text.data(), text.size());
    slot[text.size()] = 0;
    b.indicators[i] = SQLLEN(text.size());
    b.maxUnits = std::max(b.maxUnits, text.size());
    break;
  }
  default: {
    auto wide = qvodbc::Widen(v.ToString());
    size_t units = wide.size() - 1;
    std::memcpy(slot, wide.data(), wide.size() * sizeof(SQLWCHAR));
    b.indicators[i] = SQLLEN(units * sizeof(SQLWCHAR));
    b.maxUnits = std::max(b.maxUnits, units);
    break;
  }
  }
}

void bind(const Handle &stmt, SQLUSMALLINT number, ParamBuffer &b) {
  SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR;
  SQLULEN columnSize = std::max<size_t>(b.maxUnits, 1);
  SQLSMALLINT digits = 0;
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
  case Kind::Utf8:
    cType = SQL_C_CHAR, sqlType = b.maxUnits > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
    break;
  default:
    sqlType = b.maxUnits > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    break;
  }
  stmt.check(SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits,
                              b.data.data(), SQLLEN(b.element), b.indicators.data()),
             "SQLBindParameter");
}

} // namespace

void TqvConnection::ExecuteBatch(const std::string &commandText, size_t rowCount, size_t paramCount,
                                 const ParameterSource &value) {
  Impl &in = impl();
  if (rowCount == 0)
    return;
  Handle stmt = in.NewStatement();
  auto text = qvodbc::Widen(commandText);
  stmt.check(SQLPrepareW(stmt.get(), text.data(), SQL_NTS), "SQLPrepare");
  if (paramCount == 0) { // nothing to bind: one execution per row
    for (size_t r = 0; r < rowCount; ++r) {
      SQLRETURN rc = SQLExecute(stmt.get());
      while (rc != SQL_NO_DATA) {
        stmt.check(rc, "SQLExecute");
        rc = SQLMoreResults(stmt.get());
      }
      SQLFreeStmt(stmt.get(), SQL_CLOSE);
    }
    return;
  }

  // One C type per parameter over all rows, so that every chunk binds alike.
  std::vector<Kind> kinds(paramCount, Kind::Null);
  for (size_t r = 0; r < rowCount; ++r)
    for (size_t p = 0; p < paramCount; ++p)
      kinds[p] = combine(kinds[p], kindOf(value(r, p)));
  for (auto &k : kinds)
    if (k == Kind::Null || k == Kind::Text)
      k = in.narrowUtf8 ? Kind::Utf8 : Kind::Text;

  // Rows per round trip: up to 1000, fewer when long values would make the buffers large.
  constexpr size_t maxRows = 1000;
  constexpr size_t budget = size_t(32) << 20;
  stmt.check(SQLSetStmtAttrW(stmt.get(), SQL_ATTR_PARAM_BIND_TYPE,
                             reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0),
             "SQLSetStmtAttr");
  size_t start = 0;
  while (start < rowCount) {
    std::vector<size_t> element(paramCount);
    for (size_t p = 0; p < paramCount; ++p)
      element[p] = kinds[p] == Kind::Text                               ? sizeof(SQLWCHAR)
                   : kinds[p] == Kind::Binary || kinds[p] == Kind::Utf8 ? 1
                                                                        : 8;
    size_t end = start;
    while (end < rowCount && end - start < maxRows) {
      std::vector<size_t> grown = element;
      size_t rowBytes = 0;
      for (size_t p = 0; p < paramCount; ++p) {
        grown[p] = std::max(grown[p], sizeOf(kinds[p], value(end, p)));
        rowBytes += grown[p];
      }
      if (end > start && rowBytes * (end - start + 1) > budget)
        break;
      element = std::move(grown);
      ++end;
    }
    const size_t n = end - start;
    std::vector<ParamBuffer> buffers(paramCount);
    for (size_t p = 0; p < paramCount; ++p) {
      ParamBuffer &b = buffers[p];
      b.kind = kinds[p];
      b.element = element[p];
      b.data.assign(b.element * n, 0);
      b.indicators.assign(n, 0);
      for (size_t i = 0; i < n; ++i)
        fill(b, i, value(start + i, p));
    }
    stmt.check(SQLFreeStmt(stmt.get(), SQL_RESET_PARAMS), "SQLFreeStmt");
    for (size_t p = 0; p < paramCount; ++p)
      bind(stmt, SQLUSMALLINT(p + 1), buffers[p]);
    std::vector<SQLUSMALLINT> status(n, SQL_PARAM_UNUSED);
    SQLULEN processed = 0;
    stmt.check(SQLSetStmtAttrW(stmt.get(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(n), 0),
               "SQLSetStmtAttr");
    stmt.check(SQLSetStmtAttrW(stmt.get(), SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0), "SQLSetStmtAttr");
    stmt.check(SQLSetStmtAttrW(stmt.get(), SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), "SQLSetStmtAttr");
    SQLRETURN rc = SQLExecute(stmt.get());
    if (rc != SQL_NO_DATA)
      stmt.check(rc, "SQLExecute");
    const bool failed =
        std::any_of(status.begin(), status.begin() + std::ptrdiff_t(std::min<SQLULEN>(processed, n)),
                    [](SQLUSMALLINT s) { return s == SQL_PARAM_ERROR; });
    if (failed) {
      std::string message = qvodbc::Diagnostics(SQL_HANDLE_STMT, stmt.get());
      throw EqvDatabaseError(message.empty() ? "A row of the batch was not accepted." : message);
    }
    while ((rc = SQLMoreResults(stmt.get())) != SQL_NO_DATA)
      stmt.check(rc, "SQLMoreResults");
    SQLFreeStmt(stmt.get(), SQL_CLOSE);
    start = end;
  }
}
