// Reading what SQLite's pragmas answer from its CREATE texts; the live tests in tests/sqlite
// compare the answers with SQLite's own.
#include "qvDB/engines/SQLite/qvSQLiteSchemaText.h"

#include <gtest/gtest.h>

namespace {

// "name|type|notnull|default|key position" of each column table_info lists.
std::vector<std::string> columns(const TqvSQLiteTableFacts &facts) {
  std::vector<std::string> out;
  for (const auto &c : facts.columns)
    out.push_back(c.name + "|" + c.type + "|" + std::to_string(c.notNull) + "|" +
                  c.defaultText.value_or("~") + "|" + std::to_string(c.keyPosition));
  return out;
}

// "name:origin(column[-], ...)" of each index SQLite makes for a key.
std::string indexes(const TqvSQLiteTableFacts &facts) {
  std::string out;
  for (const auto &index : facts.indexes) {
    out += (out.empty() ? "" : " ") + index.name + ":" + index.origin + "(";
    for (size_t i = 0; i < index.columns.size(); ++i)
      out += (i ? "," : "") + index.columns[i].name + (index.columns[i].descending ? "-" : "");
    out += ")";
  }
  return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(SQLiteSchemaText, ColumnsHaveTheTypeAndDefaultAsTableInfoGivesThem) {
  struct Case {
    const char *column;
    const char *expected; // type|notnull|default
  } cases[] = {
      {"a integer", "INTEGER|0|~"},
      {"a Text NOT NULL", "TEXT|1|~"},
      {"a varchar ( 10 )", "varchar ( 10 )|0|~"},
      {"a unsigned /* c */ big int", "unsigned /* c */ big int|0|~"},
      {"a DECIMAL(12, -2)", "DECIMAL(12, -2)|0|~"},
      {"a", "|0|~"},
      {"a int generated always", "INT|0|~"},
      {"a DEFAULT 'it''s'", "|0|'it''s'"},
      {"a DEFAULT ( 1 + 2 ) ", "|0|1 + 2"},
      {"a DEFAULT - 5", "|0|- 5"},
      {"a DEFAULT +1.5e3", "|0|+1.5e3"},
      {"a DEFAULT x'00ff'", "|0|x'00ff'"},
      {"a DEFAULT \"abc\"", "|0|\"abc\""},
      {"a DEFAULT [abc]", "|0|[abc]"},
      {"a DEFAULT current_timestamp", "|0|current_timestamp"},
      {"a DEFAULT NULL NOT NULL ON CONFLICT ABORT", "|1|NULL"},
      {"a TEXT CONSTRAINT c CHECK (a IN ('x', ('y'))) COLLATE NOCASE DEFAULT 0", "TEXT|0|0"},
  };
  for (const auto &c : cases) {
    const auto facts = ReadSQLiteTableText("t", std::string("CREATE TABLE t (") + c.column + ")");
    ASSERT_TRUE(facts.has_value()) << c.column;
    EXPECT_EQ(columns(*facts), Lines{std::string("a|") + c.expected + "|0"}) << c.column;
  }
}

TEST(SQLiteSchemaText, GeneratedColumnsAreLeftOutAndForeignKeysNumberedFromTheLast) {
  const auto facts = ReadSQLiteTableText(
      "t", "CREATE TABLE t (a INT REFERENCES p ON DELETE CASCADE ON DELETE RESTRICT, b AS (a + 1) STORED,"
           " c INT GENERATED ALWAYS AS (2), \"D\" TEXT NOT NULL GENERATED ALWAYS AS ('x') VIRTUAL, e,"
           " FOREIGN KEY (E, A) REFERENCES \"P 2\" (x, y) ON UPDATE SET NULL MATCH FULL DEFERRABLE)");
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(columns(*facts), (Lines{"a|INT|0|~|0", "e||0|~|0"}));
  ASSERT_EQ(facts->foreignKeys.size(), 2u);
  const auto &first = facts->foreignKeys[0];
  EXPECT_EQ(first.parent, "p");
  EXPECT_EQ(first.onDelete, "RESTRICT"); // the last rule written counts
  EXPECT_FALSE(first.parentColumns[0].has_value());
  const auto &second = facts->foreignKeys[1];
  EXPECT_EQ(second.columns, (std::vector<std::string>{"e", "a"})); // the declared names
  EXPECT_EQ(second.parentColumns[1], "y");
  EXPECT_EQ(second.onUpdate, "SET NULL");
  EXPECT_EQ(second.onDelete, "NO ACTION");
}

TEST(SQLiteSchemaText, KeysGetIndexesInTheOrderSQLiteMakesThem) {
  struct Case {
    const char *sql;
    const char *indexes;
    const char *keyColumn; // the first column's line
  } cases[] = {
      // The rowid itself: no index, the key is not NOT NULL.
      {"CREATE TABLE t (id INTEGER PRIMARY KEY, u UNIQUE)", "sqlite_autoindex_t_1:u(u)", "id|INTEGER|0|~|1"},
      {"CREATE TABLE t (id INTEGER, u UNIQUE, PRIMARY KEY (id DESC))", "sqlite_autoindex_t_1:u(u)",
       "id|INTEGER|0|~|1"},
      // Not the rowid: DESC on the column, a type other than INTEGER, two columns.
      {"CREATE TABLE t (id INTEGER PRIMARY KEY DESC, u UNIQUE)",
       "sqlite_autoindex_t_1:pk(id-) sqlite_autoindex_t_2:u(u)", "id|INTEGER|0|~|1"},
      {"CREATE TABLE t (id INT PRIMARY KEY, u UNIQUE)",
       "sqlite_autoindex_t_1:pk(id) sqlite_autoindex_t_2:u(u)", "id|INT|0|~|1"},
      {"CREATE TABLE t (id INTEGER, u, CONSTRAINT k PRIMARY KEY (u, ID))", "sqlite_autoindex_t_1:pk(u,id)",
       "id|INTEGER|0|~|2"},
      // WITHOUT ROWID: key columns NOT NULL, an INTEGER key's index made last.
      {"CREATE TABLE t (id INTEGER PRIMARY KEY, u UNIQUE) WITHOUT ROWID",
       "sqlite_autoindex_t_1:u(u) sqlite_autoindex_t_2:pk(id)", "id|INTEGER|1|~|1"},
      {"CREATE TABLE t (id TEXT PRIMARY KEY DESC, u UNIQUE) WITHOUT ROWID",
       "sqlite_autoindex_t_1:pk(id-) sqlite_autoindex_t_2:u(u)", "id|TEXT|1|~|1"},
  };
  for (const auto &c : cases) {
    const auto facts = ReadSQLiteTableText("t", c.sql);
    ASSERT_TRUE(facts.has_value()) << c.sql;
    EXPECT_EQ(indexes(*facts), c.indexes) << c.sql;
    EXPECT_EQ(columns(*facts).front(), c.keyColumn) << c.sql;
  }
}

TEST(SQLiteSchemaText, IndexTextsNameTheDeclaredColumns) {
  const auto table = ReadSQLiteTableText("t", "CREATE TABLE t (\"A b\" TEXT, c INT, g AS (c * 2))");
  ASSERT_TRUE(table.has_value());
  const auto index = ReadSQLiteIndexText(
      "ix", "CREATE UNIQUE INDEX ix ON t ([a B] COLLATE NOCASE DESC, 'C', g) WHERE c > 0", *table);
  ASSERT_TRUE(index.has_value());
  EXPECT_TRUE(index->unique);
  EXPECT_TRUE(index->partial);
  EXPECT_EQ(index->origin, "c");
  ASSERT_EQ(index->columns.size(), 3u);
  EXPECT_EQ(index->columns[0].name, "A b");
  EXPECT_TRUE(index->columns[0].descending);
  EXPECT_EQ(index->columns[1].name, "c");
  EXPECT_EQ(index->columns[2].name, "g");
  // Expressions, and names that are no column (a string, the rowid), are left to the pragmas.
  for (const char *sql :
       {"CREATE INDEX ix ON t (c + 1)", "CREATE INDEX ix ON t (lower(c))", "CREATE INDEX ix ON t (\"nope\")",
        "CREATE INDEX ix ON t (rowid)", "CREATE INDEX ix ON t ((c))"})
    EXPECT_FALSE(ReadSQLiteIndexText("ix", sql, *table).has_value()) << sql;
}

TEST(SQLiteSchemaText, TextsNotReadForCertainAnswerNothing) {
  for (const char *sql : {
           "CREATE TABLE t (a UNIQUE, b, UNIQUE (a))",                    // SQLite merges the two
           "CREATE TABLE t (a INT UNIQUE PRIMARY KEY)",                   // the same
           "CREATE TABLE t (a, b, PRIMARY KEY (a) UNIQUE (b))",           // no comma between
           "CREATE TABLE t (a \"VARCHAR\"(10))",                          // a quoted type
           "CREATE TABLE t (a VARCHAR(max))",                             // not SQLite's grammar
           "CREATE TABLE t (a, PRIMARY KEY (a, A))",                      // a column twice
           "CREATE TABLE t (a, PRIMARY KEY (nope))",                      // no such column
           "CREATE TABLE t (a, b AS (a), PRIMARY KEY (b))",               // a generated key
           "CREATE TABLE t (a PRIMARY KEY, b PRIMARY KEY)",               // two keys
           "CREATE TABLE t (a, b) WITHOUT ROWID",                         // no key
           "CREATE TABLE t AS SELECT 1",                                  // no column list
           "CREATE VIRTUAL TABLE t USING fts5 (a)",                       // a module's table
           "CREATE TABLE t (a DEFAULT 1 DEFAULT 2)",                      // two defaults
           "CREATE TABLE t (a INT PRIMARY KEY",                           // cut short
           "CREATE TABLE t (a INT) WITHOUT something",                    // unknown option
           "CREATE TABLE t (a INT, CONSTRAINT c, PRIMARY KEY (a))",       // a name alone
           "CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES p (x, y))", // columns do not pair
           "CREATE TABLE t (a INT, b INT, UNIQUE ((a)))",                 // parenthesized
       })
    EXPECT_FALSE(ReadSQLiteTableText("t", sql).has_value()) << sql;
}
