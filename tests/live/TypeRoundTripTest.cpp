// Column types read from a live database by sync and built again on the same engine: every
// column gets the type it had, except those sync names on standard error as kept otherwise.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace livetest;
using testsupport::runCli;

namespace {

// One table per type family MySQL has.
const char *const typesDDL =
    "CREATE TABLE kinds (id INT NOT NULL,"
    " t TINYINT, tu TINYINT UNSIGNED, s SMALLINT, su SMALLINT UNSIGNED, m MEDIUMINT, mu MEDIUMINT UNSIGNED,"
    " i INT, iu INT UNSIGNED, b BIGINT, bu BIGINT UNSIGNED,"
    " f FLOAT, d DOUBLE, dec1 DECIMAL(12,2), dec2 DECIMAL(30,10), dec3 DECIMAL(5,0),"
    " c CHAR(10), vc VARCHAR(200), tt TINYTEXT, tx TEXT, mt MEDIUMTEXT, lt LONGTEXT,"
    " bn BINARY(16), vb VARBINARY(300), tb TINYBLOB, bl BLOB, mb MEDIUMBLOB, lb LONGBLOB,"
    " dt DATE, tm TIME, dtm DATETIME, yr YEAR,"
    " ts TIMESTAMP NULL, bt BIT(1), b5 BIT(5), en ENUM('a','b'), st SET('x','y')) ENGINE=InnoDB";

// Values at the edges of the kept types: each fits only the type it was made with.
const char *const edgeRow =
    "INSERT INTO kinds (id, t, tu, s, su, m, mu, i, iu, b, bu, f, d, dec1, dec2, dec3, c, vc, tt, tx, mt,"
    " lt, bn, vb, tb, bl, mb, lb, dt, tm, dtm, yr) VALUES (1, -128, 255, -32768, 65535, -8388608, 16777215,"
    " -2147483648, 4294967295, -9223372036854775808, 18446744073709551615, 1.5, 0.1234567890123456,"
    " 1234567890.12, 12345678901234567890.0123456789, 99999, 'c', 'vc', 't', 'tx', 'mt', 'lt', x'01',"
    " x'0203', x'04', x'05', x'06', x'07', '2024-02-29', '838:59:59', '2024-02-29 23:59:58', 2155)";

// Every kept column of the one row as text, the way the server writes each value.
const char *const keptValues =
    "SELECT CONCAT_WS('|', t, tu, s, su, m, mu, i, iu, b, bu, f, d, dec1, dec2, dec3, c, vc, tt, tx, mt, lt,"
    " HEX(bn), HEX(vb), HEX(tb), HEX(bl), HEX(mb), HEX(lb), dt, tm, dtm, yr) FROM ";

// The columns sync reports as kept in another type; the others must come back exactly.
const char *const reported[] = {"ts", "bt", "b5", "en", "st"};

// COLUMN_NAME -> DATA_TYPE, COLUMN_TYPE, lengths, precision and scale of one table.
std::map<std::string, std::string> columnTypes(const ScratchDatabase &db, const std::string &table) {
  auto connection = db.Connect();
  auto rows = connection->Execute(
      "SELECT COLUMN_NAME, CONCAT_WS(' | ', DATA_TYPE, COLUMN_TYPE, IFNULL(CHARACTER_MAXIMUM_LENGTH, '-'),"
      " IFNULL(NUMERIC_PRECISION, '-'), IFNULL(NUMERIC_SCALE, '-')) FROM information_schema.COLUMNS"
      " WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = '" +
      table + "'");
  std::map<std::string, std::string> types;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
    types[rows->Value(0).ToString()] = rows->Value(1).ToString();
  return types;
}

} // namespace

TEST(TypeRoundTripLive, SyncThenBuildGivesEveryColumnItsType) {
  ScratchDatabase source("types");
  ScratchDatabase target("types");
  source.Run(typesDDL);
  const testsupport::TempDir dir;
  const auto folder = dir / "types";
  std::filesystem::create_directories(folder);

  const auto sync =
      runCli({"sync", "--folder", folder.string(), "--connection", source.ConnectionString(), "--all"});
  ASSERT_EQ(sync.status, 0) << sync.err;
  const auto build =
      runCli({"build", "--folder", folder.string(), "--connection", target.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err << build.out;

  const auto before = columnTypes(source, "kinds");
  const auto after = columnTypes(target, "kinds");
  ASSERT_EQ(before.size(), after.size());
  for (const auto &[column, type] : before) {
    const bool isReported = std::find(std::begin(reported), std::end(reported), column) != std::end(reported);
    const std::string line = "kinds\t" + column + "\t";
    if (isReported) {
      EXPECT_NE(sync.err.find(line), std::string::npos) << column << " is not reported:\n" << sync.err;
      continue;
    }
    EXPECT_EQ(after.at(column), type) << column;
    EXPECT_EQ(sync.err.find(line), std::string::npos) << column << " is reported though kept:\n" << sync.err;
  }
  // The row copied into the built table keeps every value: a type built narrower would refuse
  // it (strict mode) or round it.
  source.Run(edgeRow);
  std::string builtName;
  {
    auto rows = target.Connect()->Execute("SELECT TABLE_NAME FROM information_schema.TABLES"
                                          " WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = 'kinds'");
    ASSERT_EQ(rows->RecordCount(), 1);
    rows->MoveFirst();
    builtName = rows->Value(0).ToString();
  }
  target.Run("INSERT INTO `" + builtName + "` SELECT * FROM `" + source.Name() + "`.kinds");
  auto value = [](const ScratchDatabase &db, const std::string &table) {
    auto rows = db.Connect()->Execute(keptValues + table);
    rows->MoveFirst();
    return rows->Value(0).ToString();
  };
  EXPECT_EQ(value(target, "`" + builtName + "`"), value(source, "kinds"));

  // Building again finds nothing to change: the live types read back as the definition says.
  const auto script =
      runCli({"script", "--folder", folder.string(), "--connection", target.ConnectionString()});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_NE(script.out.find("--[No Update];"), std::string::npos) << script.out;
}
