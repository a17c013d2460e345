// Data packages across engines: rows of every common type go from MariaDB into a package, from
// the package into a SQLite file, from that file into a second package and from it into a
// second MariaDB database. What SQLite holds is checked value by value (storage class and
// literal, as SQLite itself writes them), and the second MariaDB database must hold exactly
// the rows of the first (every value, and the server's checksum).
#include "LiveServer.h"
#include "PackageSupport.h"
#include "SchemaSupport.h"

#include "qvADO/qvConnection.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace livetest;

namespace {

struct ColumnSpec {
  const char *name, *type;
  int length, precision, scale;
};

// One column of each common type, the key first.
const ColumnSpec kColumns[] = {
    {"ID", "int", -1, -1, -1},        {"I8", "tinyint", -1, -1, -1}, {"I16", "smallint", -1, -1, -1},
    {"I32", "int", -1, -1, -1},       {"I64", "bigint", -1, -1, -1}, {"DEC2", "decimal", -1, 12, 2},
    {"DEC4", "decimal", -1, 15, 4},   {"FLT", "float", -1, -1, -1},  {"RL", "real", -1, -1, -1},
    {"BT", "bit", -1, -1, -1},        {"DT", "date", -1, -1, -1},    {"DTM", "datetime", -1, -1, -1},
    {"DTM6", "datetime", -1, -1, 6},  {"CH", "char", 10, -1, -1},    {"VC", "varchar", 60, -1, -1},
    {"NVC", "nvarchar", 40, -1, -1},  {"TXT", "ntext", -1, -1, -1},  {"BIN", "binary", 4, -1, -1},
    {"VB", "varbinary", 256, -1, -1}, {"IMG", "image", -1, -1, -1},
};

Schema crossSchema() {
  auto table = std::make_unique<TqvResTableInfo>();
  table->Reset("CrossTypes");
  table->Header().Valid = true;
  for (const ColumnSpec &spec : kColumns) {
    TqvResRecordInfo &column = table->AddColumn();
    column.SetName(spec.name);
    column.Valid = true;
    column.TypeName = spec.type;
    column.Length = spec.length;
    column.Precision = spec.precision;
    column.Scale = spec.scale;
    column.AllowNull = std::string(spec.name) != "ID";
  }
  table->AddPrimaryKeyRow("CrossTypes", "ID").Valid = true;
  Schema schema;
  schema.push_back(std::move(table));
  return schema;
}

std::string allBytes(int times) {
  std::string hex;
  for (int t = 0; t < times; ++t)
    for (int b = 0; b < 256; ++b) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", b);
      hex += pair;
    }
  return hex;
}

// A text of 4,000 characters, Chinese among them: longer than any bound buffer of a column.
std::string longText() {
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += "长文本 long";
  return text;
}

// The rows as MariaDB literals, in column order.
std::vector<std::string> sourceRows() {
  const std::string bytes = "X'" + allBytes(1) + "'", image = "X'" + allBytes(4) + "'";
  const std::string longer = "X'" + allBytes(2) + "'"; // after shorter values
  return {
      "1, -128, -32768, -2147483648, -9223372036854775808, -1234567890.12, -12345678901.2345, "
      "0.1, 0.5, 0, '1000-01-01', '1000-01-01 00:00:00', '1000-01-01 00:00:00.000001', 'abc', '', "
      "'中文测试，全角标点', "
      "'line one\\nline two\\r\\n\\ttabbed 中文 𝄞', X'00FF0010', " +
          bytes + ", " + image,
      "2, 127, 32767, 2147483647, 9223372036854775807, 9999999999.99, 99999999999.9999, "
      "-1.5e-300, -3.25, 1, '9999-12-31', '9999-12-31 23:59:59', '9999-12-31 23:59:59.999999', 'z', "
      "'O''Brien \"quoted\" back\\\\slash', "
      "'𝄞 Ünïcødé', '', X'00000000', X'', X''",
      "3, 0, 0, 0, 0, 100.00, -0.0001, 0.3333333333333333, 1e10, 1, '2024-02-29', '2024-02-29 23:59:59', "
      "'2024-02-29 23:59:59.5', '  spaced', '  spaced  ', '', '" +
          longText() + "', X'FFFFFFFF', X'00', X'00'",
      "4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL, "
      "NULL, NULL",
      "5, 1, -1, 42, 1, 0.01, 0.5000, 1.7976931348623157e308, 1.25, 0, '2000-01-01', '2000-01-01 12:00:01', "
      "NULL, '', NULL, "
      "NULL, "
      "NULL, NULL, NULL, " +
          longer,
  };
}

// What SQLite holds for each row: storage class and literal of every column, as SQLite writes
// them with typeof() and quote() (which writes a double that 15 digits do not give exactly with
// 20 decimals of its exponent form). Decimals are numbers (REAL, or INTEGER when whole), dates and
// times text, bits integers, binary values blobs.
std::vector<std::string> expectedOnSQLite() {
  const std::string bytes = "blob:X'" + allBytes(1) + "'", image = "blob:X'" + allBytes(4) + "'";
  const std::string longer = "blob:X'" + allBytes(2) + "'";
  return {
      "integer:1|integer:-128|integer:-32768|integer:-2147483648|integer:-9223372036854775808|"
      "real:-1234567890.12|real:-12345678901.2345|real:0.1|real:0.5|integer:0|text:'1000-01-01'|"
      "text:'1000-01-01 00:00:00'|text:'1000-01-01 "
      "00:00:00.000001'|text:'abc'|text:''|text:'中文测试，全角标点'|"
      "text:'line one\nline two\r\n\ttabbed 中文 𝄞'|blob:X'00FF0010'|" +
          bytes + "|" + image,
      "integer:2|integer:127|integer:32767|integer:2147483647|integer:9223372036854775807|"
      "real:9999999999.99|real:99999999999.9999|real:-1.5e-300|real:-3.25|integer:1|text:'9999-12-31'|"
      "text:'9999-12-31 23:59:59'|text:'9999-12-31 23:59:59.999999'|text:'z'|text:'O''Brien \"quoted\" "
      "back\\slash'|text:'𝄞 Ünïcødé'|text:''|"
      "blob:X'00000000'|blob:X''|blob:X''",
      "integer:3|integer:0|integer:0|integer:0|integer:0|integer:100|real:-0.0001|real:3."
      "33333333333333314829e-01|"
      "real:10000000000.0|integer:1|text:'2024-02-29'|text:'2024-02-29 23:59:59'|text:'2024-02-29 "
      "23:59:59.500000'|text:'  spaced'|"
      "text:'  spaced  '|text:''|text:'" +
          longText() + "'|blob:X'FFFFFFFF'|blob:X'00'|blob:X'00'",
      "integer:4|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|"
      "null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL|null:NULL",
      "integer:5|integer:1|integer:-1|integer:42|integer:1|real:0.01|real:0.5|real:1.79769313486231562234e+"
      "308|"
      "real:1.25|integer:0|text:'2000-01-01'|text:'2000-01-01 "
      "12:00:01'|null:NULL|text:''|null:NULL|null:NULL|null:NULL|"
      "null:NULL|null:NULL|" +
          longer,
  };
}

// Every row of the SQLite table in the form of expectedOnSQLite, ordered by key.
std::vector<std::string> sqliteRows(TqvMorwen &builder) {
  std::string select;
  for (const ColumnSpec &spec : kColumns)
    select += std::string(select.empty() ? "" : " || '|' || ") + "typeof(\"" + spec.name +
              "\") || ':' || quote(\"" + spec.name + "\")";
  auto rows = builder.Execute("SELECT " + select + " FROM \"CROSSTYPES\" ORDER BY \"ID\"");
  std::vector<std::string> result;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
    result.push_back(rows->Value(0).ToString());
  return result;
}

struct Controller {
  Controller(const char *engine, const std::string &connectionString) {
    RegisterControllerClasses();
    controller = CreateController(engine);
    controller->Builder().SetConnectionString(connectionString);
    controller->Builder().OnError = [this](const std::string &source, const std::string &message) {
      errors += source + " => " + message + "\n";
    };
  }
  TqvDBResController *operator->() { return controller.get(); }
  std::unique_ptr<TqvDBResController> controller;
  std::string errors;
};

std::string sqliteConnection(const testsupport::TempDir &dir) {
  return "Provider=SQLite;Data Source=" + (dir / "cross.db").string() + ";";
}

} // namespace

TEST(CrossEnginePackage, MariaDBToSQLiteAndBackKeepsEveryValue) {
  testsupport::TempDir dir;
  const Schema schema = crossSchema();
  const TqvStringArray names{"CrossTypes"};

  ScratchDatabase source("xsrc");
  {
    TqvMySQLMorwen builder;
    builder.SetConnectionString(source.ConnectionString());
    BuildAll(builder, schema);
  }
  // Builds make no fractional seconds on MariaDB: the column is widened by hand, on both ends.
  const char *const fractions = "ALTER TABLE `CROSSTYPES` MODIFY `DTM6` DATETIME(6) NULL";
  source.Run(fractions);
  for (const std::string &row : sourceRows())
    source.Run("INSERT INTO `CROSSTYPES` VALUES (" + row + ")");

  const std::string fromMariaDB = (dir / "from-mariadb.qdf").string();
  Controller exporter("MySQL", source.ConnectionString());
  ASSERT_EQ(exporter->ExportData(fromMariaDB, &names), 1) << exporter.errors;

  // Into SQLite: every value lands as SQLite's own kind of value.
  TqvSQLiteMorwen sqlite;
  sqlite.SetConnectionString(sqliteConnection(dir));
  BuildAll(sqlite, schema);
  Controller intoSQLite("SQLite", sqliteConnection(dir));
  ASSERT_EQ(intoSQLite->ImportData(fromMariaDB, nullptr, true), 1) << intoSQLite.errors;
  const std::vector<std::string> expected = expectedOnSQLite(), held = sqliteRows(sqlite);
  ASSERT_EQ(held.size(), expected.size());
  for (std::size_t r = 0; r < expected.size(); ++r)
    EXPECT_EQ(held[r], expected[r]) << "row " << r + 1;

  // Back out of SQLite into a second MariaDB database: the very rows of the first.
  const std::string fromSQLite = (dir / "from-sqlite.qdf").string();
  Controller exporterSQLite("SQLite", sqliteConnection(dir));
  ASSERT_EQ(exporterSQLite->ExportData(fromSQLite, &names), 1) << exporterSQLite.errors;
  ScratchDatabase target("xdst");
  {
    TqvMySQLMorwen builder;
    builder.SetConnectionString(target.ConnectionString());
    BuildAll(builder, schema);
  }
  target.Run(fractions);
  Controller intoMariaDB("MySQL", target.ConnectionString());
  ASSERT_EQ(intoMariaDB->ImportData(fromSQLite, nullptr, true), 1) << intoMariaDB.errors;
  EXPECT_EQ(TableContents(*target.Connect(), "CROSSTYPES"), TableContents(*source.Connect(), "CROSSTYPES"));
}

// SQLite keeps values longer than their columns' declared sizes (its driver even announces 255
// for types it does not know): such values leave a SQLite file whole, and come into another.
TEST(CrossEnginePackage, SQLiteValuesBeyondTheirDeclaredSizesTravelWhole) {
  testsupport::TempDir dir;
  // ASCII: statement texts reach this driver through the locale's character set.
  const std::string note(4000, 'n');
  const std::string table = "CREATE TABLE LONGVALUES (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NOTE NTEXT, "
                            "DATA BLOB, PART VARBINARY(4), AMOUNT DECIMAL(4,2))";
  auto connection = [&](const char *file) {
    return "Provider=SQLite;Data Source=" + (dir / file).string() + ";";
  };
  TqvSQLiteMorwen source, target;
  source.SetConnectionString(connection("source.db"));
  target.SetConnectionString(connection("target.db"));
  source.ExecuteScript(
      table + ";\nINSERT INTO LONGVALUES VALUES (1, '" + std::string(300, 'c') + "', '" + note + "', X'" +
      allBytes(12) + "', X'" + allBytes(1) +
      "', 123456.789);\nINSERT INTO LONGVALUES VALUES (2, 'short', 'short', X'01', X'02', 1.5);\n" +
      // 237 more rows, sent as statements of many rows and a remainder: NULLs, texts and binary
      // values of many lengths, and a stretch of binary values of one length.
      "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 239) "
      "INSERT INTO LONGVALUES SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE substr('abcdefghij', 1, i % 11) "
      "END, "
      "CASE WHEN i % 5 = 0 THEN '' ELSE printf('%d-%.*c', i, i, 'x') END, "
      "CASE WHEN i < 150 THEN X'0A0B' WHEN i % 4 = 0 THEN NULL ELSE zeroblob(i % 9) END, "
      "CASE WHEN i < 150 THEN X'FF00' WHEN i % 3 = 0 THEN X'' ELSE X'FF' END, CASE WHEN i % 6 = 0 THEN NULL "
      "ELSE i / 8.0 END FROM n");
  target.ExecuteScript(table);

  const std::string package = (dir / "long.qdf").string();
  const TqvStringArray names{"LONGVALUES"};
  Controller exporter("SQLite", connection("source.db"));
  ASSERT_EQ(exporter->ExportData(package, &names), 1) << exporter.errors;
  Controller importer("SQLite", connection("target.db"));
  ASSERT_EQ(importer->ImportData(package, nullptr, true), 1) << importer.errors;

  const std::string rows =
      "SELECT ID || '|' || quote(CODE) || '|' || quote(NOTE) || '|' || quote(DATA) || '|' || "
      "quote(PART) || '|' || quote(AMOUNT) FROM LONGVALUES ORDER BY ID";
  auto all = [&](TqvMorwen &builder) {
    std::string text;
    auto result = builder.Execute(rows);
    for (result->MoveFirst(); !result->Eof(); result->MoveNext())
      text += result->Value(0).ToString() + "\n";
    return text;
  };
  const std::string held = all(source);
  EXPECT_NE(held.find(note), std::string::npos);
  EXPECT_NE(held.find(allBytes(12)), std::string::npos);
  EXPECT_EQ(all(target), held);
}
