/*
 * Reads result-set columns through ODBC: DescribeColumn turns a column's SQLDescribeCol data and
 * attributes into a field description and a ValueKind, and ReadValue uses that kind to fetch the
 * column's value in the current row with SQLGetData. Fixed-size values (integers, bits, doubles)
 * are read in one call by readFixed. Text and binary values are read in pieces by readLong until
 * the driver has given all of them. KindOf and ADOTypeOf both switch on the SQL type but answer
 * different questions: how to read a value, and which ADO type to report.
 */
#include "qvADO/qvColumnReader.h"

#include "qvADO/qvADOConsts.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace qvodbc {

namespace {

// A numeric column attribute; a failed call gives 0, which callers read as "not SQL_TRUE", so a
// driver without the attribute reports a column as signed and not auto-incrementing.
SQLLEN columnNumber(const Handle &stmt, SQLUSMALLINT column, SQLUSMALLINT field) {
  SQLLEN value = 0;
  if (!SQL_SUCCEEDED(SQLColAttributeW(stmt.get(), column, field, nullptr, 0, nullptr, &value)))
    return 0;
  return value;
}

// Reads character or binary data in pieces until the driver has given all of it; false for NULL.
// out: a vector or string of Units. The first piece is read into a buffer on the stack, so that
// short values, most of them, cost no allocation of their own.
template <typename Unit, typename Out>
bool readLong(const Handle &stmt, SQLUSMALLINT column, SQLSMALLINT cType, Out &out) {
  // Character data gets a null terminator from the driver that takes one unit of the buffer;
  // binary data gets none.
  const std::size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
  Unit first[2048];
  std::vector<Unit> larger;
  Unit *buffer = first;
  std::size_t size = std::size(first);
  for (;;) {
    SQLLEN indicator = 0;
    // The length is in bytes, as SQLGetData expects; indicator comes back as the bytes still left
    // before this call, or SQL_NO_TOTAL.
    SQLRETURN rc = SQLGetData(stmt.get(), column, cType, buffer, SQLLEN(size * sizeof(Unit)), &indicator);
    // A call after the last piece returns SQL_NO_DATA; this also ends the loop with an empty,
    // non-NULL value when the first call already finds none.
    if (rc == SQL_NO_DATA)
      return true;
    stmt.check(rc, "SQLGetData");
    if (indicator == SQL_NULL_DATA)
      return false;
    const std::size_t capacity = size - terminator;
    // A piece is cut short only when the driver warned and the remaining length is unknown or
    // larger than the usable bytes of the buffer.
    const bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                           (indicator == SQL_NO_TOTAL || std::size_t(indicator) > capacity * sizeof(Unit));
    if (!truncated) {
      out.insert(out.end(), buffer, buffer + std::size_t(indicator) / sizeof(Unit));
      return true;
    }
    // A truncated piece fills the buffer except for the terminator, so capacity units are kept.
    out.insert(out.end(), buffer, buffer + capacity);
    if (indicator != SQL_NO_TOTAL) { // the rest in one more call
      // Example for char: indicator 5000 with a 2048 buffer keeps 2047 units, so rest = 5000 -
      // 2047 + 1 + 1 = 2955. The next call reports 2953 left, which fits the capacity of 2954.
      // With SQL_NO_TOTAL the same buffer is reused piece by piece.
      const std::size_t rest = std::size_t(indicator) / sizeof(Unit) - capacity + terminator + 1;
      if (rest > size) {
        larger.resize(rest);
        buffer = larger.data();
        size = rest;
      }
    }
  }
}

// A fixed-size value; nullopt for NULL.
template <typename Value>
std::optional<Value> readFixed(const Handle &stmt, SQLUSMALLINT column, SQLSMALLINT cType) {
  // Value-initialised so a NULL leaves no stray bytes.
  Value value{};
  SQLLEN indicator = 0;
  stmt.check(SQLGetData(stmt.get(), column, cType, &value, sizeof value, &indicator), "SQLGetData");
  if (indicator == SQL_NULL_DATA)
    return std::nullopt;
  return value;
}

} // namespace

// Unsigned TINYINT, SMALLINT and INTEGER still fit int64, so only an unsigned BIGINT needs its own
// kind.
ValueKind KindOf(SQLSMALLINT sqlType, bool isUnsigned) {
  switch (sqlType) {
  case SQL_TINYINT:
  case SQL_SMALLINT:
  case SQL_INTEGER:
    return ValueKind::Integer;
  case SQL_BIGINT:
    return isUnsigned ? ValueKind::UnsignedBig : ValueKind::Integer;
  case SQL_BIT:
    return ValueKind::Bit;
  case SQL_REAL:
  case SQL_FLOAT:
  case SQL_DOUBLE:
    return ValueKind::Double;
  case SQL_BINARY:
  case SQL_VARBINARY:
  case SQL_LONGVARBINARY:
    return ValueKind::Binary;
  default: // character data, exact decimals (as text), dates and times, GUIDs and anything else
    return ValueKind::Text;
  }
}

int ADOTypeOf(SQLSMALLINT sqlType, bool isUnsigned) {
  using namespace qvado;
  switch (sqlType) {
  case SQL_CHAR:
    return adChar;
  case SQL_VARCHAR:
    return adVarChar;
  case SQL_LONGVARCHAR:
    return adLongVarChar;
  case SQL_WCHAR:
    return adWChar;
  case SQL_WVARCHAR:
    return adVarWChar;
  case SQL_WLONGVARCHAR:
    return adLongVarWChar;
  case SQL_DECIMAL:
  case SQL_NUMERIC:
    return adNumeric;
  case SQL_TINYINT:
    return isUnsigned ? adUnsignedTinyInt : adTinyInt;
  case SQL_SMALLINT:
    return isUnsigned ? adUnsignedSmallInt : adSmallInt;
  case SQL_INTEGER:
    return isUnsigned ? adUnsignedInt : adInteger;
  case SQL_BIGINT:
    return isUnsigned ? adUnsignedBigInt : adBigInt;
  case SQL_REAL:
    return adSingle;
  case SQL_FLOAT:
  case SQL_DOUBLE:
    return adDouble;
  case SQL_BIT:
    return adBoolean;
  case SQL_BINARY:
    return adBinary;
  case SQL_VARBINARY:
    return adVarBinary;
  case SQL_LONGVARBINARY:
    return adLongVarBinary;
  case SQL_TYPE_DATE:
    return adDBDate;
  case SQL_TYPE_TIME:
    return adDBTime;
  case SQL_TYPE_TIMESTAMP:
    return adDBTimeStamp;
  case SQL_GUID:
    return adGUID;
  // Types not listed here, such as intervals or driver-specific types, are reported as wide
  // variable text.
  default:
    return adVarWChar;
  }
}

std::string ColumnText(const Handle &stmt, SQLUSMALLINT column, SQLUSMALLINT field) {
  SQLWCHAR buffer[512];
  SQLSMALLINT length = 0;
  // Buffer and returned length are in bytes; a failed call yields an empty string, not an error.
  SQLRETURN rc = SQLColAttributeW(stmt.get(), column, field, buffer, sizeof buffer, &length, nullptr);
  if (!SQL_SUCCEEDED(rc))
    return {};
  return NarrowBytes(buffer, std::size(buffer), length);
}

ColumnDescription DescribeColumn(const Handle &stmt, SQLUSMALLINT column) {
  SQLWCHAR name[256];
  SQLSMALLINT nameLength = 0, digits = 0, nullable = 0;
  ColumnDescription d;
  stmt.check(SQLDescribeColW(stmt.get(), column, name, SQLSMALLINT(std::size(name)), &nameLength, &d.SqlType,
                             &d.Size, &digits, &nullable),
             "SQLDescribeCol");
  // Asked separately because SQLDescribeCol does not report signedness.
  const bool isUnsigned = columnNumber(stmt, column, SQL_DESC_UNSIGNED) == SQL_TRUE;
  // A name longer than the buffer is asked for again in full.
  d.Field.Name = nameLength >= 0 && nameLength < SQLSMALLINT(std::size(name))
                     ? Narrow(name, size_t(nameLength))
                     : ColumnText(stmt, column, SQL_DESC_NAME);
  d.Field.Type = ADOTypeOf(d.SqlType, isUnsigned);
  d.Field.DefinedSize = static_cast<long long>(d.Size);
  // For exact decimals the driver's column size is the precision and its decimal digits are the
  // scale; other types leave both unset.
  if (d.SqlType == SQL_DECIMAL || d.SqlType == SQL_NUMERIC) {
    d.Field.Precision = int(d.Size);
    d.Field.NumericScale = digits;
  }
  // SQL_NULLABLE_UNKNOWN counts as nullable; only a definite SQL_NO_NULLS gives false.
  d.Field.Nullable = nullable != SQL_NO_NULLS;
  d.Field.AutoIncrement = columnNumber(stmt, column, SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
  d.Kind = KindOf(d.SqlType, isUnsigned);
  return d;
}

TqvVariant UnsignedValue(SQLUBIGINT value) {
  // Example: 9223372036854775808 (2^63) exceeds the int64 maximum and comes back as that decimal
  // text; 42 comes back as the integer 42.
  if (value > SQLUBIGINT(std::numeric_limits<std::int64_t>::max()))
    return TqvVariant(std::to_string(value));
  return TqvVariant(std::int64_t(value));
}

// Each non-text kind returns from the switch; Text leaves it and is read below in one of two
// encodings. NULL is returned as an empty TqvVariant in every case.
TqvVariant ReadValue(const Handle &stmt, SQLUSMALLINT column, ValueKind kind, bool narrowUtf8) {
  switch (kind) {
  case ValueKind::Integer: {
    const auto v = readFixed<SQLBIGINT>(stmt, column, SQL_C_SBIGINT);
    return v ? TqvVariant(std::int64_t(*v)) : TqvVariant();
  }
  case ValueKind::UnsignedBig: {
    const auto v = readFixed<SQLUBIGINT>(stmt, column, SQL_C_UBIGINT);
    return v ? UnsignedValue(*v) : TqvVariant();
  }
  case ValueKind::Bit: {
    const auto v = readFixed<unsigned char>(stmt, column, SQL_C_BIT);
    return v ? TqvVariant(*v != 0) : TqvVariant();
  }
  case ValueKind::Double: {
    const auto v = readFixed<double>(stmt, column, SQL_C_DOUBLE);
    return v ? TqvVariant(*v) : TqvVariant();
  }
  case ValueKind::Binary: {
    std::vector<unsigned char> bytes;
    if (!readLong<unsigned char>(stmt, column, SQL_C_BINARY, bytes))
      return {};
    return TqvVariant(TqvBytes(std::move(bytes)));
  }
  case ValueKind::Text:
    break;
  }
  if (narrowUtf8) {
    std::string text;
    if (!readLong<char>(stmt, column, SQL_C_CHAR, text))
      return {};
    return TqvVariant(std::move(text));
  }
  // Wide text is read as SQLWCHAR units and converted to UTF-8 by Narrow.
  std::vector<SQLWCHAR> text;
  if (!readLong<SQLWCHAR>(stmt, column, SQL_C_WCHAR, text))
    return {};
  return TqvVariant(Narrow(text.data(), text.size()));
}

} // namespace qvodbc
