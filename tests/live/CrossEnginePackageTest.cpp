// Data packages across engines: rows of every common type go from MariaDB into a package, from
// the package into a SQLite file, from that file into a second package and from it into a
// second MariaDB database. What SQLite holds is checked value by value (storage class and
// literal, as SQLite itself writes them), and the second MariaDB database must hold exactly
// the rows of the first (every value, and the server's checksum).
#include "CrossEngineTable.h"
#include "LiveServer.h"
#include "PackageSupport.h"

#include "qvADO/qvConnection.h"
#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace livetest;

namespace {

// What SQLite holds for each row: storage class and literal of every column, as SQLite writes
// them with typeof() and quote() (which writes a double that 15 digits do not give exactly with
// 20 decimals of its exponent form). Decimals are numbers (REAL, or INTEGER when whole), dates and
// times text, bits integers, binary values blobs.
std::vector<std::string> expectedOnSQLite() {
  const std::string bytes = "blob:X'" + AllBytes(1) + "'", image = "blob:X'" + AllBytes(4) + "'";
  const std::string longer = "blob:X'" + AllBytes(2) + "'";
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
          LongText() + "'|blob:X'FFFFFFFF'|blob:X'00'|blob:X'00'",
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
  for (const CrossColumn &spec : CrossColumns())
    select += std::string(select.empty() ? "" : " || '|' || ") + "typeof(\"" + spec.name +
              "\") || ':' || quote(\"" + spec.name + "\")";
  auto rows = builder.Execute("SELECT " + select + " FROM \"CROSSTYPES\" ORDER BY \"ID\"");
  std::vector<std::string> result;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
    result.push_back(rows->Value(0).ToString());
  return result;
}

std::string sqliteConnection(const testsupport::TempDir &dir) {
  return "Provider=SQLite;Data Source=" + (dir / "cross.db").string() + ";";
}

} // namespace

TEST(CrossEnginePackage, MariaDBToSQLiteAndBackKeepsEveryValue) {
  testsupport::TempDir dir;
  const Schema schema = CrossSchema();
  const TqvStringArray names{"CrossTypes"};

  ScratchDatabase source("xsrc");
  BuildCrossTable(source, true);

  const std::string fromMariaDB = (dir / "from-mariadb.qdf").string();
  PackageController exporter("MySQL", source.ConnectionString());
  ASSERT_EQ(exporter->ExportData(fromMariaDB, &names), 1) << exporter.errors;

  // Into SQLite: every value lands as SQLite's own kind of value.
  TqvSQLiteMorwen sqlite;
  sqlite.SetConnectionString(sqliteConnection(dir));
  BuildAll(sqlite, schema);
  PackageController intoSQLite("SQLite", sqliteConnection(dir));
  ASSERT_EQ(intoSQLite->ImportData(fromMariaDB, nullptr, true), 1) << intoSQLite.errors;
  const std::vector<std::string> expected = expectedOnSQLite(), held = sqliteRows(sqlite);
  ASSERT_EQ(held.size(), expected.size());
  for (std::size_t r = 0; r < expected.size(); ++r)
    EXPECT_EQ(held[r], expected[r]) << "row " << r + 1;

  // Back out of SQLite into a second MariaDB database: the very rows of the first.
  const std::string fromSQLite = (dir / "from-sqlite.qdf").string();
  PackageController exporterSQLite("SQLite", sqliteConnection(dir));
  ASSERT_EQ(exporterSQLite->ExportData(fromSQLite, &names), 1) << exporterSQLite.errors;
  ScratchDatabase target("xdst");
  BuildCrossTable(target, false);
  PackageController intoMariaDB("MySQL", target.ConnectionString());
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
      AllBytes(12) + "', X'" + AllBytes(1) +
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
  PackageController exporter("SQLite", connection("source.db"));
  ASSERT_EQ(exporter->ExportData(package, &names), 1) << exporter.errors;
  PackageController importer("SQLite", connection("target.db"));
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
  EXPECT_NE(held.find(AllBytes(12)), std::string::npos);
  EXPECT_EQ(all(target), held);
}
