// Create and alter scripts of a table on every engine, from a definition and a live
// definition passed in: statement order, parts, and names that need delimiters.
#include "support/DialectTestSupport.h"

#include "qvCore/text/qvErrors.h"
#include "qvDB/sql/qvTableScriptText.h"

#include <gtest/gtest.h>

using namespace dialecttest;

namespace {

// Orders: a primary key, an index with a descending column, a unique constraint and
// a foreign key; the columns cover defaults, nullability and a binary length.
void buildOrders(TqvResTableInfo &t) {
  // Reset names the definition, but TableScript takes the table's name from its first argument,
  // and the expected scripts below follow that argument. Rows added with one index name make up
  // one index, in row order, so the two IX_Orders_Customer rows give (CustomerId,Total DESC) on
  // the engines that write a direction.
  t.Reset("Orders");
  addColumn(t, "OrderId", "int", -1, false);
  addColumn(t, "CustomerId", "int", -1, false);
  addColumn(t, "Note", "nvarchar", 200, true, "none");
  addColumn(t, "Total", "money", -1, false, "0");
  addColumn(t, "Stamp", "binary", 8, true);
  // The primary key row sets all four flags. SQL Server renders it as PRIMARY KEY CLUSTERED with
  // WITH NOCHECK, and Oracle and MySQL as a plain PRIMARY KEY.
  addIndex(t, {"PK_Orders", "OrderId", true, true, true, true});
  addIndex(t, {"IX_Orders_Customer", "CustomerId"});
  // The trailing 2 on this second row is what shows as "Total DESC" in the expected scripts.
  // Oracle's create statement leaves the direction out.
  addIndex(t, {"IX_Orders_Customer", "Total", false, false, false, false, 2});
  // Unique but not a primary key: each engine scripts it as ADD CONSTRAINT ... UNIQUE, not as
  // CREATE INDEX.
  addIndex(t, {"UQ_Orders_Note", "Note", false, true, false, true});
  // The final true is what makes every engine's foreign key statement end in ON DELETE CASCADE.
  addForeignKey(t, "FK_Orders_Customers", "CustomerId", "Customers", "CustomerId", true);
}

// One engine's expected create script for the Orders definition, split by the parts passed to
// TableScript.
struct CreateCase {
  Engine engine;
  // Part bits 7 give CREATE TABLE, then the primary key, the index and the unique constraint, in
  // that order.
  std::string tableAndKeys; // part bits 7
  std::string foreignKeys;  // part bits 8
  // When true, the part bits 15 script keeps one blank after the part bits 7 statements, where the
  // part bits 7 call alone ended without it.
  bool endsInBlank;         // the last statement of part bits 7 ends in a blank
};

// The same definition on each engine. Delimiters differ: [..] on SQL Server and Access,
// upper-cased "..." on Oracle, none on SQLAnyWhere and MySQL. Types differ too, for example Oracle
// NUMBER(10, 0) and BLOB, MySQL DOUBLE for money, and Access drops nvarchar's length.
const CreateCase createCases[] = {
    {SQLServer,
     script(
         {"CREATE TABLE [Orders] ([OrderId] int  NOT NULL,[CustomerId] int  NOT NULL,[Note] nvarchar(200) "
          "default "
          "'none' NULL,[Total] money default 0 NOT NULL,[Stamp] binary(8)  NULL)",
          "ALTER TABLE [Orders] WITH NOCHECK ADD CONSTRAINT [PK_Orders] PRIMARY KEY  CLUSTERED (OrderId)  ON "
          "[PRIMARY]",
          "CREATE NONCLUSTERED INDEX [IX_Orders_Customer] ON [Orders] (CustomerId,Total DESC)  ON [PRIMARY]",
          "ALTER TABLE [Orders] ADD CONSTRAINT [UQ_Orders_Note] UNIQUE NONCLUSTERED (Note)  ON [PRIMARY]"}),
     "ALTER TABLE [Orders] ADD CONSTRAINT [FK_Orders_Customers] FOREIGN KEY (CustomerId) REFERENCES "
     "[Customers] "
     "(CustomerId)  ON DELETE CASCADE",
     false},
    {Oracle,
     script({"CREATE TABLE \"ORDERS\" (\"ORDERID\" NUMBER(10, 0)  NOT NULL,\"CUSTOMERID\" NUMBER(10, 0)  NOT "
             "NULL,\"NOTE\" NVARCHAR2(200) default 'none' NULL,\"TOTAL\" NUMBER(19, 4) default 0 NOT "
             "NULL,\"STAMP\" "
             "BLOB  NULL)",
             "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"PK_ORDERS\" PRIMARY KEY  (OrderId)",
             "CREATE  INDEX \"IX_ORDERS_CUSTOMER\" ON \"ORDERS\" (CustomerId,Total) ",
             "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"UQ_ORDERS_NOTE\" UNIQUE  (Note)"}),
     "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"FK_ORDERS_CUSTOMERS\" FOREIGN KEY (CustomerId) REFERENCES "
     "\"CUSTOMERS\" (CustomerId)  ON DELETE CASCADE",
     true},
    {Access,
     script({"CREATE TABLE [Orders] ([OrderId] int NOT NULL ,[CustomerId] int NOT NULL ,[Note] nvarchar NULL "
             "default "
             "'none',[Total] money NOT NULL default 0,[Stamp] binary(8) NULL )",
             "ALTER TABLE [Orders] ADD CONSTRAINT [PK_Orders] PRIMARY KEY CLUSTERED (OrderId)",
             "CREATE  INDEX [IX_Orders_Customer] ON [Orders] (CustomerId,Total DESC) ",
             "ALTER TABLE [Orders] ADD CONSTRAINT [UQ_Orders_Note] UNIQUE NONCLUSTERED (Note)"}),
     "ALTER TABLE [Orders] ADD CONSTRAINT [FK_Orders_Customers] FOREIGN KEY (CustomerId) REFERENCES "
     "[Customers] "
     "(CustomerId)  ON DELETE CASCADE",
     true},
    {SQLAnyWhere,
     script({"CREATE TABLE Orders (OrderId int  NOT NULL,CustomerId int  NOT NULL,Note nvarchar(200) default "
             "'none' "
             "NULL,Total money default 0 NOT NULL,Stamp binary(8)  NULL)",
             "ALTER TABLE Orders ADD CONSTRAINT PK_Orders PRIMARY KEY CLUSTERED (OrderId)",
             "CREATE NONCLUSTERED INDEX IX_Orders_Customer ON Orders (CustomerId,Total DESC) ",
             "ALTER TABLE Orders ADD CONSTRAINT UQ_Orders_Note UNIQUE NONCLUSTERED (Note)"}),
     "ALTER TABLE Orders ADD CONSTRAINT FK_Orders_Customers FOREIGN KEY (CustomerId) REFERENCES Customers "
     "(CustomerId)  ON DELETE CASCADE",
     true},
    {MySQL,
     script({"CREATE TABLE Orders (OrderId INT  NOT NULL,CustomerId INT  NOT NULL,Note VARCHAR(200) default "
             "'none' "
             "NULL,Total DOUBLE default 0 NOT NULL,Stamp BINARY(8)  NULL)",
             "ALTER TABLE Orders ADD CONSTRAINT PK_Orders PRIMARY KEY  (OrderId)",
             "CREATE  INDEX IX_Orders_Customer ON Orders (CustomerId,Total DESC) ",
             "ALTER TABLE Orders ADD CONSTRAINT UQ_Orders_Note UNIQUE  (Note)"}),
     "ALTER TABLE Orders ADD CONSTRAINT FK_Orders_Customers FOREIGN KEY (CustomerId) REFERENCES Customers "
     "(CustomerId)  ON DELETE CASCADE",
     true},
};

} // namespace

// Part bits 7 and 8 are compared one at a time, then part bits 15 against the two joined. This
// checks that the whole script is those two parts, with the foreign keys last.
TEST(TableScript, CreateScriptOfEveryEngine) {
  TqvResTableInfo orders;
  buildOrders(orders);
  for (const auto &c : createCases) {
    auto p = parser(c.engine);
    EXPECT_EQ(p->TableScript("Orders", orders, false, 7), c.tableAndKeys) << name(c.engine);
    EXPECT_EQ(p->TableScript("Orders", orders, false, 8), c.foreignKeys) << name(c.engine);
    // The whole script is trimmed at its ends only: inner statements keep their blanks.
    std::string all = c.tableAndKeys + (c.endsInBlank ? " " : "");
    // AppendStatement joins the foreign key statement onto the table and key text the way
    // TableScript joins statements, so "all" is the expected whole script.
    TqvCustomSQLParser::AppendStatement(all, c.foreignKeys);
    EXPECT_EQ(p->TableScript("Orders", orders, false, 15), all) << name(c.engine);
  }
}

// Part selection, the caller's table name, and the Valid flags of columns, index rows and key
// rows.
TEST(TableScript, CreatePartsAndInvalidItems) {
  TqvResTableInfo t;
  buildOrders(t);
  auto p = parser(SQLServer);
  // The table's name comes from the caller, not from the definition.
  EXPECT_EQ(p->TableScript("ORDERS", t, false, 1).rfind("CREATE TABLE [ORDERS] ([OrderId]", 0), 0u);
  // Part bits 4 alone start with the primary key statement, so no CREATE TABLE comes before it.
  EXPECT_EQ(p->TableScript("Orders", t, false, 4).rfind("ALTER TABLE [Orders] WITH NOCHECK", 0), 0u);

  // Invalid columns, index rows and keys are left out.
  t.Column(1).Valid = false;
  t.IndexRow(0).Valid = false;
  t.ConstraintRow(0).Valid = false;
  // The whole script must lack all three marked items, and the other items stay.
  const std::string s = p->TableScript("Orders", t, false, 15);
  EXPECT_EQ(s.find("[CustomerId] int"), std::string::npos);
  EXPECT_EQ(s.find("PK_Orders"), std::string::npos);
  EXPECT_EQ(s.find("FOREIGN KEY"), std::string::npos);

  // No valid column: no CREATE TABLE, but the index statements remain.
  for (int i = 0; i < t.ColumnCount(); ++i)
    t.Column(i).Valid = false;
  EXPECT_EQ(p->TableScript("Orders", t, false, 1), "");
  EXPECT_EQ(p->TableScript("Orders", t, false, 7).rfind("CREATE NONCLUSTERED INDEX", 0), 0u);
}

// Recreating: foreign keys of other tables that point at this one are dropped first, then the
// table, then it is created again.
TEST(TableScript, RecreateDropsIncomingKeysThenTheTable) {
  TqvResTableInfo t;
  buildOrders(t);
  // FakeBuilder stands in for the live database. "tables" lists the tables that exist, and
  // "incoming" lists (table, key) pairs that reference Orders.
  FakeBuilder builder;
  builder.tables = {"Orders"};
  builder.incoming = {{"Lines", "FK_Lines_Orders"}, {"Notes", "FK_Notes_Orders"}};
  // Recreate is true, and Orders exists in the builder, so the drop statements come before CREATE
  // TABLE.
  const std::string s = parser(SQLServer, &builder)->TableScript("Orders", t, true, 7);
  // SQL Server wraps the drop in an "if exists" check on sysobjects, joined to DROP TABLE by CR LF
  // inside one statement.
  const std::string start =
      script({"ALTER TABLE [Lines] DROP CONSTRAINT [FK_Lines_Orders]",
              "ALTER TABLE [Notes] DROP CONSTRAINT [FK_Notes_Orders]",
              "if exists (select id from sysobjects where id = object_id(N'[Orders]') and "
              "OBJECTPROPERTY(id, N'IsUserTable') = 1)\r\nDROP TABLE [Orders]",
              "CREATE TABLE [Orders] ("});
  EXPECT_EQ(s.substr(0, start.size()), start);

  // Without an "if exists" text the drop stands alone; with no incoming key the
  // script begins with it.
  builder.incoming.clear();
  // MySQL's drop has no "if exists" text. With no incoming keys the script starts with the drop,
  // and a ";" CR LF separates it from CREATE TABLE.
  EXPECT_EQ(parser(MySQL, &builder)
                ->TableScript("Orders", t, true, 1)
                .rfind("DROP TABLE Orders;\r\nCREATE TABLE", 0),
            0u);
  // Parts without the table neither drop nor recreate it.
  EXPECT_EQ(parser(MySQL, &builder)
                ->TableScript("Orders", t, true, 8)
                .rfind("ALTER TABLE Orders ADD CONSTRAINT", 0),
            0u);
  // Recreating needs the live database.
  EXPECT_THROW(parser(MySQL)->TableScript("Orders", t, true, 7), EqvError);
}

// When the table exists and the builder supplies its live structure, TableScript writes only the
// differences as ALTER statements.
TEST(TableScript, ExistingTableIsAlteredFromItsLiveStructure) {
  TqvResTableInfo definition, live;
  buildOrders(definition);
  buildOrders(live);
  FakeBuilder builder;
  builder.tables = {"Orders"};
  // structures maps a table name to its live definition. The pointer must outlive every
  // TableScript call below.
  builder.structures["Orders"] = &live;
  auto p = parser(MySQL, &builder);
  // Definition and live structure are the same, so no part has anything to alter and the script is
  // empty.
  EXPECT_EQ(p->TableScript("Orders", definition, false, 15), "");
  // Column 2 is Note: only its length changes, from 200 to 300.
  definition.Column(2).Length = 300;
  // MODIFY redefines the column: the default goes with it, or MySQL would drop it.
  EXPECT_EQ(p->TableScript("Orders", definition, false, 15),
            "ALTER TABLE Orders MODIFY Note VARCHAR(300) default 'none' NULL");
  // Part bits 8 alone compare only foreign keys, so the length change does not appear.
  EXPECT_EQ(p->TableScript("Orders", definition, false, 8), "");
  // Without a builder nothing exists, so the create script results.
  EXPECT_EQ(parser(MySQL)->TableScript("Orders", definition, false, 1).rfind("CREATE TABLE Orders", 0), 0u);
}

namespace {

// The live table has a, b (varchar 10), gone; the definition keeps a, lengthens b,
// adds c before d (added too), and drops gone.
void buildColumnChange(TqvResTableInfo &definition, TqvResTableInfo &live) {
  // The definition's "A" matches the live "a", so names are compared without regard to case:
  // column a gets no statement in any case below.
  live.Reset("T");
  addColumn(live, "a", "int", -1, false);
  addColumn(live, "b", "varchar", 10, true);
  addColumn(live, "gone", "int", -1, true);
  definition.Reset("T");
  addColumn(definition, "A", "int", -1, false);
  addColumn(definition, "c", "int", -1, true, "5");
  addColumn(definition, "b", "varchar", 20, true);
  addColumn(definition, "d", "varchar", 5, false, "x");
}

// One engine's expected alter script for buildColumnChange.
struct AlterColumnsCase {
  Engine engine;
  std::string expected;
};

// Statements follow the definition's column order (add c, alter b, add d), and drops of live-only
// columns come last. Oracle's MODIFY names no NULL because b's nullability did not change. Access
// writes NULL before the default.
const AlterColumnsCase alterColumnsCases[] = {
    {SQLServer,
     script({"ALTER TABLE [T] ADD [c] int default 5 NULL",
             "ALTER TABLE [T] ALTER COLUMN [b] varchar(20)  NULL",
             "ALTER TABLE [T] ADD [d] varchar(5) default 'x' NOT NULL", "ALTER TABLE [T] DROP COLUMN gone"})},
    {Oracle, script({"ALTER TABLE \"T\" ADD (\"C\" NUMBER(10, 0) default 5 NULL)",
                     "ALTER TABLE \"T\" MODIFY(\"B\" VARCHAR2(20)  )",
                     "ALTER TABLE \"T\" ADD (\"D\" VARCHAR2(5) default 'x' NOT NULL)",
                     "ALTER TABLE \"T\" DROP COLUMN gone"})},
    {Access,
     script({"ALTER TABLE [T] ADD [c] int NULL default 5",
             "ALTER TABLE [T] ALTER COLUMN [b] varchar(20) NULL ",
             "ALTER TABLE [T] ADD [d] varchar(5) NOT NULL default 'x'", "ALTER TABLE [T] DROP COLUMN gone"})},
    {SQLAnyWhere,
     script({"ALTER TABLE T ADD c int default 5 NULL", "ALTER TABLE T MODIFY b varchar(20)  NULL",
             "ALTER TABLE T ADD d varchar(5) default 'x' NOT NULL", "ALTER TABLE T DROP COLUMN gone"})},
    {MySQL,
     script({"ALTER TABLE T ADD c INT default 5 NULL", "ALTER TABLE T MODIFY b VARCHAR(20)  NULL",
             "ALTER TABLE T ADD d VARCHAR(5) default 'x' NOT NULL", "ALTER TABLE T DROP COLUMN gone"})},
};

} // namespace

// An empty table name argument still yields "T" in every statement, the name both definitions
// carry. Comparing a definition with itself gives an empty script.
TEST(AlterColumnsScript, AddsAndAltersInColumnOrderDropsLast) {
  TqvResTableInfo definition, live;
  buildColumnChange(definition, live);
  for (const auto &c : alterColumnsCases) {
    EXPECT_EQ(parser(c.engine)->AlterColumnsScript(definition, live, ""), c.expected) << name(c.engine);
    EXPECT_EQ(parser(c.engine)->AlterColumnsScript(definition, definition, "T"), "") << name(c.engine);
  }
}

// Nullability and SQL Server default constraints when a column is altered or dropped.
TEST(AlterColumnsScript, NullabilityAndDefaults) {
  TqvResTableInfo definition, live;
  live.Reset("T");
  addColumn(live, "n", "varchar", 10, true);
  definition.Reset("T");
  addColumn(definition, "n", "varchar", 10, false);
  // Oracle names NULL or NOT NULL only when nullability changed; the others always.
  EXPECT_EQ(parser(Oracle)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE \"T\" MODIFY(\"N\" VARCHAR2(10)  NOT NULL)");
  EXPECT_EQ(parser(SQLServer)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE [T] ALTER COLUMN [n] varchar(10)  NOT NULL");

  // A changed type drops the SQL Server default constraint first; a changed length does not.
  FakeBuilder builder;
  // firstValues maps a query's text to the first value the builder returns for it. The query is
  // the one TqvSQLServerInfo builds to find the default constraint of T.n, and the answer is
  // DF_T_n.
  builder.firstValues[TqvSQLServerInfo::Instance().DefaultConstraintSQL("T", "n")] = "DF_T_n";
  // A type change (varchar to int) drops DF_T_n before ALTER COLUMN.
  definition.Column(0).TypeName = "int";
  EXPECT_EQ(
      parser(SQLServer, &builder)->AlterColumnsScript(definition, live, "T"),
      script({"ALTER TABLE [T] DROP CONSTRAINT [DF_T_n]", "ALTER TABLE [T] ALTER COLUMN [n] int  NOT NULL"}));
  definition.Column(0).TypeName = "varchar";
  // Type restored and only the length changed (10 to 30): no constraint drop, only ALTER COLUMN.
  definition.Column(0).Length = 30;
  EXPECT_EQ(parser(SQLServer, &builder)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE [T] ALTER COLUMN [n] varchar(30)  NOT NULL");
  // A dropped column loses its default constraint first.
  definition.Column(0).Valid = false;
  EXPECT_EQ(parser(SQLServer, &builder)->AlterColumnsScript(definition, live, "T"),
            script({"ALTER TABLE [T] DROP CONSTRAINT [DF_T_n]", "ALTER TABLE [T] DROP COLUMN n"}));
}

// Live columns of types the engine cannot alter are skipped, whatever the definition asks for.
TEST(AlterColumnsScript, UnalterableLiveTypesStayAsTheyAre) {
  TqvResTableInfo definition, live;
  live.Reset("T");
  // A live text column: the definition asks for varchar(100) NOT NULL, yet no statement results.
  addColumn(live, "t", "text", 0, true);
  // A live binary(8) that the definition lengthens to 16 also gets no statement.
  addColumn(live, "b", "binary", 8, true);
  definition.Reset("T");
  addColumn(definition, "t", "varchar", 100, false);
  addColumn(definition, "b", "binary", 16, true);
  // Neither column changes on SQL Server, so the script is empty.
  EXPECT_EQ(parser(SQLServer)->AlterColumnsScript(definition, live, "T"), "");
  // On Oracle binary columns are BLOBs, which have no length to change.
  live.Column(0).TypeName = "CLOB";
  EXPECT_EQ(parser(Oracle)->AlterColumnsScript(definition, live, "T"), "");
  // MySQL skips its TEXT and VARBINARY live columns in the same way.
  live.Column(0).TypeName = "TEXT";
  live.Column(1).TypeName = "VARBINARY";
  EXPECT_EQ(parser(MySQL)->AlterColumnsScript(definition, live, "T"), "");
}

namespace {

// Against live, PK_T gains id2, IX_Old is gone, IX_Same is equal, IX_Changed gains the trailing 2,
// and IX_New is new. UQ_Gone is still present but invalid, so it counts as removed.
void buildIndexChange(TqvResTableInfo &definition, TqvResTableInfo &live) {
  live.Reset("T");
  addIndex(live, {"PK_T", "id", true, true, true, true});
  addIndex(live, {"IX_Old", "a"});
  addIndex(live, {"IX_Old", "b"});
  addIndex(live, {"IX_Same", "c"});
  addIndex(live, {"IX_Changed", "d"});
  addIndex(live, {"UQ_Gone", "e", false, true, false, true});
  definition.Reset("T");
  addIndex(definition, {"PK_T", "id", true, true, true, true});
  addIndex(definition, {"PK_T", "id2", true, true, true, true});
  addIndex(definition, {"IX_New", "f"});
  addIndex(definition, {"IX_Same", "c"});
  addIndex(definition, {"IX_Changed", "d", false, false, false, false, 2});
  addIndex(definition, {"UQ_Gone", "e", false, true, false, true}).Valid = false;
}

// One engine's expected index alter script for buildIndexChange.
struct AlterIndexesCase {
  Engine engine;
  std::string expected;
};

// Order on every engine: removed unique constraint, removed index, the replaced primary key, the
// new index, then the changed index dropped and recreated. Oracle recreates IX_CHANGED even though
// its create text writes no direction.
const AlterIndexesCase alterIndexesCases[] = {
    {SQLServer,
     script(
         {"ALTER TABLE [T] DROP CONSTRAINT [UQ_Gone]", "DROP INDEX [T].[IX_Old]",
          "ALTER TABLE [T] DROP CONSTRAINT [PK_T]",
          "ALTER TABLE [T] WITH NOCHECK ADD CONSTRAINT [PK_T] PRIMARY KEY  CLUSTERED (id,id2)  ON [PRIMARY]",
          "CREATE NONCLUSTERED INDEX [IX_New] ON [T] (f)  ON [PRIMARY]", "DROP INDEX [T].[IX_Changed]",
          "CREATE NONCLUSTERED INDEX [IX_Changed] ON [T] (d DESC)  ON [PRIMARY]"})},
    {Oracle, script({"ALTER TABLE \"T\" DROP CONSTRAINT \"UQ_GONE\"", "DROP INDEX \"IX_OLD\"",
                     "ALTER TABLE \"T\" DROP CONSTRAINT \"PK_T\"",
                     "ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY  (id,id2)",
                     "CREATE  INDEX \"IX_NEW\" ON \"T\" (f) ", "DROP INDEX \"IX_CHANGED\"",
                     "CREATE  INDEX \"IX_CHANGED\" ON \"T\" (d) "})},
    {Access, script({"ALTER TABLE [T] DROP CONSTRAINT [UQ_Gone]", "DROP INDEX [IX_Old] ON [T]",
                     "ALTER TABLE [T] DROP CONSTRAINT [PK_T]",
                     "ALTER TABLE [T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED (id,id2)",
                     "CREATE  INDEX [IX_New] ON [T] (f) ", "DROP INDEX [IX_Changed] ON [T]",
                     "CREATE  INDEX [IX_Changed] ON [T] (d DESC) "})},
    {SQLAnyWhere, script({"ALTER TABLE T DROP CONSTRAINT UQ_Gone", "DROP INDEX T.IX_Old",
                          "ALTER TABLE T DROP CONSTRAINT PK_T",
                          "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY CLUSTERED (id,id2)",
                          "CREATE NONCLUSTERED INDEX IX_New ON T (f) ", "DROP INDEX T.IX_Changed",
                          "CREATE NONCLUSTERED INDEX IX_Changed ON T (d DESC) "})},
    {MySQL,
     // A changed index is replaced in one statement (MariaDB refuses to drop an index a foreign
     // key needs, even when the new one serves it too).
     script({"ALTER TABLE T DROP CONSTRAINT UQ_Gone", "DROP INDEX IX_Old ON T",
             "ALTER TABLE T DROP PRIMARY KEY, ADD CONSTRAINT PK_T PRIMARY KEY (id,id2)",
             "CREATE  INDEX IX_New ON T (f) ",
             "ALTER TABLE T DROP INDEX IX_Changed, ADD INDEX IX_Changed (d DESC)"})},
};

} // namespace

// Each engine is checked against its row. Comparing live with itself must give an empty script.
TEST(AlterIndexesScript, RemovedFirstChangedInPlace) {
  TqvResTableInfo definition, live;
  buildIndexChange(definition, live);
  for (const auto &c : alterIndexesCases) {
    EXPECT_EQ(parser(c.engine)->AlterIndexesScript(definition, live, ""), c.expected) << name(c.engine);
    EXPECT_EQ(parser(c.engine)->AlterIndexesScript(live, live, "T"), "") << name(c.engine);
  }
}

// The fifth field differs between live and definition. SQL Server compares it and recreates the
// index NONCLUSTERED, while Oracle, Access and MySQL ignore it.
TEST(AlterIndexesScript, ClusteringCountsWhereTheEngineComparesIt) {
  TqvResTableInfo definition, live;
  live.Reset("T");
  addIndex(live, {"IX", "a", false, false, true});
  definition.Reset("T");
  addIndex(definition, {"IX", "a", false, false, false});
  EXPECT_EQ(parser(SQLServer)->AlterIndexesScript(definition, live, "T"),
            script({"DROP INDEX [T].[IX]", "CREATE NONCLUSTERED INDEX [IX] ON [T] (a)  ON [PRIMARY]"}));
  for (Engine e : {Oracle, Access, MySQL})
    EXPECT_EQ(parser(e)->AlterIndexesScript(definition, live, "T"), "") << name(e);
}

namespace {

// Against live, FK_Gone is removed, FK_Rule gains cascade, FK_Cols loses column b, and FK_New is
// added.
void buildKeyChange(TqvResTableInfo &definition, TqvResTableInfo &live) {
  live.Reset("C");
  addForeignKey(live, "FK_Gone", "g", "G", "id");
  addForeignKey(live, "FK_Rule", "p", "P", "id");
  addForeignKey(live, "FK_Cols", "a", "Q", "x");
  addForeignKey(live, "FK_Cols", "b", "Q", "y");
  definition.Reset("C");
  addForeignKey(definition, "FK_Rule", "p", "P", "id", true);
  addForeignKey(definition, "FK_Cols", "a", "Q", "x");
  addForeignKey(definition, "FK_New", "n", "N", "id");
}

} // namespace

// A column that goes takes its foreign keys with it, before it is dropped: the engines refuse
// to drop a column a key uses, and the key part then has nothing left to drop.
TEST(AlterForeignKeysScript, KeysOnADroppedColumnGoWithTheColumn) {
  // Live has id, p, a, b, with FK_P on p and the two-column FK_AB on a and b. The definition drops
  // p and b and keeps only FK_A on a.
  TqvResTableInfo definition, live;
  live.Reset("C");
  addColumn(live, "id", "int", 0, false);
  addColumn(live, "p", "int", 0, true);
  addColumn(live, "a", "int", 0, true);
  addColumn(live, "b", "int", 0, true);
  addForeignKey(live, "FK_P", "p", "P", "id");
  addForeignKey(live, "FK_AB", "a", "Q", "x");
  addForeignKey(live, "FK_AB", "b", "Q", "y");
  definition.Reset("C");
  addColumn(definition, "id", "int", 0, false);
  addColumn(definition, "a", "int", 0, true);
  addForeignKey(definition, "FK_A", "a", "Q", "x");
  // FK_P and FK_AB use dropped columns, so the column part drops both keys first, then the
  // columns.
  EXPECT_EQ(parser(SQLServer)->AlterColumnsScript(definition, live, "C"),
            script({"ALTER TABLE [C] DROP CONSTRAINT [FK_P]", "ALTER TABLE [C] DROP CONSTRAINT [FK_AB]",
                    "ALTER TABLE [C] DROP COLUMN p", "ALTER TABLE [C] DROP COLUMN b"}));
  // The key part adds FK_A and drops nothing, since FK_AB already went with its column b.
  EXPECT_EQ(parser(SQLServer)->AlterForeignKeysScript(definition, live, "C"),
            "ALTER TABLE [C] ADD CONSTRAINT [FK_A] FOREIGN KEY (a) REFERENCES [Q] (x) ");
  // Both parts from one reading of the table: each key is dropped once.
  const std::string both = parser(MySQL)->AlterColumnsScript(definition, live, "C") + "\n" +
                           parser(MySQL)->AlterForeignKeysScript(definition, live, "C");
  // find equal to rfind means each drop appears at most once across the two parts.
  for (const char *key : {"DROP CONSTRAINT FK_P", "DROP CONSTRAINT FK_AB"})
    EXPECT_EQ(both.find(key), both.rfind(key)) << both;
}

// Removed keys are dropped first. Changed keys are dropped and re-added in definition order, and
// new keys come last.
TEST(AlterForeignKeysScript, RemovedFirstChangedInPlace) {
  TqvResTableInfo definition, live;
  buildKeyChange(definition, live);
  EXPECT_EQ(
      parser(SQLServer)->AlterForeignKeysScript(definition, live, ""),
      script(
          {"ALTER TABLE [C] DROP CONSTRAINT [FK_Gone]", "ALTER TABLE [C] DROP CONSTRAINT [FK_Rule]",
           "ALTER TABLE [C] ADD CONSTRAINT [FK_Rule] FOREIGN KEY (p) REFERENCES [P] (id)  ON DELETE CASCADE",
           "ALTER TABLE [C] DROP CONSTRAINT [FK_Cols]",
           "ALTER TABLE [C] ADD CONSTRAINT [FK_Cols] FOREIGN KEY (a) REFERENCES [Q] (x) ",
           "ALTER TABLE [C] ADD CONSTRAINT [FK_New] FOREIGN KEY (n) REFERENCES [N] (id) "}));
  // Oracle writes and compares delete rules too.
  EXPECT_EQ(parser(Oracle)->AlterForeignKeysScript(definition, live, "C"),
            script({"ALTER TABLE \"C\" DROP CONSTRAINT \"FK_GONE\"",
                    "ALTER TABLE \"C\" DROP CONSTRAINT \"FK_RULE\"",
                    "ALTER TABLE \"C\" ADD CONSTRAINT \"FK_RULE\" FOREIGN KEY (p) REFERENCES \"P\" (id)  ON "
                    "DELETE CASCADE",
                    "ALTER TABLE \"C\" DROP CONSTRAINT \"FK_COLS\"",
                    "ALTER TABLE \"C\" ADD CONSTRAINT \"FK_COLS\" FOREIGN KEY (a) REFERENCES \"Q\" (x) ",
                    "ALTER TABLE \"C\" ADD CONSTRAINT \"FK_NEW\" FOREIGN KEY (n) REFERENCES \"N\" (id) "}));
  // Comparing live with itself gives no foreign key statements.
  EXPECT_EQ(parser(MySQL)->AlterForeignKeysScript(live, live, "C"), "");
  // Constraint row 0 is FK_Rule. Invalid, it counts as removed, and MySQL drops each removed key
  // together with an index of the same name, IF EXISTS.
  definition.ConstraintRow(0).Valid = false;
  EXPECT_EQ(parser(MySQL)
                ->AlterForeignKeysScript(definition, live, "C")
                .rfind(script({"ALTER TABLE C DROP CONSTRAINT FK_Rule, DROP INDEX IF EXISTS FK_Rule",
                               "ALTER TABLE C DROP CONSTRAINT FK_Gone, DROP INDEX IF EXISTS FK_Gone"}),
                       0),
            0u);
  // An index of the definition (or of the live table) that bears the key's name stays.
  addIndex(definition, {"FK_Gone", "g"});
  // With an index named FK_Gone in the definition, FK_Gone's constraint is dropped but its index
  // is not, while FK_Rule's is.
  EXPECT_EQ(parser(MySQL)
                ->AlterForeignKeysScript(definition, live, "C")
                .rfind(script({"ALTER TABLE C DROP CONSTRAINT FK_Rule, DROP INDEX IF EXISTS FK_Rule",
                               "ALTER TABLE C DROP CONSTRAINT FK_Gone", ""}),
                       0),
            0u);
}

// Names holding ], ", ' and ` get delimited wherever they appear. Each engine doubles its own
// closing delimiter (]] on SQL Server and Access, "" on Oracle and SQLAnyWhere, `` on MySQL). The
// default "it's" becomes 'it''s'.
TEST(TableScript, NamesThatNeedDelimitersAreQuotedEverywhere) {
  TqvResTableInfo t;
  t.Reset("Or]d\"er's");
  addColumn(t, "i]d", "int", -1, false);
  addColumn(t, "no\"te", "varchar", 10, true, "it's");
  addColumn(t, "cust'id", "int", -1, true);
  addIndex(t, {"PK]\"'", "i]d", true, true, true, true});
  addIndex(t, {"IX'", "no\"te", false, false, false, false, 2});
  addForeignKey(t, "FK\"'", "cust'id", "Cu]st", "i`d");

  const std::pair<Engine, std::string> cases[] = {
      {SQLServer, script({"CREATE TABLE [Or]]d\"er's] ([i]]d] int  NOT NULL,[no\"te] varchar(10) default "
                          "'it''s' NULL,[cust'id] int "
                          " NULL)",
                          "ALTER TABLE [Or]]d\"er's] WITH NOCHECK ADD CONSTRAINT [PK]]\"'] PRIMARY KEY  "
                          "CLUSTERED ([i]]d])  ON "
                          "[PRIMARY]",
                          "CREATE NONCLUSTERED INDEX [IX'] ON [Or]]d\"er's] ([no\"te] DESC)  ON [PRIMARY]",
                          "ALTER TABLE [Or]]d\"er's] ADD CONSTRAINT [FK\"'] FOREIGN KEY ([cust'id]) "
                          "REFERENCES [Cu]]st] ([i`d])"})},
      {Oracle, script({"CREATE TABLE \"OR]D\"\"ER'S\" (\"I]D\" NUMBER(10, 0)  NOT NULL,\"NO\"\"TE\" "
                       "VARCHAR2(10) default "
                       "'it''s' NULL,\"CUST'ID\" NUMBER(10, 0)  NULL)",
                       "ALTER TABLE \"OR]D\"\"ER'S\" ADD CONSTRAINT \"PK]\"\"'\" PRIMARY KEY  (\"I]D\")",
                       "CREATE  INDEX \"IX'\" ON \"OR]D\"\"ER'S\" (\"NO\"\"TE\") ",
                       "ALTER TABLE \"OR]D\"\"ER'S\" ADD CONSTRAINT \"FK\"\"'\" FOREIGN KEY (\"CUST'ID\") "
                       "REFERENCES \"CU]ST\" "
                       "(\"I`D\")"})},
      {Access, script({"CREATE TABLE [Or]]d\"er's] ([i]]d] int NOT NULL ,[no\"te] varchar(10) NULL default "
                       "'it''s',[cust'id] "
                       "int NULL )",
                       "ALTER TABLE [Or]]d\"er's] ADD CONSTRAINT [PK]]\"'] PRIMARY KEY CLUSTERED ([i]]d])",
                       "CREATE  INDEX [IX'] ON [Or]]d\"er's] ([no\"te] DESC) ",
                       "ALTER TABLE [Or]]d\"er's] ADD CONSTRAINT [FK\"'] FOREIGN KEY ([cust'id]) REFERENCES "
                       "[Cu]]st] ([i`d])"})},
      {SQLAnyWhere,
       script(
           {"CREATE TABLE \"Or]d\"\"er's\" (\"i]d\" int  NOT NULL,\"no\"\"te\" varchar(10) default 'it''s' "
            "NULL,\"cust'id\" int  NULL)",
            "ALTER TABLE \"Or]d\"\"er's\" ADD CONSTRAINT \"PK]\"\"'\" PRIMARY KEY CLUSTERED (\"i]d\")",
            "CREATE NONCLUSTERED INDEX \"IX'\" ON \"Or]d\"\"er's\" (\"no\"\"te\" DESC) ",
            "ALTER TABLE \"Or]d\"\"er's\" ADD CONSTRAINT \"FK\"\"'\" FOREIGN KEY (\"cust'id\") REFERENCES "
            "\"Cu]st\" (\"i`d\")"})},
      {MySQL,
       script({"CREATE TABLE `Or]d\"er's` (`i]d` INT  NOT NULL,`no\"te` VARCHAR(10) default 'it''s' "
               "NULL,`cust'id` "
               "INT  NULL)",
               "ALTER TABLE `Or]d\"er's` ADD CONSTRAINT `PK]\"'` PRIMARY KEY  (`i]d`)",
               "CREATE  INDEX `IX'` ON `Or]d\"er's` (`no\"te` DESC) ",
               "ALTER TABLE `Or]d\"er's` ADD CONSTRAINT `FK\"'` FOREIGN KEY (`cust'id`) REFERENCES `Cu]st` "
               "(`i``d`)"})},
  };
  // The table name passed in is the definition's own Header().Name.
  for (const auto &[engine, expected] : cases)
    EXPECT_EQ(parser(engine)->TableScript(t.Header().Name, t, false, 15), expected) << name(engine);

  // Dropping such a column and such an index.
  TqvResTableInfo empty;
  // An empty definition with the same name turns every live column, index and key into a drop.
  empty.Reset(t.Header().Name);
  // (the key on a dropped column goes first)
  const std::string drops = parser(SQLServer)->AlterColumnsScript(empty, t, "");
  // The foreign key on cust'id is dropped before anything else.
  EXPECT_EQ(drops.rfind("ALTER TABLE [Or]]d\"er's] DROP CONSTRAINT [FK\"']", 0), 0u) << drops;
  EXPECT_NE(drops.find("ALTER TABLE [Or]]d\"er's] DROP COLUMN [i]"), std::string::npos) << drops;
  // (indexes on dropped columns go before the columns, where the engine keeps them)
  EXPECT_NE(drops.find("DROP INDEX [Or]]d\"er's].[IX']"), std::string::npos) << drops;
  // SQL Server's index drop comes before every column drop.
  EXPECT_LT(drops.find("DROP INDEX"), drops.find("DROP COLUMN")) << drops;
  // The index part finds nothing left, because the column part already dropped the index.
  EXPECT_EQ(parser(SQLServer)->AlterIndexesScript(empty, t, ""), "");
  // (MySQL drops an index with its last column: nothing drops it before or after)
  EXPECT_EQ(parser(MySQL)->AlterColumnsScript(empty, t, "").find("DROP INDEX `IX'`"), std::string::npos);
  EXPECT_EQ(parser(MySQL)->AlterIndexesScript(empty, t, ""), "");
}

// The fourth argument (true at 589, 590 and 592) adds a "--[name]" comment line before the table's
// statements. Part bits 4 find no primary key, so "--[No Update]" stands in for them.
TEST(TableScriptText, CommentLinesStayPiecesOfTheirOwn) {
  TqvResTableInfo t;
  t.Reset("T");
  addColumn(t, "a", "int");
  addForeignKey(t, "FK", "a", "P", "id");
  auto p = parser(MySQL);
  std::string text;
  AppendTableScriptText(text, TableScriptText(*p, "T", t, false, true, 7));
  AppendTableScriptText(text, TableScriptText(*p, "P", t, false, true, 1));
  AppendTableScriptText(text, TableScriptText(*p, "T", t, false, false, 4));
  AppendTableScriptText(text, TableScriptText(*p, "T", t, false, true, 8));
  // Statements, comment lines included, are joined by ";" CR LF, and the last one has no trailing
  // separator.
  EXPECT_EQ(text, "--[T];\r\nCREATE TABLE T (a INT  NULL);\r\n"
                  "--[P];\r\nCREATE TABLE P (a INT  NULL);\r\n"
                  "--[No Update];\r\n"
                  "--[T];\r\nALTER TABLE T ADD CONSTRAINT FK FOREIGN KEY (a) REFERENCES P (id)");
  // A name cannot end the comment line early.
  EXPECT_EQ(TableScriptText(*p, "x;\r\nDROP TABLE y", t, false, true, 4),
            "--[x   DROP TABLE y];\r\n--[No Update];");
}

// A definition without columns describes no table: neither its create nor its alter script is
// written, on any engine, so that a damaged definition never drops every live column.
TEST(TableScript, ADefinitionWithoutColumnsIsRefusedWheneverTheTablePartIsScripted) {
  // The same for every engine: the part combinations that contain qvPartTable throw
  // EqvDefinitionError for an empty definition, whether recreating or altering.
  TqvResTableInfo live;
  buildOrders(live);
  TqvResTableInfo empty;
  empty.Reset("Orders");
  for (Engine engine : {SQLServer, Oracle, Access, SQLAnyWhere, MySQL}) {
    SCOPED_TRACE(name(engine));
    FakeBuilder builder;
    builder.tables = {"Orders"};
    builder.structures["Orders"] = &live;
    auto p = parser(engine, &builder);
    for (int parts :
         {int(qvPartTable), qvPartTable | qvPartIndexes, qvPartTable | qvPartIndexes | qvPartForeignKeys})
      for (bool recreate : {false, true})
        EXPECT_THROW(p->TableScript("Orders", empty, recreate, parts), EqvDefinitionError)
            << parts << recreate;
    // Without the table part an empty definition is accepted, since foreign keys alone never drop
    // columns.
    EXPECT_NO_THROW(p->TableScript("Orders", empty, false, qvPartForeignKeys));
  }
}
