// Loads through COPY's binary form: every value is loaded twice, once where the binary form is
// tried first and once in the text form alone, and both loads must end alike: the same value in
// the table, or both refused. The values the engines' exports give go in binary form; values
// written in other styles go as text. A load that meets such a value half-way goes on in text
// form and keeps every row.
#include "PostgresServer.h"

#include "qvADO/postgres/qvPgCopy.h"
#include "qvADO/postgres/qvPgSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = TqvVariant;
using Forms = qvpg::CopyIn::Forms;

struct Case {
  const char *type;
  TqvVariant value;
  bool binary; // the value goes in binary form
};

const std::string kNul("a\0b", 3);

const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"boolean", V(true), true},
      {"boolean", V(std::int64_t(5)), true},
      {"boolean", V("t"), true},
      {"boolean", V("yes"), false},
      {"boolean", V(1.0), false},
      {"boolean", V("maybe"), false},
      {"smallint", V(std::int64_t(32767)), true},
      {"smallint", V(std::int64_t(32768)), false},
      {"smallint", V("12"), true},
      {"smallint", V(" 12"), false},
      {"smallint", V(2.0), true},
      {"smallint", V(2.5), false},
      {"smallint", V(true), true},
      {"integer", V(std::int64_t(-2147483648LL)), true},
      {"integer", V(std::int64_t(2147483648LL)), false},
      {"integer", V(1e15), false},
      {"integer", V("007"), true},
      {"integer", V(), true},
      {"bigint", V(std::int64_t(-9223372036854775807LL - 1)), true},
      {"bigint", V("9223372036854775808"), false},
      {"real", V(0.1), true},
      {"real", V(1e300), false},
      {"real", V("1.5"), true},
      {"real", V(std::int64_t(16777217)), true},
      {"real", V("NaN"), false},
      {"double precision", V(5e-324), true},
      {"double precision", V(-1.0 / 0.0), true},
      {"double precision", V(std::int64_t(9007199254740993LL)), true},
      {"double precision", V("1e-400"), false},
      {"numeric(12,3)", V("123.4567"), true},
      {"numeric(12,3)", V("-0.0005"), true},
      {"numeric(12,3)", V("1e3"), false},
      {"numeric(12,3)", V(0.1), true},
      {"numeric(12,3)", V(std::int64_t(5)), true},
      {"numeric(12,3)", V("123456789012.5"), true},
      {"numeric(12,3)", V(""), false},
      {"numeric(12,3)", V("NaN"), false},
      {"numeric(12,3)", V("-0"), true},
      {"numeric(12,3)", V("00012.50"), true},
      {"numeric(12,3)", V(".5"), true},
      {"numeric(12,3)", V("5."), true},
      {"numeric(12,3)", V("+3"), true},
      {"numeric", V("123456789012345678901234567890.000000000000000000001"), true},
      {"numeric", V("-10000.0001"), true},
      {"numeric", V("0.00001000"), true},
      {"numeric", V(1.7976931348623157e308), false},
      {"numeric", V(std::string(1001, '9')), false},
      {"text", V("中文 𝄞 tab\there\nline \\ back"), true},
      {"text", V(""), true},
      {"text", V(std::int64_t(42)), true},
      {"text", V(0.1), true},
      {"text", V(false), true},
      {"text", V(TqvBytes{0x41, 0x42}), true},
      {"text", V(TqvBytes{0xff}), true},
      {"text", V(kNul), true},
      {"varchar(5)", V("abcde"), true},
      {"varchar(5)", V("abcdef"), true},
      {"varchar(5)", V("abcde   "), true},
      {"char(3)", V("a"), true},
      {"char(3)", V("abcd"), true},
      {"bytea", V(TqvBytes{0, 255}), true},
      {"bytea", V("a\\b"), true},
      {"bytea", V(std::int64_t(12)), true},
      {"date", V("2024-02-29"), true},
      {"date", V("0001-01-01"), true},
      {"date", V("9999-12-31"), true},
      {"date", V("2023-02-29"), false},
      {"date", V("0044-03-15 BC"), false},
      {"date", V("infinity"), false},
      {"date", V("2024-02-29 10:00:00"), false},
      {"time", V("23:59:59.999999"), true},
      {"time", V("00:00:00"), true},
      {"time", V("24:00:00"), false},
      {"time", V("12:00"), false},
      {"time", V("12:00:00.1234567"), false},
      {"timestamp", V("2024-02-29 23:59:59.123456"), true},
      {"timestamp", V("2024-02-29T01:02:03"), true},
      {"timestamp", V("2024-02-29"), true},
      {"timestamp", V("1999-12-31 23:59:59.5"), true},
      {"timestamp", V("0001-01-01 00:00:00"), true},
      {"timestamp", V("infinity"), false},
      {"timestamp", V("2024-02-29 23:59:59.9999995"), false},
      {"timestamp", V("2024-02-29 23:59:59." + std::string(40, '9')), false},
      {"timestamp", V("2020-01-01 00:00:00+02"), false},
      {"timestamp", V(std::int64_t(5)), false},
      {"timestamp(0)", V("2024-02-29 23:59:59.5"), true},
      {"uuid", V("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"), true},
      {"uuid", V("A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11"), true},
      {"uuid", V("{a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11}"), false},
      {"uuid", V("zz"), false},
      {"json", V("{\"a\": [1, 2]}"), true},
      {"json", V("not json"), true},
      {"json", V(std::int64_t(5)), true},
      {"jsonb", V("{\"b\": 2, \"a\": 1}"), true},
      {"jsonb", V("[1,"), true},
      {"interval", V("1 day"), false},
  };
  return all;
}

// How a load of rows into a fresh table of one column of type ends: the table's rows as the server
// writes them, or "refused".
std::string load(qvpg::Session &session, const std::string &type, const std::vector<TqvVariant> &values,
                 Forms forms, bool *binary = nullptr) {
  session.Run("DROP TABLE IF EXISTS loaded; CREATE TABLE loaded (id serial PRIMARY KEY, v " + type + ")",
              false, nullptr);
  try {
    qvpg::CopyIn copy(session, "INSERT INTO loaded (v) VALUES (?)", {0}, forms);
    for (const TqvVariant &value : values)
      if (copy.Add({value}))
        copy.Send();
    if (binary)
      *binary = copy.SendsBinary();
    copy.Finish();
  } catch (const std::exception &) {
    return "refused";
  }
  auto rows = session.Run("SELECT coalesce(v::text, 'NULL') FROM loaded ORDER BY id", true, nullptr);
  std::string text;
  for (long long r = 0; r < rows->RecordCount(); ++r)
    text += rows->ValueAt(r, 0).ToString() + "\n";
  return text;
}

TEST(PostgresBinaryCopy, BothFormsLoadTheSameValuesAndRefuseTheSameValues) {
  const pgtest::ScratchDatabase database;
  qvpg::Session session(database.ConnectionString(), 10, 0);
  int refused = 0;
  for (const Case &c : cases()) {
    const std::string shown = std::string(c.type) + " <- '" + c.value.ToString() + "'";
    bool binary = false;
    const std::string fastest = load(session, c.type, {c.value}, Forms::BinaryFirst, &binary);
    const std::string text = load(session, c.type, {c.value}, Forms::TextOnly);
    EXPECT_EQ(fastest, text) << shown;
    EXPECT_EQ(binary, c.binary) << shown;
    refused += text == "refused";
  }
  // The table holds values both forms refuse, not only values they take.
  EXPECT_GT(refused, 10);
}

// Rows of a table the way an export gives them, with one row in another style in the middle.
std::vector<std::vector<TqvVariant>> rowsWithOneOddValue(int count, int odd) {
  std::vector<std::vector<TqvVariant>> rows;
  for (int i = 1; i <= count; ++i)
    rows.push_back({V(std::int64_t(i)),
                    V(i == odd ? "Jan 5 2020 10:00" : "2020-01-05 10:00:0" + std::to_string(i % 10)),
                    V(std::to_string(i) + ".25"), V("row " + std::to_string(i))});
  return rows;
}

std::string loadRows(qvpg::Session &session, const std::vector<std::vector<TqvVariant>> &rows, Forms forms,
                     bool *binaryAtEnd) {
  session.Run(
      "DROP TABLE IF EXISTS mixed; CREATE TABLE mixed (id int PRIMARY KEY, ts timestamp, n numeric(10,2), t "
      "text)",
      false, nullptr);
  qvpg::CopyIn copy(session, "INSERT INTO mixed (id, ts, n, t) VALUES (?, ?, ?, ?)", {0, 1, 2, 3}, forms);
  for (const auto &row : rows)
    if (copy.Add(row))
      copy.Send();
  *binaryAtEnd = copy.SendsBinary();
  copy.Finish();
  auto summary = session.Run("SELECT count(*), sum(hashtext(m::text)::bigint) FROM mixed m", true, nullptr);
  return summary->ValueAt(0, 0).ToString() + "/" + summary->ValueAt(0, 1).ToString();
}

TEST(PostgresBinaryCopy, AValueInAnotherStyleHalfWayLoadsTheRestAsText) {
  const pgtest::ScratchDatabase database;
  qvpg::Session session(database.ConnectionString(), 10, 0);
  const auto rows = rowsWithOneOddValue(20000, 12345);
  bool binary = true;
  const std::string text = loadRows(session, rows, Forms::TextOnly, &binary);
  EXPECT_FALSE(binary);
  const std::string fastest = loadRows(session, rows, Forms::BinaryFirst, &binary);
  EXPECT_FALSE(binary); // the rows after the odd one went as text
  EXPECT_EQ(fastest, text);
  EXPECT_EQ(text.substr(0, text.find('/')), "20000");
  // Without the odd row everything goes in binary form, and the table is the same but for it.
  const std::string plain = loadRows(session, rowsWithOneOddValue(20000, 0), Forms::BinaryFirst, &binary);
  EXPECT_TRUE(binary);
  EXPECT_EQ(plain.substr(0, plain.find('/')), "20000");
}

TEST(PostgresBinaryCopy, AFailureOnEitherSideOfTheSwitchRollsTheWholeLoadBack) {
  const pgtest::ScratchDatabase database;
  qvpg::Session session(database.ConnectionString(), 10, 0);
  for (const int duplicate : {100, 15000}) { // before and after the odd row at 12345
    auto rows = rowsWithOneOddValue(20000, 12345);
    rows[std::size_t(duplicate)][0] = V(std::int64_t(1));
    session.Run("BEGIN", false, nullptr);
    bool binary = false;
    EXPECT_THROW(loadRows(session, rows, Forms::BinaryFirst, &binary), std::exception) << duplicate;
    session.Run("ROLLBACK", false, nullptr);
    EXPECT_EQ(database.Rows("SELECT count(*) FROM pg_tables WHERE tablename = 'mixed'"), "0\n") << duplicate;
  }
}

} // namespace
