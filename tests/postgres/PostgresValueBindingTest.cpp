// Values bound to PostgreSQL's columns through psqlODBC, each by its kind, as a package import
// (array binding, TqvBatchInsert) and a single statement (ExecuteParams) bind them: every kind into
// every column type that can take it, NULL into every type, empty text and bytes apart from NULL.
// What PostgreSQL holds is read back as its own text.
#include "PostgresServer.h"

#include "qvADO/qvBatchInsert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *const kTable = "CREATE TABLE bound (id INTEGER PRIMARY KEY, b BOOLEAN, n NUMERIC(40, 10), "
                           "d DOUBLE PRECISION, r REAL, ts TIMESTAMP, dt DATE, t TEXT, c CHAR(4), y BYTEA)";
const char *const kInsert =
    "INSERT INTO bound (id, b, n, d, r, ts, dt, t, c, y) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

TqvVariant bytes(std::initializer_list<unsigned char> values) {
  return TqvVariant(TqvBytes(values));
}

// One row per case: key, boolean, numeric, double, real, timestamp, date, text, char, bytea.
std::vector<std::vector<TqvVariant>> rows() {
  using V = TqvVariant;
  return {
      {V(std::int64_t(1)), V(true), V(std::int64_t(-9223372036854775807 - 1)), V(std::int64_t(42)),
       V(std::int64_t(7)), V("2024-02-29 23:59:59.123456"), V("2024-02-29"), V("中文 𝄞 'q' \\"), V("ab"),
       bytes({0, 255, 0})},
      {V(std::int64_t(2)), V(false), V("123456789012345678901234567890.0123456789"), V(-1.5e-300), V(0.1),
       V("0044-03-15 12:00:00.25 BC"), V("0044-03-15 BC"), V(""), V(""), bytes({})},
      {V(std::int64_t(3)), V(std::int64_t(1)), V(0.5), V(1.7976931348623157e308), V(-3.25),
       V("1000-01-01 00:00:00"), V("9999-12-31"), V(std::string(5000, 'x')), V("abcd"), bytes({1})},
      {V(std::int64_t(4)), V(std::int64_t(0)), V("-0.0000000001"), V("2.5"), V("NaN"), V("infinity"),
       V("-infinity"), V("line\r\nbreak\ttab"), V(" "), V(TqvBytes(70000, 0x5A))},
      {V(std::int64_t(5)), V("true"), V(), V(), V(), V(), V(), V(), V(), V()},
  };
}

const char *const kExpected =
    "1|true|-9223372036854775808.0000000000|42|7|2024-02-29 23:59:59.123456|2024-02-29|中文 𝄞 'q' \\|ab  |"
    "\\x00ff00|0\n"
    "2|false|123456789012345678901234567890.0123456789|-1.5e-300|0.1|0044-03-15 12:00:00.25 BC|0044-03-15 "
    "BC||    |\\x|0\n"
    "3|true|0.5000000000|1.7976931348623157e+308|-3.25|1000-01-01 00:00:00|9999-12-31|x5000|abcd|\\x01|0\n"
    "4|false|-0.0000000001|2.5|NaN|infinity|-infinity|line\r\nbreak\ttab|    |y70000|0\n"
    "5|true|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|8\n";

// The rows as PostgreSQL writes them (a char(4) with its padding); long values by their first
// character and length; the last field counts the row's NULLs.
std::string held(const pgtest::ScratchDatabase &database) {
  return database.Rows(
      "SELECT id, coalesce(b::text, 'NULL'), coalesce(n::text, 'NULL'), coalesce(d::text, 'NULL'), "
      "coalesce(r::text, 'NULL'), coalesce(ts::text, 'NULL'), coalesce(dt::text, 'NULL'), "
      "CASE WHEN t IS NULL THEN 'NULL' WHEN length(t) > 100 THEN left(t, 1) || length(t) ELSE t END, "
      "coalesce(c::varchar || repeat(' ', octet_length(c) - length(c)), 'NULL'), "
      "CASE WHEN y IS NULL THEN 'NULL' WHEN length(y) > 100 THEN 'y' || length(y) ELSE y::text END, "
      "num_nulls(b, n, d, r, ts, dt, t, c, y) FROM bound ORDER BY id");
}

TEST(PostgresValueBinding, ArraysOfRowsBindEveryKind) {
  pgtest::ScratchDatabase database("bind");
  database.Run(kTable);
  auto connection = database.Connect();
  TqvBatchInsert insert(connection, kInsert, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  for (std::vector<TqvVariant> &row : rows())
    insert.AddRow(std::move(row));
  insert.Flush();
  EXPECT_EQ(insert.RowsSent(), 5);
  EXPECT_EQ(held(database), kExpected);
}

TEST(PostgresValueBinding, SingleStatementsBindEveryKind) {
  pgtest::ScratchDatabase database("bind1");
  database.Run(kTable);
  auto connection = database.Connect();
  for (const std::vector<TqvVariant> &row : rows())
    EXPECT_EQ(connection->ExecuteParams(kInsert, row), 1);
  EXPECT_EQ(held(database), kExpected);
}

} // namespace
