/*
 * Checks each dialect's type vocabulary: names by position, case-insensitive lookup, translation
 * to and from the common names through TqvSQLTrans and each vocabulary, and the building of column
 * type text. It also covers which types take a length or can be altered, and how live column
 * descriptors become type names through MapColumnType and LiveColumnType. Vocabularies are reached
 * through their Instance() singletons or through info(engine) from the test support. Table-driven
 * cases stream name(engine) and the input with each expectation, so a failing row can be told
 * apart without stopping the loop.
 */
#include "qvCore/model/qvDBInfo.h"
#include "support/DialectTestSupport.h"

#include <gtest/gtest.h>

using namespace dialecttest;

TEST(SQLDataType, NamesByPositionAndOutOfRange) {
  const auto &common = TqvSQLDataType::Instance();
  const auto &sqlServer = TqvSQLServerDataType::Instance();
  // The common vocabulary holds 24 names (positions 0 to 23) and SQL Server's holds 26, so 24 and
  // 26 are the first positions past each end.
  EXPECT_EQ(common.TypeCount(), 24);
  EXPECT_EQ(sqlServer.TypeCount(), 26);
  // Both -1 and the first past-end position give an empty name, not an error.
  EXPECT_EQ(common.TypeName(-1), "");
  EXPECT_EQ(common.TypeName(24), "");
  EXPECT_EQ(sqlServer.TypeName(26), "");
  // SQL Server's extra names start right after the 24 common ones, so position 24 exists only
  // there.
  EXPECT_EQ(sqlServer.TypeName(24), "sql_variant");
  EXPECT_EQ(sqlServer.SqlVariantType(), "sql_variant");
  EXPECT_EQ(sqlServer.UniqueIdentifierType(), "uniqueidentifier");
  // Oracle spells int with precision and scale, and MySQL spells bit as a one-digit TINYINT.
  EXPECT_EQ(TqvOracleDataType::Instance().IntType(), "NUMBER(10, 0)");
  EXPECT_EQ(TqvMySQLDataType::Instance().BitType(), "TINYINT(1)");
  EXPECT_EQ(TqvMySQLDataType::Instance().ImageType(), "MEDIUMBLOB");
  EXPECT_EQ(TqvSQLAnyWhereDataType::Instance().NVarCharType(), "nvarchar");
}

// Lookups ignore case: "FLOAT" and "DATETIME" are found in a vocabulary that the other tests show
// in lower case, and an unknown name gives -1.
TEST(SQLDataType, LookupFindsTheLowerPositionIgnoringCase) {
  EXPECT_EQ(TqvSQLDataType::Instance().IndexOfType("FLOAT"), 4);
  EXPECT_EQ(TqvSQLDataType::Instance().IndexOfType("DATETIME"), 11);
  EXPECT_EQ(TqvSQLDataType::Instance().IndexOfType("nosuch"), -1);
  EXPECT_EQ(TqvOracleDataType::Instance().IndexOfType("NUMBER"), 8);
  // MySQL puts DOUBLE at position 4, where the common vocabulary has float, and FLOAT at 5.
  // Translating MySQL's DOUBLE therefore yields "float", as the next expectations show.
  EXPECT_EQ(TqvMySQLDataType::Instance().IndexOfType("DOUBLE"), 4); // the 8-byte float
  EXPECT_EQ(TqvMySQLDataType::Instance().IndexOfType("FLOAT"), 5);  // the 4-byte real
  EXPECT_EQ(TqvMySQLDataType::Instance().ToCommonType("DOUBLE"), "float");
  // Oracle's number sits at position 8, where the common vocabulary holds decimal.
  EXPECT_EQ(TqvOracleDataType::Instance().ToCommonType("number"), "decimal");
  // A name that exists only past the common positions has no common counterpart and translates to
  // an empty string.
  EXPECT_EQ(TqvSQLServerDataType::Instance().ToCommonType("uniqueidentifier"), "");
  // The common NVARCHAR comes back as Oracle's NVARCHAR2; an unknown common name gives an empty
  // string.
  EXPECT_EQ(TqvOracleDataType::Instance().FromCommonType("NVARCHAR"), "NVARCHAR2");
  EXPECT_EQ(TqvOracleDataType::Instance().FromCommonType("nosuch"), "");
}

TEST(SQLDataType, IntegerTypesAreThoseOfTheVocabulary) {
  EXPECT_TRUE(TqvOracleDataType::Instance().IsIntegerType("number(10, 0)"));
  EXPECT_TRUE(TqvOracleDataType::Instance().IsIntegerType("NUMBER(19, 4)"));
  // Only exact vocabulary entries count as integers: NUMBER(10, 0) and NUMBER(19, 4) do, bare
  // NUMBER does not. Oracle rejects "int" because its vocabulary spells that type NUMBER(10, 0).
  EXPECT_FALSE(TqvOracleDataType::Instance().IsIntegerType("NUMBER"));
  EXPECT_FALSE(TqvOracleDataType::Instance().IsIntegerType("int"));
  EXPECT_TRUE(TqvMySQLDataType::Instance().IsIntegerType("tinyint(1)"));
  // The common vocabulary treats smallmoney as an integer type and decimal as not.
  EXPECT_TRUE(TqvSQLDataType::Instance().IsIntegerType("smallmoney"));
  EXPECT_FALSE(TqvSQLDataType::Instance().IsIntegerType("decimal"));
}

// The Access getters for the N-types answer with the narrow names, while TypeName, IndexOfType and
// FromCommonType still read the full list. So "nchar" is found at 15 and "ntext" translates to
// itself.
TEST(SQLDataType, AccessAnswersNarrowTypesButKeepsTheListForLookups) {
  const auto &access = TqvAccessDataType::Instance();
  EXPECT_EQ(access.NCharType(), "char");
  EXPECT_EQ(access.NVarCharType(), "varchar");
  EXPECT_EQ(access.NTextType(), "text");
  EXPECT_EQ(access.TypeName(tpNVarChar), "nvarchar");
  EXPECT_EQ(access.IndexOfType("nchar"), 15);
  EXPECT_EQ(access.FromCommonType("ntext"), "ntext");
}

// TqvSQLTrans accepts a name from any engine's vocabulary and returns the common name. SQL
// Server's extra names and names no vocabulary holds both give an empty string.
TEST(SQLDataType, TransTranslatesAnyEnginesName) {
  const auto &trans = TqvSQLTrans::Instance();
  EXPECT_EQ(trans.ToCommonType("NVARCHAR2"), "nvarchar");
  EXPECT_EQ(trans.ToCommonType("MEDIUMBLOB"), "image");
  EXPECT_EQ(trans.ToCommonType("TINYINT(1)"), "bit");
  EXPECT_EQ(trans.ToCommonType("clob"), "text");
  EXPECT_EQ(trans.ToCommonType("sql_variant"), "");
  EXPECT_EQ(trans.ToCommonType("geometry"), "");
}

namespace {

// One TypeText expectation. A precision and scale of 0 together mean none was given: numeric with
// 0, 0 builds as "numeric", but with 0, 3 it keeps "(0, 3)".
struct TypeTextCase {
  Engine engine;
  const char *name;
  int precision;
  int scale;
  const char *expected;
};

// A vocabulary entry that carries its own digits ignores the arguments: Oracle's int gives
// NUMBER(10, 0), and money gives NUMBER(19, 4) even with 0, 0. A name no vocabulary knows, such as
// geometry, comes back unchanged and drops 5, 1.
const TypeTextCase typeTextCases[] = {
    {Oracle, "int", 0, 0, "NUMBER(10, 0)"},
    {SQLServer, "numeric", 18, 2, "numeric(18, 2)"},
    {SQLServer, "numeric", 0, 0, "numeric"},
    {SQLServer, "numeric", 0, 3, "numeric(0, 3)"},
    {SQLServer, "decimal", 18, 2, "decimal(18, 2)"},
    {Oracle, "decimal", 18, 2, "NUMBER(18, 2)"},
    {MySQL, "numeric", 12, 2, "DECIMAL(12, 2)"},
    {MySQL, "decimal", 12, 2, "DECIMAL(12, 2)"},
    {Access, "numeric", 10, 4, "numeric(10, 4)"},
    {SQLAnyWhere, "numeric", 10, 4, "numeric(10, 4)"},
    {SQLServer, "VARCHAR2", 0, 0, "varchar"},
    {MySQL, "NVARCHAR2", 0, 0, "VARCHAR"},
    {Oracle, "TINYINT(1)", 0, 0, "NUMBER(1, 0)"},
    {Oracle, "money", 0, 0, "NUMBER(19, 4)"},
    {Oracle, "MONEY", 19, 4, "NUMBER(19, 4)"},
    {MySQL, "image", 0, 0, "MEDIUMBLOB"},
    {Access, "nvarchar", 0, 0, "nvarchar"},
    {SQLServer, "geometry", 5, 1, "geometry"},
    {Common, "int", 0, 0, "int"},
    // Exact types keep precision and scale on every engine.
    {SQLServer, "DECIMAL", 12, 2, "decimal(12, 2)"},
    {Oracle, "DECIMAL", 12, 2, "NUMBER(12, 2)"},
    {Access, "DECIMAL", 12, 2, "decimal(12, 2)"},
    {SQLAnyWhere, "DECIMAL", 12, 2, "decimal(12, 2)"},
    // float is 8 bytes and real 4 everywhere; MySQL's FLOAT is the 4-byte one.
    {MySQL, "float", 0, 0, "DOUBLE"},
    {MySQL, "DOUBLE", 0, 0, "DOUBLE"},
    {MySQL, "real", 0, 0, "FLOAT"},
    {SQLServer, "DOUBLE", 0, 0, "float"},
    {SQLServer, "real", 0, 0, "real"},
    {Oracle, "DOUBLE", 0, 0, "FLOAT"},
    // A name of the engine's own vocabulary stays itself: MySQL's DATE is no DATETIME.
    {MySQL, "date", 0, 0, "DATE"},
    {SQLServer, "DATE", 0, 0, "datetime"},
    // MySQL's own types build as themselves there and as the closest wider type elsewhere.
    {MySQL, "time", 0, 0, "TIME"},
    {SQLServer, "TIME", 0, 0, "datetime"},
    {MySQL, "int unsigned", 0, 0, "INT UNSIGNED"},
    {SQLServer, "INT UNSIGNED", 0, 0, "bigint"},
    {Oracle, "INT UNSIGNED", 0, 0, "NUMBER(20, 0)"},
    {SQLServer, "BIGINT UNSIGNED", 20, 0, "decimal(20, 0)"},
    {Oracle, "BIGINT UNSIGNED", 20, 0, "NUMBER(20, 0)"},
    {SQLAnyWhere, "TINYINT UNSIGNED", 0, 0, "smallint"},
    {SQLAnyWhere, "MEDIUMINT", 0, 0, "int"},
    {Access, "YEAR", 0, 0, "smallint"},
    {MySQL, "mediumtext", 0, 0, "MEDIUMTEXT"},
    {MySQL, "longblob", 0, 0, "LONGBLOB"},
    {MySQL, "blob", 0, 0, "BLOB"},
    {SQLServer, "LONGTEXT", 0, 0, "text"},
    {Oracle, "LONGTEXT", 0, 0, "CLOB"},
    {Access, "LONGBLOB", 0, 0, "image"},
};

} // namespace

TEST(SQLDataType, TypeText) {
  // EXPECT_EQ keeps looping after a failure; the streamed engine and type name identify the
  // failing row.
  for (const auto &c : typeTextCases)
    EXPECT_EQ(info(c.engine).TypeText(c.name, c.precision, c.scale), c.expected)
        << name(c.engine) << " " << c.name;
}

namespace {

// Expected results of IsLengthlessType and IsAlterableType for one type name on one engine.
struct PredicateCase {
  Engine engine;
  const char *name;
  bool lengthless;
  bool alterable;
};

// The engines differ on length: Access takes nvarchar and nchar without a length but varchar with
// one, and Oracle's binary is both lengthless and alterable, unlike binary on every other engine
// listed.
const PredicateCase predicateCases[] = {
    {SQLServer, "nvarchar", false, true},
    {SQLServer, "char", false, true},
    {SQLServer, "int", true, true},
    {SQLServer, "text", true, false},
    {SQLServer, "ntext", true, false},
    {SQLServer, "image", true, false},
    {SQLServer, "timestamp", true, false},
    // Binary types take their length wherever the engine gives them one.
    {SQLServer, "binary", false, false},
    {SQLServer, "varbinary", false, false},
    {Common, "varbinary", false, false},
    {SQLAnyWhere, "binary", false, false},
    {SQLAnyWhere, "nchar", false, true},
    {Access, "nvarchar", true, true},
    {Access, "nchar", true, true},
    {Access, "varchar", false, true},
    {Access, "binary", false, false},
    {Access, "ntext", true, true},
    {Access, "text", true, false},
    {Oracle, "VARCHAR2", false, true},
    {Oracle, "nvarchar", false, true},
    {Oracle, "binary", true, true},
    {Oracle, "BLOB", true, false},
    {Oracle, "CLOB", true, false},
    {Oracle, "NCLOB", true, false},
    {Oracle, "DATE", true, false},
    {Oracle, "NUMBER", true, true},
    {MySQL, "VARCHAR", false, true},
    {MySQL, "nvarchar", false, true},
    {MySQL, "binary", false, false},
    {MySQL, "BINARY", false, false},
    {MySQL, "VARBINARY", false, false},
    {MySQL, "TEXT", true, false},
    {MySQL, "MEDIUMBLOB", true, false},
    {MySQL, "DATETIME", true, false},
};

} // namespace

TEST(SQLDataType, LengthlessAndAlterableTypes) {
  for (const auto &c : predicateCases) {
    EXPECT_EQ(info(c.engine).IsLengthlessType(c.name), c.lengthless) << name(c.engine) << " " << c.name;
    EXPECT_EQ(info(c.engine).IsAlterableType(c.name), c.alterable) << name(c.engine) << " " << c.name;
  }
}

// The precision rule is the same on all six engines and ignores case: NUMBER, Numeric and decimal
// keep precision, while int drops it.
TEST(SQLDataType, PrecisionAndLengthAdjustment) {
  for (Engine e : {Common, SQLServer, Oracle, Access, SQLAnyWhere, MySQL}) {
    EXPECT_FALSE(info(e).IgnoresPrecision("NUMBER")) << name(e);
    EXPECT_FALSE(info(e).IgnoresPrecision("Numeric")) << name(e);
    EXPECT_TRUE(info(e).IgnoresPrecision("int")) << name(e);
    EXPECT_FALSE(info(e).IgnoresPrecision("decimal")) << name(e);
    // Only MySQL shrinks lengths. Its two results agree with integer division by three: 765 / 3 =
    // 255, and 100 / 3 = 33 after truncation.
    EXPECT_EQ(info(e).AdjustLength(765), e == MySQL ? 255 : 765) << name(e);
  }
  EXPECT_EQ(info(MySQL).AdjustLength(100), 33);
}

namespace {

// A live column descriptor as the catalogue reports it: a numeric type code, flag bits, length in
// characters and in bytes, precision and scale.
struct LiveColumnCase {
  Engine engine;
  int dataType;
  int flags;
  int length;
  int octetLength;
  int precision;
  int scale;
  const char *expected;
};

// The mapped names follow the fields. Oracle's code 131 gives INT for 10, 0, SMALLMONEY for 10, 4,
// BIT for 1, 0 and NUMBER otherwise. On SQL Server, code 129 stays varchar up to a length of 8000
// and becomes text at 8001 or when flag 0x80 is set. Flag 0x10 picks nchar, char or binary over
// the variable-width names. Unknown codes give "unknown", and so does any code on Common.
const LiveColumnCase liveColumnCases[] = {
    {Oracle, 131, 0, 0, 0, 10, 0, "INT"},
    {Oracle, 131, 0, 0, 0, 10, 4, "SMALLMONEY"},
    {Oracle, 139, 0, 0, 0, 19, 4, "MONEY"},
    {Oracle, 131, 0, 0, 0, 1, 0, "BIT"},
    {Oracle, 131, 0, 0, 0, 12, 2, "NUMBER"},
    {Oracle, 3, 0, 0, 0, 10, 0, "INT"},
    {Oracle, 205, 0, 0, 0, 0, 0, "BLOB"},
    {Oracle, 130, 0, 40, 80, 0, 0, "NVARCHAR2"},
    {Oracle, 135, 0, 0, 0, 0, 0, "DATE"},
    {SQLServer, 130, 0x10, 10, 20, 0, 0, "nchar"},
    {SQLServer, 130, 0, 5000, 10000, 0, 0, "ntext"},
    {SQLServer, 129, 0, 8000, 8000, 0, 0, "varchar"},
    {SQLServer, 129, 0, 8001, 8001, 0, 0, "text"},
    {SQLServer, 129, 0x80, 10, 10, 0, 0, "text"},
    {SQLServer, 12, 0, 0, 0, 0, 0, "sql_variant"},
    {SQLServer, 72, 0, 0, 0, 0, 0, "uniqueidentifier"},
    {SQLServer, 128, 0x10, 16, 16, 0, 0, "binary"},
    {SQLServer, 128, 0, 16, 16, 0, 0, "varbinary"},
    {MySQL, 128, 0, 100, 100, 0, 0, "VARBINARY"},
    {MySQL, 128, 0x10, 8, 8, 0, 0, "BINARY"},
    {SQLServer, 128, 0, 9000, 9000, 0, 0, "image"},
    {SQLServer, 204, 0, 50, 50, 0, 0, "varbinary"},
    {SQLServer, 131, 0, 0, 0, 18, 2, "numeric"},
    {SQLServer, 5, 0, 0, 0, 0, 0, "float"},
    {SQLServer, 4, 0, 0, 0, 0, 0, "real"},
    {SQLServer, 999, 0, 0, 0, 0, 0, "unknown"},
    {Common, 12, 0, 0, 0, 0, 0, "unknown"},
    {Access, 130, 0, 40, 80, 0, 0, "varchar"},
    {Access, 130, 0x10, 40, 80, 0, 0, "char"},
    {Access, 130, 0x80, 0, 0, 0, 0, "text"},
    {Access, 11, 0, 0, 0, 0, 0, "bit"},
    {SQLAnyWhere, 200, 0, 40, 40, 0, 0, "varchar"},
    {MySQL, 11, 0, 0, 0, 0, 0, "TINYINT(1)"},
    {MySQL, 129, 0x10, 5, 5, 0, 0, "CHAR"},
    {MySQL, 135, 0, 0, 0, 0, 0, "DATETIME"},
    {MySQL, 133, 0, 0, 0, 0, 0, "DATE"},
    {MySQL, 6, 0, 0, 0, 0, 0, "DOUBLE"},
};

} // namespace

TEST(SQLDataType, MapColumnTypeOfLiveColumns) {
  for (const auto &c : liveColumnCases) {
    // A fresh table for each case, so that AddColumn always yields the only column and no earlier
    // case leaks in.
    TqvResTableInfo table;
    // AddColumn hands back a reference into the table; it is filled before MapColumnType reads it
    // and is used only while the table lives.
    TqvResRecordInfo &column = table.AddColumn();
    column.DataType = c.dataType;
    column.ColumnFlags = c.flags;
    column.Length = c.length;
    column.OctetLength = c.octetLength;
    column.Precision = c.precision;
    column.Scale = c.scale;
    EXPECT_EQ(info(c.engine).MapColumnType(column), c.expected)
        << name(c.engine) << " type code " << c.dataType << " length " << c.length;
  }
}

namespace {

// A MySQL catalogue type text, the code reported with it, the name LiveColumnType should return,
// and whether the result is marked Kept.
struct LiveTypeCase {
  const char *liveType; // as MySQL's catalogue names it
  int dataType;         // the catalogue's type code
  const char *expected;
  bool kept;
};

// Kept is false where the returned name cannot give the catalogue type back: an unsigned decimal,
// timestamp as DATETIME, and an enum as CHAR. An empty text falls back on the code, so code 5
// yields DOUBLE. A plain "float" with code 4 yields the common "real".
const LiveTypeCase mySQLLiveTypeCases[] = {
    {"int(11)", 3, "INT", true},
    {"int(10) unsigned", 19, "INT UNSIGNED", true},
    {"bigint(20) unsigned zerofill", 21, "BIGINT UNSIGNED", true},
    {"mediumint(9)", 3, "MEDIUMINT", true},
    {"float", 4, "real", true},
    {"double", 5, "DOUBLE", true},
    {"decimal(12,2)", 131, "DECIMAL", true},
    {"decimal(12,2) unsigned", 131, "DECIMAL", false},
    {"mediumtext", 130, "MEDIUMTEXT", true},
    {"tinyblob", 128, "TINYBLOB", true},
    {"time", 134, "TIME", true},
    {"date", 133, "DATE", true},
    {"year(4)", 2, "YEAR", true},
    {"timestamp", 135, "DATETIME", false},
    {"enum('a','b')", 130, "CHAR", false},
    {"", 5, "DOUBLE", true},
};

} // namespace

TEST(SQLDataType, MySQLKeepsEachLiveTypeItCanBuildAgain) {
  for (const auto &c : mySQLLiveTypeCases) {
    TqvResTableInfo table;
    TqvResRecordInfo &column = table.AddColumn();
    column.DataType = c.dataType;
    // Code 130 is the code the character cases use here; those cases also get a length of 1.
    const bool character = c.dataType == 130;
    // Kept character cases get flag 0x80 and the others get 0x10. For example, enum('a','b') is
    // character and not kept, so it gets 0x10 with length 1 and must map to CHAR.
    column.ColumnFlags = character && c.kept ? 0x80 : (character ? 0x10 : 0);
    column.Length = character ? 1 : 0;
    const TqvLiveType type = info(MySQL).LiveColumnType(column, c.liveType);
    EXPECT_EQ(type.TypeName, c.expected) << c.liveType;
    EXPECT_EQ(type.Kept, c.kept) << c.liveType;
  }
}
