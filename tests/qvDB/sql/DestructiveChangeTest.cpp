// Which changes a build would make may lose data: the type capacities and their families, the
// reasons the generator gives for altered columns on every engine, and the classified plans of
// alter and rebuild scripts.
#include "qvCore/model/qvDBInfo.h"
#include "qvDB/sql/qvStatementPlan.h"
#include "qvDB/sql/qvTypeCapacity.h"
#include "support/DialectTestSupport.h"

#include <gtest/gtest.h>

using namespace dialecttest;

namespace {

// A column "Name" as a definition or the live table holds it.
struct Column {
  const char *type;
  // A value of -1 leaves the length, precision or scale unset, so column("decimal") is a decimal
  // with no precision given and column("int") a plain integer; allowNull defaults to true, and the
  // NOT NULL cases pass false in the last position.
  int length = -1;
  int precision = -1;
  int scale = -1;
  bool allowNull = true;
};

// The arguments follow the struct's order: column("decimal", -1, 10, 2) is decimal(10, 2) with no
// length, and column("varchar", 40, -1, -1, false) is a NOT NULL varchar(40).
Column column(const char *type, int length = -1, int precision = -1, int scale = -1, bool allowNull = true) {
  return {type, length, precision, scale, allowNull};
}

// The column, held by a table of its own.
struct Held {
  // addColumn receives only the length and nullability here, so precision and scale are written
  // afterwards on the record it returns.
  explicit Held(const Column &c) {
    TqvResRecordInfo &r = addColumn(table, "Name", c.type, c.length, c.allowNull);
    r.Precision = c.precision;
    r.Scale = c.scale;
  }
  // The record belongs to the table inside this Held. In narrows and in ColumnChangeReason's call,
  // the temporary Held lives until the end of the full expression, so the reference stays valid
  // while the callee reads it.
  const TqvResRecordInfo &operator*() const { return table.Column(0); }
  TqvResTableInfo table;
};

// The test asks whether every value of the from type still fits the to type. For example,
// varchar(80) to varchar(40): the 80-character capacity is not held by the 40, so HoldsEveryValue
// is false and narrows returns true.
bool narrows(const TqvCustomSQLInfo &dialect, const Column &from, const Column &to) {
  return !HoldsEveryValue(dialect.TypeCapacity(*Held(from)), dialect.TypeCapacity(*Held(to)));
}

// live is the column as the table has it now, definition the column it should become, and narrows
// the expected answer of narrows() for that pair.
struct ChangeCase {
  const char *what;
  Column live;
  Column definition;
  bool narrows;
};

const ChangeCase changeCases[] = {
    {"longer text", column("varchar", 40), column("varchar", 80), false},
    {"shorter text", column("varchar", 80), column("varchar", 40), true},
    {"same length, fixed to varying", column("char", 10), column("varchar", 10), false},
    {"narrow to wide characters", column("varchar", 40), column("nvarchar", 40), false},
    {"text to bounded characters", column("text"), column("varchar", 4000), true},
    {"bounded characters to text", column("varchar", 4000), column("text"), false},
    {"smaller integer", column("int"), column("smallint"), true},
    {"larger integer", column("smallint"), column("bigint"), false},
    {"bit to integer", column("bit"), column("tinyint"), false},
    {"integer to bit", column("tinyint"), column("bit"), true},
    {"integer to decimal with room", column("int"), column("decimal", -1, 12, 2), false},
    {"integer to decimal without room", column("int"), column("decimal", -1, 8, 0), true},
    {"decimal with less precision", column("decimal", -1, 10, 2), column("decimal", -1, 8, 2), true},
    {"decimal with less scale", column("decimal", -1, 10, 2), column("decimal", -1, 10, 1), true},
    {"decimal with more of both", column("decimal", -1, 10, 2), column("decimal", -1, 14, 4), false},
    {"decimal without precision", column("decimal", -1, 10, 2), column("decimal"), false},
    {"money to decimal", column("money"), column("decimal", -1, 19, 4), false},
    {"integer to float", column("int"), column("float"), false},
    {"bigint to real", column("bigint"), column("real"), true},
    {"float to decimal", column("float"), column("decimal", -1, 38, 10), true},
    {"number to long enough text", column("int"), column("varchar", 12), false},
    {"number to short text", column("int"), column("varchar", 5), true},
    {"text to number", column("varchar", 5), column("int"), true},
    {"datetime to text", column("datetime"), column("varchar", 30), false},
    {"shorter bytes", column("varbinary", 16), column("varbinary", 8), true},
    {"bytes to characters", column("varbinary", 8), column("varchar", 80), true},
};

} // namespace

TEST(TypeCapacity, ChangesThatKeepEveryValueAndChangesThatNarrow) {
  // These cases use the common dialect's vocabulary; the next test shows the same names landing in
  // other families on other engines.
  const TqvCustomSQLInfo &common = info(Common);
  for (const ChangeCase &c : changeCases)
    EXPECT_EQ(narrows(common, c.live, c.definition), c.narrows) << c.what;
}

// Each engine's vocabulary places its own names in the families.
TEST(TypeCapacity, EachEngineReadsItsOwnVocabulary) {
  struct Case {
    Engine engine;
    const char *what;
    Column live;
    Column definition;
    bool narrows;
  };
  const Case cases[] = {
      // The common real is MySQL's single-precision FLOAT, the common float its DOUBLE.
      {MySQL, "int to real (FLOAT)", column("int"), column("real"), true},
      {MySQL, "int to float (DOUBLE)", column("int"), column("float"), false},
      {MySQL, "double to real (FLOAT)", column("DOUBLE"), column("real"), true},
      {Common, "int to float", column("int"), column("float"), false},
      {MySQL, "smallint to real (FLOAT)", column("smallint"), column("real"), false},
      // nvarchar and varchar are one type on MySQL: only the length counts.
      {MySQL, "nvarchar to varchar", column("nvarchar", 40), column("varchar", 40), false},
      {SQLServer, "nvarchar to varchar", column("nvarchar", 40), column("varchar", 40), true},
      {SQLServer, "ntext to nvarchar", column("ntext"), column("nvarchar", 4000), true},
      {Oracle, "NUMBER(10, 0) to NUMBER(5, 0)", column("int"), column("smallint"), true},
      {Oracle, "VARCHAR2 longer", column("varchar", 10), column("varchar", 20), false},
      {Oracle, "CLOB to VARCHAR2", column("text"), column("varchar", 4000), true},
      {Access, "int to smallint", column("int"), column("smallint"), true},
      {SQLAnyWhere, "varchar shorter", column("varchar", 20), column("varchar", 10), true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(narrows(info(c.engine), c.live, c.definition), c.narrows) << name(c.engine) << ": " << c.what;
  }
}

TEST(SQLParser, ColumnChangeReasonsNameTheColumnTheTableAndBothTypes) {
  // One builder serves every case, so its answers are cleared at the top of each iteration;
  // otherwise a NULL count from one case would answer the next.
  FakeBuilder builder;
  struct Case {
    Engine engine;
    Column live;
    Column definition;
    const char *nullCount; // the answer to the NULL count, nullptr for none
    std::string reason;
  };
  // An empty reason means the change loses nothing. A NOT NULL change depends on the count: "0"
  // gives no reason, a positive count names it, and with no answer the reason says the NULLs could
  // not be counted.
  const Case cases[] = {
      {MySQL, column("varchar", 80), column("varchar", 40), nullptr,
       "narrows Name of CUSTOMERS from VARCHAR(80) to VARCHAR(40)"},
      {MySQL, column("varchar", 40), column("varchar", 80), nullptr, ""},
      {MySQL, column("decimal", -1, 10, 2), column("decimal", -1, 8, 2), nullptr,
       "narrows Name of CUSTOMERS from DECIMAL(10, 2) to DECIMAL(8, 2)"},
      {SQLServer, column("nvarchar", 40), column("varchar", 40), nullptr,
       "narrows Name of CUSTOMERS from nvarchar(40) to varchar(40)"},
      {SQLServer, column("int"), column("smallint"), nullptr,
       "narrows Name of CUSTOMERS from int to smallint"},
      {MySQL, column("varchar", 40), column("varchar", 40, -1, -1, false), "3",
       "sets NOT NULL on Name of CUSTOMERS, which holds 3 NULLs"},
      {MySQL, column("varchar", 40), column("varchar", 40, -1, -1, false), "0", ""},
      {Oracle, column("varchar", 40), column("varchar", 40, -1, -1, false), nullptr,
       "sets NOT NULL on Name of CUSTOMERS, whose NULLs could not be counted"},
      {MySQL, column("varchar", 80), column("varchar", 40, -1, -1, false), "2",
       "narrows Name of CUSTOMERS from VARCHAR(80) to VARCHAR(40) and sets NOT NULL on Name of CUSTOMERS, "
       "which holds 2 NULLs"},
      // A column that was NOT NULL and allows NULLs now loses nothing.
      {MySQL, column("varchar", 40, -1, -1, false), column("varchar", 40), nullptr, ""},
  };
  for (const Case &c : cases) {
    builder.firstValues.clear();
    // The key is the engine's own NULL-count statement text, so the fake answers only that exact
    // query for this table and column.
    if (c.nullCount != nullptr)
      builder.firstValues[info(c.engine).CountNullsSQL("CUSTOMERS", "Name")] = c.nullCount;
    EXPECT_EQ(parser(c.engine, &builder)->ColumnChangeReason(*Held(c.live), *Held(c.definition), "CUSTOMERS"),
              c.reason)
        << name(c.engine) << ": " << c.reason;
  }
}

namespace {

// ORDERS(OrderId int, Price decimal(10,2), Note varchar(80)) as it is live.
void liveOrders(TqvResTableInfo &t) {
  t.Reset("ORDERS");
  addColumn(t, "OrderId", "int", -1, false);
  // The assignment yields the int, not the record, so Scale is set through Column(1); this relies
  // on Price being the second column added.
  addColumn(t, "Price", "decimal").Precision = 10;
  t.Column(1).Scale = 2;
  addColumn(t, "Note", "varchar", 80);
}

} // namespace

TEST(SQLParser, AlterPlansMarkDropsAndNarrowingsOnEveryEngine) {
  for (Engine engine : {Common, SQLServer, Oracle, Access, SQLAnyWhere, MySQL}) {
    TqvResTableInfo live, definition;
    liveOrders(live);
    // The definition starts as a copy of the live table, and then Note narrows from 80 to 40,
    // Price is marked invalid so it is dropped, and Added is a new column.
    liveOrders(definition);
    definition.Column(2).Length = 40;   // Note narrows
    definition.Column(1).Valid = false; // Price goes
    addColumn(definition, "Added", "int");
    FakeBuilder builder;
    builder.tables = {"ORDERS"};
    builder.structures["ORDERS"] = &live;
    // false asks for an alter rather than a rebuild; the same part selection 7 goes to TableScript
    // below, so plan and script cover the same parts.
    const TqvStatementPlan plan = parser(engine, &builder)->TablePlan("ORDERS", definition, false, 7);
    std::vector<std::string> reasons;
    int safe = 0;
    for (const TqvPlannedStatement &statement : plan)
      statement.Destructive ? reasons.push_back(statement.Reason) : void(++safe);
    ASSERT_EQ(reasons.size(), 2u) << name(engine) << "\n" << PlanScriptText(plan);
    // rfind(prefix, 0) == 0 tests only the prefix, because each engine spells the two types
    // differently after "from ".
    EXPECT_EQ(reasons[0].rfind("narrows Note of ORDERS from ", 0), 0u) << name(engine) << ": " << reasons[0];
    // The narrowing's reason comes before the drop's, which fixes the order in which these
    // statements appear in the plan.
    EXPECT_EQ(reasons[1], "drops column Price of ORDERS") << name(engine);
    EXPECT_GE(safe, 1) << name(engine) << ": the added column is safe";
    // The plan is the script, statement by statement.
    std::string joined;
    // Joining the plan's texts with AppendStatement has to reproduce TableScript exactly, so the
    // classified plan and the script cannot drift apart.
    for (const TqvPlannedStatement &statement : plan)
      TqvCustomSQLParser::AppendStatement(joined, statement.Text);
    EXPECT_EQ(joined, parser(engine, &builder)->TableScript("ORDERS", definition, false, 7)) << name(engine);
  }
}

TEST(SQLParser, RebuildPlansMarkTheDropOfAnExistingTableOnly) {
  TqvResTableInfo definition;
  liveOrders(definition);
  FakeBuilder builder;
  // The incoming key from LINES and the table's presence in tables make the rebuild drop the key,
  // then the table, then create it: three statements.
  builder.incoming = {{"LINES", "FK_LINES_ORDERS"}};
  builder.tables = {"ORDERS"};
  const TqvStatementPlan plan = parser(MySQL, &builder)->TablePlan("ORDERS", definition, true, 7);
  ASSERT_EQ(plan.size(), 3u) << PlanScriptText(plan);
  EXPECT_FALSE(plan[0].Destructive) << plan[0].Text; // the incoming key's drop
  EXPECT_TRUE(plan[1].Destructive) << plan[1].Text;
  EXPECT_EQ(plan[1].Reason, "drops table ORDERS with its rows to create it again (rebuild)");
  EXPECT_FALSE(plan[2].Destructive) << plan[2].Text;

  // With no existing table and no incoming key, the rebuild only creates, and nothing in the plan
  // is destructive.
  builder.tables.clear();
  builder.incoming.clear();
  EXPECT_FALSE(HasDestructive(parser(MySQL, &builder)->TablePlan("ORDERS", definition, true, 7)));
}

TEST(StatementPlan, ScriptTextMarksEachDestructiveStatement) {
  // Each entry is text, whether it is destructive, and the reason.
  const TqvStatementPlan plan = {{"ALTER TABLE T ADD A INT", false, ""},
                                 {"ALTER TABLE T DROP COLUMN B", true, "drops column B of T"},
                                 {"ALTER TABLE T MODIFY C INT", true, "narrows C;\r\nof T"}};
  // Statements are joined by ";\r\n" with none after the last, and each destructive one is
  // preceded by a marker line carrying its reason. Inside the reason, ';', '\r' and '\n' each
  // become a blank: "narrows C;\r\nof T" turns into "narrows C   of T" with three blanks.
  EXPECT_EQ(PlanScriptText(plan), "ALTER TABLE T ADD A INT;\r\n--[destructive: drops column B of T];\r\n"
                                  "ALTER TABLE T DROP COLUMN B;\r\n--[destructive: narrows C   of T];\r\n"
                                  "ALTER TABLE T MODIFY C INT");
  EXPECT_TRUE(HasDestructive(plan));
  EXPECT_FALSE(HasDestructive({plan[0]}));
}

// In MySQL's strict mode, a value that doesn't fit a column is an error rather than a silently
// truncated value; no other engine gets a session setup statement.
TEST(SQLInfo, OnlyMySQLSetsItsSessionsStrict) {
  for (Engine engine : {Common, SQLServer, Oracle, Access, SQLAnyWhere})
    EXPECT_TRUE(info(engine).SessionSetupSQL().empty()) << name(engine);
  ASSERT_EQ(info(MySQL).SessionSetupSQL().size(), 1u);
  EXPECT_NE(info(MySQL).SessionSetupSQL()[0].find("STRICT_ALL_TABLES"), std::string::npos);
}
