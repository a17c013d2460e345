// A definition column whose OLDCOLUMNNAME names a live column renames that column, keeping its
// values, on every engine that can; the statements per engine, the type change after the
// rename, keys and indexes on the renamed column, and the plans that classify them.
#include "support/DialectTestSupport.h"

#include <gtest/gtest.h>

using namespace dialecttest;

namespace {

// Live T(id, OldName varchar(20)); the definition renames OldName to NewName, of length.
void buildRename(TqvResTableInfo &definition, TqvResTableInfo &live, int length) {
  live.Reset("T");
  addColumn(live, "id", "int", -1, false);
  addColumn(live, "OldName", "varchar", 20, true);
  definition.Reset("T");
  addColumn(definition, "id", "int", -1, false);
  addColumn(definition, "NewName", "varchar", length, true).OldColumnName = "OldName";
}

struct RenameCase {
  Engine engine;
  std::string renamed;      // the same type
  std::string renamedWider; // varchar(20) to varchar(40) at the same time
};

const RenameCase renameCases[] = {
    // MySQL's CHANGE renames and redefines in one statement.
    {MySQL, "ALTER TABLE T CHANGE OldName NewName VARCHAR(20)  NULL",
     "ALTER TABLE T CHANGE OldName NewName VARCHAR(40)  NULL"},
    {SQLServer, "EXEC sp_rename '[T].[OldName]', 'NewName', 'COLUMN'",
     script({"EXEC sp_rename '[T].[OldName]', 'NewName', 'COLUMN'",
             "ALTER TABLE [T] ALTER COLUMN [NewName] varchar(40)  NULL"})},
    {Oracle, "ALTER TABLE \"T\" RENAME COLUMN \"OLDNAME\" TO \"NEWNAME\"",
     script({"ALTER TABLE \"T\" RENAME COLUMN \"OLDNAME\" TO \"NEWNAME\"",
             "ALTER TABLE \"T\" MODIFY(\"NEWNAME\" VARCHAR2(40)  )"})},
    {SQLAnyWhere, "ALTER TABLE T RENAME OldName TO NewName",
     script({"ALTER TABLE T RENAME OldName TO NewName", "ALTER TABLE T MODIFY NewName varchar(40)  NULL"})},
    {Common, "ALTER TABLE T RENAME COLUMN OldName TO NewName",
     script({"ALTER TABLE T RENAME COLUMN OldName TO NewName",
             "ALTER TABLE T ALTER COLUMN NewName varchar(40)  NULL"})},
    // Jet SQL cannot rename: the new column is added and the old one dropped (classified below).
    {Access,
     script({"ALTER TABLE [T] ADD [NewName] varchar(20) NULL ", "ALTER TABLE [T] DROP COLUMN OldName"}),
     script({"ALTER TABLE [T] ADD [NewName] varchar(40) NULL ", "ALTER TABLE [T] DROP COLUMN OldName"})},
};

} // namespace

TEST(RenameColumn, TheEnginesRenameStatementThenTheTypeChange) {
  for (const auto &c : renameCases) {
    TqvResTableInfo definition, live;
    buildRename(definition, live, 20);
    EXPECT_EQ(parser(c.engine)->AlterColumnsScript(definition, live, "T"), c.renamed) << name(c.engine);
    buildRename(definition, live, 40);
    EXPECT_EQ(parser(c.engine)->AlterColumnsScript(definition, live, "T"), c.renamedWider) << name(c.engine);
  }
}

TEST(RenameColumn, OnlyWhenTheOldNameIsLiveAndTheNewOneIsNot) {
  TqvResTableInfo definition, live;
  buildRename(definition, live, 20);
  // Both names live: the columns are compared by name, and the old one goes.
  addColumn(live, "NewName", "varchar", 20, true);
  EXPECT_EQ(parser(SQLServer)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE [T] DROP COLUMN OldName");
  // The old name not live: the column is new.
  buildRename(definition, live, 20);
  definition.Column(1).OldColumnName = "Elsewhere";
  EXPECT_EQ(
      parser(SQLServer)->AlterColumnsScript(definition, live, "T"),
      script({"ALTER TABLE [T] ADD [NewName] varchar(20)  NULL", "ALTER TABLE [T] DROP COLUMN OldName"}));
  // The definition keeps a column of the old name: nothing is renamed.
  buildRename(definition, live, 20);
  addColumn(definition, "OldName", "varchar", 20, true);
  EXPECT_EQ(parser(SQLServer)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE [T] ADD [NewName] varchar(20)  NULL");
  // An old name equal to the name (ignoring case) is no rename; a renamed column that is not
  // valid is not built.
  buildRename(definition, live, 20);
  definition.Column(1).Valid = false;
  EXPECT_EQ(parser(SQLServer)->AlterColumnsScript(definition, live, "T"),
            "ALTER TABLE [T] DROP COLUMN OldName");
  buildRename(definition, live, 20);
  definition.Column(1).SetName("OLDNAME");
  EXPECT_EQ(parser(SQLServer)->AlterColumnsScript(definition, live, "T"), "");
}

namespace {

// Live T(id, OldName) with an index and a foreign key on OldName, and the definition with both
// on NewName, the renamed column.
void buildRenameWithKeys(TqvResTableInfo &definition, TqvResTableInfo &live) {
  buildRename(definition, live, 20);
  for (TqvResTableInfo *table : {&live, &definition}) {
    const std::string column = table == &live ? "OldName" : "NewName";
    addIndex(*table, {"PK_T", "id", true, true, true, true});
    addIndex(*table, {"IX_T_Name", column});
    addIndex(*table, {"IX_T_Both", "id"});
    addIndex(*table, {"IX_T_Both", column});
    addForeignKey(*table, "FK_T_P", column, "P", "code");
  }
}

} // namespace

TEST(RenameColumn, KeysAndIndexesOnTheRenamedColumnStayAsTheyAre) {
  for (Engine e : {MySQL, SQLServer, Oracle, SQLAnyWhere}) {
    TqvResTableInfo definition, live;
    buildRenameWithKeys(definition, live);
    FakeBuilder builder;
    builder.tables = {"T"};
    builder.structures["T"] = &live;
    const std::string script = parser(e, &builder)->TableScript("T", definition, false, 13);
    TqvResTableInfo alone;
    buildRename(definition, alone, 20);
    EXPECT_EQ(script, parser(e)->AlterColumnsScript(definition, alone, "T")) << name(e);
  }
}

TEST(RenameColumn, TheRenameIsNotDestructiveTheAccessFallbackIs) {
  TqvResTableInfo definition, live;
  buildRename(definition, live, 20);
  FakeBuilder builder;
  builder.tables = {"T"};
  builder.structures["T"] = &live;
  for (Engine e : {MySQL, SQLServer, Oracle, SQLAnyWhere}) {
    const TqvStatementPlan plan = parser(e, &builder)->TablePlan("T", definition, false, qvPartTable);
    ASSERT_EQ(plan.size(), 1u) << name(e);
    EXPECT_FALSE(plan[0].Destructive) << name(e) << ": " << plan[0].Reason;
  }
  const TqvStatementPlan access = parser(Access, &builder)->TablePlan("T", definition, false, qvPartTable);
  ASSERT_EQ(access.size(), 2u);
  EXPECT_FALSE(access[0].Destructive);
  EXPECT_TRUE(access[1].Destructive);
  EXPECT_EQ(
      access[1].Reason,
      "drops column OldName of T with its values: Access cannot rename it to NewName, which is added empty");

  // A rename that also narrows the column is destructive for the narrowing.
  buildRename(definition, live, 10);
  builder.firstValues[TqvMySQLInfo::Instance().CountNullsSQL("T", "OldName")] = "0";
  const TqvStatementPlan narrowed = parser(MySQL, &builder)->TablePlan("T", definition, false, qvPartTable);
  ASSERT_EQ(narrowed.size(), 1u);
  EXPECT_TRUE(narrowed[0].Destructive);
  EXPECT_EQ(narrowed[0].Reason, "narrows OldName of T from VARCHAR(20) to VARCHAR(10)");
  const TqvStatementPlan sqlServer =
      parser(SQLServer, &builder)->TablePlan("T", definition, false, qvPartTable);
  ASSERT_EQ(sqlServer.size(), 2u);
  EXPECT_FALSE(sqlServer[0].Destructive);
  EXPECT_TRUE(sqlServer[1].Destructive);
}
