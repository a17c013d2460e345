// Splitting scripts into statements: quotes and comments may hold ";".
#include "qvDB/sql/qvSQLScript.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

} // namespace

TEST(SQLScript, SplitsOutsideQuotesAndComments) {
  struct Case {
    const char *script;
    Pieces pieces;
  };
  const Case cases[] = {
      {"a;b;;c", {"a", "b", "", "c"}},
      {"a;b;", {"a", "b"}},
      {"", {""}},
      {"\r\n\r\n", {"\r\n\r\n"}},
      {"INSERT INTO t VALUES ('x;y');SELECT 1", {"INSERT INTO t VALUES ('x;y')", "SELECT 1"}},
      {"SELECT \"a;b\" ; SELECT `c;d`", {"SELECT \"a;b\" ", " SELECT `c;d`"}},
      {"SELECT 'it''s;' ;x", {"SELECT 'it''s;' ", "x"}},
      // Generated scripts: statements joined by ";" CR LF, comments forming pieces of their own.
      {"--[ORDERS];\r\nCREATE TABLE a (x int);\r\nCREATE INDEX i ON a (x)",
       {"--[ORDERS]", "CREATE TABLE a (x int)", "CREATE INDEX i ON a (x)"}},
      {"-- don't split; here\nSELECT 1;SELECT 2", {"-- don't split; here\nSELECT 1", "SELECT 2"}},
      {"-- ends here;  \nSELECT 1", {"-- ends here", "  \nSELECT 1"}},
      {"/* a; 'b */ SELECT 1; SELECT 2", {"/* a; 'b */ SELECT 1", " SELECT 2"}},
      {"SELECT 'open;", {"SELECT 'open;"}},
      {"SELECT 'a\\';b'", {"SELECT 'a\\'", "b'"}}, // a backslash is ordinary by default
      // Procedural blocks run to the ";" after their final END, which they keep.
      {"BEGIN x; y; END;SELECT 1", {"BEGIN x; y; END;", "SELECT 1"}},
      {"create or replace trigger t before insert on a for each row\r\nbegin\r\n  if x then y; end "
       "if;\r\nend;\r\n"
       "SELECT 1",
       {"create or replace trigger t before insert on a for each row\r\nbegin\r\n  if x then y; end "
        "if;\r\nend;",
        "SELECT 1"}},
      {"CREATE TRIGGER t BEGIN x; END", {"CREATE TRIGGER t BEGIN x; END;"}},
      {"DECLARE n INT; BEGIN n := 1; END; --[c];\r\nSELECT 'END;'",
       {"DECLARE n INT; BEGIN n := 1; END;", " --[c]", "SELECT 'END;'"}},
      // BEGIN starting a transaction is a statement of its own, not a block.
      {"BEGIN;INSERT INTO t VALUES (1);COMMIT;", {"BEGIN", "INSERT INTO t VALUES (1)", "COMMIT"}},
      {"begin transaction; x; commit", {"begin transaction", " x", " commit"}},
      {"BEGIN IMMEDIATE;x", {"BEGIN IMMEDIATE", "x"}},
      {"BEGIN WORK; x", {"BEGIN WORK", " x"}},
      {"BEGIN", {"BEGIN"}},
      // Words that only begin like the block words are statements as ever.
      {"BEGINS; x", {"BEGINS", " x"}},
      {"CREATE TABLE trigger_log (x int); y", {"CREATE TABLE trigger_log (x int)", " y"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SplitSQLScript(c.script), c.pieces) << c.script;
  EXPECT_EQ(SplitSQLScript("SELECT 'a\\';b';SELECT 2", true), (Pieces{"SELECT 'a\\';b'", "SELECT 2"}));
}

TEST(SQLScript, FindsTheStatementBehindComments) {
  EXPECT_EQ(StripLeadingComments("  \r\n"), "");
  EXPECT_EQ(StripLeadingComments("  --[T]"), "");
  EXPECT_EQ(StripLeadingComments("-- one\n  /* two */\nSELECT 1 -- tail"), "SELECT 1 -- tail");
  EXPECT_EQ(StripLeadingComments("/* unclosed"), "");
  EXPECT_EQ(StripLeadingComments("SELECT '--'"), "SELECT '--'");
}
