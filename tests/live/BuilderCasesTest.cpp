// Every kind of change the table builder makes, as a table of cases applied to the private
// server: a current schema is built from nothing, the desired schema (the current one changed)
// gives the expected statements, building it makes the server hold exactly the desired schema,
// and scripting again finds nothing to do.
#include "LiveServer.h"
#include "SchemaSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "support/DialectTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace livetest;
using dialecttest::addColumn;
using dialecttest::addForeignKey;
using dialecttest::addIndex;
using dialecttest::IndexSpec;
using dialecttest::script;

namespace {

// Two related tables with mixed-case names (builds create them upper-case) and a column of
// every common kind: text with a quoted default, exact numbers, bit, binary, date and long text.
Schema baseSchema() {
  Schema schema;
  auto parent = std::make_unique<TqvResTableInfo>();
  parent->Reset("Parent");
  addColumn(*parent, "Id", "int", -1, false);
  addColumn(*parent, "Code", "varchar", 10, false);
  addColumn(*parent, "Name", "nvarchar", 40, true, "'it''s'");
  TqvResRecordInfo &price = addColumn(*parent, "Price", "numeric", -1, true, "0");
  price.Precision = 10;
  price.Scale = 2;
  addColumn(*parent, "Flag", "bit", -1, false, "1");
  addColumn(*parent, "Hash", "varbinary", 16, true);
  addColumn(*parent, "Stamp", "binary", 8, true);
  addColumn(*parent, "Created", "datetime", -1, true);
  addColumn(*parent, "Notes", "text", -1, true);
  addIndex(*parent, {"PK_Parent", "Id", true, true, true, true});
  addIndex(*parent, {"UQ_Parent_Code", "Code", false, true, false, true});
  addIndex(*parent, {"IX_Parent_Name", "Name"});
  addIndex(*parent, {"IX_Parent_Name", "Price", false, false, false, false, 2});

  auto child = std::make_unique<TqvResTableInfo>();
  child->Reset("Child");
  addColumn(*child, "Id", "int", -1, false);
  addColumn(*child, "ParentId", "int", -1, true);
  addColumn(*child, "Qty", "smallint", -1, false, "1");
  addColumn(*child, "Tag", "varchar", 20, true);
  addIndex(*child, {"PK_Child", "Id", true, true, true, true});
  addIndex(*child, {"IX_Child_Parent", "ParentId"});
  addIndex(*child, {"IX_Child_Parent", "Qty"});
  addForeignKey(*child, "FK_Child_Parent", "ParentId", "Parent", "Id");
  schema.push_back(std::move(parent));
  schema.push_back(std::move(child));
  return schema;
}

void noChange(Schema &) {}

// The base schema plus two spare key columns on Child and a key on the first, which has no
// index of its own (MariaDB makes one under the key's name).
void withLooseKey(Schema &s) {
  TqvResTableInfo &child = Table(s, "Child");
  addColumn(child, "Alt1", "int", -1, true);
  addColumn(child, "Alt2", "int", -1, true);
  addForeignKey(child, "FK_Child_Alt", "Alt1", "Parent", "Id");
}

TqvResIndexItemInfo &indexRow(TqvResTableInfo &t, const std::string &name, int nth = 0) {
  for (int i = 0; i < t.IndexCount(); ++i)
    if (SameText(t.IndexRow(i).IndexName, name) && nth-- == 0)
      return t.IndexRow(i);
  throw std::runtime_error("no index row " + name);
}

struct BuildCase {
  const char *name;
  std::function<void(Schema &)> current; // applied to the base schema
  std::function<void(Schema &)> desired; // applied to the current schema
  std::string expected;                  // the statements of the build, as a script
};

const BuildCase cases[] = {
    {"NothingChanged", noChange, noChange, ""},
    {"AddColumn", noChange,
     [](Schema &s) { addColumn(Table(s, "Child"), "Extra", "varchar", 30, true, "x"); },
     "ALTER TABLE CHILD ADD Extra VARCHAR(30) default 'x' NULL"},
    {"RemoveColumn", noChange, [](Schema &s) { Table(s, "Child").Column(3).Valid = false; },
     "ALTER TABLE CHILD DROP COLUMN Tag"},
    {"LengthenColumnKeepsItsDefault", noChange, [](Schema &s) { Table(s, "Parent").Column(2).Length = 80; },
     "ALTER TABLE PARENT MODIFY Name VARCHAR(80) default 'it''s' NULL"},
    {"AllowNull", noChange, [](Schema &s) { Table(s, "Child").Column(2).AllowNull = true; },
     "ALTER TABLE CHILD MODIFY Qty SMALLINT default 1 NULL"},
    {"PrecisionAndScale", noChange,
     [](Schema &s) {
       Table(s, "Parent").Column(3).Precision = 12;
       Table(s, "Parent").Column(3).Scale = 4;
     },
     "ALTER TABLE PARENT MODIFY Price DECIMAL(12, 4) default 0 NULL"},
    {"ChangeType", noChange,
     [](Schema &s) {
       Table(s, "Child").Column(3).TypeName = "int";
       Table(s, "Child").Column(3).Length = -1;
     },
     "ALTER TABLE CHILD MODIFY Tag INT  NULL"},
    {"RenameColumnAddsAndDrops", noChange, [](Schema &s) { Table(s, "Child").Column(3).SetName("Label"); },
     script({"ALTER TABLE CHILD ADD Label VARCHAR(20)  NULL", "ALTER TABLE CHILD DROP COLUMN Tag"})},
    {"ChangeIndexColumnsAForeignKeyNeeds", noChange,
     [](Schema &s) { indexRow(Table(s, "Child"), "IX_Child_Parent", 1).ColumnName = "Tag"; },
     "ALTER TABLE CHILD DROP INDEX IX_Child_Parent, ADD INDEX IX_Child_Parent (ParentId,Tag)"},
    {"DropIndex", noChange,
     [](Schema &s) {
       indexRow(Table(s, "Parent"), "IX_Parent_Name", 0).Valid = false;
       indexRow(Table(s, "Parent"), "IX_Parent_Name", 1).Valid = false;
     },
     "DROP INDEX IX_Parent_Name ON PARENT"},
    {"AddUniqueConstraint", noChange,
     [](Schema &s) {
       addIndex(Table(s, "Child"), {"UQ_Child_Tag", "Tag", false, true, false, true});
     },
     "ALTER TABLE CHILD ADD CONSTRAINT UQ_Child_Tag UNIQUE  (Tag)"},
    {"ChangePrimaryKey", noChange,
     [](Schema &s) {
       addIndex(Table(s, "Child"), {"PK_Child", "Qty", true, true, true, true});
     },
     "ALTER TABLE CHILD DROP PRIMARY KEY, ADD CONSTRAINT PK_Child PRIMARY KEY (Id,Qty)"},
    {"AddForeignKey", noChange,
     [](Schema &s) {
       addColumn(Table(s, "Child"), "OtherId", "int", -1, true);
       addForeignKey(Table(s, "Child"), "FK_Child_Other", "OtherId", "Parent", "Id", true);
     },
     script(
         {"ALTER TABLE CHILD ADD OtherId INT  NULL",
          "ALTER TABLE CHILD ADD CONSTRAINT FK_Child_Other FOREIGN KEY (OtherId) REFERENCES PARENT (Id)  ON "
          "DELETE CASCADE"})},
    {"ChangeRule", noChange, [](Schema &s) { Table(s, "Child").ConstraintRow(0).SetDeleteCascade(true); },
     script({"ALTER TABLE CHILD DROP CONSTRAINT FK_Child_Parent, DROP INDEX IF EXISTS FK_Child_Parent",
             "ALTER TABLE CHILD ADD CONSTRAINT FK_Child_Parent FOREIGN KEY (ParentId) REFERENCES PARENT (Id) "
             " ON "
             "DELETE CASCADE"})},
    // A key written without rules is made without a rule clause and reads back as NO ACTION.
    {"ForeignKeyWithoutRules",
     [](Schema &s) {
       Table(s, "Child").ConstraintRow(0).UpdateRule.clear();
       Table(s, "Child").ConstraintRow(0).DeleteRule = "RESTRICT";
     },
     noChange, ""},
    {"DropForeignKeyWithTheIndexMadeForIt", withLooseKey,
     [](Schema &s) { Table(s, "Child").ConstraintRow(1).Valid = false; },
     "ALTER TABLE CHILD DROP CONSTRAINT FK_Child_Alt, DROP INDEX IF EXISTS FK_Child_Alt"},
    {"MoveForeignKeyToOtherColumns", withLooseKey,
     [](Schema &s) { Table(s, "Child").ConstraintRow(1).FkColumnName = "Alt2"; },
     script({"ALTER TABLE CHILD DROP CONSTRAINT FK_Child_Alt, DROP INDEX IF EXISTS FK_Child_Alt",
             "ALTER TABLE CHILD ADD CONSTRAINT FK_Child_Alt FOREIGN KEY (Alt2) REFERENCES PARENT (Id)"})},
};

void PrintTo(const BuildCase &c, std::ostream *out) {
  *out << c.name;
}

class BuilderCase : public ::testing::TestWithParam<BuildCase> {};

} // namespace

TEST_P(BuilderCase, AppliesAndSettles) {
  const BuildCase &c = GetParam();
  ScratchDatabase db("case");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());

  Schema current = baseSchema();
  c.current(current);
  BuildAll(builder, current);
  ASSERT_EQ(ScriptAll(builder, current), "") << "the current schema does not settle";
  ASSERT_EQ(CompareWithServer(builder, current), "");

  Schema desired = CopySchema(current);
  c.desired(desired);
  EXPECT_EQ(ScriptAll(builder, desired), c.expected);
  BuildAll(builder, desired);
  EXPECT_EQ(ScriptAll(builder, desired), "") << "the desired schema does not settle";
  EXPECT_EQ(CompareWithServer(builder, desired), "");
}

INSTANTIATE_TEST_SUITE_P(MySQL, BuilderCase, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<BuildCase> &info) { return info.param.name; });
