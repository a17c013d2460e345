// Table data on PostgreSQL through COPY (a bulk session over libpq): a table of every common type
// goes through a package and back with every value kept, the row file holds the kinds every
// engine gives, and a load that fails or is stopped leaves the table as it was, whether rows are
// added or replaced; identity counters move past the keys a load brings.
#include "PostgresServer.h"

#include "qvADO/postgres/qvPgSession.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvProgress.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/data/qvRowFile.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "support/RowsText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

const char *const everyTypeTable = "CREATE TABLE every_type (id int PRIMARY KEY, i2 smallint, i4 integer, "
                                   "i8 bigint, dec numeric(38,12), dec_free numeric, r real, d double "
                                   "precision, b boolean, dt date, ts timestamp, c char(5), vc varchar(20), "
                                   "t text, by bytea)";

// Rows of every awkward kind: limits of each type, NULL beside empty text and empty binary,
// characters COPY escapes, 4-byte UTF-8, a large binary value.
const char *const everyTypeRows =
    "INSERT INTO every_type VALUES "
    "(1, -32768, -2147483648, -9223372036854775808, -12345678901234567890123456.123456789012, "
    "  0.000000000000000000000000000001, -3.4028235e38, -1.7976931348623157e308, false, '0001-01-01', "
    "  '0001-01-01 00:00:00', 'a', '', '', '\\x'),"
    "(2, 32767, 2147483647, 9223372036854775807, 12345678901234567890123456.123456789012, "
    "  123456789012345678901234567890.5, 3.4028235e38, 5e-324, true, '9999-12-31', "
    "  '9999-12-31 23:59:59.999999', 'abcde', 'tab\there', E'line\\nbreak\\r\\\\back\\tslash', "
    "  '\\x00ff5c0a09'),"
    "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
    "(4, 0, 0, 0, 0, -0.5, 0.1, 0.1, true, '2024-02-29', '2024-02-29 23:59:59.123456', '中文', "
    "  '😀𝄞 €', repeat('长', 5000), decode(repeat('00ff10', 3), 'hex')),"
    "(5, 1, 1, 1, 1, 1e-20, 'Infinity', '-Infinity', false, '2000-01-01', '2000-01-01 00:00:00.5', ' ', "
    "  '\\N', '\\N', NULL)";

std::unique_ptr<TqvDBResController> controllerOn(const pgtest::ScratchDatabase &db,
                                                 std::vector<std::string> *errors = nullptr) {
  RegisterControllerClasses();
  auto controller = CreateController("PostgreSQL");
  controller->Builder().SetConnectionString(db.ConnectionString());
  if (errors)
    controller->Builder().OnError = [errors](const std::string &source, const std::string &message) {
      errors->push_back(source + " => " + message);
    };
  return controller;
}

// Every row in PostgreSQL's own row text, which tells NULL ("") from empty text ("\"\"") and
// writes every value exactly.
std::string contents(const pgtest::ScratchDatabase &db, const std::string &table) {
  return db.Rows("SELECT " + table + "::text FROM " + table + " ORDER BY 1");
}

// The kind of a value, as the row file keeps it.
std::string kindOf(const TqvVariant &value) {
  static const char *const names[] = {"null", "bool", "int", "double", "text", "bytes"};
  return names[value.value().index()];
}

// The import's error ("" when it loaded every table).
std::string importError(TqvDBResController &controller, const std::string &package, bool keepRows,
                        int tables = 1) {
  try {
    const int loaded = controller.ImportData(package, nullptr, keepRows);
    return loaded == tables ? "" : "loaded " + std::to_string(loaded) + " tables";
  } catch (const std::exception &error) {
    return error.what();
  }
}

} // namespace

TEST(PostgresBulkData, EveryValueSurvivesAPackageRoundTrip) {
  testsupport::TempDir dir;
  pgtest::ScratchDatabase source("bulksrc"), target("bulkdst");
  for (const pgtest::ScratchDatabase *db : {&source, &target})
    db->Run(everyTypeTable);
  source.Run(everyTypeRows);
  // A binary value of 2 MB.
  source.Run(
      "INSERT INTO every_type (id, by) SELECT 6, decode(string_agg(md5(g::text), '' ORDER BY g), 'hex') "
      "FROM generate_series(1, 131072) g");
  const std::string package = (dir / "every.qdf").string();
  const TqvStringArray tables{"every_type"};
  ASSERT_EQ(controllerOn(source)->ExportData(package, &tables), 1);

  std::vector<std::string> errors;
  auto importer = controllerOn(target, &errors);
  EXPECT_EQ(importError(*importer, package, true), "") << testing::PrintToString(errors);
  EXPECT_EQ(contents(target, "every_type"), contents(source, "every_type"));
  EXPECT_EQ(target.Rows("SELECT length(by), md5(by) FROM every_type WHERE id = 6"),
            source.Rows("SELECT length(by), md5(by) FROM every_type WHERE id = 6"));
  EXPECT_EQ(target.Rows("SELECT count(*) FROM every_type WHERE t = '' AND by = '\\x'"), "1\n");
  // Replacing loads the same rows over them.
  EXPECT_EQ(importError(*importer, package, false), "") << testing::PrintToString(errors);
  EXPECT_EQ(contents(target, "every_type"), contents(source, "every_type"));
}

// The row file of an export holds the kinds other engines give: integers as integers, exact
// decimals as text, floating point as doubles, booleans, dates and times as ISO text, bytes.
TEST(PostgresBulkData, ExportedValuesHaveTheKindsOfEveryEngine) {
  testsupport::TempDir dir;
  pgtest::ScratchDatabase db("bulkkinds");
  db.Run(everyTypeTable);
  db.Run(everyTypeRows);
  auto controller = controllerOn(db);
  const std::string file = (dir / "every_type.qvr").string();
  ASSERT_TRUE(controller->Builder().ExportTableData(file, "every_type"));
  TqvRowFileReader reader(file);
  ASSERT_EQ(reader.RowCount(), 5u);
  std::vector<std::vector<TqvVariant>> rows;
  std::vector<TqvVariant> row;
  while (reader.ReadRow(row))
    rows.push_back(row);
  ASSERT_EQ(rows.size(), 5u);
  std::string kinds;
  for (const TqvVariant &value : rows[1])
    kinds += kindOf(value) + " ";
  EXPECT_EQ(kinds, "int int int int text text double double bool text text text text text bytes ");
  EXPECT_EQ(rows[0][3], TqvVariant(std::int64_t(INT64_MIN)));
  EXPECT_EQ(rows[1][3], TqvVariant(std::int64_t(INT64_MAX)));
  EXPECT_EQ(rows[1][4], TqvVariant("12345678901234567890123456.123456789012"));
  EXPECT_EQ(rows[1][7], TqvVariant(5e-324));
  EXPECT_EQ(rows[3][6], TqvVariant(0.1));
  EXPECT_EQ(rows[3][9], TqvVariant("2024-02-29"));
  EXPECT_EQ(rows[3][10], TqvVariant("2024-02-29 23:59:59.123456"));
  EXPECT_EQ(rows[1][10], TqvVariant("9999-12-31 23:59:59.999999"));
  EXPECT_EQ(rows[3][12], TqvVariant("😀𝄞 €"));
  EXPECT_EQ(rows[1][13], TqvVariant("line\nbreak\r\\back\tslash"));
  EXPECT_EQ(rows[1][14], TqvVariant(TqvBytes{0x00, 0xff, 0x5c, 0x0a, 0x09}));
  EXPECT_EQ(rows[0][12], TqvVariant(""));
  EXPECT_EQ(rows[0][14], TqvVariant(TqvBytes{}));
  EXPECT_TRUE(rows[2][14].IsNull());
  EXPECT_EQ(rows[4][12], TqvVariant("\\N"));
  const auto &columns = reader.Columns();
  EXPECT_FALSE(columns[0].Nullable);
  EXPECT_TRUE(columns[1].Nullable);
  EXPECT_EQ(columns[12].DefinedSize, 20u);
  EXPECT_EQ(columns[4].Precision, 38);
  EXPECT_EQ(columns[4].Scale, 12);
}

// A load that fails on a row (a duplicate key, a value too long for its column) leaves the table
// exactly as it was, when rows are added and when they replace the table's rows.
TEST(PostgresBulkData, AFailedLoadLeavesTheTableAsItWas) {
  testsupport::TempDir dir;
  struct Case {
    const char *what;
    const char *targetTable; // the source has "items (id int PRIMARY KEY, name varchar(40))"
    bool keepRows;
  };
  const std::vector<Case> cases{
      {"duplicate key, adding", "CREATE TABLE items (id int PRIMARY KEY, name varchar(40))", true},
      {"value too long, adding", "CREATE TABLE items (id int PRIMARY KEY, name varchar(5))", true},
      {"value too long, replacing", "CREATE TABLE items (id int PRIMARY KEY, name varchar(5))", false},
      {"not null broken, replacing", "CREATE TABLE items (id int PRIMARY KEY, name varchar(40) NOT NULL)",
       false},
  };
  pgtest::ScratchDatabase source("failsrc");
  source.Run("CREATE TABLE items (id int PRIMARY KEY, name varchar(40))");
  // 20,000 rows, the one that breaks the target late among them.
  source.Run("INSERT INTO items SELECT g, 'row ' || g FROM generate_series(100, 20099) g");
  source.Run("INSERT INTO items VALUES (20100, 'a name longer than five'), (20101, NULL), (2, 'dup')");
  const std::string package = (dir / "items.qdf").string();
  const TqvStringArray tables{"items"};
  ASSERT_EQ(controllerOn(source)->ExportData(package, &tables), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pgtest::ScratchDatabase target("faildst");
    target.Run(c.targetTable);
    target.Run("INSERT INTO items VALUES (1, 'old'), (2, 'two'), (3, '')");
    const std::string before = contents(target, "items");
    std::vector<std::string> errors;
    auto importer = controllerOn(target, &errors);
    EXPECT_NE(importError(*importer, package, c.keepRows), "");
    EXPECT_EQ(contents(target, "items"), before);
    // The session the load ran on is gone or idle: no transaction is left open, nothing holds
    // the table.
    EXPECT_EQ(
        target.Rows("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = current_database() "
                    "AND state LIKE 'idle in transaction%'"),
        "0\n");
    EXPECT_EQ(
        target.Rows("SELECT count(*) FROM pg_catalog.pg_locks WHERE relation = 'items'::regclass AND pid "
                    "<> pg_backend_pid()"),
        "0\n");
  }
}

// After a load, the identity column's next value follows the highest key loaded.
TEST(PostgresBulkData, IdentityCounterMovesPastLoadedKeys) {
  testsupport::TempDir dir;
  pgtest::ScratchDatabase source("idsrc"), target("iddst");
  for (const pgtest::ScratchDatabase *db : {&source, &target})
    db->Run("CREATE TABLE numbered (id int GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, name text)");
  source.Run("INSERT INTO numbered VALUES (1, 'one'), (5, 'five'), (1000, 'thousand')");
  const std::string package = (dir / "numbered.qdf").string();
  const TqvStringArray tables{"numbered"};
  ASSERT_EQ(controllerOn(source)->ExportData(package, &tables), 1);
  for (bool keepRows : {true, false}) {
    SCOPED_TRACE(keepRows ? "adding" : "replacing");
    target.Run("TRUNCATE numbered");
    std::vector<std::string> errors;
    EXPECT_EQ(importError(*controllerOn(target, &errors), package, keepRows), "")
        << testing::PrintToString(errors);
    EXPECT_EQ(target.Rows("INSERT INTO numbered (name) VALUES ('next') RETURNING id"), "1001\n");
  }
}

// A stop asked for in the middle of a load ends it with EqvCancelled, and the table keeps the
// rows it had.
TEST(PostgresBulkData, AStopRollsTheLoadBack) {
  testsupport::TempDir dir;
  pgtest::ScratchDatabase source("stopsrc");
  source.Run("CREATE TABLE items (id int PRIMARY KEY, name varchar(40))");
  source.Run("INSERT INTO items SELECT g, 'row ' || g FROM generate_series(100, 50099) g");
  const std::string package = (dir / "items.qdf").string();
  const TqvStringArray tables{"items"};
  ASSERT_EQ(controllerOn(source)->ExportData(package, &tables), 1);
  for (bool keepRows : {true, false}) {
    SCOPED_TRACE(keepRows ? "adding" : "replacing");
    pgtest::ScratchDatabase target("stopdst");
    target.Run("CREATE TABLE items (id int PRIMARY KEY, name varchar(40))");
    target.Run("INSERT INTO items VALUES (1, 'old'), (2, 'two')");
    const std::string before = contents(target, "items");
    auto importer = controllerOn(target);
    qvResetCancel();
    // The load runs on a bulk session (COPY over libpq), not on the ODBC connection.
    bool onBulkSession = false;
    ProgressHook = [&](const std::string &, int percent) {
      onBulkSession = importer->Builder().GetConnection()->IsBulkSession();
      if (percent >= 50)
        qvRequestCancel(15);
    };
    EXPECT_THROW(importer->ImportData(package, nullptr, keepRows), EqvCancelled);
    ProgressHook = nullptr;
    qvResetCancel();
    EXPECT_TRUE(onBulkSession);
    EXPECT_FALSE(importer->Builder().GetConnection()->IsBulkSession());
    EXPECT_EQ(contents(target, "items"), before);
  }
}

// Values bind by their kind into columns of other types: an integer into a boolean column, a
// boolean into an integer one, a double into a decimal, a text into a date, an integer into a text.
TEST(PostgresBulkData, ValuesBindByKindIntoOtherColumnTypes) {
  testsupport::TempDir dir;
  pgtest::ScratchDatabase source("kindsrc"), target("kinddst");
  source.Run("CREATE TABLE kinds (id int PRIMARY KEY, flag int, yes boolean, num double precision, day text, "
             "n bigint)");
  target.Run("CREATE TABLE kinds (id int PRIMARY KEY, flag boolean, yes int, num numeric(20,10), day date, "
             "n text)");
  source.Run(
      "INSERT INTO kinds VALUES (1, 1, true, 0.1, '2024-02-29', 42), (2, 0, false, -12.5, '0001-01-01', "
      "-9223372036854775808), (3, NULL, NULL, NULL, NULL, NULL)");
  const std::string package = (dir / "kinds.qdf").string();
  const TqvStringArray tables{"kinds"};
  ASSERT_EQ(controllerOn(source)->ExportData(package, &tables), 1);
  std::vector<std::string> errors;
  EXPECT_EQ(importError(*controllerOn(target, &errors), package, true), "") << testing::PrintToString(errors);
  EXPECT_EQ(contents(target, "kinds"), "(1,t,1,0.1000000000,2024-02-29,42)\n"
                                       "(2,f,0,-12.5000000000,0001-01-01,-9223372036854775808)\n"
                                       "(3,,,,,)\n");
}

// A bulk session reaches the database the ODBC connection reaches only when the string names the
// server and the database itself; a data source name keeps the load on the ODBC connection.
TEST(PostgresBulkData, ABulkSessionOnlyForStringsNamingServerAndDatabase) {
  struct Case {
    const char *connection;
    bool reaches;
  };
  const Case cases[] = {
      {"Provider=PostgreSQL;Server=127.0.0.1;Port=5432;Database=shop;User ID=u;Password=p;", true},
      {"DRIVER={PostgreSQL Unicode};Servername=db.example;Port=5432;Database=shop;UID=u;PWD=p;", true},
      {"DRIVER={PostgreSQL Unicode};DSN=shop;UID=u;PWD=p;", false},
      {"Provider=PostgreSQL;Server=127.0.0.1;Database=shop;DSN=other;", false},
      {"Provider=PostgreSQL;Server=127.0.0.1;User ID=u;", false},
      {"Provider=PostgreSQL;Database=shop;User ID=u;", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qvpg::Session::Reaches(c.connection), c.reaches) << c.connection;
  pgtest::ScratchDatabase db("bulkopen");
  auto connection = db.Connect();
  auto bulk = connection->OpenBulkSession();
  ASSERT_NE(bulk, nullptr);
  EXPECT_TRUE(bulk->IsBulkSession());
  EXPECT_EQ(bulk->OpenBulkSession(), nullptr);
  EXPECT_EQ(
      testsupport::RowsText(bulk->Execute("SELECT current_database(), current_setting('DateStyle')").get()),
      db.Name() + "|ISO, YMD\n");
  // What needs an ODBC statement is refused with a clear message.
  EXPECT_THROW(bulk->OpenSchema(qvado::adSchemaTables), EqvDatabaseError);
}

// Types without a kind of their own (uuid, json, intervals, times, arrays, numeric NaN) travel as
// their text and come back the same.
TEST(PostgresBulkData, OtherTypesTravelAsTheirText) {
  testsupport::TempDir dir;
  pgtest::ScratchDatabase source("othersrc"), target("otherdst");
  for (const pgtest::ScratchDatabase *db : {&source, &target})
    db->Run("CREATE TABLE others (id int PRIMARY KEY, u uuid, j jsonb, iv interval, tm time, tz timestamptz, "
            "n numeric, a int[], tx text[])");
  source.Run(
      "INSERT INTO others VALUES (1, 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '{\"k\": [1, \"t\\\\u00e9\"]}', "
      "'1 year 2 days 03:04:05.5', '23:59:59.999999', '2024-02-29 23:59:59.5+02', 'NaN', '{1,NULL,3}', "
      "'{\"a\\\\\\\\b\",\"tab\\there\",\"\"}'), (2, NULL, 'null', '-1 day', '00:00', '0001-01-01 "
      "00:00:00+00', "
      "'-0.000001', '{}', NULL)");
  const std::string package = (dir / "others.qdf").string();
  const TqvStringArray tables{"others"};
  ASSERT_EQ(controllerOn(source)->ExportData(package, &tables), 1);
  std::vector<std::string> errors;
  EXPECT_EQ(importError(*controllerOn(target, &errors), package, true), "") << testing::PrintToString(errors);
  EXPECT_EQ(contents(target, "others"), contents(source, "others"));
}
