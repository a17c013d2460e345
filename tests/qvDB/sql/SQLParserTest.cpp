// Column clauses, key/index/foreign-key statements and difference reports of the
// statement generators of every engine.
#include "support/DialectTestSupport.h"

#include "qvCore/text/qvErrors.h"

#include <gtest/gtest.h>

using namespace dialecttest;

namespace {

// One row of the column-clause table: the engine whose generator runs, a label printed when the
// row fails, the column as addColumn builds it, the two switches passed to ColumnClause, and the
// exact text it must return.
struct ClauseCase {
  Engine engine;
  const char *label;
  const char *name;
  const char *type;
  // The cases pass -1 where the type's clause carries no length, precision or scale; for example,
  // int with -1 becomes "[Id] int" with no parentheses.
  int length;
  int precision;
  int scale;
  bool allowNull;
  const char *defaultValue;
  // With both switches false, the NULL and default parts are left out, but their separating spaces
  // stay: SQL Server gives "[Id] int  " with two trailing spaces.
  bool includeNull;
  bool includeDefault;
  const char *expected;
};

// Rows compare by exact string, so spacing counts. Where the default is empty, SQL Server writes
// "[P] numeric(18, 2)  NULL" with a double space, while Access writes "[B] binary(16) NULL "
// because it places NULL before the default slot.
const ClauseCase clauseCases[] = {
    {SQLServer, "int with default", "Id", "int", -1, -1, -1, false, "7", true, true,
     "[Id] int default 7 NOT NULL"},
    {Access, "default after null", "Id", "int", -1, -1, -1, false, "7", true, true,
     "[Id] int NOT NULL default 7"},
    {Oracle, "engine type", "Id", "int", -1, -1, -1, false, "7", true, true,
     "\"ID\" NUMBER(10, 0) default 7 NOT NULL"},
    {MySQL, "engine type", "Id", "int", -1, -1, -1, false, "7", true, true, "Id INT default 7 NOT NULL"},
    {SQLAnyWhere, "plain name", "Id", "int", -1, -1, -1, false, "7", true, true, "Id int default 7 NOT NULL"},
    {Common, "plain name", "Id", "int", -1, -1, -1, false, "7", true, true, "Id int default 7 NOT NULL"},
    {SQLServer, "text default", "Name", " VarChar ", 40, -1, -1, true, "abc", true, true,
     "[Name] varchar(40) default 'abc' NULL"},
    {Oracle, "text default", "Name", "VarChar", 40, -1, -1, true, "abc", true, true,
     "\"NAME\" VARCHAR2(40) default 'abc' NULL"},
    {MySQL, "text default", "Name", "VarChar", 40, -1, -1, true, "abc", true, true,
     "Name VARCHAR(40) default 'abc' NULL"},
    {Access, "text default", "Name", "VarChar", 40, -1, -1, true, "abc", true, true,
     "[Name] varchar(40) NULL default 'abc'"},
    {SQLServer, "already quoted default", "Name", "varchar", 40, -1, -1, true, "'it''s'", true, true,
     "[Name] varchar(40) default 'it''s' NULL"},
    {SQLServer, "quote inside default", "Name", "varchar", 40, -1, -1, true, "it's", true, true,
     "[Name] varchar(40) default 'it''s' NULL"},
    // Only a default that is one whole literal loses its quotes; any other text is the value as
    // written, nothing of it dropped.
    {SQLServer, "unclosed quote", "Name", "varchar", 40, -1, -1, true, "'abc", true, true,
     "[Name] varchar(40) default '''abc' NULL"},
    {SQLServer, "text after the closing quote", "Name", "varchar", 40, -1, -1, true, "'a' + 'b'", true, true,
     "[Name] varchar(40) default '''a'' + ''b''' NULL"},
    {MySQL, "backslash in default", "Path", "varchar", 40, -1, -1, true, "C:\\dir", true, true,
     "Path VARCHAR(40) default 'C:\\\\dir' NULL"},
    {SQLServer, "money not a number", "Total", "money", -1, -1, -1, true, "x", true, true,
     "[Total] money default 0 NULL"},
    {SQLServer, "money number", "Total", "money", -1, -1, -1, true, "12.50", true, true,
     "[Total] money default 12.5 NULL"},
    {SQLServer, "numeric 15 digits", "Rate", "numeric", -1, 18, 6, true, "0.1", true, true,
     "[Rate] numeric(18, 6) default 0.1 NULL"},
    {SQLServer, "integer not a number", "Qty", "smallint", -1, -1, -1, true, "abc", true, true,
     "[Qty] smallint default 0 NULL"},
    {SQLServer, "bit default quoted", "Flag", "bit", -1, -1, -1, false, "1", true, true,
     "[Flag] bit default '1' NOT NULL"},
    {MySQL, "bit default quoted", "Flag", "bit", -1, -1, -1, false, "1", true, true,
     "Flag TINYINT(1) default '1' NOT NULL"},
    // A known function on a date column is an expression, written unquoted.
    {SQLServer, "datetime function default", "At", "datetime", -1, -1, -1, true, "getdate()", true, true,
     "[At] datetime default getdate() NULL"},
    {SQLServer, "neither null nor default", "Id", "int", -1, -1, -1, false, "7", false, false, "[Id] int  "},
    {Access, "neither null nor default", "Id", "int", -1, -1, -1, false, "7", false, false, "[Id] int  "},
    {SQLServer, "no default given", "Id", "int", -1, -1, -1, true, "", true, true, "[Id] int  NULL"},
    {SQLServer, "blank name", "   ", "int", -1, -1, -1, true, "", true, true, ""},
    {SQLServer, "numeric precision", "P", "numeric", -1, 18, 2, true, "", true, true,
     "[P] numeric(18, 2)  NULL"},
    {MySQL, "numeric precision", "P", "numeric", -1, 18, 2, true, "", true, true, "P DECIMAL(18, 2)  NULL"},
    {Oracle, "decimal precision", "P", "decimal", -1, 18, 2, true, "", true, true,
     "\"P\" NUMBER(18, 2)  NULL"},
    // A precision beyond a byte is written whole, never cut to its low byte (266 is not 10): the
    // definition check or the server refuses what the engine cannot take.
    {SQLServer, "precision beyond a byte", "P", "numeric", -1, 256 + 10, 2, true, "", true, true,
     "[P] numeric(266, 2)  NULL"},
    {Access, "wide type without length", "N", "nvarchar", 50, -1, -1, true, "", true, true,
     "[N] nvarchar NULL "},
    // Binary types carry their length wherever the engine gives them one.
    {SQLServer, "binary length", "B", "binary", 16, -1, -1, true, "", true, true, "[B] binary(16)  NULL"},
    {SQLServer, "varbinary length", "B", "varbinary", 200, -1, -1, true, "", true, true,
     "[B] varbinary(200)  NULL"},
    {MySQL, "binary length", "B", "binary", 16, -1, -1, true, "", true, true, "B BINARY(16)  NULL"},
    {MySQL, "varbinary length", "B", "varbinary", 200, -1, -1, true, "", true, true,
     "B VARBINARY(200)  NULL"},
    {SQLAnyWhere, "binary length", "B", "binary", 16, -1, -1, true, "", true, true, "B binary(16)  NULL"},
    {Access, "binary length", "B", "binary", 16, -1, -1, true, "", true, true, "[B] binary(16) NULL "},
    {Oracle, "binary is a BLOB", "B", "binary", 16, -1, -1, true, "", true, true, "\"B\" BLOB  NULL"},
    // Names holding delimiters stay inside them.
    {SQLServer, "name with ]", "a]b", "int", -1, -1, -1, true, "", true, true, "[a]]b] int  NULL"},
    {Oracle, "name with quote", "a\"b", "int", -1, -1, -1, true, "", true, true,
     "\"A\"\"B\" NUMBER(10, 0)  NULL"},
    {MySQL, "name with backtick", "a`b", "int", -1, -1, -1, true, "", true, true, "`a``b` INT  NULL"},
    {SQLAnyWhere, "name with quote", "it's", "int", -1, -1, -1, true, "", true, true, "\"it's\" int  NULL"},
};

} // namespace

// A fresh table per row keeps one row's column from leaking into the next; a failure names the
// engine and the row's label.
TEST(SQLParser, ColumnClause) {
  for (const auto &c : clauseCases) {
    TqvResTableInfo table;
    // addColumn takes no precision or scale, so they are set on the returned reference before the
    // clause is built.
    TqvResRecordInfo &column = addColumn(table, c.name, c.type, c.length, c.allowNull, c.defaultValue);
    column.Precision = c.precision;
    column.Scale = c.scale;
    EXPECT_EQ(parser(c.engine)->ColumnClause(column, c.includeNull, c.includeDefault), c.expected)
        << name(c.engine) << ": " << c.label;
  }
}

// AppendStatement joins statements with ";\r\n" and drops blank ones, but leaves the spaces inside
// each statement untouched.
TEST(SQLParser, AppendStatement) {
  std::string s;
  // A statement of only spaces and line breaks adds nothing, so the text stays empty.
  TqvCustomSQLParser::AppendStatement(s, " \r\n ");
  EXPECT_EQ(s, "");
  TqvCustomSQLParser::AppendStatement(s, "A ");
  EXPECT_EQ(s, "A ");
  // The text is already non-empty, so the separator goes between the old and new text; "A " keeps
  // its trailing space and " B" its leading one.
  TqvCustomSQLParser::AppendStatement(s, " B");
  EXPECT_EQ(s, "A ;\r\n B");
  // Passing true puts the new statement in front, with the same separator after it.
  TqvCustomSQLParser::AppendStatement(s, "C", true);
  EXPECT_EQ(s, "C;\r\nA ;\r\n B");
  std::string blank = "  \r\n";
  // Target text that is itself only whitespace is replaced rather than joined, so no separator is
  // left dangling: the result is "D", not "D;\r\n  \r\n".
  TqvCustomSQLParser::AppendStatement(blank, "D", true);
  EXPECT_EQ(blank, "D");
}

// PrimaryKeySQL splits the column list on ';' and builds the name from "PK_", the upper-cased
// table name and a number. For example, table "orders" with number 2 gives PK_ORDERS2, while 0
// adds no suffix.
TEST(SQLParser, PrimaryKeyStatements) {
  auto sqlServer = parser(SQLServer);
  EXPECT_EQ(
      sqlServer->PrimaryKeySQL("orders", "a;b", 2, ""),
      "ALTER TABLE [orders] WITH NOCHECK ADD CONSTRAINT [PK_ORDERS2] PRIMARY KEY  CLUSTERED ([a],[b])  ON "
      "[PRIMARY]");
  EXPECT_EQ(sqlServer->PrimaryKeySQL("orders", "a", 0, ""),
            "ALTER TABLE [orders] WITH NOCHECK ADD CONSTRAINT [PK_ORDERS] PRIMARY KEY  CLUSTERED ([a])  ON "
            "[PRIMARY]");
  // A list that yields no column names, here only separators, produces no statement at all.
  EXPECT_EQ(sqlServer->PrimaryKeySQL("orders", ";;", 0, ""), "");
  // The name "K" is used as given. A single-quoted piece keeps its ';' and becomes one column,
  // double-quoted as a whole, and the empty piece between ";;" is skipped. The plain column c
  // stays bare on the Common engine.
  EXPECT_EQ(parser(Common)->PrimaryKeySQL("T", "'a;b';;c", 0, "K"),
            "ALTER TABLE T ADD CONSTRAINT K PRIMARY KEY CLUSTERED (\"'a;b'\",c)");
  // Keys in the list are separated by "||". "PK_T(a;b)" supplies its own name, and the unnamed
  // second key gets PK_T2.
  EXPECT_EQ(parser(MySQL)->PrimaryKeysSQL("T", "PK_T(a;b)||c"),
            script({"ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY  (a,b)",
                    "ALTER TABLE T ADD CONSTRAINT PK_T2 PRIMARY KEY  (c)"}));
}

// The three index entries give a primary key, a unique constraint and a plain index; the builder
// supplies the user "scott" that Oracle uses as the owner.
TEST(SQLParser, IndexAndForeignKeyStatements) {
  TqvResTableInfo table;
  table.Header().SetName("T");
  TqvResIndexItemInfo &pk = addIndex(table, {"PK_T", "A", true, true, true, true});
  TqvResIndexItemInfo &uq = addIndex(table, {"UQ_T", "B", false, true, false, true});
  TqvResIndexItemInfo &ix = addIndex(table, {"IX_T", "C", false, false, false, false});
  FakeBuilder builder;
  builder.user = "scott";
  auto oracle = parser(Oracle, &builder);
  EXPECT_EQ(oracle->IndexSQL("T", pk), "ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY  (A)");
  EXPECT_EQ(oracle->IndexSQL("T", uq), "ALTER TABLE \"T\" ADD CONSTRAINT \"UQ_T\" UNIQUE  (B) ");
  // For a plain index, Oracle qualifies both the index and the table with the upper-cased owner,
  // while the constraint statements above carry no owner.
  EXPECT_EQ(oracle->IndexSQL("T", ix), "CREATE  INDEX \"SCOTT\".\"IX_T\" ON \"SCOTT\".\"T\" (C) ");
  auto sqlServer = parser(SQLServer, &builder);
  // SQL Server marks a plain index NONCLUSTERED and places it ON [PRIMARY].
  EXPECT_EQ(sqlServer->IndexSQL("T", ix), "CREATE NONCLUSTERED INDEX [IX_T] ON [T] (C)  ON [PRIMARY]");
  // With its column list cleared, the primary key entry yields an empty statement instead of one
  // with empty parentheses.
  pk.ColumnName.clear();
  EXPECT_EQ(sqlServer->IndexSQL("T", pk), "");

  // The key's FkTableName names the altered table; the first argument of ForeignKeySQL ("Other")
  // does not appear in the results below.
  TqvResConstraintItemInfo &fk = addForeignKey(table, "FK_T", "PID", "P", "ID", true, true);
  fk.FkTableName = "Child";
  EXPECT_EQ(
      sqlServer->ForeignKeySQL("Other", fk),
      "ALTER TABLE [Child] ADD CONSTRAINT [FK_T] FOREIGN KEY (PID) REFERENCES [P] (ID)  ON UPDATE CASCADE ON "
      "DELETE CASCADE");
  // With update cascade turned off, only the ON DELETE clause remains.
  fk.SetUpdateCascade(false);
  EXPECT_EQ(
      sqlServer->ForeignKeySQL("Other", fk),
      "ALTER TABLE [Child] ADD CONSTRAINT [FK_T] FOREIGN KEY (PID) REFERENCES [P] (ID)  ON DELETE CASCADE");
  // Oracle upper-cases the quoted table names but leaves the column lists as given.
  EXPECT_EQ(oracle->ForeignKeySQL("T", fk), "ALTER TABLE \"CHILD\" ADD CONSTRAINT \"FK_T\" FOREIGN KEY (PID) "
                                            "REFERENCES \"P\" (ID)  ON DELETE CASCADE");
  // Rules other than CASCADE reach the statement too; Oracle has no update rules.
  fk.UpdateRule = "SET NULL";
  // SQL Server writes both SET NULL rules, while Oracle keeps only the delete rule.
  fk.DeleteRule = "SET NULL";
  EXPECT_EQ(sqlServer->ForeignKeySQL("Other", fk), "ALTER TABLE [Child] ADD CONSTRAINT [FK_T] FOREIGN KEY "
                                                   "(PID) REFERENCES [P] (ID)  ON UPDATE SET NULL ON "
                                                   "DELETE SET NULL");
  EXPECT_EQ(oracle->ForeignKeySQL("T", fk), "ALTER TABLE \"CHILD\" ADD CONSTRAINT \"FK_T\" FOREIGN KEY (PID) "
                                            "REFERENCES \"P\" (ID)  ON DELETE SET NULL");
}

// SQL Server looks up the default constraint's generated name through the builder's query, then
// drops it by that name; the other engines issue no query.
TEST(SQLParser, DropDefaultAsksTheLiveDatabaseOnSQLServerOnly) {
  FakeBuilder builder;
  // The fake answers only this exact query text. The "d" lookup below has no stored answer, so it
  // finds no name and returns an empty statement.
  const std::string query = TqvSQLServerInfo::Instance().DefaultConstraintSQL("T", "c");
  builder.firstValues[query] = "DF__T__c__1234";
  EXPECT_EQ(parser(SQLServer, &builder)->DropDefaultSQL("T", "c"),
            "ALTER TABLE [T] DROP CONSTRAINT [DF__T__c__1234]");
  EXPECT_EQ(parser(SQLServer, &builder)->DropDefaultSQL("T", "d"), "");
  // Each SQL Server call runs one query, whether or not it finds a name.
  EXPECT_EQ(builder.queries.size(), 2u);
  for (Engine e : {Common, Oracle, Access, SQLAnyWhere, MySQL})
    EXPECT_EQ(parser(e, &builder)->DropDefaultSQL("T", "c"), "") << name(e);
  // The count is unchanged, proving the other five engines never asked the builder.
  EXPECT_EQ(builder.queries.size(), 2u);
  // Without a builder, SQL Server returns an empty string instead of failing.
  EXPECT_EQ(parser(SQLServer)->DropDefaultSQL("T", "c"), "");
}

namespace {

// One row of the column-difference table: the live column's type, sizes and nullability, the same
// for the definition's column, and the expected report.
struct ColumnDiffCase {
  Engine engine;
  const char *label;
  const char *oldType;
  int oldLength, oldPrecision, oldScale;
  bool oldNull;
  const char *newType;
  int newLength, newPrecision, newScale;
  bool newNull;
  const char *expected;
};

// A report line is "Field|old;new", joined by "\r\n" in the order TypeName, AllowNull, Length,
// Precision, Scale, as the last row shows. A type change also emits a Length line even when both
// lengths are -1. Types that do not use a size ignore it, for example int precision 10 against 12.
const ColumnDiffCase columnDiffCases[] = {
    {SQLServer, "equal", "int", -1, 10, 0, true, "int", -1, 10, 0, true, ""},
    {SQLServer, "longer", "varchar", 40, 0, 0, true, "varchar", 50, 0, 0, true, "Length|40;50"},
    {SQLServer, "other type", "int", -1, 0, 0, true, "bigint", -1, 0, 0, true,
     "TypeName|int;bigint\r\nLength|-1;-1"},
    {SQLServer, "nullability", "int", -1, 0, 0, true, "int", -1, 0, 0, false, "AllowNull|1;0"},
    {SQLServer, "unknown names in other case", "Geo", 5, 0, 0, true, "geo", 5, 0, 0, true, "Length|5;5"},
    {SQLServer, "numeric scale", "numeric", -1, 18, 2, true, "numeric", -1, 18, 4, true, "Scale|2;4"},
    {SQLServer, "int precision ignored", "int", -1, 10, 0, true, "int", -1, 12, 0, true, ""},
    {SQLServer, "int length ignored", "int", 4, 10, 0, true, "int", -1, 10, 0, true, ""},
    {SQLServer, "binary length", "binary", 16, 0, 0, true, "binary", 32, 0, 0, true, "Length|16;32"},
    {SQLServer, "varbinary length", "varbinary", 16, 0, 0, true, "varbinary", 32, 0, 0, true, "Length|16;32"},
    {MySQL, "binary length", "BINARY", 16, 0, 0, true, "binary", 32, 0, 0, true, "Length|16;32"},
    {Oracle, "BLOB has no length", "BLOB", 0, 0, 0, true, "binary", 32, 0, 0, true, ""},
    {Oracle, "engine name against common name", "VARCHAR2", 40, 0, 0, true, "varchar", 40, 0, 0, true, ""},
    {Oracle, "NUMBER precision", "NUMBER", -1, 12, 2, true, "decimal", -1, 14, 2, true, "Precision|12;14"},
    {Oracle, "read back integer", "INT", -1, 10, 0, true, "int", -1, -1, -1, true, ""},
    // MySQL writes numeric and decimal with their precision, so a change counts.
    {MySQL, "DECIMAL precision", "DECIMAL", -1, 10, 2, true, "numeric", -1, 12, 2, true, "Precision|10;12"},
    {MySQL, "nchar reads back as CHAR", "CHAR", 10, 0, 0, true, "nchar", 10, 0, 0, true, ""},
    {Access, "nvarchar has no length", "nvarchar", 40, 0, 0, true, "nvarchar", 50, 0, 0, true, ""},
    {SQLServer, "every line in order", "numeric", 1, 10, 2, true, "decimal", 2, 12, 4, false,
     "TypeName|numeric;decimal\r\nAllowNull|1;0\r\nLength|1;2\r\nPrecision|10;12\r\nScale|2;4"},
};

} // namespace

// Each row builds the two columns in separate tables, so only the fields listed in the row can
// differ.
TEST(SQLParser, ColumnDiff) {
  for (const auto &c : columnDiffCases) {
    TqvResTableInfo live, definition;
    TqvResRecordInfo &o = addColumn(live, "c", c.oldType, c.oldLength, c.oldNull);
    o.Precision = c.oldPrecision;
    o.Scale = c.oldScale;
    o.Default = "1"; // the same default on both sides: the other fields are compared here
    TqvResRecordInfo &n = addColumn(definition, "c", c.newType, c.newLength, c.newNull);
    n.Precision = c.newPrecision;
    n.Scale = c.newScale;
    n.Default = "1";
    // ColumnDiff takes the live column first and the definition second; this order sets the
    // "old;new" order in each line.
    EXPECT_EQ(parser(c.engine)->ColumnDiff(o, n), c.expected) << name(c.engine) << ": " << c.label;
  }
}

// Only SQL Server and SQLAnyWhere compare the clustered flag here. The live name "T.IX" on table T
// does not count as differing from "IX", so no INDEX_NAME line appears for them.
TEST(SQLParser, IndexDiff) {
  TqvResTableInfo live, definition;
  live.Header().SetName("T");
  definition.Header().SetName("T");
  // The third flag is the one reported as CLUSTERED, live 1 against definition 0; the trailing 1
  // is the collation.
  TqvResIndexItemInfo &o = addIndex(live, {"T.IX", "a,b DESC", false, false, true, false, 1});
  TqvResIndexItemInfo &n = addIndex(definition, {"IX", "a,b DESC", false, false, false, false, 1});
  EXPECT_EQ(parser(SQLServer)->IndexDiff(o, n), "CLUSTERED|1;0");
  EXPECT_EQ(parser(SQLAnyWhere)->IndexDiff(o, n), "CLUSTERED|1;0");
  // These engines do not compare the clustered flag, so the same pair reports nothing.
  for (Engine e : {Oracle, Access, MySQL})
    EXPECT_EQ(parser(e)->IndexDiff(o, n), "") << name(e);
  n.IndexName = "IX2";
  n.Unique = true;
  n.PrimaryKey = true;
  n.ColumnName = "A,B";
  n.Collation = 2;
  // MySQL reports in the order INDEX_NAME, PRIMARY_KEY, UNIQUE, COLUMN_NAME, COLLATION. The column
  // lists "a,b DESC" and "A,B" differ, and there is still no CLUSTERED line.
  EXPECT_EQ(parser(MySQL)->IndexDiff(o, n),
            "INDEX_NAME|T.IX;IX2\r\nPRIMARY_KEY|0;1\r\nUNIQUE|0;1\r\nCOLUMN_NAME|a,b "
            "DESC;A,B\r\nCOLLATION|1;2");
  // The qualified form now sits on the definition side; rfind(..., 0) checks only that the report
  // does not begin with INDEX_NAME.
  o.IndexName = "IX";
  o.TableName = "T";
  n.IndexName = "T.IX";
  EXPECT_EQ(parser(MySQL)->IndexDiff(o, n).rfind("INDEX_NAME", 0), std::string::npos);
}

// Names, tables and columns that differ only in letter case count as equal, so only the delete
// rule is reported. The bool passed to addForeignKey decides CASCADE against NO ACTION.
TEST(SQLParser, ForeignKeyDiff) {
  TqvResTableInfo live, definition;
  live.Header().SetName("C");
  definition.Header().SetName("C");
  TqvResConstraintItemInfo &o = addForeignKey(live, "FK", "pid", "P", "id", false);
  TqvResConstraintItemInfo &n = addForeignKey(definition, "fk", "PID", "p", "ID", true);
  EXPECT_EQ(parser(SQLServer)->ForeignKeyDiff(o, n), "DELETE_RULE|NO ACTION;CASCADE");
  EXPECT_EQ(parser(Oracle)->ForeignKeyDiff(o, n), "DELETE_RULE|NO ACTION;CASCADE");
  n.PkColumnName = "id2";
  n.FkColumnName = "pid,x";
  n.PkTableName = "Q";
  n.FkName = "FK2";
  n.FkTableName = "D";
  n.SetUpdateCascade(true);
  // MySQL's order is FK_NAME, PK_TABLE_NAME, PK_COLUMN_NAME, FK_TABLE_NAME, FK_COLUMN_NAME,
  // UPDATE_RULE, DELETE_RULE.
  EXPECT_EQ(parser(MySQL)->ForeignKeyDiff(o, n),
            "FK_NAME|FK;FK2\r\nPK_TABLE_NAME|P;Q\r\nPK_COLUMN_NAME|id;id2\r\nFK_TABLE_NAME|C;D\r\nFK_COLUMN_"
            "NAME|pid;"
            "pid,x\r\nUPDATE_RULE|NO ACTION;CASCADE\r\nDELETE_RULE|NO ACTION;CASCADE");
  // No rule, or RESTRICT, is what NO ACTION reads back as; other rules still differ.
  TqvResConstraintItemInfo &m = addForeignKey(definition, "FK", "pid", "P", "id", false);
  m.UpdateRule.clear();
  m.DeleteRule = "restrict";
  // An empty update rule and a lower-case "restrict" both match the live NO ACTION.
  EXPECT_EQ(parser(SQLServer)->ForeignKeyDiff(o, m), "");
  m.DeleteRule = "SET NULL";
  EXPECT_EQ(parser(SQLServer)->ForeignKeyDiff(o, m), "DELETE_RULE|NO ACTION;SET NULL");
  // A rule the engine cannot make is built without a clause and read back as NO ACTION: the key
  // settles instead of being dropped and added on every build.
  m.DeleteRule = "SET DEFAULT";
  // MySQL and Oracle treat the definition's SET DEFAULT as NO ACTION, while SQL Server reports it.
  EXPECT_EQ(parser(MySQL)->ForeignKeyDiff(o, m), "");
  EXPECT_EQ(parser(Oracle)->ForeignKeyDiff(o, m), "");
  EXPECT_EQ(parser(SQLServer)->ForeignKeyDiff(o, m), "DELETE_RULE|NO ACTION;SET DEFAULT");
  m.DeleteRule = "NO ACTION";
  m.UpdateRule = "CASCADE";
  // Oracle compares no update rule, so CASCADE only shows on MySQL.
  EXPECT_EQ(parser(Oracle)->ForeignKeyDiff(o, m), "");
  EXPECT_EQ(parser(MySQL)->ForeignKeyDiff(o, m), "UPDATE_RULE|NO ACTION;CASCADE");
  // A live SET NULL against a definition's SET NULL, in another letter case, is no change.
  o.DeleteRule = "SET NULL";
  m.UpdateRule = "NO ACTION";
  m.DeleteRule = "set null";
  // The two SET NULL rules, differing only in case, match on both engines.
  EXPECT_EQ(parser(MySQL)->ForeignKeyDiff(o, m), "");
  EXPECT_EQ(parser(Oracle)->ForeignKeyDiff(o, m), "");
}

// PrimaryKeyDiff reads the live key through the builder, in the same "name(col;col)" form as the
// definition's Pk.
TEST(SQLParser, PrimaryKeyDiffReadsTheLiveKey) {
  TqvResTableInfo definition;
  definition.Header().SetName("T");
  definition.Header().Pk = "PK_T(a;b)";
  FakeBuilder builder;
  builder.primaryKey = "pk_t(A;B)";
  // "pk_t(A;B)" against "PK_T(a;b)" differs only in case and reports nothing.
  EXPECT_EQ(parser(SQLServer, &builder)->PrimaryKeyDiff(definition), "");
  builder.primaryKey = "PK_T(a)";
  // A different key reports "PK|live;definition".
  EXPECT_EQ(parser(SQLServer, &builder)->PrimaryKeyDiff(definition), "PK|PK_T(a);PK_T(a;b)");
  // With no builder there is no live key to read, and the call throws EqvError.
  EXPECT_THROW(parser(SQLServer)->PrimaryKeyDiff(definition), EqvError);
}

// Engine names match regardless of letter case, and each parser is tied to its engine's single
// Info instance.
TEST(SQLParser, FactoryKnowsEveryEngineIgnoringCase) {
  EXPECT_EQ(&CreateSQLParser("mysql", nullptr)->Info(), &TqvMySQLInfo::Instance());
  EXPECT_EQ(&CreateSQLParser("SQLSERVER", nullptr)->Info(), &TqvSQLServerInfo::Instance());
  EXPECT_EQ(&CreateSQLParser("sqlanywhere", nullptr)->Info(), &TqvSQLAnyWhereInfo::Instance());
  EXPECT_EQ(&CreateSQLParser("Oracle", nullptr)->Info(), &TqvOracleInfo::Instance());
  EXPECT_EQ(&CreateSQLParser("access", nullptr)->Info(), &TqvAccessInfo::Instance());
  // "Common" and "Postgres" give no parser.
  EXPECT_EQ(CreateSQLParser("Common", nullptr), nullptr);
  EXPECT_EQ(CreateSQLParser("Postgres", nullptr), nullptr);
  // EngineNames lists seven names in this order; the list is compared as a whole.
  EXPECT_EQ(EngineNames(), (std::vector<std::string>{"Access", "SQLServer", "Oracle", "MySQL", "SQLAnyWhere",
                                                     "SQLite", "PostgreSQL"}));
}
