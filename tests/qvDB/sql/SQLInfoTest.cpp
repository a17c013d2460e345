// The statement catalogue of every dialect: one row per engine and operation,
// blanks included, and the quoting of names and literals that hold delimiters.
#include "support/DialectTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace dialecttest;

namespace {

using Op = std::function<std::string(const TqvCustomSQLInfo &)>;

// One expected statement: the engine, a label used only in failure messages, the call that builds
// the statement from an engine's info, and the exact text expected.
struct StatementCase {
  Engine engine;
  const char *operation;
  Op op;
  std::string expected;
};

// A row per engine for one operation.
std::vector<StatementCase> perEngine(const char *operation, Op op,
                                     std::initializer_list<std::pair<Engine, std::string>> rows) {
  // Expands the rows into cases that share one label and one call. Engines left out of the rows
  // are not checked for that operation.
  std::vector<StatementCase> cases;
  for (const auto &[engine, expected] : rows)
    cases.push_back({engine, operation, op, expected});
  return cases;
}

// Builds the whole catalogue anew on each call, one group per operation, followed by the delimiter
// groups.
std::vector<StatementCase> statementCases() {
  std::vector<StatementCase> all;
  // Appends a group in order, so failures list in the same order as the groups below.
  auto add = [&](std::vector<StatementCase> rows) { all.insert(all.end(), rows.begin(), rows.end()); };

  // Only SQL Server uses the file and size, and it derives the logical file name from the database
  // name plus "_Data". Oracle upper-cases the name and double-quotes it, and MySQL appends a
  // character set. The two blanks before ON are part of the expected text.
  add(perEngine("CreateDatabaseSQL",
                [](auto &i) { return i.CreateDatabaseSQL("Shop", "D:\\db\\Shop_Data.mdf", 5); },
                {{Common, "CREATE DATABASE Shop"},
                 {SQLServer, "CREATE DATABASE [Shop]  ON PRIMARY (NAME = 'Shop_Data', FILENAME = "
                             "'D:\\db\\Shop_Data.mdf' , SIZE = 5)"},
                 {Oracle, "CREATE DATABASE \"SHOP\""},
                 {Access, "CREATE DATABASE [Shop]"},
                 {SQLAnyWhere, "CREATE DATABASE Shop"},
                 {MySQL, "CREATE DATABASE Shop CHARACTER SET utf8mb4"}}));
  // An empty file name drops the whole ON PRIMARY clause on SQL Server; the size is then not
  // written.
  add(perEngine("CreateDatabaseSQL without file", [](auto &i) { return i.CreateDatabaseSQL("Shop", "", 5); },
                {{SQLServer, "CREATE DATABASE [Shop]"}}));
  // The schema argument is used only by MySQL, as table_schema. Oracle upper-cases the name inside
  // its literal, and the engines without a query return an empty string.
  add(perEngine("TableExistsSQL", [](auto &i) { return i.TableExistsSQL("Orders", "shop"); },
                {{Common, ""},
                 {SQLServer, "select id from sysobjects where id = object_id(N'[Orders]') and "
                             "OBJECTPROPERTY(id, N'IsUserTable') = 1"},
                 {Oracle, "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME='ORDERS'"},
                 {Access, ""},
                 {SQLAnyWhere, ""},
                 {MySQL, "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_name = 'Orders' and "
                         "table_schema = 'shop'"}}));
  // Only MySQL builds a database existence query; every other engine returns an empty string.
  add(perEngine("DatabaseExistsSQL", [](auto &i) { return i.DatabaseExistsSQL("Shop"); },
                {{Common, ""},
                 {SQLServer, ""},
                 {Oracle, ""},
                 {Access, ""},
                 {SQLAnyWhere, ""},
                 {MySQL, "SELECT schema_name FROM INFORMATION_SCHEMA.SCHEMATA WHERE schema_name = 'Shop'"}}));
  // Only Oracle adds CASCADE CONSTRAINTS to a table drop.
  add(perEngine("DropTableSQL", [](auto &i) { return i.DropTableSQL("t1"); },
                {{Common, "DROP TABLE t1"},
                 {SQLServer, "DROP TABLE [t1]"},
                 {Oracle, "DROP TABLE \"T1\" CASCADE CONSTRAINTS"},
                 {Access, "DROP TABLE [t1]"},
                 {SQLAnyWhere, "DROP TABLE t1"},
                 {MySQL, "DROP TABLE t1"}}));
  // With clustered false, SQL Server writes NONCLUSTERED together with WITH NOCHECK and ON
  // [PRIMARY]. The other engines leave two blanks where the keyword would stand.
  add(perEngine(
      "AddPrimaryKeySQL", [](auto &i) { return i.AddPrimaryKeySQL("T", "PK_T", "ID", false); },
      {{Common, "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY  (ID)"},
       {SQLServer, "ALTER TABLE [T] WITH NOCHECK ADD CONSTRAINT [PK_T] PRIMARY KEY  NONCLUSTERED (ID)  ON "
                   "[PRIMARY]"},
       {Oracle, "ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY  (ID)"},
       {Access, "ALTER TABLE [T] ADD CONSTRAINT [PK_T] PRIMARY KEY  (ID)"},
       {SQLAnyWhere, "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY  (ID)"},
       {MySQL, "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY  (ID)"}}));
  // With clustered true, SQL Server writes CLUSTERED after two blanks while Common, Access and
  // SQLAnyWhere write it after one. Oracle and MySQL write no keyword at all.
  add(perEngine(
      "AddPrimaryKeySQL clustered", [](auto &i) { return i.AddPrimaryKeySQL("T", "PK_T", "ID", true); },
      {{Common, "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY CLUSTERED (ID)"},
       {SQLServer, "ALTER TABLE [T] WITH NOCHECK ADD CONSTRAINT [PK_T] PRIMARY KEY  CLUSTERED (ID)  ON "
                   "[PRIMARY]"},
       {Oracle, "ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY  (ID)"},
       {Access, "ALTER TABLE [T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED (ID)"},
       {SQLAnyWhere, "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY CLUSTERED (ID)"},
       // MySQL has no CLUSTERED: MariaDB would read it as an index name.
       {MySQL, "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY  (ID)"}}));
  // The arguments are table, name, columns, unique and clustered. Column lists pass through
  // unquoted, every engine ends the statement with a blank, and Oracle and MySQL write no
  // NONCLUSTERED.
  add(perEngine("AddConstraintSQL unique",
                [](auto &i) { return i.AddConstraintSQL("T", "UQ", "A,B", true, false); },
                {{Common, "ALTER TABLE T ADD CONSTRAINT UQ UNIQUE NONCLUSTERED (A,B) "},
                 {SQLServer, "ALTER TABLE [T] ADD CONSTRAINT [UQ] UNIQUE NONCLUSTERED (A,B)  ON [PRIMARY]"},
                 {Oracle, "ALTER TABLE \"T\" ADD CONSTRAINT \"UQ\" UNIQUE  (A,B) "},
                 {Access, "ALTER TABLE [T] ADD CONSTRAINT [UQ] UNIQUE NONCLUSTERED (A,B) "},
                 {SQLAnyWhere, "ALTER TABLE T ADD CONSTRAINT UQ UNIQUE NONCLUSTERED (A,B) "},
                 {MySQL, "ALTER TABLE T ADD CONSTRAINT UQ UNIQUE  (A,B) "}}));
  add(perEngine("AddConstraintSQL clustered",
                [](auto &i) { return i.AddConstraintSQL("T", "UQ", "A", true, true); },
                {{Common, "ALTER TABLE T ADD CONSTRAINT UQ UNIQUE CLUSTERED (A) "},
                 {SQLServer, "ALTER TABLE [T] ADD CONSTRAINT [UQ] UNIQUE CLUSTERED (A)  ON [PRIMARY]"},
                 {Oracle, "ALTER TABLE \"T\" ADD CONSTRAINT \"UQ\" UNIQUE  (A) "},
                 {MySQL, "ALTER TABLE T ADD CONSTRAINT UQ UNIQUE  (A) "}}));
  // Without unique no UNIQUE keyword is written, yet Common still writes NONCLUSTERED.
  add(perEngine("AddConstraintSQL plain",
                [](auto &i) { return i.AddConstraintSQL("T", "C1", "A", false, false); },
                {{Common, "ALTER TABLE T ADD CONSTRAINT C1 NONCLUSTERED (A) "},
                 {Oracle, "ALTER TABLE \"T\" ADD CONSTRAINT \"C1\"  (A) "},
                 {MySQL, "ALTER TABLE T ADD CONSTRAINT C1  (A) "}}));
  // The last argument is an owner that only Oracle uses, prefixing both the index and the table.
  // Access and MySQL drop NONCLUSTERED.
  add(perEngine("CreateIndexSQL unique",
                [](auto &i) { return i.CreateIndexSQL("T", "IX", "A,B", true, false, "U"); },
                {{Common, "CREATE UNIQUE NONCLUSTERED INDEX IX ON T (A,B) "},
                 {SQLServer, "CREATE UNIQUE NONCLUSTERED INDEX [IX] ON [T] (A,B)  ON [PRIMARY]"},
                 {Oracle, "CREATE UNIQUE INDEX \"U\".\"IX\" ON \"U\".\"T\" (A,B) "},
                 {Access, "CREATE UNIQUE INDEX [IX] ON [T] (A,B) "},
                 {SQLAnyWhere, "CREATE UNIQUE NONCLUSTERED INDEX IX ON T (A,B) "},
                 {MySQL, "CREATE UNIQUE INDEX IX ON T (A,B) "}}));
  // With an empty owner, Oracle writes no prefix; non-unique indexes leave two blanks after CREATE
  // where those engines write no keyword.
  add(perEngine("CreateIndexSQL plain",
                [](auto &i) { return i.CreateIndexSQL("T", "IX", "A", false, true, ""); },
                {{Common, "CREATE CLUSTERED INDEX IX ON T (A) "},
                 {SQLServer, "CREATE CLUSTERED INDEX [IX] ON [T] (A)  ON [PRIMARY]"},
                 {Oracle, "CREATE  INDEX \"IX\" ON \"T\" (A) "},
                 {Access, "CREATE  INDEX [IX] ON [T] (A) "},
                 {MySQL, "CREATE  INDEX IX ON T (A) "}}));
  add(perEngine("DropConstraintSQL", [](auto &i) { return i.DropConstraintSQL("T", "FK"); },
                {{Common, "ALTER TABLE T DROP CONSTRAINT FK"},
                 {SQLServer, "ALTER TABLE [T] DROP CONSTRAINT [FK]"},
                 {Oracle, "ALTER TABLE \"T\" DROP CONSTRAINT \"FK\""},
                 {Access, "ALTER TABLE [T] DROP CONSTRAINT [FK]"},
                 {SQLAnyWhere, "ALTER TABLE T DROP CONSTRAINT FK"},
                 {MySQL, "ALTER TABLE T DROP CONSTRAINT FK"}}));
  // MySQL ignores the key name and drops the table's primary key itself.
  add(perEngine("DropPrimaryKeySQL", [](auto &i) { return i.DropPrimaryKeySQL("T", "PK_T"); },
                {{Common, "ALTER TABLE T DROP CONSTRAINT PK_T"},
                 {SQLServer, "ALTER TABLE [T] DROP CONSTRAINT [PK_T]"},
                 {Oracle, "ALTER TABLE \"T\" DROP CONSTRAINT \"PK_T\""},
                 {Access, "ALTER TABLE [T] DROP CONSTRAINT [PK_T]"},
                 {SQLAnyWhere, "ALTER TABLE T DROP CONSTRAINT PK_T"},
                 {MySQL, "ALTER TABLE T DROP PRIMARY KEY"}}));
  // Four index drop forms: table.index for Common and SQLAnyWhere, bracketed table.index for SQL
  // Server, the index alone for Oracle, and index ON table for Access and MySQL.
  add(perEngine("DropIndexSQL", [](auto &i) { return i.DropIndexSQL("T", "IX"); },
                {{Common, "DROP INDEX T.IX"},
                 {SQLServer, "DROP INDEX [T].[IX]"},
                 {Oracle, "DROP INDEX \"IX\""},
                 {Access, "DROP INDEX [IX] ON [T]"},
                 {SQLAnyWhere, "DROP INDEX T.IX"},
                 {MySQL, "DROP INDEX IX ON T"}}));
  // Oracle writes only the ON DELETE clause; the update rule is left out.
  add(perEngine(
      "AddForeignKeySQL cascades",
      [](auto &i) { return i.AddForeignKeySQL("C", "FK_C", "PID", "P", "ID", "CASCADE", "CASCADE"); },
      {{Common, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (PID) REFERENCES P (ID)  ON UPDATE CASCADE ON "
                "DELETE CASCADE"},
       {SQLServer, "ALTER TABLE [C] ADD CONSTRAINT [FK_C] FOREIGN KEY (PID) REFERENCES [P] (ID)  ON UPDATE "
                   "CASCADE ON DELETE CASCADE"},
       {Oracle,
        "ALTER TABLE \"C\" ADD CONSTRAINT \"FK_C\" FOREIGN KEY (PID) REFERENCES \"P\" (ID)  ON DELETE "
        "CASCADE"},
       {Access, "ALTER TABLE [C] ADD CONSTRAINT [FK_C] FOREIGN KEY (PID) REFERENCES [P] (ID)  ON UPDATE "
                "CASCADE ON DELETE CASCADE"},
       {MySQL, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (PID) REFERENCES P (ID)  ON UPDATE CASCADE ON "
               "DELETE CASCADE"}}));
  // A NO ACTION update rule writes no clause, and composite column lists pass through unchanged.
  add(perEngine(
      "AddForeignKeySQL delete only",
      [](auto &i) { return i.AddForeignKeySQL("C", "FK_C", "A,B", "P", "X,Y", "NO ACTION", "CASCADE"); },
      {{Common, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (A,B) REFERENCES P (X,Y)  ON DELETE CASCADE"},
       {SQLAnyWhere, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (A,B) REFERENCES P (X,Y)  ON DELETE "
                     "CASCADE"}}));
  // Empty rules write no clause, but the trailing blank after the referenced columns remains.
  add(perEngine("AddForeignKeySQL no rules",
                [](auto &i) { return i.AddForeignKeySQL("C", "FK_C", "PID", "P", "ID", "", ""); },
                {{Common, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (PID) REFERENCES P (ID) "}}));
  add(perEngine("CreateTableSQL", [](auto &i) { return i.CreateTableSQL("T", "a int,b int"); },
                {{Common, "CREATE TABLE T (a int,b int)"},
                 {SQLServer, "CREATE TABLE [T] (a int,b int)"},
                 {Oracle, "CREATE TABLE \"T\" (a int,b int)"},
                 {Access, "CREATE TABLE [T] (a int,b int)"},
                 {SQLAnyWhere, "CREATE TABLE T (a int,b int)"},
                 {MySQL, "CREATE TABLE T (a int,b int)"}}));
  // Column definitions pass through unquoted; Oracle wraps the added column in parentheses.
  add(perEngine("AddColumnSQL", [](auto &i) { return i.AddColumnSQL("T", "c int"); },
                {{Common, "ALTER TABLE T ADD c int"},
                 {SQLServer, "ALTER TABLE [T] ADD c int"},
                 {Oracle, "ALTER TABLE \"T\" ADD (c int)"},
                 {Access, "ALTER TABLE [T] ADD c int"},
                 {SQLAnyWhere, "ALTER TABLE T ADD c int"},
                 {MySQL, "ALTER TABLE T ADD c int"}}));
  // Oracle, SQLAnyWhere and MySQL alter with MODIFY, and only Oracle adds parentheses.
  add(perEngine("AlterColumnSQL", [](auto &i) { return i.AlterColumnSQL("T", "c int"); },
                {{Common, "ALTER TABLE T ALTER COLUMN c int"},
                 {SQLServer, "ALTER TABLE [T] ALTER COLUMN c int"},
                 {Oracle, "ALTER TABLE \"T\" MODIFY(c int)"},
                 {Access, "ALTER TABLE [T] ALTER COLUMN c int"},
                 {SQLAnyWhere, "ALTER TABLE T MODIFY c int"},
                 {MySQL, "ALTER TABLE T MODIFY c int"}}));
  add(perEngine("DropColumnSQL", [](auto &i) { return i.DropColumnSQL("T", "c"); },
                {{Common, "ALTER TABLE T DROP COLUMN c"},
                 {SQLServer, "ALTER TABLE [T] DROP COLUMN c"},
                 {Oracle, "ALTER TABLE \"T\" DROP COLUMN c"},
                 {Access, "ALTER TABLE [T] DROP COLUMN c"},
                 {SQLAnyWhere, "ALTER TABLE T DROP COLUMN c"},
                 {MySQL, "ALTER TABLE T DROP COLUMN c"}}));
  add(perEngine("DeleteAllSQL", [](auto &i) { return i.DeleteAllSQL("T"); },
                {{Common, "DELETE FROM T"},
                 {SQLServer, "DELETE FROM [T]"},
                 {Oracle, "DELETE FROM \"T\""},
                 {Access, "DELETE FROM [T]"},
                 {MySQL, "DELETE FROM T"}}));
  add(perEngine("CountRowsSQL", [](auto &i) { return i.CountRowsSQL("T"); },
                {{Common, "SELECT COUNT(1) FROM T"},
                 {SQLServer, "SELECT COUNT(1) FROM [T]"},
                 {Oracle, "SELECT COUNT(1) FROM \"T\""},
                 {SQLAnyWhere, "SELECT COUNT(1) FROM T"}}));
  // Only SQL Server looks up default constraints; the table and column go into string literals,
  // whose quotes are doubled as the delimiter cases below show.
  add(perEngine(
      "DefaultConstraintSQL", [](auto &i) { return i.DefaultConstraintSQL("T", "c"); },
      {{Common, ""},
       {SQLServer, "SELECT SYSOBJECTS.NAME AS DEFAULT_NAME, SYSCOLUMNS.NAME AS COLUMN_NAME  FROM "
                   "SYSOBJECTS, SYSCOLUMNS WHERE PARENT_OBJ=OBJECT_ID('T') AND SYSOBJECTS.XTYPE='D' AND "
                   "OBJECT_ID(SYSOBJECTS.NAME)=CDEFAULT AND SYSCOLUMNS.NAME='c'"},
       {Oracle, ""},
       {Access, ""},
       {SQLAnyWhere, ""},
       {MySQL, ""}}));
  // These SQL Server catalogue calls put the bracketed name inside a Unicode string literal.
  add(perEngine("HelpColumnsSQL", [](auto &i) { return i.HelpColumnsSQL("T"); },
                {{Common, ""}, {SQLServer, "exec sp_MShelpcolumns N'[T]'"}, {Oracle, ""}, {MySQL, ""}}));
  add(perEngine("TableKeysSQL", [](auto &i) { return i.TableKeysSQL("T"); },
                {{Common, ""}, {SQLServer, "exec sp_MStablekeys N'[T]'"}, {Access, ""}, {SQLAnyWhere, ""}}));
  add(perEngine("IfExistsSQL", [](auto &i) { return i.IfExistsSQL("T"); },
                {{Common, ""},
                 {SQLServer, "if exists (select id from sysobjects where id = object_id(N'[T]') and "
                             "OBJECTPROPERTY(id, N'IsUserTable') = 1)"},
                 {Oracle, ""},
                 {MySQL, ""}}));
  // The arguments are table, constraint and owner. Oracle upper-cases the owner and table but
  // keeps the constraint name's case. SQLAnyWhere ignores the owner, and MySQL uses it as the
  // schema.
  add(perEngine(
      "ConstraintsSQL", [](auto &i) { return i.ConstraintsSQL("t", "PK_t", "u"); },
      {{Common, ""},
       {SQLServer, ""},
       {Oracle, "SELECT * FROM USER_CONSTRAINTS WHERE OWNER='U' AND INDEX_OWNER='U' AND TABLE_NAME='T' AND "
                "CONSTRAINT_NAME='PK_t'"},
       {Access, ""},
       {SQLAnyWhere, "SELECT * FROM SYSCONSTRAINT WHERE TABLE_OBJECT_ID=OBJECT_ID('t') AND "
                     "CONSTRAINT_NAME='PK_t'"},
       {MySQL, "SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_SCHEMA='u' AND "
               "TABLE_NAME='t' AND CONSTRAINT_NAME='PK_t'"}}));
  // An empty constraint name drops the CONSTRAINT_NAME condition and leaves the table filter.
  add(perEngine(
      "ConstraintsSQL without name", [](auto &i) { return i.ConstraintsSQL("t", "", "u"); },
      {{Oracle, "SELECT * FROM USER_CONSTRAINTS WHERE OWNER='U' AND INDEX_OWNER='U' AND TABLE_NAME='T'"},
       {SQLAnyWhere, "SELECT * FROM SYSCONSTRAINT WHERE TABLE_OBJECT_ID=OBJECT_ID('t')"},
       {MySQL, "SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_SCHEMA='u' AND "
               "TABLE_NAME='t'"}}));
  // Only SQL Server can switch a constraint off or on; every other engine returns an empty string.
  add(perEngine("DisableConstraintSQL", [](auto &i) { return i.DisableConstraintSQL("T", "FK"); },
                {{Common, ""},
                 {SQLServer, "ALTER TABLE [T] NOCHECK CONSTRAINT [FK]"},
                 {Oracle, ""},
                 {Access, ""},
                 {SQLAnyWhere, ""},
                 {MySQL, ""}}));
  add(perEngine(
      "EnableConstraintSQL", [](auto &i) { return i.EnableConstraintSQL("T", "FK"); },
      {{Common, ""}, {SQLServer, "ALTER TABLE [T] CHECK CONSTRAINT [FK]"}, {Oracle, ""}, {MySQL, ""}}));
  // (Reserved words are delimited on every engine: ReservedNameTest.cpp.)
  add(perEngine("QuoteName", [](auto &i) { return i.QuoteName("Orders"); },
                {{Common, "Orders"},
                 {SQLServer, "[Orders]"},
                 {Oracle, "\"ORDERS\""},
                 {Access, "[Orders]"},
                 {SQLAnyWhere, "Orders"},
                 {MySQL, "Orders"}}));
  // Only Oracle changes case, and it upper-cases the whole name.
  add(perEngine(
      "CaseName", [](auto &i) { return i.CaseName("Order"); },
      {{Common, "Order"}, {SQLServer, "Order"}, {Oracle, "ORDER"}, {Access, "Order"}, {MySQL, "Order"}}));
  // The pattern is bracket-based only on SQL Server and Access; MySQL has an empty pattern, yet it
  // still delimits with backticks when a name needs it, as the cases below show.
  add(perEngine(
      "QuotePattern", [](auto &i) { return i.QuotePattern(); },
      {{Common, ""}, {SQLServer, "[%s]"}, {Oracle, ""}, {Access, "[%s]"}, {SQLAnyWhere, ""}, {MySQL, ""}}));
  add(perEngine("EngineName", [](auto &i) { return i.EngineName(); },
                {{Common, "Common"},
                 {SQLServer, "SQLServer"},
                 {Oracle, "Oracle"},
                 {Access, "Access"},
                 {SQLAnyWhere, "SQLAnyWhere"},
                 {MySQL, "MySQL"}}));
  // Oracle's DescKeyword is empty.
  add(perEngine("DescKeyword", [](auto &i) { return i.DescKeyword(); },
                {{Common, "DESC"},
                 {SQLServer, "DESC"},
                 {Oracle, ""},
                 {Access, "DESC"},
                 {SQLAnyWhere, "DESC"},
                 {MySQL, "DESC"}}));
  // Oracle and SQLAnyWhere report the key type as "P"; the others as "PRIMARY KEY".
  add(perEngine("PrimaryKeyType", [](auto &i) { return i.PrimaryKeyType(); },
                {{Common, "PRIMARY KEY"},
                 {SQLServer, "PRIMARY KEY"},
                 {Oracle, "P"},
                 {Access, "PRIMARY KEY"},
                 {SQLAnyWhere, "P"},
                 {MySQL, "PRIMARY KEY"}}));

  // Users and tablespaces exist on Oracle only.
  add(perEngine("UserExistsSQL", [](auto &i) { return i.UserExistsSQL("scott"); },
                {{Common, ""},
                 {SQLServer, ""},
                 {Oracle, "SELECT USERNAME FROM ALL_USERS WHERE USERNAME='SCOTT'"},
                 {MySQL, ""}}));
  add(perEngine("TablespaceExistsSQL", [](auto &i) { return i.TablespaceExistsSQL("ts"); },
                {{Common, ""}, {Oracle, "SELECT NAME FROM V$TABLESPACE WHERE NAME='TS'"}, {MySQL, ""}}));
  // The file path is a literal whose quote is doubled, and the size is written in megabytes.
  add(perEngine(
      "CreateTablespaceSQL", [](auto &i) { return i.CreateTablespaceSQL("ts", "/u01/o'k.dbf", 100); },
      {{Common, ""},
       {Oracle, "CREATE TABLESPACE \"TS\" DATAFILE '/u01/o''k.dbf' SIZE 100M EXTENT MANAGEMENT LOCAL "
                "SEGMENT SPACE MANAGEMENT AUTO"},
       {SQLServer, ""}}));
  add(perEngine("DropTablespaceSQL", [](auto &i) { return i.DropTablespaceSQL("ts"); },
                {{Common, ""}, {Oracle, "DROP TABLESPACE \"TS\" INCLUDING CONTENTS"}, {Access, ""}}));
  add(perEngine("DropUserSQL", [](auto &i) { return i.DropUserSQL("scott"); },
                {{Common, ""}, {Oracle, "DROP USER \"SCOTT\" CASCADE"}, {SQLAnyWhere, ""}}));
  // The parts are separated by CR LF. The user name, password and tablespaces are upper-cased and
  // double-quoted.
  add(perEngine(
      "CreateUserSQL", [](auto &i) { return i.CreateUserSQL("scott", "tiger", "users", "temp"); },
      {{Common, ""},
       {Oracle, "CREATE USER \"SCOTT\" PROFILE \"DEFAULT\"\r\nIDENTIFIED BY \"TIGER\" DEFAULT TABLESPACE "
                "\"USERS\"\r\nTEMPORARY TABLESPACE \"TEMP\"\r\nACCOUNT UNLOCK"},
       {MySQL, ""}}));
  // A plain grantee is written as given, not upper-cased or quoted; compare the grantee with a
  // quote and blank below.
  add(perEngine("GrantSQL", [](auto &i) { return i.GrantSQL("CONNECT, RESOURCE", "scott"); },
                {{Common, ""}, {Oracle, "GRANT CONNECT, RESOURCE TO scott"}, {SQLServer, ""}}));

  // Delimiters inside names and literals are escaped the standard way.
  add(perEngine("QuoteName with ]", [](auto &i) { return i.QuoteName("a]b"); },
                {{Common, "\"a]b\""},
                 {SQLServer, "[a]]b]"},
                 {Oracle, "\"A]B\""},
                 {Access, "[a]]b]"},
                 {SQLAnyWhere, "\"a]b\""},
                 {MySQL, "`a]b`"}}));
  // Engines that delimit with double quotes double an inner double quote, while brackets and
  // backticks need no escape for it.
  add(perEngine("QuoteName with double quote", [](auto &i) { return i.QuoteName("a\"b"); },
                {{Common, "\"a\"\"b\""},
                 {SQLServer, "[a\"b]"},
                 {Oracle, "\"A\"\"B\""},
                 {Access, "[a\"b]"},
                 {SQLAnyWhere, "\"a\"\"b\""},
                 {MySQL, "`a\"b`"}}));
  // MySQL doubles an inner backtick; a single quote inside a delimited name is never doubled.
  add(perEngine("QuoteName with quote and backtick", [](auto &i) { return i.QuoteName("it's `x`"); },
                {{Common, "\"it's `x`\""},
                 {SQLServer, "[it's `x`]"},
                 {Oracle, "\"IT'S `X`\""},
                 {SQLAnyWhere, "\"it's `x`\""},
                 {MySQL, "`it's ``x```"}}));
  // A blank forces delimiting even on engines that leave plain names bare.
  add(perEngine("QuoteName of a name with a blank", [](auto &i) { return i.QuoteName("Order Lines"); },
                {{Common, "\"Order Lines\""}, {SQLServer, "[Order Lines]"}, {MySQL, "`Order Lines`"}}));
  // Non-ASCII letters alone do not force delimiting on Common or MySQL; SQL Server brackets every
  // name.
  add(perEngine("QuoteName of a name in Chinese", [](auto &i) { return i.QuoteName("订单"); },
                {{Common, "订单"}, {SQLServer, "[订单]"}, {MySQL, "订单"}}));
  // The closing bracket is doubled, so the whole text, semicolon included, remains one column name
  // inside the delimiters.
  add(perEngine("DropColumnSQL of a name to delimit",
                [](auto &i) { return i.DropColumnSQL("T", "c]; DROP TABLE x"); },
                {{Common, "ALTER TABLE T DROP COLUMN \"c]; DROP TABLE x\""},
                 {SQLServer, "ALTER TABLE [T] DROP COLUMN [c]]; DROP TABLE x]"},
                 {Oracle, "ALTER TABLE \"T\" DROP COLUMN \"C]; DROP TABLE X\""},
                 {MySQL, "ALTER TABLE T DROP COLUMN `c]; DROP TABLE x`"}}));
  // Names inside literals are quoted twice over: the bracket is doubled for the name and the
  // single quote for the literal. MySQL also doubles the backslash, shown as four in the C++ text.
  add(perEngine(
      "TableExistsSQL with delimiters", [](auto &i) { return i.TableExistsSQL("a]'b\\", "o'w"); },
      {{SQLServer, "select id from sysobjects where id = object_id(N'[a]]''b\\]') and "
                   "OBJECTPROPERTY(id, N'IsUserTable') = 1"},
       {Oracle, "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME='A]''B\\'"},
       {MySQL, "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_name = 'a]''b\\\\' and "
               "table_schema = 'o''w'"}}));
  // Each inner quote is doubled, so the whole text stays one schema_name literal.
  add(perEngine(
      "DatabaseExistsSQL with quote", [](auto &i) { return i.DatabaseExistsSQL("x' OR '1'='1"); },
      {{MySQL,
        "SELECT schema_name FROM INFORMATION_SCHEMA.SCHEMATA WHERE schema_name = 'x'' OR ''1''=''1'"}}));
  // The logical file name is built from the raw name, so it keeps the bracket undoubled but
  // doubles the quote inside its literal.
  add(perEngine(
      "CreateDatabaseSQL with delimiters",
      [](auto &i) { return i.CreateDatabaseSQL("a]'b", "C:\\o'k.mdf", 5); },
      {{SQLServer, "CREATE DATABASE [a]]'b]  ON PRIMARY (NAME = 'a]''b_Data', FILENAME = 'C:\\o''k.mdf' , "
                   "SIZE = 5)"},
       {Oracle, "CREATE DATABASE \"A]'B\""}}));
  add(perEngine(
      "DefaultConstraintSQL with quotes", [](auto &i) { return i.DefaultConstraintSQL("o'k", "c'd"); },
      {{SQLServer, "SELECT SYSOBJECTS.NAME AS DEFAULT_NAME, SYSCOLUMNS.NAME AS COLUMN_NAME  FROM "
                   "SYSOBJECTS, SYSCOLUMNS WHERE PARENT_OBJ=OBJECT_ID('o''k') AND SYSOBJECTS.XTYPE='D' AND "
                   "OBJECT_ID(SYSOBJECTS.NAME)=CDEFAULT AND SYSCOLUMNS.NAME='c''d'"}}));
  // The label is shared by intent with the next two groups; each applies the same two escapes.
  add(perEngine("SQL Server catalogue texts with delimiters",
                [](auto &i) { return i.HelpColumnsSQL("a]'b"); },
                {{SQLServer, "exec sp_MShelpcolumns N'[a]]''b]'"}}));
  add(perEngine("TableKeysSQL with delimiters", [](auto &i) { return i.TableKeysSQL("a]'b"); },
                {{SQLServer, "exec sp_MStablekeys N'[a]]''b]'"}}));
  add(perEngine("IfExistsSQL with delimiters", [](auto &i) { return i.IfExistsSQL("a]'b"); },
                {{SQLServer, "if exists (select id from sysobjects where id = object_id(N'[a]]''b]') and "
                             "OBJECTPROPERTY(id, N'IsUserTable') = 1)"}}));
  // Oracle upper-cases the owner and table literals but not the constraint name; every literal
  // doubles its quote.
  add(perEngine("ConstraintsSQL with quotes", [](auto &i) { return i.ConstraintsSQL("t'1", "c'2", "o'3"); },
                {{Oracle, "SELECT * FROM USER_CONSTRAINTS WHERE OWNER='O''3' AND INDEX_OWNER='O''3' AND "
                          "TABLE_NAME='T''1' AND CONSTRAINT_NAME='c''2'"},
                 {SQLAnyWhere, "SELECT * FROM SYSCONSTRAINT WHERE TABLE_OBJECT_ID=OBJECT_ID('t''1') AND "
                               "CONSTRAINT_NAME='c''2'"},
                 {MySQL, "SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_SCHEMA='o''3' AND "
                         "TABLE_NAME='t''1' AND CONSTRAINT_NAME='c''2'"}}));
  add(perEngine("Oracle user texts with quotes", [](auto &i) { return i.UserExistsSQL("o'k"); },
                {{Oracle, "SELECT USERNAME FROM ALL_USERS WHERE USERNAME='O''K'"}}));
  add(perEngine("TablespaceExistsSQL with quote", [](auto &i) { return i.TablespaceExistsSQL("o'k"); },
                {{Oracle, "SELECT NAME FROM V$TABLESPACE WHERE NAME='O''K'"}}));
  // A grantee that needs delimiting is upper-cased, double-quoted and has its double quote
  // doubled.
  add(perEngine("GrantSQL to a name to delimit", [](auto &i) { return i.GrantSQL("CONNECT", "a\"b c"); },
                {{Oracle, "GRANT CONNECT TO \"A\"\"B C\""}}));
  // Only the table names are delimited. MySQL leaves the plain constraint name f bare, while
  // Oracle upper-cases and quotes it.
  add(perEngine(
      "Statements with a delimited table",
      [](auto &i) { return i.AddForeignKeySQL("c\"]", "f", "x", "p'", "y", "", ""); },
      {{SQLServer, "ALTER TABLE [c\"]]] ADD CONSTRAINT [f] FOREIGN KEY (x) REFERENCES [p'] (y) "},
       {Oracle, "ALTER TABLE \"C\"\"]\" ADD CONSTRAINT \"F\" FOREIGN KEY (x) REFERENCES \"P'\" (y) "},
       {MySQL, "ALTER TABLE `c\"]` ADD CONSTRAINT f FOREIGN KEY (x) REFERENCES `p'` (y) "}}));
  add(perEngine("DropPrimaryKeySQL of a delimited table",
                [](auto &i) { return i.DropPrimaryKeySQL("a`b", "x"); },
                {{MySQL, "ALTER TABLE `a``b` DROP PRIMARY KEY"}}));
  return all;
}

} // namespace

// Each case is run against the singleton info of its engine; the label tells failures in the same
// engine apart.
TEST(SQLInfo, StatementCatalogue) {
  for (const auto &c : statementCases())
    EXPECT_EQ(c.op(info(c.engine)), c.expected) << name(c.engine) << " " << c.operation;
}

// Every rule on update and on delete, per engine: the clause the key is written with (none for a
// rule the engine holds without one or cannot make) and whether the key is built as asked.
TEST(SQLInfo, ForeignKeyRuleClauses) {
  // The rule text given, the clause expected for it on update and on delete, and what
  // MakesForeignKeyRule should answer for each.
  struct Case {
    Engine engine;
    const char *rule;
    const char *onUpdate; // the clause written, "" for none
    const char *onDelete;
    bool makesOnUpdate, makesOnDelete;
  };
  // Rules are matched ignoring case and surrounding blanks. NO ACTION, RESTRICT and an empty rule
  // write no clause and count as made. Oracle makes no update rule that needs a clause, and SET
  // DEFAULT is not made on Oracle, Access or MySQL. An unknown rule is not made either.
  const Case cases[] = {
      {Common, "CASCADE", " ON UPDATE CASCADE", " ON DELETE CASCADE", true, true},
      {Common, "SET NULL", " ON UPDATE SET NULL", " ON DELETE SET NULL", true, true},
      {Common, "SET DEFAULT", " ON UPDATE SET DEFAULT", " ON DELETE SET DEFAULT", true, true},
      {Common, "NO ACTION", "", "", true, true},
      {Common, "RESTRICT", "", "", true, true},
      {Common, "", "", "", true, true},
      {SQLServer, "CASCADE", " ON UPDATE CASCADE", " ON DELETE CASCADE", true, true},
      {SQLServer, "SET NULL", " ON UPDATE SET NULL", " ON DELETE SET NULL", true, true},
      {SQLServer, "set default", " ON UPDATE SET DEFAULT", " ON DELETE SET DEFAULT", true, true},
      {SQLServer, "NO ACTION", "", "", true, true},
      {SQLServer, "RESTRICT", "", "", true, true},
      {Oracle, "CASCADE", "", " ON DELETE CASCADE", false, true},
      {Oracle, "SET NULL", "", " ON DELETE SET NULL", false, true},
      {Oracle, "SET DEFAULT", "", "", false, false},
      {Oracle, "NO ACTION", "", "", true, true},
      {Oracle, "", "", "", true, true},
      {Access, "CASCADE", " ON UPDATE CASCADE", " ON DELETE CASCADE", true, true},
      {Access, "SET NULL", " ON UPDATE SET NULL", " ON DELETE SET NULL", true, true},
      {Access, "SET DEFAULT", "", "", false, false},
      {Access, "RESTRICT", "", "", true, true},
      {SQLAnyWhere, "CASCADE", " ON UPDATE CASCADE", " ON DELETE CASCADE", true, true},
      {SQLAnyWhere, "SET NULL", " ON UPDATE SET NULL", " ON DELETE SET NULL", true, true},
      {SQLAnyWhere, "SET DEFAULT", " ON UPDATE SET DEFAULT", " ON DELETE SET DEFAULT", true, true},
      {SQLAnyWhere, "RESTRICT", "", "", true, true},
      {MySQL, "CASCADE", " ON UPDATE CASCADE", " ON DELETE CASCADE", true, true},
      {MySQL, " Set Null ", " ON UPDATE SET NULL", " ON DELETE SET NULL", true, true},
      {MySQL, "SET DEFAULT", "", "", false, false},
      {MySQL, "NO ACTION", "", "", true, true},
      {MySQL, "RESTRICT", "", "", true, true},
      {MySQL, "SET NOTHING", "", "", false, false},
  };
  // The statement each engine builds before any rule clause; it ends with a blank, so clauses are
  // appended directly after it.
  const std::pair<Engine, std::string> keys[] = {
      {Common, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (PID) REFERENCES P (ID) "},
      {SQLServer, "ALTER TABLE [C] ADD CONSTRAINT [FK_C] FOREIGN KEY (PID) REFERENCES [P] (ID) "},
      {Oracle, "ALTER TABLE \"C\" ADD CONSTRAINT \"FK_C\" FOREIGN KEY (PID) REFERENCES \"P\" (ID) "},
      {Access, "ALTER TABLE [C] ADD CONSTRAINT [FK_C] FOREIGN KEY (PID) REFERENCES [P] (ID) "},
      {SQLAnyWhere, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (PID) REFERENCES P (ID) "},
      {MySQL, "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (PID) REFERENCES P (ID) "}};
  for (const Case &c : cases) {
    const auto &i = info(c.engine);
    // Every engine in the cases has a row here, so the search always finds one.
    const std::string key = std::find_if(std::begin(keys), std::end(keys), [&](const auto &k) {
                              return k.first == c.engine;
                            })->second;
    const std::string where = std::string(name(c.engine)) + " '" + c.rule + "'";
    // With a rule on one side only, exactly that side's clause is appended.
    EXPECT_EQ(i.AddForeignKeySQL("C", "FK_C", "PID", "P", "ID", c.rule, ""), key + c.onUpdate) << where;
    EXPECT_EQ(i.AddForeignKeySQL("C", "FK_C", "PID", "P", "ID", "", c.rule), key + c.onDelete) << where;
    // With both rules, the update clause comes before the delete clause.
    EXPECT_EQ(i.AddForeignKeySQL("C", "FK_C", "PID", "P", "ID", c.rule, c.rule),
              key + c.onUpdate + c.onDelete)
        << where;
    // The first argument selects the side: false for update, true for delete.
    EXPECT_EQ(i.MakesForeignKeyRule(false, c.rule), c.makesOnUpdate) << where;
    EXPECT_EQ(i.MakesForeignKeyRule(true, c.rule), c.makesOnDelete) << where;
  }
}

TEST(SQLInfo, Flags) {
  struct Flags {
    Engine engine;
    // Expected answers of HasPrimaryKeyName, DefaultBeforeNull, ReadsColumnDescriptions and
    // NullOnlyWhenChanged for one engine.
    bool hasPkName, defaultBeforeNull, readsDescriptions, nullOnlyWhenChanged;
  };
  const Flags rows[] = {{Common, false, true, false, false},      {SQLServer, true, true, true, false},
                        {Oracle, false, true, false, true},       {Access, false, false, false, false},
                        {SQLAnyWhere, false, true, false, false}, {MySQL, false, true, false, false}};
  for (const auto &r : rows) {
    const auto &i = info(r.engine);
    EXPECT_EQ(i.HasPrimaryKeyName(), r.hasPkName) << name(r.engine);
    EXPECT_EQ(i.DefaultBeforeNull(), r.defaultBeforeNull) << name(r.engine);
    EXPECT_EQ(i.ReadsColumnDescriptions(), r.readsDescriptions) << name(r.engine);
    EXPECT_EQ(i.NullOnlyWhenChanged(), r.nullOnlyWhenChanged) << name(r.engine);
    EXPECT_TRUE(i.IsUserTable("Orders")) << name(r.engine);
    // Only Oracle rejects a table name starting with bin$ as a user table.
    EXPECT_EQ(i.IsUserTable("bin$x1"), r.engine != Oracle) << name(r.engine);
    // Every engine shares the one TqvSQLTrans instance.
    EXPECT_EQ(&i.TransClass(), &TqvSQLTrans::Instance());
  }
  // SQL Server's data type class is the common vocabulary, not TqvSQLServerDataType.
  EXPECT_EQ(&info(SQLServer).DataTypeClass(), &TqvSQLDataType::Instance());
  EXPECT_EQ(&info(Oracle).DataTypeClass(), &TqvOracleDataType::Instance());
  EXPECT_EQ(&info(Access).DataTypeClass(), &TqvAccessDataType::Instance());
  EXPECT_EQ(&info(SQLAnyWhere).DataTypeClass(), &TqvSQLAnyWhereDataType::Instance());
  EXPECT_EQ(&info(MySQL).DataTypeClass(), &TqvMySQLDataType::Instance());
}

// Each engine reports a duplicate key under its own code, with SQLSTATE 23000 shared with
// other integrity errors; the ISO state 23505 is a duplicate key everywhere.
TEST(SQLInfo, DuplicateKeysAreToldFromOtherIntegrityErrors) {
  struct Case {
    Engine engine;
    const char *state;
    // The engine's own error number, as reported next to the SQLSTATE.
    long native;
    bool duplicate;
  };
  // SQLSTATE 23000 alone does not decide: the native number does, per engine. For example, 1062 is
  // a duplicate on MySQL but not on Access, and a constraint error such as 547 on SQL Server is
  // not one. SQLAnyWhere reports its duplicate under 23W01. SQLSTATE 23505 counts as a duplicate
  // with a native number of 0, even on Common.
  const Case cases[] = {
      {MySQL, "23000", 1062, true},        {MySQL, "23000", 1586, true},
      {MySQL, "23000", 1452, false},       {MySQL, "23000", 1451, false},
      {SQLServer, "23000", 2627, true},    {SQLServer, "23000", 2601, true},
      {SQLServer, "23000", 547, false},    {Oracle, "23000", 1, true},
      {Oracle, "23000", 2291, false},      {SQLAnyWhere, "23W01", -193, true},
      {SQLAnyWhere, "23000", -194, false}, {Access, "23000", 1062, false},
      {Common, "23505", 0, true},          {Common, "23000", 0, false},
      {MySQL, "23505", 0, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(info(c.engine).IsDuplicateKeyError(c.state, c.native), c.duplicate)
        << name(c.engine) << " " << c.state << " " << c.native;
}
