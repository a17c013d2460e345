// A SQLite connection as the data-access layer gives it: values in the form their declared
// types ask for, exact doubles, transactions that leave nothing half done, and the errors and
// limits of a connection.
#include "SQLiteSupport.h"

#include "qvADO/qvBatchInsert.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvRowCursor.h"
#include "qvCore/model/qvOleDbTypes.h"
#include "qvDB/engines/SQLite/qvSQLiteDialect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sqlite3.h>

namespace {

using sqlitetest::ScratchFile;

// Opens a connection on the scratch file with the given per-statement limit in seconds; only the
// timeout test passes a nonzero value.
TqvConnectionPtr openConnection(const ScratchFile &file, int querySeconds = 0) {
  auto connection = TqvConnection::Create();
  connection->SetConnectionString(file.ConnectionString());
  TqvTimeouts timeouts;
  timeouts.QuerySeconds = querySeconds;
  connection->SetTimeouts(timeouts);
  connection->Open();
  return connection;
}

// For statements whose rows are not wanted: no affected-row pointer, and the no-records execute
// option.
void run(TqvConnection &c, const std::string &sql) {
  c.Execute(sql, nullptr, qvado::adExecuteNoRecords);
}

// What a value is: its class and its text.
std::string describe(const TqvVariant &v) {
  // Branches on the variant's alternative index in the order null, bool, integer, double, text,
  // with anything after that treated as bytes. Every expected value in these tests is built from
  // these labels.
  switch (v.value().index()) {
  case 0:
    return "null";
  case 1:
    // Booleans print as 1 or 0 here rather than through ToString.
    return std::string("bool:") + (std::get<bool>(v.value()) ? "1" : "0");
  case 2:
    return "int:" + v.ToString();
  case 3:
    return "double:" + v.ToString();
  case 4:
    return "text:" + v.ToString();
  default:
    // Byte values show only their length, so tests compare sizes and not contents.
    return "bytes:" + std::to_string(std::get<TqvBytes>(v.value()).size());
  }
}

struct TypeCase {
  const char *declared;
  const char *stored; // SQL literal
  // The field type the connection must report, one of the qvado ad* constants.
  int adoType;
  const char *value; // describe() of what is read
};

// Each declared type, a value stored in it, the field's ADO type and the value read back.
const TypeCase typeCases[] = {
    {"TINYINT", "7", qvado::adTinyInt, "int:7"},
    {"SMALLINT", "-300", qvado::adSmallInt, "int:-300"},
    {"INTEGER", "2147483648", qvado::adInteger, "int:2147483648"},
    {"BIGINT", "-9223372036854775808", qvado::adBigInt, "int:-9223372036854775808"},
    {"INTEGER", "'abc'", qvado::adInteger, "text:abc"}, // a text an integer column cannot hold
    {"BIT", "1", qvado::adBoolean, "bool:1"},
    {"BOOLEAN", "0", qvado::adBoolean, "bool:0"},
    {"FLOAT", "2", qvado::adDouble, "double:2"},
    {"REAL", "0.1", qvado::adDouble, "double:0.1"},
    {"DECIMAL(12,2)", "12.5", qvado::adNumeric, "text:12.5"},
    {"DECIMAL(12,2)", "1250", qvado::adNumeric, "text:1250"},
    {"NUMERIC(10,3)", "1.125", qvado::adNumeric, "text:1.125"},
    {"MONEY", "3.25", qvado::adNumeric, "text:3.25"},
    {"DATETIME", "'2020-01-02 03:04:05'", qvado::adDBTimeStamp, "text:2020-01-02 03:04:05"},
    {"DATE", "'2020-01-02'", qvado::adDBDate, "text:2020-01-02"},
    {"TIME", "'10:11:12'", qvado::adDBTime, "text:10:11:12"},
    {"CHAR(10)", "'abc'", qvado::adWChar, "text:abc"},
    {"NVARCHAR(30)", "'中文'", qvado::adVarWChar, "text:中文"},
    {"VARCHAR(3)", "'longer than declared'", qvado::adVarWChar, "text:longer than declared"},
    {"TEXT", "''", qvado::adLongVarWChar, "text:"},
    {"BLOB", "x'000102'", qvado::adLongVarBinary, "bytes:3"},
    {"BLOB", "x''", qvado::adLongVarBinary, "bytes:0"},
    {"VARBINARY(16)", "'ab'", qvado::adVarBinary, "bytes:2"},
    {"VARCHAR(10)", "NULL", qvado::adVarWChar, "null"},
    {"MEDIUM INTEGER", "5", qvado::adBigInt, "int:5"}, // affinity: integer
    {"STRING", "'x'", qvado::adVariant, "text:x"},     // no known type: as stored
    {"DOUBLE PRECISION", "1e300", qvado::adDouble, "double:1e+300"},
};

TEST(SQLiteConnection, ValuesComeInTheFormTheirDeclaredTypeAsks) {
  ScratchFile file;
  auto c = openConnection(file);
  for (const TypeCase &t : typeCases) {
    // Each failure then names the declared type and the stored literal.
    SCOPED_TRACE(std::string(t.declared) + " holding " + t.stored);
    // T is dropped and recreated for every case, so each case reads exactly one row under its own
    // declared type.
    run(*c, "DROP TABLE IF EXISTS T");
    run(*c, std::string("CREATE TABLE T (V ") + t.declared + ")");
    run(*c, std::string("INSERT INTO T VALUES (") + t.stored + ")");
    auto rs = c->Execute("SELECT V FROM T");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    // Some rows keep what SQLite stored rather than converting it: 'abc' in an INTEGER column and
    // an over-long VARCHAR(3) come back as text. DECIMAL and MONEY values are read as text.
    EXPECT_EQ(rs->Field(0).Type, t.adoType);
    EXPECT_EQ(describe(rs->ValueAt(0, 0)), t.value);
    // The row cursor gives the same.
    TqvRowCursor cursor(c, "SELECT V FROM T");
    std::vector<TqvVariant> row;
    ASSERT_TRUE(cursor.Fetch(row));
    EXPECT_EQ(cursor.Fields()[0].Type, t.adoType);
    EXPECT_EQ(describe(row[0]), t.value);
    // A second Fetch returns false because the table holds exactly one row.
    EXPECT_FALSE(cursor.Fetch(row));
  }
}

TEST(SQLiteConnection, FieldsTellSizesKeysAndNullability) {
  ScratchFile file;
  auto c = openConnection(file);
  run(*c, "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME NVARCHAR(40) NOT NULL, "
          "PRICE DECIMAL(12,2))");
  // TWO is an expression column and takes its name from the alias.
  auto rs = c->Execute("SELECT ID, NAME, PRICE, 1 + 1 AS TWO FROM T");
  ASSERT_TRUE(rs);
  // These come from the declaration: AUTOINCREMENT gives AutoIncrement, NOT NULL clears Nullable,
  // NVARCHAR(40) gives size 40, and DECIMAL(12,2) gives precision 12 and scale 2.
  EXPECT_TRUE(rs->Field(0).AutoIncrement);
  EXPECT_FALSE(rs->Field(1).Nullable);
  EXPECT_EQ(rs->Field(1).DefinedSize, 40);
  EXPECT_TRUE(rs->Field(2).Nullable);
  EXPECT_EQ(rs->Field(2).Precision, 12);
  EXPECT_EQ(rs->Field(2).NumericScale, 2);
  EXPECT_EQ(rs->Field(3).Name, "TWO");
}

TEST(SQLiteConnection, ExpressionColumnsTakeTheTypeOfTheirFirstValue) {
  ScratchFile file;
  auto c = openConnection(file);
  // Literal columns have no declared type, so each field type follows the first row's value. 1
  // gives adBigInt, 2.5 adDouble, 'x' adLongVarWChar and x'00' adLongVarBinary; the NULL column's
  // type is not checked.
  TqvRowCursor cursor(c, "SELECT 1, 2.5, 'x', x'00', NULL");
  const auto &fields = cursor.Fields();
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0].Type, qvado::adBigInt);
  EXPECT_EQ(fields[1].Type, qvado::adDouble);
  EXPECT_EQ(fields[2].Type, qvado::adLongVarWChar);
  EXPECT_EQ(fields[3].Type, qvado::adLongVarBinary);
  std::vector<TqvVariant> row;
  ASSERT_TRUE(cursor.Fetch(row));
  EXPECT_EQ(describe(row[0]), "int:1");
  EXPECT_EQ(describe(row[3]), "bytes:1");
  EXPECT_EQ(describe(row[4]), "null");
  EXPECT_EQ(cursor.RowsFetched(), 1);
}

// Doubles keep all 17 digits both ways; a decimal column gives the shortest text that reads
// back as the stored double.
TEST(SQLiteConnection, DoublesSurviveExactly) {
  ScratchFile file;
  auto c = openConnection(file);
  run(*c, "CREATE TABLE T (D DOUBLE, N DECIMAL(20,10))");
  // 0.1+0.2 needs 17 significant digits, 5e-324 is the smallest subnormal, the next value is the
  // largest finite double, and -0.0 is signed zero.
  const double values[] = {0.1 + 0.2, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, -0.0};
  {
    // One list entry per ? marker; a list shorter than the markers is refused, as the mismatch
    // test shows.
    TqvBatchInsert insert(c, "INSERT INTO T (D, N) VALUES (?, ?)", {0, 1});
    for (double v : values)
      insert.AddRow({TqvVariant(v), TqvVariant(v)});
    insert.Flush();
    // After Flush, RowsSent counts all five rows.
    EXPECT_EQ(insert.RowsSent(), 5);
  }
  auto rs = c->Execute("SELECT D, N FROM T ORDER BY rowid");
  ASSERT_EQ(rs->RecordCount(), 5);
  for (long long r = 0; r < 5; ++r) {
    const double expected = values[r];
    ASSERT_TRUE(std::holds_alternative<double>(rs->ValueAt(r, 0).value()));
    EXPECT_EQ(std::get<double>(rs->ValueAt(r, 0).value()), expected);
    const std::string text = rs->ValueAt(r, 1).ToString();
    // The decimal column is read as text, and parsing that text must give back the stored double
    // exactly.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), expected) << text;
  }
  // Shorter text would not read back as 0.1+0.2, so the result needs all 17 digits.
  EXPECT_EQ(rs->ValueAt(0, 1).ToString(), "0.30000000000000004");
}

TEST(SQLiteConnection, BatchInsertKeepsEveryClassAndTellsEmptyFromNull) {
  ScratchFile file;
  auto c = openConnection(file);
  run(*c, "CREATE TABLE T (I INTEGER, T TEXT, B BLOB, F BIT)");
  {
    TqvBatchInsert insert(c, "INSERT INTO T (I, T, B, F) VALUES (?, ?, ?, ?)", {0, 1, 2, 3});
    // Row 1 holds an empty string and empty bytes, row 2 holds nothing but nulls. typeof then
    // shows that the empty values stayed text and blob instead of turning into NULL.
    insert.AddRow(
        {TqvVariant(std::int64_t(1)), TqvVariant(std::string()), TqvVariant(TqvBytes()), TqvVariant(true)});
    insert.AddRow({TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant()});
    // The length-taking string constructor keeps the embedded NUL, so three characters are bound.
    insert.AddRow({TqvVariant(std::int64_t(3)), TqvVariant(std::string("a\0b", 3)),
                   TqvVariant(TqvBytes{0, 255, 0}), TqvVariant(false)});
    insert.Flush();
  }
  auto rs =
      c->Execute("SELECT typeof(I), typeof(T), typeof(B), length(T), length(B), F FROM T ORDER BY rowid");
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->ValueAt(0, 1).ToString(), "text");
  EXPECT_EQ(rs->ValueAt(0, 2).ToString(), "blob");
  EXPECT_EQ(rs->ValueAt(1, 0).ToString(), "null");
  EXPECT_EQ(rs->ValueAt(1, 1).ToString(), "null");
  EXPECT_EQ(rs->ValueAt(1, 2).ToString(), "null");
  EXPECT_EQ(rs->ValueAt(2, 3).ToString(), "1"); // length() of text stops at the NUL byte
  // The blob's length counts all 3 bytes, zeros included.
  EXPECT_EQ(rs->ValueAt(2, 4).ToString(), "3");
  EXPECT_EQ(describe(rs->ValueAt(0, 5)), "bool:1");
}

TEST(SQLiteConnection, ABatchWhoseParametersDoNotMatchIsRefused) {
  ScratchFile file;
  auto c = openConnection(file);
  run(*c, "CREATE TABLE T (A INTEGER, B INTEGER)");
  // Two markers with a one-entry list are refused when the batch is constructed, before any row is
  // added.
  EXPECT_THROW(TqvBatchInsert(c, "INSERT INTO T (A, B) VALUES (?, ?)", {0}), EqvDatabaseError);
}

TEST(SQLiteConnection, ExecuteRunsEveryStatementAndCountsChangedRows) {
  ScratchFile file;
  auto c = openConnection(file);
  long long affected = 0;
  c->Execute("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);", &affected);
  // For several statements in one call, the count is that of the last statement: the final INSERT
  // changed 1 row.
  EXPECT_EQ(affected, 1);
  c->Execute("UPDATE T SET A = A + 10", &affected);
  // Both rows change, leaving 11 and 12.
  EXPECT_EQ(affected, 2);
  c->Execute("UPDATE T SET A = 0 WHERE A < 0", &affected);
  EXPECT_EQ(affected, 0);
  c->Execute("CREATE INDEX IX ON T (A)", &affected);
  // A statement that changes no rows reports 0 instead of keeping an earlier count.
  EXPECT_EQ(affected, 0); // not the last UPDATE's count
  // The leading comment line does not stop the SELECT from returning rows; 11 + 12 = 23.
  auto rs = c->Execute("-- the sum\nSELECT SUM(A) FROM T");
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->ValueAt(0, 0).ToString(), "23");
}

// A commit SQLite refuses (here a deferred foreign key that does not hold) undoes the
// transaction: nothing of it stays, and the connection goes on in autocommit.
TEST(SQLiteConnection, ARefusedCommitLeavesNothingAndTheConnectionUsable) {
  ScratchFile file;
  auto c = openConnection(file);
  run(*c, "CREATE TABLE P (ID INTEGER PRIMARY KEY)");
  // The reference is deferred, so the missing parent 99 is only detected at COMMIT.
  run(*c, "CREATE TABLE C (ID INTEGER, P INTEGER REFERENCES P (ID) DEFERRABLE INITIALLY DEFERRED)");
  c->BeginTrans();
  run(*c, "INSERT INTO P VALUES (1)");
  run(*c, "INSERT INTO C VALUES (1, 99)");
  EXPECT_THROW(c->CommitTrans(), EqvDatabaseError);
  EXPECT_FALSE(c->InTransaction());
  // P's insert was undone along with the rest of the transaction.
  EXPECT_EQ(c->Execute("SELECT COUNT(*) FROM P")->ValueAt(0, 0).ToString(), "0");
  run(*c, "INSERT INTO P VALUES (2)");
  auto other = openConnection(file);
  // A second connection sees row 2 at once, so that insert ran in autocommit. The count of 1 also
  // shows that row 1 is gone.
  EXPECT_EQ(other->Execute("SELECT COUNT(*) FROM P")->ValueAt(0, 0).ToString(), "1");
}

TEST(SQLiteConnection, RollbackAndCloseUndoTheTransaction) {
  ScratchFile file;
  auto c = openConnection(file);
  run(*c, "CREATE TABLE T (A INTEGER)");
  c->BeginTrans();
  run(*c, "INSERT INTO T VALUES (1)");
  // The first transaction is rolled back explicitly; the second is still open when Close runs.
  c->RollbackTrans();
  c->BeginTrans();
  run(*c, "INSERT INTO T VALUES (2)");
  c->Close();
  auto again = openConnection(file);
  // A count of 0 means neither insert survived.
  EXPECT_EQ(again->Execute("SELECT COUNT(*) FROM T")->ValueAt(0, 0).ToString(), "0");
}

TEST(SQLiteConnection, ForeignKeysAreEnforcedAndErrorsCarryTheirCodes) {
  ScratchFile file;
  auto c = openConnection(file);
  run(*c, "CREATE TABLE P (ID INTEGER PRIMARY KEY)");
  run(*c, "CREATE TABLE C (P INTEGER REFERENCES P (ID))");
  try {
    run(*c, "INSERT INTO C VALUES (5)");
    FAIL() << "a row referencing nothing was taken";
  } catch (const EqvDatabaseError &error) {
    // 23000 is the integrity-constraint SQLState; NativeError holds SQLite's extended result code.
    EXPECT_EQ(error.SQLState, "23000");
    EXPECT_EQ(error.NativeError, SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_NE(std::string(error.what()).find("FOREIGN KEY"), std::string::npos) << error.what();
  }
  run(*c, "INSERT INTO P VALUES (1)");
  try {
    run(*c, "INSERT INTO P VALUES (1)");
    FAIL() << "a duplicate key was taken";
  } catch (const EqvDatabaseError &error) {
    EXPECT_EQ(error.NativeError, SQLITE_CONSTRAINT_PRIMARYKEY);
    // What an import tells apart from errors worth trying again.
    EXPECT_TRUE(TqvSQLiteInfo::Instance().IsDuplicateKeyError(error.SQLState, error.NativeError));
  }
}

TEST(SQLiteConnection, AStatementOverItsTimeIsStoppedWithAClearError) {
  ScratchFile file;
  auto c = openConnection(file, 1);
  try {
    // The recursive CTE has no stopping condition, so only the 1-second limit ends it; HYT00 is
    // the timeout SQLState.
    c->Execute("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s) SELECT COUNT(*) FROM s");
    FAIL() << "an endless statement returned";
  } catch (const EqvDatabaseError &error) {
    EXPECT_EQ(error.SQLState, "HYT00");
    EXPECT_NE(std::string(error.what()).find("longer than 1 s"), std::string::npos) << error.what();
  }
  // After the timeout the same connection still runs statements.
  EXPECT_EQ(c->Execute("SELECT 1")->ValueAt(0, 0).ToString(), "1");
}

TEST(SQLiteConnection, FactsOfTheConnection) {
  ScratchFile file;
  auto c = openConnection(file);
  EXPECT_EQ(c->DBMSName(), "SQLite");
  // The version must equal the one reported by the linked SQLite library.
  EXPECT_EQ(c->DBMSVersion(), sqlite3_libversion());
  // The embedded quote is doubled and the whole name is wrapped in double quotes.
  EXPECT_EQ(c->QuoteIdentifier("a\"b"), "\"a\"\"b\"");
  EXPECT_THROW(c->OpenSchema(qvado::adSchemaTables), EqvDatabaseError);
}

// A hand-written ODBC string for the SQLite3 driver reaches the same file the same way.
TEST(SQLiteConnection, AHandWrittenDriverStringOpensTheFile) {
  ScratchFile file;
  // The first connection creates T and is released at the end of this statement.
  run(*openConnection(file), "CREATE TABLE T (A INTEGER)");
  auto c = TqvConnection::Create();
  c->Open("DRIVER={SQLite3};Database=" + file.Path() + ";");
  EXPECT_EQ(c->DBMSName(), "SQLite");
  // A count of 0 shows the driver string reached the same file: T exists there and is empty.
  EXPECT_EQ(c->Execute("SELECT COUNT(*) FROM T")->ValueAt(0, 0).ToString(), "0");
}

} // namespace
