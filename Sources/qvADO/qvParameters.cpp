/*
 * Binds one row of parameter values to an ODBC statement. For each value, the constructor appends
 * a Buffer and binds parameter i+1 to that Buffer's fields with SQLBindParameter. The kind the
 * variant holds chooses the C and SQL types. A failed bind goes to stmt.check before the next
 * value is bound.
 */
#include "qvADO/qvParameters.h"

#include <algorithm>
#include <variant>

namespace qvodbc {

BoundParameters::BoundParameters(const Handle &stmt, const std::vector<TqvVariant> &values, bool narrowUtf8) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const TqvVariant &value = values[i];
    // The driver keeps pointers to b's fields until the statement executes. Appending to a deque
    // never moves the Buffers already in it, so those pointers stay good.
    Buffer &b = buffers_.emplace_back();
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    SQLRETURN rc;
    if (value.IsNull()) {
      // NULL is given only through the indicator, with no data pointer. The column size of 1 just
      // gives the driver a valid size.
      b.indicator = SQL_NULL_DATA;
      rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                            &b.indicator);
    } else if (const auto *integer = std::get_if<std::int64_t>(&value.value())) {
      b.integer = *integer;
      rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.integer,
                            0, nullptr);
    } else if (const auto *flag = std::get_if<bool>(&value.value())) {
      // Booleans are sent as BIGINT 1 or 0.
      b.integer = *flag ? 1 : 0;
      rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.integer,
                            0, nullptr);
    } else if (const auto *real = std::get_if<double>(&value.value())) {
      b.real = *real;
      rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.real, 0,
                            nullptr);
    } else if (const auto *bytes = std::get_if<TqvBytes>(&value.value())) {
      b.bytes.assign(bytes->begin(), bytes->end());
      // The indicator carries the exact byte length, so zero bytes inside the value are sent and
      // no terminator is needed.
      b.indicator = static_cast<SQLLEN>(b.bytes.size());
      // The column size is kept at least 1, even for an empty value, whose indicator still says 0
      // bytes.
      rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                            std::max<SQLULEN>(1, b.bytes.size()), 0, b.bytes.data(), b.indicator,
                            &b.indicator);
    } else {
      const std::string text = value.ToString();
      if (narrowUtf8) {
        b.bytes = text;
        b.indicator = static_cast<SQLLEN>(b.bytes.size());
        rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR,
                              std::max<SQLULEN>(1, b.bytes.size()), 0, b.bytes.data(), b.indicator,
                              &b.indicator);
      } else {
        const WText wide = Widen(text);
        // The trailing terminator is left out. For "ab", wide holds 3 units, so units is 2 and 4
        // bytes are stored.
        const std::size_t units = wide.empty() ? 0 : wide.size() - 1;
        b.bytes.assign(reinterpret_cast<const char *>(wide.data()), units * sizeof(SQLWCHAR));
        b.indicator = static_cast<SQLLEN>(b.bytes.size());
        // Here the column size counts characters, not bytes.
        rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WLONGVARCHAR,
                              std::max<SQLULEN>(1, units), 0, b.bytes.data(), b.indicator, &b.indicator);
      }
    }
    stmt.check(rc, "SQLBindParameter");
  }
}

} // namespace qvodbc
