// Column defaults: how each engine writes a default (text, number, function), when a live
// default counts as the definition's, how a catalogue's default reads, and the statements that
// change a default alone.
#include "support/DialectTestSupport.h"

#include "qvDB/sql/qvColumnDefault.h"

#include <gtest/gtest.h>

using namespace dialecttest;

namespace {

struct WrittenCase {
  Engine engine;
  const char *type;
  const char *defaultValue;
  const char *written;
};

const WrittenCase writtenCases[] = {
    // Functions on date and time columns are expressions, in the engine's own spelling.
    {MySQL, "datetime", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
    {MySQL, "DATETIME", "current_timestamp()", "CURRENT_TIMESTAMP"},
    {MySQL, "datetime", "now()", "CURRENT_TIMESTAMP"},
    {MySQL, "datetime", "GETDATE()", "CURRENT_TIMESTAMP"}, // another engine's spelling
    {MySQL, "DATE", "CURDATE()", "CURRENT_DATE"},
    {SQLServer, "datetime", "CURRENT_TIMESTAMP", "getdate()"},
    {SQLServer, "datetime", "(getdate())", "getdate()"},
    {Oracle, "datetime", "CURRENT_TIMESTAMP", "SYSDATE"},
    {Oracle, "DATE", "sysdate", "SYSDATE"},
    {SQLAnyWhere, "datetime", "NOW()", "CURRENT TIMESTAMP"},
    {Access, "datetime", "CURRENT_TIMESTAMP", "Now()"},
    // A quoted literal is text, also on a date column and when it spells a function.
    {MySQL, "datetime", "'CURRENT_TIMESTAMP'", "'CURRENT_TIMESTAMP'"},
    {MySQL, "datetime", "'2024-01-01'", "'2024-01-01'"},
    {MySQL, "datetime", "2024-01-01", "'2024-01-01'"},
    // An unquoted default of a character column stays text, as definitions always read.
    {MySQL, "varchar", "CURRENT_TIMESTAMP", "'CURRENT_TIMESTAMP'"},
    {SQLServer, "nvarchar", "getdate()", "'getdate()'"},
    {MySQL, "varchar", "'CNY'", "'CNY'"},
    {MySQL, "varchar", "it's \\ 中文", "'it''s \\\\ 中文'"},
    {SQLServer, "varchar", "it's \\ 中文", "'it''s \\ 中文'"},
    // Numbers on number columns.
    {MySQL, "int", "7", "7"},
    {Oracle, "numeric", "12.50", "12.5"},
    {SQLServer, "money", "x", "0"},
    {SQLServer, "int", "", ""},
};

} // namespace

TEST(ColumnDefault, WrittenByEachEngine) {
  for (const auto &c : writtenCases) {
    TqvResTableInfo table;
    const TqvResRecordInfo &column = addColumn(table, "c", c.type, 20, true, c.defaultValue);
    EXPECT_EQ(qvsql::DefaultValueSQL(column, info(c.engine)), c.written)
        << name(c.engine) << ": " << c.type << " " << c.defaultValue;
  }
}

namespace {

struct SameCase {
  Engine engine;
  const char *type;
  const char *live;
  const char *defined;
  bool same;
};

const SameCase sameCases[] = {
    {MySQL, "varchar", "CNY", "'CNY'", true}, // read back without quotes, written with them
    {MySQL, "varchar", "CNY", "'USD'", false},
    {MySQL, "varchar", "cny", "CNY", false}, // text compares exactly
    {MySQL, "varchar", "it's", "'it''s'", true},
    {MySQL, "varchar", "", "", true},
    {MySQL, "varchar", "", "'x'", false},
    {MySQL, "varchar", "x", "", false},
    {MySQL, "varchar", "5.0", "5", false}, // text, not numbers
    {MySQL, "DECIMAL", "12.50", "12.5", true},
    {MySQL, "DECIMAL", "12.50", "'12.5'", true},
    {MySQL, "int", "0", "1", false},
    {MySQL, "TINYINT(1)", "1", "1", true},
    {SQLServer, "int", "((0))", "0", true},
    {SQLServer, "varchar", "('x')", "'x'", true},
    {MySQL, "datetime", "current_timestamp()", "CURRENT_TIMESTAMP", true},
    {MySQL, "datetime", "current_timestamp()", "NOW()", true},
    {MySQL, "datetime", "current_timestamp()", "'2024-01-01 00:00:00'", false},
    {MySQL, "DATE", "curdate()", "CURRENT_DATE", true},
    {MySQL, "DATE", "curdate()", "CURRENT_TIMESTAMP", false},
    {SQLServer, "datetime", "(getdate())", "CURRENT_TIMESTAMP", true},
    // A datetime column's date literal is read back with its time of day.
    {MySQL, "datetime", "2024-01-01 00:00:00", "'2024-01-01'", true},
    {MySQL, "datetime", "2024-01-01 00:00:00", "'2024-01-02'", false},
    {MySQL, "datetime", "2024-01-01 10:30:00", "'2024-01-01 10:30'", false},
    {MySQL, "datetime", "2024-01-01 10:30:00.500", "'2024-01-01T10:30:00.5'", true},
    {MySQL, "DATE", "2024-01-01", "'2024-01-01'", true},
    {MySQL, "varchar", "2024-01-01 00:00:00", "'2024-01-01'", false}, // text compares exactly
};

} // namespace

TEST(ColumnDefault, LiveDefaultAgainstTheDefinition) {
  for (const auto &c : sameCases) {
    TqvResTableInfo live, definition;
    const TqvResRecordInfo &l = addColumn(live, "c", c.type, 20, true, c.live);
    const TqvResRecordInfo &d = addColumn(definition, "c", c.type, 20, true, c.defined);
    EXPECT_EQ(qvsql::SameDefault(l, d, info(c.engine)), c.same)
        << name(c.engine) << ": " << c.type << " [" << c.live << "] [" << c.defined << "]";
    // The difference report says the same.
    EXPECT_EQ(parser(c.engine)->ColumnDiff(l, d).empty(), c.same) << name(c.engine) << ": " << c.live;
  }
}

TEST(ColumnDefault, ReadFromTheCatalogue) {
  struct Case {
    Engine engine;
    const char *type;
    const char *catalogue;
    const char *read;
  };
  const Case cases[] = {
      {MySQL, "datetime", "current_timestamp()", "CURRENT_TIMESTAMP"},
      {MySQL, "DATE", "curdate()", "CURRENT_DATE"},
      {MySQL, "varchar", "'it''s'", "it's"},
      {MySQL, "varchar", "'current_timestamp()'", "current_timestamp()"},
      {MySQL, "int", "0", "0"},
      {SQLServer, "datetime", "(getdate())", "getdate()"},
      {SQLServer, "nvarchar", "('x')", "('x')"}, // only a date column's function is renamed
  };
  for (const auto &c : cases) {
    TqvResTableInfo table;
    const TqvResRecordInfo &column = addColumn(table, "c", c.type, 20, true);
    EXPECT_EQ(qvsql::LiveDefault(column, c.catalogue, info(c.engine)), c.read)
        << name(c.engine) << ": " << c.catalogue;
  }
}

namespace {

// The live table's Cur has the default live; the definition's has defined.
struct ChangeCase {
  Engine engine;
  const char *live;
  const char *defined;
  std::string expected;
};

const ChangeCase changeCases[] = {
    {MySQL, "'CNY'", "'USD'", "ALTER TABLE T ALTER COLUMN Cur SET DEFAULT 'USD'"},
    {MySQL, "'CNY'", "", "ALTER TABLE T ALTER COLUMN Cur DROP DEFAULT"},
    {MySQL, "", "'a''b\\c'", "ALTER TABLE T ALTER COLUMN Cur SET DEFAULT 'a''b\\\\c'"},
    {MySQL, "CNY", "'CNY'", ""}, // equal: read back without quotes
    {Common, "'CNY'", "'USD'", "ALTER TABLE T ALTER COLUMN Cur SET DEFAULT 'USD'"},
    {Access, "'CNY'", "'USD'", "ALTER TABLE [T] ALTER COLUMN [Cur] SET DEFAULT 'USD'"},
    {Access, "'CNY'", "", "ALTER TABLE [T] ALTER COLUMN [Cur] DROP DEFAULT"},
    {Oracle, "'CNY'", "'USD'", "ALTER TABLE \"T\" MODIFY(\"CUR\" DEFAULT 'USD')"},
    {Oracle, "'CNY'", "", "ALTER TABLE \"T\" MODIFY(\"CUR\" DEFAULT NULL)"},
    {SQLAnyWhere, "'CNY'", "'USD'", "ALTER TABLE T ALTER Cur DEFAULT 'USD'"},
    {SQLAnyWhere, "'CNY'", "", "ALTER TABLE T ALTER Cur DROP DEFAULT"},
    // SQL Server's default is a constraint: the live one (looked up by name) goes first.
    {SQLServer, "'CNY'", "'USD'",
     script({"ALTER TABLE [T] DROP CONSTRAINT [DF__T__Cur__77]",
             "ALTER TABLE [T] ADD CONSTRAINT [DF_T_Cur] DEFAULT 'USD' FOR [Cur]"})},
    {SQLServer, "'CNY'", "", "ALTER TABLE [T] DROP CONSTRAINT [DF__T__Cur__77]"},
    {SQLServer, "", "'USD'", "ALTER TABLE [T] ADD CONSTRAINT [DF_T_Cur] DEFAULT 'USD' FOR [Cur]"},
};

} // namespace

TEST(AlterColumnsScript, ADefaultChangedAloneIsSetInTheEnginesForm) {
  for (const auto &c : changeCases) {
    TqvResTableInfo live, definition;
    live.Reset("T");
    addColumn(live, "Cur", "varchar", 3, true, c.live);
    definition.Reset("T");
    addColumn(definition, "Cur", "varchar", 3, true, c.defined);
    FakeBuilder builder;
    if (*c.live)
      builder.firstValues[TqvSQLServerInfo::Instance().DefaultConstraintSQL("T", "Cur")] = "DF__T__Cur__77";
    EXPECT_EQ(parser(c.engine, &builder)->AlterColumnsScript(definition, live, "T"), c.expected)
        << name(c.engine) << ": [" << c.live << "] -> [" << c.defined << "]";
  }
}

TEST(AlterColumnsScript, AFunctionDefaultIsSetUnquoted) {
  TqvResTableInfo live, definition;
  live.Reset("T");
  addColumn(live, "At", "DATETIME", -1, true, "'2024-01-01 00:00:00'");
  definition.Reset("T");
  addColumn(definition, "At", "datetime", -1, true, "CURRENT_TIMESTAMP");
  EXPECT_EQ(parser(MySQL)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE T ALTER COLUMN At SET DEFAULT CURRENT_TIMESTAMP");
  EXPECT_EQ(parser(Oracle)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE \"T\" MODIFY(\"AT\" DEFAULT SYSDATE)");
  // Read back as the catalogue writes it, the expression is the same: nothing to do.
  live.Column(0).Default = "current_timestamp()";
  EXPECT_EQ(parser(MySQL)->AlterColumnsScript(definition, live, "T"), "");
}

TEST(AlterColumnsScript, ADefaultChangedWithTheTypeRidesWithTheAlter) {
  TqvResTableInfo live, definition;
  live.Reset("T");
  addColumn(live, "n", "int", -1, true, "0");
  definition.Reset("T");
  addColumn(definition, "n", "bigint", -1, true, "7");
  // MySQL's MODIFY carries the default.
  EXPECT_EQ(parser(MySQL)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE T MODIFY n BIGINT default 7 NULL");
  // The others alter the type, then set the default.
  EXPECT_EQ(parser(SQLAnyWhere)->AlterColumnsScript(definition, live, "T"),
            script({"ALTER TABLE T MODIFY n bigint  NULL", "ALTER TABLE T ALTER n DEFAULT 7"}));
  // On SQL Server the type change drops the default constraint; the new default is added after.
  FakeBuilder builder;
  builder.firstValues[TqvSQLServerInfo::Instance().DefaultConstraintSQL("T", "n")] = "DF__T__n__1";
  EXPECT_EQ(parser(SQLServer, &builder)->AlterColumnsScript(definition, live, "T"),
            script({"ALTER TABLE [T] DROP CONSTRAINT [DF__T__n__1]",
                    "ALTER TABLE [T] ALTER COLUMN [n] bigint  NULL",
                    "ALTER TABLE [T] ADD CONSTRAINT [DF_T_n] DEFAULT 7 FOR [n]"}));
  // The same default after a type change comes back too: the drop took it away.
  definition.Column(0).Default = "0";
  EXPECT_EQ(parser(SQLServer, &builder)->AlterColumnsScript(definition, live, "T"),
            script({"ALTER TABLE [T] DROP CONSTRAINT [DF__T__n__1]",
                    "ALTER TABLE [T] ALTER COLUMN [n] bigint  NULL",
                    "ALTER TABLE [T] ADD CONSTRAINT [DF_T_n] DEFAULT 0 FOR [n]"}));
}

TEST(AlterColumnsScript, ADefaultChangeIsNotDestructive) {
  TqvResTableInfo live, definition;
  live.Reset("T");
  addColumn(live, "Cur", "varchar", 3, true, "CNY");
  definition.Reset("T");
  addColumn(definition, "Cur", "varchar", 3, true, "'USD'");
  FakeBuilder builder;
  builder.tables = {"T"};
  builder.structures["T"] = &live;
  const TqvStatementPlan plan = parser(MySQL, &builder)->TablePlan("T", definition, false, qvPartTable);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].Text, "ALTER TABLE T ALTER COLUMN Cur SET DEFAULT 'USD'");
  EXPECT_FALSE(plan[0].Destructive);
}
