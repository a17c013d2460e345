// Streaming rows out of and into the private server: the forward-only cursor hands out what a
// recordset of the same query holds (in blocks of bound columns, or value by value when long
// columns are present), and the batch insert puts every kind of value back exactly.
#include "LiveServer.h"

#include "qvADO/qvBatchInsert.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvRowCursor.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"

#include <gtest/gtest.h>

using namespace livetest;

namespace {

// SRC and DST share this column list, so the batch insert can copy SRC row for row into DST. NOTE
// (TEXT) and DATA (BLOB) are the long columns.
const char *const kColumns =
    "(`ID` INT NOT NULL PRIMARY KEY, `TINY` TINYINT NULL, `SMALL` SMALLINT NULL, `BIG` BIGINT NULL, "
    "`UBIG` BIGINT UNSIGNED NULL, `FLAG` BIT(1) NULL, `SINGLE` FLOAT NULL, `DOUBLE` DOUBLE NULL, "
    "`EXACT` DECIMAL(24,6) NULL, `FIXED` CHAR(5) NULL, `NAME` VARCHAR(40) NULL, `BYTES` VARBINARY(10) NULL, "
    "`DAY` DATE NULL, `AT` TIME NULL, `STAMP` DATETIME(6) NULL, `NOTE` TEXT NULL, `DATA` BLOB NULL)";

// Fills SRC with exactly `rows` rows, IDs 0 to rows-1. For example, rows = 3000 gives three fixed
// rows plus seq_3_to_2999 (2997 rows). Row 0 holds the extreme value of each type.
void fill(const ScratchDatabase &db, int rows) {
  db.Run(std::string("CREATE TABLE `SRC` ") + kColumns);
  // Inside the C++ literal, four backslashes reach the server as two, which MySQL string syntax
  // reads as one. That is the single backslash the test expects back in NAME.
  db.Run("INSERT INTO `SRC` VALUES (0, -128, -32768, -9223372036854775808, 18446744073709551615, b'1', 1.5, "
         "-0.1, -123456789012345678.123456, 'ab', 'O''Brien \\\\ \"q\" 中文 😀', X'00FF00', '1000-01-01', "
         "'-838:59:59', '9999-12-31 23:59:59.999999', REPEAT('long text ', 2000), X'000102')");
  // Row 1 holds empty text and empty bytes, which must come back as empty rather than NULL.
  db.Run("INSERT INTO `SRC` (`ID`, `NAME`, `BYTES`, `NOTE`, `DATA`) VALUES (1, '', X'', '', X'')");
  // Row 2 sets only ID, so every other column is NULL.
  db.Run("INSERT INTO `SRC` (`ID`) VALUES (2)");
  // The generated rows leave NOTE and DATA NULL, so only rows 0 and 1 carry long values.
  db.Run(
      "INSERT INTO `SRC` SELECT seq, seq % 100, seq, seq * 1000003, seq, seq % 2, seq / 7, seq / 3, seq / 9, "
      "LEFT(CONCAT('c', seq), 5), CONCAT('name ', seq), UNHEX(HEX(seq)), '2024-02-29', '12:34:56', "
      "'2024-02-29 23:59:59.5', NULL, NULL FROM seq_3_to_" +
      std::to_string(rows - 1));
}

// Every row of a query through the cursor.
std::vector<std::vector<TqvVariant>> cursorRows(const TqvConnectionPtr &connection, const std::string &sql,
                                                bool *block = nullptr) {
  // When asked, reports through `block` whether the cursor chose block fetching for this query.
  TqvRowCursor cursor(connection, sql);
  if (block)
    *block = cursor.BlockFetch();
  std::vector<std::vector<TqvVariant>> rows;
  std::vector<TqvVariant> row;
  while (cursor.Fetch(row))
    rows.push_back(row);
  // Once the end is reached, a further Fetch must stay false, and RowsFetched must equal the
  // number of rows handed out.
  EXPECT_FALSE(cursor.Fetch(row));
  EXPECT_EQ(cursor.RowsFetched(), static_cast<long long>(rows.size()));
  return rows;
}

// Reads the whole result through Execute into memory. This is the reference the cursor's rows are
// compared with.
std::vector<std::vector<TqvVariant>> recordsetRows(const TqvConnectionPtr &connection,
                                                   const std::string &sql) {
  auto rs = connection->Execute(sql);
  std::vector<std::vector<TqvVariant>> rows;
  for (long long r = 0; r < rs->RecordCount(); ++r) {
    std::vector<TqvVariant> row;
    for (int c = 0; c < rs->FieldCount(); ++c)
      row.push_back(rs->ValueAt(r, c));
    rows.push_back(row);
  }
  return rows;
}

} // namespace

TEST(RowStream, TheCursorHandsOutWhatARecordsetHolds) {
  ScratchDatabase db("cursor");
  fill(db, 3000);
  auto connection = db.Connect();
  struct Case {
    const char *sql;
    bool block;
  };
  // The first query includes NOTE and DATA, so the cursor must fetch value by value (block false).
  // The second leaves them out and must use blocks.
  for (const Case &c :
       {Case{"SELECT * FROM `SRC` ORDER BY `ID`", false},
        Case{"SELECT `ID`, `TINY`, `SMALL`, `BIG`, `UBIG`, `FLAG`, `SINGLE`, `DOUBLE`, `EXACT`, "
             "`FIXED`, `NAME`, `BYTES`, `DAY`, `AT`, `STAMP` FROM `SRC` ORDER BY `ID`",
             true}}) {
    SCOPED_TRACE(c.sql);
    bool block = false;
    const auto streamed = cursorRows(connection, c.sql, &block);
    EXPECT_EQ(block, c.block);
    const auto held = recordsetRows(connection, c.sql);
    ASSERT_EQ(streamed.size(), 3000u);
    ASSERT_EQ(streamed.size(), held.size());
    for (std::size_t r = 0; r < held.size(); ++r)
      for (std::size_t c = 0; c < held[r].size(); ++c)
        ASSERT_EQ(streamed[r][c], held[r][c]) << "row " << r << " column " << c << ": "
                                              << streamed[r][c].ToString() << " / " << held[r][c].ToString();
    // Kinds kept: NULL apart from empty, numbers as numbers, bytes as bytes.
    EXPECT_TRUE(streamed[2][1].IsNull());
    // Row 1's NAME (column 10) is empty text, not NULL, and its BYTES (column 11) stay bytes.
    EXPECT_TRUE(streamed[1][10].IsText());
    EXPECT_EQ(streamed[1][10].ToString(), "");
    EXPECT_TRUE(streamed[1][11].IsBytes());
    EXPECT_EQ(streamed[0][3], TqvVariant(std::numeric_limits<std::int64_t>::min()));
    // UBIG's maximum, 18446744073709551615, does not fit a signed 64-bit integer, so both paths
    // hand it out as text.
    EXPECT_EQ(streamed[0][4], TqvVariant("18446744073709551615"));
    EXPECT_EQ(streamed[0][10], TqvVariant("O'Brien \\ \"q\" 中文 😀"));
    EXPECT_EQ(streamed[0][11], TqvVariant(TqvBytes{0, 255, 0}));
  }
}

// Field descriptions from the cursor must match the recordset's field by field. The alias
// `Customer name` keeps its blank, UBIG is reported as unsigned, and DECIMAL(24,6) gives precision
// 24 and scale 6.
TEST(RowStream, TheCursorDescribesItsColumnsAsARecordsetDoes) {
  ScratchDatabase db("fields");
  fill(db, 10);
  auto connection = db.Connect();
  const std::string sql = "SELECT `ID`, `UBIG`, `FLAG`, `EXACT`, `NAME` AS `Customer name`, `BYTES`, "
                          "`STAMP`, `NOTE` FROM `SRC`";
  TqvRowCursor cursor(connection, sql);
  auto held = connection->Execute(sql);
  ASSERT_EQ(static_cast<int>(cursor.Fields().size()), held->FieldCount());
  for (int c = 0; c < held->FieldCount(); ++c) {
    const TqvFieldInfo &streamed = cursor.Fields()[static_cast<std::size_t>(c)];
    const TqvFieldInfo &field = held->Field(c);
    SCOPED_TRACE(field.Name);
    EXPECT_EQ(streamed.Name, field.Name);
    EXPECT_EQ(streamed.Type, field.Type);
    EXPECT_EQ(streamed.DefinedSize, field.DefinedSize);
    EXPECT_EQ(streamed.Precision, field.Precision);
    EXPECT_EQ(streamed.NumericScale, field.NumericScale);
    EXPECT_EQ(streamed.Nullable, field.Nullable);
  }
  EXPECT_EQ(held->Field(4).Name, "Customer name");
  EXPECT_EQ(held->Field(1).Type, qvado::adUnsignedBigInt);
  EXPECT_EQ(held->Field(3).Precision, 24);
  EXPECT_EQ(held->Field(3).NumericScale, 6);
  EXPECT_FALSE(held->Field(0).Nullable);
}

TEST(RowStream, TheBatchInsertPutsEveryValueBackExactly) {
  ScratchDatabase db("batch");
  fill(db, 2500);
  db.Run(std::string("CREATE TABLE `DST` ") + kColumns);
  auto connection = db.Connect();
  const std::string all = "SELECT * FROM `SRC` ORDER BY `ID`";
  auto rows = cursorRows(connection, all);

  // The whole copy runs in one transaction and is committed only after Flush.
  connection->BeginTrans();
  {
    // Parameters in another order than the rows hold them, odd arrays.
    std::vector<std::size_t> columns;
    std::string names, marks;
    const char *const order[] = {"DATA", "NOTE",  "STAMP", "AT",     "DAY",    "BYTES",
                                 "NAME", "FIXED", "EXACT", "DOUBLE", "SINGLE", "FLAG",
                                 "UBIG", "BIG",   "SMALL", "TINY",   "ID"};
    // Parameters are named in reverse table order, and columns[p] = 16 - p maps each parameter to
    // its row position. For example, p = 0 is DATA, taken from row index 16, DATA's place in
    // SELECT *.
    for (std::size_t p = 0; p < std::size(order); ++p) {
      columns.push_back(std::size(order) - 1 - p);
      names += std::string(p ? ", `" : "`") + order[p] + "`";
      marks += p ? ", ?" : "?";
    }
    // The last argument, 7, does not divide 2500 (2500 = 357 × 7 + 1), so the final group holds a
    // single row.
    TqvBatchInsert batch(connection, "INSERT INTO `DST` (" + names + ") VALUES (" + marks + ")", columns, 7);
    // Each row is copied out of `rows` before being moved into the batch.
    for (auto row : rows)
      batch.AddRow(std::move(row));
    // Flush sends whatever is still buffered; RowsSent then counts every row given to AddRow.
    batch.Flush();
    EXPECT_EQ(batch.RowsSent(), 2500);
  }
  connection->CommitTrans();
  EXPECT_EQ(recordsetRows(connection, "SELECT * FROM `DST` ORDER BY `ID`"), recordsetRows(connection, all));
  // CHECKSUM TABLE returns the table name and then the checksum, so column 1 of the first row is
  // the checksum.
  auto sums = [&](const char *table) {
    return connection->Execute(std::string("CHECKSUM TABLE `") + table + "`")->ValueAt(0, 1).ToString();
  };
  EXPECT_EQ(sums("DST"), sums("SRC"));

  // A value the server refuses in a later array: the error names it, the transaction takes
  // back what was sent before.
  db.Run("DELETE FROM `DST`");
  connection->BeginTrans();
  try {
    // Row 180 reuses ID 5, which row 5 already sent. With 100 rows per group, it falls in the
    // second group, after rows 0 to 99 went out. NAME alternates between "text" and a number.
    TqvBatchInsert batch(connection, "INSERT INTO `DST` (`ID`, `NAME`) VALUES (?, ?)", {0, 1}, 100);
    for (int i = 0; i < 250; ++i)
      batch.AddRow({TqvVariant(i == 180 ? 5 : i), TqvVariant(i % 2 ? TqvVariant(i) : TqvVariant("text"))});
    batch.Flush();
    ADD_FAILURE() << "accepted a duplicate key";
  } catch (const EqvDatabaseError &e) {
    EXPECT_NE(std::string(e.what()).find("Duplicate"), std::string::npos) << e.what();
  }
  // The rollback must remove the rows sent before the error, so DST ends with 0 rows.
  connection->RollbackTrans();
  EXPECT_EQ(connection->Execute("SELECT COUNT(*) FROM `DST`")->ValueAt(0, 0).ToString(), "0");
}

// A rejected row of a batch keeps the engine's code, so that a duplicate key (which fails again
// however often it is tried) is told apart from a missing referenced row (which a later try may
// mend once that row is there).
TEST(RowStream, ARejectedBatchRowTellsADuplicateKeyFromAMissingReference) {
  ScratchDatabase db("batchdup");
  db.Run("CREATE TABLE `P` (`ID` INT PRIMARY KEY)");
  db.Run("CREATE TABLE `C` (`ID` INT PRIMARY KEY, `P` INT, FOREIGN KEY (`P`) REFERENCES `P` (`ID`))");
  db.Run("INSERT INTO `P` VALUES (1)");
  db.Run("INSERT INTO `C` VALUES (1, 1)");
  auto connection = db.Connect();
  struct Case {
    const char *name;
    int id, parent;
    bool duplicate;
  };
  // The first case reuses ID 1, which C already holds: a duplicate key. The second uses a new ID
  // whose parent 9 is missing from P: a foreign key error, not a duplicate.
  const Case cases[] = {{"a key the table holds", 1, 1, true}, {"a parent that is missing", 2, 9, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own batch holding one row, so it is Flush that sends the row and raises
    // the error.
    TqvBatchInsert batch(connection, "INSERT INTO `C` (`ID`, `P`) VALUES (?, ?)", {0, 1}, 10);
    batch.AddRow({TqvVariant(c.id), TqvVariant(c.parent)});
    try {
      batch.Flush();
      ADD_FAILURE() << "the row was accepted";
    } catch (const EqvDatabaseError &e) {
      EXPECT_NE(e.NativeError, 0) << e.what();
      EXPECT_EQ(TqvMySQLInfo::Instance().IsDuplicateKeyError(e.SQLState, e.NativeError), c.duplicate)
          << e.SQLState << " " << e.NativeError << " " << e.what();
    }
  }
}
