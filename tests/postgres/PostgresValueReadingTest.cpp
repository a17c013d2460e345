// Values read from PostgreSQL through psqlODBC, by the forward-only row cursor (exports, in blocks
// of bound columns where every column has a bounded size) and by the recordset: columns whose
// announced sizes do not bound their values (numeric without precision, varchar without length,
// arrays, expressions) come whole.
#include "PostgresServer.h"

#include "qvADO/qvRowCursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char *expression; // a value of PostgreSQL's
  std::string expected;   // the value read, as text
};

std::vector<Case> cases() {
  const std::string digits60 = "123456789012345678901234567890.123456789012345678901234567890";
  return {
      {"'123456789012345678901234567890.123456789012345678901234567890'::numeric", digits60},
      {"('123456789012345678901234567890.123456789012345678901234567890'::numeric * 1)", digits60},
      {"repeat('v', 1000)::varchar", std::string(1000, 'v')},
      {"repeat('中', 300)::varchar",
       [] {
         std::string text;
         for (int i = 0; i < 300; ++i)
           text += "中";
         return text;
       }()},
      {"array_fill(7, ARRAY[200])",
       [] {
         std::string text = "{7";
         for (int i = 1; i < 200; ++i)
           text += ",7";
         return text + "}";
       }()},
      {"'NaN'::numeric", "NaN"},
      {"'ab'::char(4)", "ab  "},
  };
}

TEST(PostgresValueReading, RowCursorAndRecordsetReadValuesWhole) {
  pgtest::ScratchDatabase database("read");
  std::string select;
  for (const Case &c : cases())
    select +=
        std::string(select.empty() ? "" : ", ") + c.expression + " AS c" + std::to_string(select.size());
  // A table with such columns, read as an export reads it, and the expressions themselves.
  database.Run("CREATE TABLE wide AS SELECT " + select);
  for (const std::string &sql : {std::string("SELECT * FROM wide"), "SELECT " + select}) {
    TqvRowCursor cursor(database.Connect(), sql);
    std::vector<TqvVariant> row;
    ASSERT_TRUE(cursor.Fetch(row)) << sql;
    auto recordset = database.Connect()->Execute(sql);
    for (std::size_t c = 0; c < cases().size(); ++c) {
      EXPECT_EQ(row[c].ToString(), cases()[c].expected) << sql << ": " << cases()[c].expression;
      EXPECT_EQ(recordset->Value(int(c)).ToString(), cases()[c].expected)
          << sql << ": " << cases()[c].expression;
    }
  }
}

} // namespace
