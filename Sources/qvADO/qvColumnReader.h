#pragma once
// Reading the columns of a result set: what a column is (name, type, size) and its value in
// the current row, the same for the client-side recordset and the forward-only row cursor.
//
// Values: integers as int64 (an unsigned 64-bit value beyond int64 as decimal text), floating
// point as double, bits as booleans, binary data as bytes, everything else (character data,
// exact decimals, dates and times, GUIDs) as UTF-8 text; NULL stays distinct from empty.
#include "qvADO/qvODBC.h"
#include "qvADO/qvRecordset.h"

namespace qvodbc {

// How a column's values are read from the driver.
enum class ValueKind { Integer, UnsignedBig, Bit, Double, Text, Binary };

ValueKind KindOf(SQLSMALLINT sqlType, bool isUnsigned);

// ADO data type of an ODBC SQL type.
int ADOTypeOf(SQLSMALLINT sqlType, bool isUnsigned);

// One column of the current result set.
struct ColumnDescription {
  TqvFieldInfo Field; // without BaseTable and BaseColumn
  SQLSMALLINT SqlType = 0;
  SQLULEN Size = 0; // characters or bytes as the driver announced them
  ValueKind Kind = ValueKind::Text;
};

// Column number (1-based) of the statement's current result set.
ColumnDescription DescribeColumn(const Handle &stmt, SQLUSMALLINT column);

// A text attribute of a column (SQL_DESC_BASE_TABLE_NAME ...); empty when the driver has none.
std::string ColumnText(const Handle &stmt, SQLUSMALLINT column, SQLUSMALLINT field);

// An unsigned 64-bit value: int64 where it fits, else its decimal text.
TqvVariant UnsignedValue(SQLUBIGINT value);

// The value of column (1-based) in the current row, read with SQLGetData; long text and binary
// values are read in pieces until the driver has given all. narrowUtf8 reads text through
// SQL_C_CHAR as UTF-8 (drivers that give it), else through SQL_C_WCHAR.
TqvVariant ReadValue(const Handle &stmt, SQLUSMALLINT column, ValueKind kind, bool narrowUtf8);

} // namespace qvodbc
