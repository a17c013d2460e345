#pragma once
// The OLE DB description of a column from the type SQLite keeps for it: the declared text as
// written ("NVARCHAR(50)", "DECIMAL(12,2)", "" for none).
//
// Common type names map to their usual codes (INT to adInteger, NVARCHAR to adWChar,
// DATETIME to adDBTimeStamp ...). Other names follow SQLite's affinity rules: a name containing
// INT is a 64-bit integer, CHAR, CLOB or TEXT a character column, BLOB a binary one, REAL, FLOA
// or DOUB a double, anything else numeric. A column without a declared type holds any kind of
// value (adVariant). Character and binary columns without a length are long: SQLite does not
// limit them.
#include <cstdint>
#include <optional>
#include <string>

struct TqvSQLiteColumnType {
  int dataType = 0;
  int flags = 0;                                // DBCOLUMNFLAGS_ISFIXEDLENGTH and DBCOLUMNFLAGS_ISLONG
  std::optional<std::int64_t> length;           // characters or bytes, from "(n)"
  std::optional<std::int64_t> precision, scale; // of numbers; from "(p,s)" for exact ones
};

TqvSQLiteColumnType SQLiteColumnType(const std::string &declared);
