// Data packages across engines through PostgreSQL: rows of every common type go from MariaDB
// into a package, from the package into PostgreSQL, from PostgreSQL into a second package, into a
// SQLite file, into a third package and into a second MariaDB database. Each engine's table is
// built from the one definition by the engine's own builder. What PostgreSQL holds is checked
// value by value (each column's type and the value as PostgreSQL itself writes it as text), and
// the second MariaDB database must hold exactly the rows of the first.
#include "CrossEngineTable.h"
#include "LiveServer.h"
#include "PackageSupport.h"
#include "PostgresServer.h"

#include "qvDB/engines/PostgreSQL/qvPostgreSQLMorwen.h"
#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace livetest;

namespace {

std::string lowerHex(int times) {
  return LowerCase(AllBytes(times));
}

// The column types the PostgreSQL builder makes of the definition.
const char *const kTypesOnPostgreSQL =
    "id integer, i8 smallint, i16 smallint, i32 integer, i64 bigint, dec2 numeric(12,2), dec4 numeric(15,4), "
    "flt double precision, rl real, bt boolean, dt date, dtm timestamp without time zone, dtm6 timestamp "
    "without time zone, ch character(10), vc character varying(60), nvc character varying(40), txt text, "
    "bin bytea, vb bytea, img bytea";

// What PostgreSQL holds for each row: every column as "type:'text'" (or "type:NULL"), the text
// being what PostgreSQL writes for the value cast to text: decimals with their scale's digits,
// doubles in their shortest exact form, booleans as true/false, timestamps with the fractions they
// have, bytea as \x and lower-case hex. A char(n) value is held padded with blanks to n
// characters; its cast to text drops the padding.
std::vector<std::string> expectedOnPostgreSQL() {
  return {
      "integer:'1'|smallint:'-128'|smallint:'-32768'|integer:'-2147483648'|bigint:'-9223372036854775808'|"
      "numeric:'-1234567890.12'|numeric:'-12345678901.2345'|double "
      "precision:'0.1'|real:'0.5'|boolean:'false'|"
      "date:'1000-01-01'|timestamp without time zone:'1000-01-01 00:00:00'|timestamp without time "
      "zone:'1000-01-01 00:00:00.000001'|character:'abc'|character varying:''|character "
      "varying:'中文测试，全角标点'|text:'line one\nline two\r\n\ttabbed 中文 "
      "𝄞'|bytea:'\\x00ff0010'|bytea:'\\x" +
          lowerHex(1) + "'|bytea:'\\x" + lowerHex(4) + "'",
      "integer:'2'|smallint:'127'|smallint:'32767'|integer:'2147483647'|bigint:'9223372036854775807'|"
      "numeric:'9999999999.99'|numeric:'99999999999.9999'|double precision:'-1.5e-300'|real:'-3.25'|"
      "boolean:'true'|date:'9999-12-31'|timestamp without time zone:'9999-12-31 23:59:59'|timestamp without "
      "time zone:'9999-12-31 23:59:59.999999'|character:'z'|character varying:'O'Brien \"quoted\" "
      "back\\slash'|character varying:'𝄞 Ünïcødé'|text:''|bytea:'\\x00000000'|bytea:'\\x'|bytea:'\\x'",
      "integer:'3'|smallint:'0'|smallint:'0'|integer:'0'|bigint:'0'|numeric:'100.00'|numeric:'-0.0001'|"
      "double "
      "precision:'0.3333333333333333'|real:'1e+10'|boolean:'true'|date:'2024-02-29'|timestamp without time "
      "zone:'2024-02-29 23:59:59'|timestamp without time zone:'2024-02-29 23:59:59.5'|character:'  "
      "spaced'|character varying:'  spaced  '|character varying:''|text:'" +
          LongText() + "'|bytea:'\\xffffffff'|bytea:'\\x00'|bytea:'\\x00'",
      "integer:'4'|smallint:NULL|smallint:NULL|integer:NULL|bigint:NULL|numeric:NULL|numeric:NULL|double "
      "precision:NULL|real:NULL|boolean:NULL|date:NULL|timestamp without time zone:NULL|timestamp without "
      "time zone:NULL|character:NULL|character varying:NULL|character varying:NULL|text:NULL|bytea:NULL|"
      "bytea:NULL|bytea:NULL",
      "integer:'5'|smallint:'1'|smallint:'-1'|integer:'42'|bigint:'1'|numeric:'0.01'|numeric:'0.5000'|double "
      "precision:'1.7976931348623157e+308'|real:'1.25'|boolean:'false'|date:'2000-01-01'|timestamp without "
      "time zone:'2000-01-01 12:00:01'|timestamp without time zone:NULL|character:''|character "
      "varying:NULL|character varying:NULL|text:NULL|bytea:NULL|bytea:NULL|bytea:'\\x" +
          lowerHex(2) + "'",
  };
}

// Every row of the PostgreSQL table in the form of expectedOnPostgreSQL, ordered by key.
std::vector<std::string> postgresRows(const pgtest::ScratchDatabase &database) {
  std::string select;
  for (const CrossColumn &spec : CrossColumns()) {
    const std::string column = LowerCase(spec.name);
    select += std::string(select.empty() ? "" : " || '|' || ") + "pg_typeof(" + column +
              ")::text || ':' || coalesce('''' || " + column + "::text || '''', 'NULL')";
  }
  auto rows = database.Connect()->Execute("SELECT " + select + " FROM crosstypes ORDER BY id");
  std::vector<std::string> result;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
    result.push_back(rows->Value(0).ToString());
  return result;
}

std::string postgresTypes(const pgtest::ScratchDatabase &database) {
  auto rows = database.Connect()->Execute(
      "SELECT string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' ORDER BY attnum) FROM "
      "pg_catalog.pg_attribute WHERE attrelid = 'crosstypes'::regclass AND attnum > 0 AND NOT attisdropped");
  return rows->ValueAt(0, 0).ToString();
}

} // namespace

TEST(CrossEnginePostgresPackage, MariaDBToPostgreSQLToSQLiteAndBackKeepsEveryValue) {
  testsupport::TempDir dir;
  const Schema schema = CrossSchema();
  const TqvStringArray names{"CrossTypes"};

  ScratchDatabase source("xpgsrc");
  BuildCrossTable(source, true);
  const std::string fromMariaDB = (dir / "from-mariadb.qdf").string();
  PackageController exporter("MySQL", source.ConnectionString());
  ASSERT_EQ(exporter->ExportData(fromMariaDB, &names), 1) << exporter.errors;

  // Into PostgreSQL: every value as the column's own type.
  pgtest::ScratchDatabase postgres("xpg");
  {
    TqvPostgreSQLMorwen builder;
    builder.SetConnectionString(postgres.ConnectionString());
    BuildAll(builder, schema);
  }
  EXPECT_EQ(postgresTypes(postgres), kTypesOnPostgreSQL);
  PackageController intoPostgres("PostgreSQL", postgres.ConnectionString());
  ASSERT_EQ(intoPostgres->ImportData(fromMariaDB, nullptr, true), 1) << intoPostgres.errors;
  const std::vector<std::string> expected = expectedOnPostgreSQL(), held = postgresRows(postgres);
  ASSERT_EQ(held.size(), expected.size());
  for (std::size_t r = 0; r < expected.size(); ++r)
    EXPECT_EQ(held[r], expected[r]) << "row " << r + 1;

  // Out of PostgreSQL into SQLite.
  const std::string fromPostgres = (dir / "from-postgres.qdf").string();
  PackageController exporterPostgres("PostgreSQL", postgres.ConnectionString());
  ASSERT_EQ(exporterPostgres->ExportData(fromPostgres, &names), 1) << exporterPostgres.errors;
  const std::string sqliteConnection = "Provider=SQLite;Data Source=" + (dir / "cross.db").string() + ";";
  {
    TqvSQLiteMorwen sqlite;
    sqlite.SetConnectionString(sqliteConnection);
    BuildAll(sqlite, schema);
  }
  PackageController intoSQLite("SQLite", sqliteConnection);
  ASSERT_EQ(intoSQLite->ImportData(fromPostgres, nullptr, true), 1) << intoSQLite.errors;
  // What PostgreSQL gives differently from MariaDB: char(n) padded to n, fractions of seconds
  // without trailing zeros.
  {
    TqvSQLiteMorwen sqlite;
    sqlite.SetConnectionString(sqliteConnection);
    auto rows =
        sqlite.Execute("SELECT group_concat(quote(CH) || '|' || quote(DTM6), ';') FROM (SELECT * FROM "
                       "CROSSTYPES ORDER BY ID)");
    EXPECT_EQ(rows->Value(0).ToString(),
              "'abc       '|'1000-01-01 00:00:00.000001';'z         '|'9999-12-31 "
              "23:59:59.999999';'  spaced  '|'2024-02-29 23:59:59.5';NULL|NULL;'     "
              "     '|NULL");
  }

  // Out of SQLite into a second MariaDB database: the very rows of the first.
  const std::string fromSQLite = (dir / "from-sqlite.qdf").string();
  PackageController exporterSQLite("SQLite", sqliteConnection);
  ASSERT_EQ(exporterSQLite->ExportData(fromSQLite, &names), 1) << exporterSQLite.errors;
  ScratchDatabase target("xpgdst");
  BuildCrossTable(target, false);
  PackageController intoMariaDB("MySQL", target.ConnectionString());
  ASSERT_EQ(intoMariaDB->ImportData(fromSQLite, nullptr, true), 1) << intoMariaDB.errors;
  EXPECT_EQ(TableContents(*target.Connect(), "CROSSTYPES"), TableContents(*source.Connect(), "CROSSTYPES"));
}

namespace {

// Values at the edges of what PostgreSQL's types hold and of what its driver hands over in one
// piece, and columns that are NULL in every row.
Schema edgeSchema() {
  static const CrossColumn specs[] = {
      {"ID", "int", -1, -1, -1},          {"BIGDEC", "decimal", -1, 38, 10},
      {"FREEDEC", "numeric", -1, 60, 30}, {"FLT", "float", -1, -1, -1},
      {"RL", "real", -1, -1, -1},         {"BT", "bit", -1, -1, -1},
      {"DTM", "datetime", -1, -1, 6},     {"TXT", "ntext", -1, -1, -1},
      {"IMG", "image", -1, -1, -1},       {"NV", "nvarchar", 20, -1, -1},
      {"NOBT", "bit", -1, -1, -1},        {"NODEC", "decimal", -1, 10, 2},
      {"NODTM", "datetime", -1, -1, -1},  {"NOIMG", "image", -1, -1, -1},
      {"NOI", "int", -1, -1, -1},
  };
  return OneTableSchema("EdgeValues", specs);
}

std::string edgeRows(const pgtest::ScratchDatabase &database) {
  std::string select;
  for (const char *column : {"id", "bigdec", "freedec", "flt", "rl", "bt", "dtm", "md5(txt) || length(txt)",
                             "md5(img) || length(img)", "nv", "nobt", "nodec", "nodtm", "noimg", "noi"})
    select +=
        std::string(select.empty() ? "" : " || '|' || ") + "coalesce(quote_literal(" + column + "), 'NULL')";
  return database.Rows("SELECT " + select + " FROM edgevalues ORDER BY id");
}

} // namespace

TEST(CrossEnginePostgresPackage, PostgreSQLValuesAtTheirEdgesTravelWhole) {
  testsupport::TempDir dir;
  const Schema schema = edgeSchema();
  const TqvStringArray names{"EdgeValues"};
  pgtest::ScratchDatabase source("edgesrc"), target("edgedst");
  for (const pgtest::ScratchDatabase *database : {&source, &target}) {
    TqvPostgreSQLMorwen builder;
    builder.SetConnectionString(database->ConnectionString());
    BuildAll(builder, schema);
  }
  source.Run(
      "INSERT INTO edgevalues (id, bigdec, freedec, flt, rl, bt, dtm, txt, img, nv) VALUES "
      "(1, 1234567890123456789012345678.0123456789, "
      "12345678901234567890.123456789012345678901234567890, 5e-324, 3.4028235e38, true, "
      "'2024-02-29 23:59:59.123456', repeat('长文本 𝄞 long ', 20000), "
      "decode(repeat('00ff7f80', 50000), 'hex'), 'Ünïcødé 𝄞'), "
      "(2, -9999999999999999999999999999.9999999999, -0.000000000000000000000000001, '-0', "
      "1.17549435e-38, false, '1970-01-01 00:00:00.000001', '', ''::bytea, ''), "
      "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
      "(4, 0.0000000001, 0, 1e-310, 0.1, true, '0001-01-01 00:00:00', 'x', '\\x00', ' '), "
      "(5, 'NaN', 'NaN', 'Infinity', '-Infinity', NULL, '0044-03-15 12:00:00.25 BC', NULL, NULL, NULL), "
      "(6, NULL, NULL, 'NaN', 'NaN', NULL, NULL, NULL, NULL, NULL)");
  const std::string package = (dir / "edges.qdf").string();
  PackageController exporter("PostgreSQL", source.ConnectionString());
  ASSERT_EQ(exporter->ExportData(package, &names), 1) << exporter.errors;
  PackageController importer("PostgreSQL", target.ConnectionString());
  ASSERT_EQ(importer->ImportData(package, nullptr, true), 1) << importer.errors;
  EXPECT_EQ(edgeRows(target), edgeRows(source));
}

// PostgreSQL's dates and times beyond the years 1 to 9999 (the infinities, years before Christ and
// after 9999) come into it from a package as the texts they are, here from a SQLite file that holds
// them as text.
TEST(CrossEnginePostgresPackage, PostgreSQLTakesItsOwnDatesAndTimesFromAPackage) {
  testsupport::TempDir dir;
  auto table = std::make_unique<TqvResTableInfo>();
  table->Reset("Moments");
  table->Header().Valid = true;
  for (const char *name : {"ID", "DT", "DTM"}) {
    TqvResRecordInfo &column = table->AddColumn();
    column.SetName(name);
    column.Valid = true;
    column.TypeName = std::string(name) == "ID" ? "int" : std::string(name) == "DT" ? "date" : "datetime";
    column.AllowNull = std::string(name) != "ID";
  }
  table->AddPrimaryKeyRow("Moments", "ID").Valid = true;
  Schema schema;
  schema.push_back(std::move(table));

  const std::string sqliteConnection = "Provider=SQLite;Data Source=" + (dir / "moments.db").string() + ";";
  TqvSQLiteMorwen sqlite;
  sqlite.SetConnectionString(sqliteConnection);
  BuildAll(sqlite, schema);
  sqlite.ExecuteScript(
      "INSERT INTO MOMENTS VALUES (1, 'infinity', 'infinity'), (2, '-infinity', '-infinity'), "
      "(3, '0044-03-15 BC', '0044-03-15 12:00:00.25 BC'), "
      "(4, '12345-06-07', '12345-06-07 08:09:10.5'), (5, '0001-01-01', '0001-01-01 00:00:00')");
  const std::string package = (dir / "moments.qdf").string();
  const TqvStringArray names{"Moments"};
  PackageController exporter("SQLite", sqliteConnection);
  ASSERT_EQ(exporter->ExportData(package, &names), 1) << exporter.errors;

  pgtest::ScratchDatabase postgres("moments");
  {
    TqvPostgreSQLMorwen builder;
    builder.SetConnectionString(postgres.ConnectionString());
    BuildAll(builder, schema);
  }
  PackageController importer("PostgreSQL", postgres.ConnectionString());
  ASSERT_EQ(importer->ImportData(package, nullptr, true), 1) << importer.errors;
  EXPECT_EQ(postgres.Rows("SELECT id, dt::text, dtm::text FROM moments ORDER BY id"),
            "1|infinity|infinity\n2|-infinity|-infinity\n3|0044-03-15 BC|0044-03-15 12:00:00.25 BC\n"
            "4|12345-06-07|12345-06-07 08:09:10.5\n5|0001-01-01|0001-01-01 00:00:00\n");
}
