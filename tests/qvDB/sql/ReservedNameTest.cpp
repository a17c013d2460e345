// Names that are reserved words of an engine, or not plain identifiers, are delimited wherever
// a statement names them: tables, columns, and the column lists of keys, indexes and foreign keys
// on both sides; plain names stay bare where the engine writes them bare.
#include "support/DialectTestSupport.h"

#include "qvDB/sql/qvReservedWords.h"

#include <gtest/gtest.h>

using namespace dialecttest;

namespace {

constexpr std::string_view fewWords[] = {"GROUP", "KEY", "ORDER", "SELECT", "VARCHAR2", "Z_LAST"};
static_assert(TqvReservedWords::IsSearchable(fewWords));
constexpr std::string_view unsorted[] = {"KEY", "GROUP"};
static_assert(!TqvReservedWords::IsSearchable(unsorted));
constexpr std::string_view repeated[] = {"KEY", "KEY"};
static_assert(!TqvReservedWords::IsSearchable(repeated));
constexpr std::string_view lowerCase[] = {"Group"};
static_assert(!TqvReservedWords::IsSearchable(lowerCase));

} // namespace

TEST(ReservedWords, LookupIgnoresCaseAndFindsTheEndsOfTheList) {
  const TqvReservedWords words{fewWords};
  for (const char *name : {"GROUP", "group", "Group", "gRoUp", "Z_LAST", "z_last", "Varchar2", "key"})
    EXPECT_TRUE(words.Contains(name)) << name;
  // Prefixes, extensions, neighbours, other scripts and names far longer than any word are none.
  for (const char *name : {"", "GROU", "GROUPS", "KEYS", "A", "ZZ", "ORDER ", " ORDER", "订单", "ÖRDER",
                           "SELECTSELECTSELECTSELECTSELECTSELECTSELECTSELECT"})
    EXPECT_FALSE(words.Contains(name)) << name;
}

namespace {

struct QuoteCase {
  const char *name;
  // QuoteName and QuoteBareName per engine: SQLServer, Oracle, Access, SQLAnyWhere, MySQL.
  const char *quoted[5];
  const char *bare[5];
};

constexpr Engine engines[] = {SQLServer, Oracle, Access, SQLAnyWhere, MySQL};

const QuoteCase quoteCases[] = {
    // Reserved everywhere, in any case.
    {"Order",
     {"[Order]", "\"ORDER\"", "[Order]", "\"Order\"", "`Order`"},
     {"[Order]", "\"ORDER\"", "[Order]", "\"Order\"", "`Order`"}},
    {"group",
     {"[group]", "\"GROUP\"", "[group]", "\"group\"", "`group`"},
     {"[group]", "\"GROUP\"", "[group]", "\"group\"", "`group`"}},
    // KEY is no reserved word of Oracle: a bare column KEY is taken there.
    {"KEY", {"[KEY]", "\"KEY\"", "[KEY]", "\"KEY\"", "`KEY`"}, {"[KEY]", "KEY", "[KEY]", "\"KEY\"", "`KEY`"}},
    // Reserved on some engines only: each engine decides by its own list.
    {"Level",
     {"[Level]", "\"LEVEL\"", "[Level]", "Level", "Level"},
     {"Level", "\"LEVEL\"", "Level", "Level", "Level"}},
    {"Comment",
     {"[Comment]", "\"COMMENT\"", "[Comment]", "\"Comment\"", "Comment"},
     {"Comment", "\"COMMENT\"", "Comment", "\"Comment\"", "Comment"}},
    {"Identity",
     {"[Identity]", "\"IDENTITY\"", "[Identity]", "Identity", "Identity"},
     {"[Identity]", "Identity", "Identity", "Identity", "Identity"}},
    {"Rank", {"[Rank]", "\"RANK\"", "[Rank]", "Rank", "`Rank`"}, {"Rank", "Rank", "Rank", "Rank", "`Rank`"}},
    {"Text", {"[Text]", "\"TEXT\"", "[Text]", "Text", "Text"}, {"Text", "Text", "[Text]", "Text", "Text"}},
    {"Message",
     {"[Message]", "\"MESSAGE\"", "[Message]", "\"Message\"", "Message"},
     {"Message", "Message", "Message", "\"Message\"", "Message"}},
    // Plain names that only contain or resemble a reserved word stay bare where bare is the rule.
    {"OrderId",
     {"[OrderId]", "\"ORDERID\"", "[OrderId]", "OrderId", "OrderId"},
     {"OrderId", "OrderId", "OrderId", "OrderId", "OrderId"}},
    {"Keys_",
     {"[Keys_]", "\"KEYS_\"", "[Keys_]", "Keys_", "Keys_"},
     {"Keys_", "Keys_", "Keys_", "Keys_", "Keys_"}},
    // Not plain: a blank, a leading digit, delimiters inside (doubled).
    {"Ship To",
     {"[Ship To]", "\"SHIP TO\"", "[Ship To]", "\"Ship To\"", "`Ship To`"},
     {"[Ship To]", "\"SHIP TO\"", "[Ship To]", "\"Ship To\"", "`Ship To`"}},
    {"1st",
     {"[1st]", "\"1ST\"", "[1st]", "\"1st\"", "`1st`"},
     {"[1st]", "\"1ST\"", "[1st]", "\"1st\"", "`1st`"}},
    {"a]b\"c`d",
     {"[a]]b\"c`d]", "\"A]B\"\"C`D\"", "[a]]b\"c`d]", "\"a]b\"\"c`d\"", "`a]b\"c``d`"},
     {"[a]]b\"c`d]", "\"A]B\"\"C`D\"", "[a]]b\"c`d]", "\"a]b\"\"c`d\"", "`a]b\"c``d`"}},
    // Chinese names are plain identifiers on every engine.
    {"订单", {"[订单]", "\"订单\"", "[订单]", "订单", "订单"}, {"订单", "订单", "订单", "订单", "订单"}},
};

} // namespace

TEST(ReservedWords, EveryEngineDelimitsItsReservedWordsAndOddNames) {
  for (const QuoteCase &c : quoteCases)
    for (int e = 0; e < 5; ++e) {
      const TqvCustomSQLInfo &dialect = info(engines[e]);
      EXPECT_EQ(dialect.QuoteName(c.name), c.quoted[e]) << c.name << " on " << name(engines[e]);
      EXPECT_EQ(dialect.QuoteBareName(c.name), c.bare[e]) << c.name << " on " << name(engines[e]);
    }
  // The common dialect quotes the words of standard SQL the ANSI way.
  EXPECT_EQ(info(Common).QuoteName("Order"), "\"Order\"");
  EXPECT_EQ(info(Common).QuoteName("Value"), "\"Value\"");
  EXPECT_EQ(info(Common).QuoteName("Orders"), "Orders");
}

namespace {

// The table Order: columns Id, Group, Key, 订单, "Ship To" and Select; a primary key named
// Primary, a unique key named Unique on Key, an index named Index over Group, 订单 (descending)
// and "Ship To", and a foreign key named Foreign from Select to the column Key of the table Select.
void buildOrder(TqvResTableInfo &t) {
  t.Reset("Order");
  addColumn(t, "Id", "int", -1, false);
  addColumn(t, "Group", "varchar", 20, false);
  addColumn(t, "Key", "int", -1, true);
  addColumn(t, "订单", "nvarchar", 20, true);
  addColumn(t, "Ship To", "varchar", 40, true);
  addColumn(t, "Select", "int", -1, true);
  addIndex(t, {"Primary", "Id", true, true, true, true});
  addIndex(t, {"Unique", "Key", false, true, false, true});
  addIndex(t, {"Index", "Group"});
  addIndex(t, {"Index", "订单", false, false, false, false, 2});
  addIndex(t, {"Index", "Ship To"});
  addForeignKey(t, "Foreign", "Select", "Select", "Key", true);
}

const std::pair<Engine, std::string> createCases[] = {
    {SQLServer,
     script(
         {"CREATE TABLE [Order] ([Id] int  NOT NULL,[Group] varchar(20)  NOT NULL,[Key] int  NULL,[订单] "
          "nvarchar(20)  NULL,[Ship To] varchar(40)  NULL,[Select] int  NULL)",
          "ALTER TABLE [Order] WITH NOCHECK ADD CONSTRAINT [Primary] PRIMARY KEY  CLUSTERED (Id)  ON "
          "[PRIMARY]",
          "ALTER TABLE [Order] ADD CONSTRAINT [Unique] UNIQUE NONCLUSTERED ([Key])  ON [PRIMARY]",
          "CREATE NONCLUSTERED INDEX [Index] ON [Order] ([Group],订单 DESC,[Ship To])  ON [PRIMARY]",
          "ALTER TABLE [Order] ADD CONSTRAINT [Foreign] FOREIGN KEY ([Select]) REFERENCES [Select] ([Key])  "
          "ON DELETE CASCADE"})},
    {Oracle,
     script({"CREATE TABLE \"ORDER\" (\"ID\" NUMBER(10, 0)  NOT NULL,\"GROUP\" VARCHAR2(20)  NOT "
             "NULL,\"KEY\" NUMBER(10, 0)  NULL,\"订单\" NVARCHAR2(20)  NULL,\"SHIP TO\" VARCHAR2(40)  "
             "NULL,\"SELECT\" NUMBER(10, 0)  NULL)",
             "ALTER TABLE \"ORDER\" ADD CONSTRAINT \"PRIMARY\" PRIMARY KEY  (Id)",
             "ALTER TABLE \"ORDER\" ADD CONSTRAINT \"UNIQUE\" UNIQUE  (Key) ",
             "CREATE  INDEX \"INDEX\" ON \"ORDER\" (\"GROUP\",订单,\"SHIP TO\") ",
             "ALTER TABLE \"ORDER\" ADD CONSTRAINT \"FOREIGN\" FOREIGN KEY (\"SELECT\") REFERENCES "
             "\"SELECT\" (Key)  ON DELETE CASCADE"})},
    {Access,
     script({"CREATE TABLE [Order] ([Id] int NOT NULL ,[Group] varchar(20) NOT NULL ,[Key] int NULL "
             ",[订单] nvarchar NULL ,[Ship To] varchar(40) NULL ,[Select] int NULL )",
             "ALTER TABLE [Order] ADD CONSTRAINT [Primary] PRIMARY KEY CLUSTERED (Id)",
             "ALTER TABLE [Order] ADD CONSTRAINT [Unique] UNIQUE NONCLUSTERED ([Key]) ",
             "CREATE  INDEX [Index] ON [Order] ([Group],订单 DESC,[Ship To]) ",
             "ALTER TABLE [Order] ADD CONSTRAINT [Foreign] FOREIGN KEY ([Select]) REFERENCES [Select] "
             "([Key])  ON DELETE CASCADE"})},
    {SQLAnyWhere,
     script(
         {"CREATE TABLE \"Order\" (Id int  NOT NULL,\"Group\" varchar(20)  NOT NULL,\"Key\" int  NULL,订单 "
          "nvarchar(20)  NULL,\"Ship To\" varchar(40)  NULL,\"Select\" int  NULL)",
          "ALTER TABLE \"Order\" ADD CONSTRAINT \"Primary\" PRIMARY KEY CLUSTERED (Id)",
          "ALTER TABLE \"Order\" ADD CONSTRAINT \"Unique\" UNIQUE NONCLUSTERED (\"Key\") ",
          "CREATE NONCLUSTERED INDEX \"Index\" ON \"Order\" (\"Group\",订单 DESC,\"Ship To\") ",
          "ALTER TABLE \"Order\" ADD CONSTRAINT \"Foreign\" FOREIGN KEY (\"Select\") REFERENCES \"Select\" "
          "(\"Key\")  ON DELETE CASCADE"})},
    {MySQL,
     script({"CREATE TABLE `Order` (Id INT  NOT NULL,`Group` VARCHAR(20)  NOT NULL,`Key` INT  NULL,订单 "
             "VARCHAR(20)  NULL,`Ship To` VARCHAR(40)  NULL,`Select` INT  NULL)",
             "ALTER TABLE `Order` ADD CONSTRAINT `Primary` PRIMARY KEY  (Id)",
             "ALTER TABLE `Order` ADD CONSTRAINT `Unique` UNIQUE  (`Key`) ",
             "CREATE  INDEX `Index` ON `Order` (`Group`,订单 DESC,`Ship To`) ",
             "ALTER TABLE `Order` ADD CONSTRAINT `Foreign` FOREIGN KEY (`Select`) REFERENCES `Select` "
             "(`Key`)  ON DELETE CASCADE"})},
};

} // namespace

TEST(ReservedWords, CreateScriptOfEveryEngine) {
  TqvResTableInfo order;
  buildOrder(order);
  for (const auto &[engine, expected] : createCases)
    EXPECT_EQ(parser(engine)->TableScript("Order", order, false, 15), expected) << name(engine);
}

namespace {

// From the table Order as built to one without Key and Ship To and without the unique key, whose
// index Index covers Group alone; the foreign key stays. The unique key on Key and the index
// holding Ship To are dropped before the columns, and the index is created again with the other
// indexes; MySQL drops the unique key with its column and takes Ship To out of the index.
struct AlterCase {
  Engine engine;
  std::string columns;
  std::string indexes;
};

const AlterCase alterCases[] = {
    {SQLServer,
     script({"ALTER TABLE [Order] DROP CONSTRAINT [Unique]", "DROP INDEX [Order].[Index]",
             "ALTER TABLE [Order] DROP COLUMN [Key]", "ALTER TABLE [Order] DROP COLUMN [Ship To]"}),
     "CREATE NONCLUSTERED INDEX [Index] ON [Order] ([Group])  ON [PRIMARY]"},
    {Oracle,
     script({"ALTER TABLE \"ORDER\" DROP CONSTRAINT \"UNIQUE\"", "DROP INDEX \"INDEX\"",
             "ALTER TABLE \"ORDER\" DROP COLUMN Key", "ALTER TABLE \"ORDER\" DROP COLUMN \"SHIP TO\""}),
     "CREATE  INDEX \"INDEX\" ON \"ORDER\" (\"GROUP\") "},
    {Access,
     script({"ALTER TABLE [Order] DROP CONSTRAINT [Unique]", "DROP INDEX [Index] ON [Order]",
             "ALTER TABLE [Order] DROP COLUMN [Key]", "ALTER TABLE [Order] DROP COLUMN [Ship To]"}),
     "CREATE  INDEX [Index] ON [Order] ([Group]) "},
    {SQLAnyWhere,
     script({"ALTER TABLE \"Order\" DROP CONSTRAINT \"Unique\"", "DROP INDEX \"Order\".\"Index\"",
             "ALTER TABLE \"Order\" DROP COLUMN \"Key\"", "ALTER TABLE \"Order\" DROP COLUMN \"Ship To\""}),
     "CREATE NONCLUSTERED INDEX \"Index\" ON \"Order\" (\"Group\") "},
    {MySQL, script({"ALTER TABLE `Order` DROP COLUMN `Key`", "ALTER TABLE `Order` DROP COLUMN `Ship To`"}),
     "ALTER TABLE `Order` DROP INDEX `Index`, ADD INDEX `Index` (`Group`)"},
};

} // namespace

TEST(ReservedWords, AlterScriptsOfEveryEngine) {
  TqvResTableInfo live, definition;
  buildOrder(live);
  definition.Reset("Order");
  for (const char *column : {"Id", "Group", "订单", "Select"})
    definition.MergeColumn(*live.FindColumn(column));
  addIndex(definition, {"Primary", "Id", true, true, true, true});
  addIndex(definition, {"Index", "Group"});
  addForeignKey(definition, "Foreign", "Select", "Select", "Key", true);
  for (const AlterCase &c : alterCases) {
    auto p = parser(c.engine);
    EXPECT_EQ(p->AlterColumnsScript(definition, live, ""), c.columns) << name(c.engine);
    EXPECT_EQ(p->AlterIndexesScript(definition, live, ""), c.indexes) << name(c.engine);
    EXPECT_EQ(p->AlterForeignKeysScript(definition, live, ""), "") << name(c.engine);
    // Unchanged, nothing is written.
    EXPECT_EQ(p->AlterIndexesScript(live, live, "Order"), "") << name(c.engine);
    EXPECT_EQ(p->AlterForeignKeysScript(live, live, "Order"), "") << name(c.engine);
  }
}
