// Reading constraint names, AUTOINCREMENT and index conditions from SQLite's CREATE texts.
#include "qvDB/engines/SQLite/qvSQLiteCreateText.h"

#include <gtest/gtest.h>

namespace {

// Joins with commas and no trailing one; an empty list gives "", and an unnamed key prints with a
// blank name, as in "PK (a)".
std::string join(const std::vector<std::string> &names) {
  std::string out;
  for (const auto &n : names)
    out += (out.empty() ? "" : ",") + n;
  return out;
}

// "name(columns)" of each key, "name(columns)->parent" of each foreign key.
std::string describe(const TqvSQLiteCreateTable &t) {
  std::string out =
      t.hasPrimaryKey ? "PK " + t.primaryKey.name + "(" + join(t.primaryKey.columns) + ")" : "no PK";
  for (const auto &u : t.uniques)
    out += "; U " + u.name + "(" + join(u.columns) + ")";
  for (const auto &f : t.foreignKeys)
    out += "; FK " + f.name + "(" + join(f.columns) + ")->" + f.parent;
  return out;
}

} // namespace

TEST(SQLiteCreateText, TokensUnquoteNamesAndSkipComments) {
  // The input mixes double quotes, brackets, backticks and single quotes, each with a doubled
  // quote inside collapsing to one, plus a line comment, a block comment and a signed exponent.
  const auto tokens = SQLiteTokens("a \"b \"\"c\"\" \" [d e] `f``g` 'it''s' -- comment\n/* x */ 1.5e+3 (;");
  std::vector<std::string> texts;
  for (const auto &t : tokens)
    texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b \"c\" ", "d e", "f`g", "it's", "1.5e+3", "(", ";"}));
  // Bare words and quoted names are different kinds: tokens 1 and 2 are identifiers though one was
  // double-quoted and one bracketed, and token 4 is a string.
  EXPECT_EQ(tokens[0].kind, TqvSQLiteToken::Word);
  EXPECT_EQ(tokens[1].kind, TqvSQLiteToken::Identifier);
  EXPECT_EQ(tokens[2].kind, TqvSQLiteToken::Identifier);
  EXPECT_EQ(tokens[4].kind, TqvSQLiteToken::String);
  EXPECT_EQ(tokens[5].kind, TqvSQLiteToken::Number);
  // Unterminated quotes and comments run to the end instead of failing.
  EXPECT_EQ(SQLiteTokens("x \"open").back().text, "open");
  EXPECT_EQ(SQLiteTokens("x /* open").size(), 1u);
}

TEST(SQLiteCreateText, FindsConstraintNamesWhereverWritten) {
  struct Case {
    const char *sql;
    const char *expected;
  } cases[] = {
      {"CREATE TABLE t (id INTEGER PRIMARY KEY, n TEXT)", "PK (id)"},
      {"create table t (a int, b text, constraint [pk t] primary key (b collate nocase desc, a),"
       " Constraint \"U 1\" Unique (a), unique (b), CONSTRAINT `fk\"x` FOREIGN KEY (a, b)"
       " REFERENCES \"P a\" (x, y) on delete cascade, foreign key (b) references p)",
       "PK pk t(b,a); U U 1(a); U (b); FK fk\"x(a,b)->P a; FK (b)->p"},
      // Column constraints: CONSTRAINT names only the constraint that follows it.
      {"CREATE TABLE t (id INTEGER CONSTRAINT pk_t PRIMARY KEY ASC, p INT CONSTRAINT fk_p REFERENCES"
       " parent(id) ON DELETE SET NULL, q INT CONSTRAINT nn NOT NULL REFERENCES parent,"
       " u VARCHAR(10) CONSTRAINT uq_u UNIQUE DEFAULT 'PRIMARY KEY', CHECK (q > 0 AND (p, q) IS NOT NULL))",
       "PK pk_t(id); U uq_u(u); FK fk_p(p)->parent; FK (q)->parent"},
      // Keywords inside names, strings, comments and CHECK expressions are no constraints.
      {"CREATE TABLE \"UNIQUE\" (\"primary\" INT, [references] TEXT DEFAULT 'UNIQUE', -- PRIMARY KEY (x)\n"
       " c INT CHECK (c IN (SELECT 1 WHERE 'x' NOT NULL)) /* CONSTRAINT z UNIQUE (c) */)",
       "no PK"},
      {"CREATE TABLE \"顧客\" (\"番号\" INTEGER, \"名前\" TEXT, CONSTRAINT \"主キー\" PRIMARY KEY (\"番号\"),"
       " CONSTRAINT \"一意\" UNIQUE (\"名前\"))",
       "PK 主キー(番号); U 一意(名前)"},
      {"CREATE TABLE t AS SELECT 1 AS a", "no PK"},
      {"CREATE TABLE t (a INT PRIMARY KEY", "PK (a)"}, // cut short: what is there is read
  };
  // Names keep their unquoted text, blanks and inner quotes included; a parent keeps only its
  // table name, and COLLATE or DESC inside a key's columns are dropped, as pk t(b,a) shows.
  for (const auto &c : cases)
    EXPECT_EQ(describe(ParseSQLiteCreateTable(c.sql)), c.expected) << c.sql;
}

TEST(SQLiteCreateText, AutoincrementIsAKeywordNotAnyText) {
  EXPECT_TRUE(ParseSQLiteCreateTable("CREATE TABLE t (id INTEGER PRIMARY KEY autoincrement)").autoincrement);
  // AUTOINCREMENT sets the flag only as a keyword token: as a quoted table or column name, inside
  // a default string, in comments or as part of y_AUTOINCREMENT it does not.
  EXPECT_FALSE(ParseSQLiteCreateTable("CREATE TABLE \"AUTOINCREMENT\" ([autoincrement] INTEGER PRIMARY KEY,"
                                      " x TEXT DEFAULT 'AUTOINCREMENT' -- AUTOINCREMENT\n"
                                      " /* AUTOINCREMENT */, y_AUTOINCREMENT INT)")
                   .autoincrement);
  // The same holds for WITHOUT ROWID: after the column list it counts, inside a default string it
  // does not.
  EXPECT_TRUE(ParseSQLiteCreateTable("CREATE TABLE t (k TEXT PRIMARY KEY) WITHOUT ROWID").withoutRowid);
  EXPECT_FALSE(ParseSQLiteCreateTable("CREATE TABLE t (k TEXT DEFAULT 'WITHOUT ROWID')").withoutRowid);
}

TEST(SQLiteCreateText, IndexFilterIsTheTextAfterTheTopLevelWhere) {
  EXPECT_EQ(SQLiteIndexFilter("CREATE INDEX ix ON t (a) WHERE a > 0 AND b IS NOT NULL"),
            "a > 0 AND b IS NOT NULL");
  // A WHERE that is a quoted name or sits inside brackets is not the filter, so both give an empty
  // result.
  EXPECT_EQ(SQLiteIndexFilter("CREATE INDEX \"where\" ON t (\"where\")"), "");
  EXPECT_EQ(SQLiteIndexFilter("CREATE INDEX ix ON t ((SELECT 1 WHERE 1))"), "");
}

TEST(SQLiteCreateText, ForeignKeysKnowWhetherTheyAreDeferred) {
  const auto t = ParseSQLiteCreateTable(
      "CREATE TABLE t (a INT REFERENCES p DEFERRABLE INITIALLY DEFERRED NOT NULL,"
      " b INT REFERENCES p ON DELETE SET NULL NOT DEFERRABLE INITIALLY DEFERRED,"
      " c INT REFERENCES p (x) DEFERRABLE CONSTRAINT later CHECK (c > 0), d INT NOT NULL REFERENCES p"
      " DEFAULT 'DEFERRABLE', FOREIGN KEY (d) REFERENCES p MATCH FULL DEFERRABLE INITIALLY DEFERRED,"
      " FOREIGN KEY (c) REFERENCES q ON UPDATE CASCADE)");
  // Each state reads columns>parent:deferral, one per key in the order the keys appear in the
  // text.
  std::vector<std::string> states;
  for (const auto &key : t.foreignKeys)
    states.push_back(join(key.columns) + ">" + key.parent + ":" +
                     (!key.deferrable         ? "no"
                      : key.initiallyDeferred ? "deferred"
                                              : "immediate"));
  // Traced: b says NOT DEFERRABLE, so its INITIALLY DEFERRED changes nothing; c is DEFERRABLE
  // alone, hence immediate, and the CONSTRAINT later CHECK after it starts a check; d's DEFERRABLE
  // is only a default string; the table key on d is deferred.
  EXPECT_EQ(states, (std::vector<std::string>{"a>p:deferred", "b>p:no", "c>p:immediate", "d>p:no",
                                              "d>p:deferred", "c>q:no"}));
}
