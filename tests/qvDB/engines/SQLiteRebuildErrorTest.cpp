// An error of a script that makes SQLite tables anew, told in the table's own name, whatever
// characters the name holds.
#include "qvDB/engines/SQLite/qvSQLiteRebuildError.h"

#include <gtest/gtest.h>

namespace {

TEST(SQLiteRebuildError, NamesTheTableAsUsersKnowIt) {
  struct Case {
    std::vector<std::string> statements;
    const char *message;
    const char *explained; // empty: not a rebuild's error
  };
  const Case cases[] = {
      {{"PRAGMA foreign_keys = OFF", "CREATE TABLE \"qv_new_ADDRESSES\" (\"Phone\" TEXT NOT NULL)",
        "INSERT INTO \"qv_new_ADDRESSES\" SELECT * FROM \"ADDRESSES\""},
       "NOT NULL constraint failed: qv_new_ADDRESSES.Phone",
       "Table ADDRESSES could not be made anew with its rows: NOT NULL constraint failed: ADDRESSES.Phone; "
       "nothing was changed"},
      // A name with blanks, quotes and Chinese; a longer name that begins like another.
      {{"CREATE TABLE \"qv_new_Order\" (a INT)",
        "CREATE TABLE \"qv_new_Order Lines \"\"2\"\" 订单\" (a INT)"},
       "UNIQUE constraint failed: qv_new_Order Lines \"2\" 订单.a",
       "Table Order Lines \"2\" 订单 could not be made anew with its rows: UNIQUE constraint failed: Order "
       "Lines "
       "\"2\" 订单.a; nothing was changed"},
      {{"CREATE TABLE qv_new_T (a INT)"},
       "no such column: qv_new_T.b",
       "Table T could not be made anew with its rows: no such column: T.b; nothing was changed"},
      {{"CREATE TABLE \"T\" (a INT)"}, "UNIQUE constraint failed: T.a", ""},
      {{"CREATE TABLE \"qv_new_T\" (a INT)"}, "disk I/O error", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ExplainSQLiteRebuildError(c.message, c.statements), c.explained) << c.message;
  EXPECT_EQ(SQLiteRebuildingName("T"), "qv_new_T");
}

} // namespace
