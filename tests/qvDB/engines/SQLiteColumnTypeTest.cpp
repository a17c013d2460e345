// OLE DB types of SQLite columns from their declared type text.
#include "qvADO/qvADOConsts.h"
#include "qvDB/engines/SQLite/qvSQLiteColumnType.h"

#include <gtest/gtest.h>

using namespace qvado;

TEST(SQLiteColumnType, DeclaredTypesMapToOleDbCodes) {
  // flags is compared exactly, so 0 means neither fixed-length nor long, as for NVARCHAR(50) and
  // VARBINARY(200).
  constexpr int fixed = DBCOLUMNFLAGS_ISFIXEDLENGTH, isLong = DBCOLUMNFLAGS_ISLONG;
  // Names outside the known kinds follow the affinity order: BIGSERIALINT and FLOATING POINT both
  // contain INT and become adBigInt, while STRANGE(7,1) matches none and becomes adNumeric keeping
  // 7 and 1. A length turns VARCHAR from long into a sized column, and CHAR or BINARY with a
  // length are fixed.
  struct Case {
    const char *declared;
    int type, flags;
    std::int64_t length, precision, scale; // -1: not given
  } cases[] = {
      {"INTEGER", adInteger, fixed, -1, 10, -1},
      {"int", adInteger, fixed, -1, 10, -1},
      {"BIGINT", adBigInt, fixed, -1, 19, -1},
      {"unsigned  big\tint", adBigInt, fixed, -1, 19, -1},
      {"TINYINT", adTinyInt, fixed, -1, 3, -1},
      {"SMALLINT", adSmallInt, fixed, -1, 5, -1},
      {"MEDIUMINT", adInteger, fixed, -1, 10, -1},
      {"REAL", adDouble, fixed, -1, 15, -1},
      {"FLOAT", adDouble, fixed, -1, 15, -1},
      {"DOUBLE PRECISION", adDouble, fixed, -1, 15, -1},
      {"DECIMAL(12,2)", adNumeric, fixed, -1, 12, 2},
      {"NUMERIC( 10 )", adNumeric, fixed, -1, 10, 0},
      {"MONEY", adNumeric, fixed, -1, -1, -1},
      {"NVARCHAR(50)", adWChar, 0, 50, -1, -1},
      {"VARCHAR", adWChar, isLong, -1, -1, -1},
      {"CHAR(3)", adWChar, fixed, 3, -1, -1},
      {"NCHAR(10)", adWChar, fixed, 10, -1, -1},
      {"TEXT", adWChar, isLong, -1, -1, -1},
      {"CLOB", adWChar, isLong, -1, -1, -1},
      {"BLOB", adBinary, isLong, -1, -1, -1},
      {"IMAGE", adBinary, isLong, -1, -1, -1},
      {"BINARY(16)", adBinary, fixed, 16, -1, -1},
      {"VARBINARY(200)", adBinary, 0, 200, -1, -1},
      {"DATE", adDBDate, fixed, -1, -1, -1},
      {"TIME", adDBTime, fixed, -1, -1, -1},
      {"DATETIME", adDBTimeStamp, fixed, -1, -1, -1},
      {"timestamp", adDBTimeStamp, fixed, -1, -1, -1},
      {"BIT", adBoolean, fixed, -1, -1, -1},
      {"BOOLEAN", adBoolean, fixed, -1, -1, -1},
      // SQLite's affinity rules for other names, and no type at all.
      {"BIGSERIALINT", adBigInt, fixed, -1, 19, -1},
      {"VARYING TEXT(30)", adWChar, 0, 30, -1, -1},
      {"MY BLOB", adBinary, isLong, -1, -1, -1},
      {"FLOAT8", adDouble, fixed, -1, 15, -1},
      {"FLOATING POINT", adBigInt, fixed, -1, 19, -1}, // "INT" comes first, as in SQLite
      {"STRANGE(7,1)", adNumeric, fixed, -1, 7, 1},
      {"", adVariant, 0, -1, -1, -1},
      // A length that is no number is not taken for one.
      {"VARCHAR(max)", adWChar, isLong, -1, -1, -1},
  };
  // An empty optional reads as -1 through value_or, so each case also proves that unset parts stay
  // unset: VARCHAR(max) gets no length and MONEY no precision.
  for (const auto &c : cases) {
    const TqvSQLiteColumnType t = SQLiteColumnType(c.declared);
    EXPECT_EQ(t.dataType, c.type) << c.declared;
    EXPECT_EQ(t.flags, c.flags) << c.declared;
    EXPECT_EQ(t.length.value_or(-1), c.length) << c.declared;
    EXPECT_EQ(t.precision.value_or(-1), c.precision) << c.declared;
    EXPECT_EQ(t.scale.value_or(-1), c.scale) << c.declared;
  }
}
