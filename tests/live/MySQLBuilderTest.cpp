// The MySQL table builder on the private server: databases created, found, switched to and built
// into; table operations (exists, clear, drop, constraint switches); failures.
#include "LiveServer.h"
#include "SchemaSupport.h"

#include "qvADO/qvDatabaseError.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/registry/qvDBInfo.h"
#include "support/DialectTestSupport.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace livetest;
using dialecttest::addColumn;
using dialecttest::addForeignKey;
using dialecttest::addIndex;

namespace {

std::string firstValue(TqvMorwen &builder, const std::string &query) {
  auto rows = builder.Execute(query);
  if (!rows || rows->RecordCount() == 0)
    return "<none>";
  rows->MoveFirst();
  return rows->Value(0).ToString();
}

// Parent(Id, Name) referenced by Child(Id, ParentId).
Schema related() {
  Schema schema;
  auto parent = std::make_unique<TqvResTableInfo>();
  parent->Reset("Parent");
  addColumn(*parent, "Id", "int", -1, false);
  addColumn(*parent, "Name", "nvarchar", 40, true);
  addIndex(*parent, {"PK_Parent", "Id", true, true, true, true});
  auto child = std::make_unique<TqvResTableInfo>();
  child->Reset("Child");
  addColumn(*child, "Id", "int", -1, false);
  addColumn(*child, "ParentId", "int", -1, true);
  addIndex(*child, {"PK_Child", "Id", true, true, true, true});
  addForeignKey(*child, "FK_Child_Parent", "ParentId", "Parent", "Id");
  schema.push_back(std::move(parent));
  schema.push_back(std::move(child));
  return schema;
}

// A database of the test's own that is dropped afterwards, however the test ends.
struct DroppedAfterwards {
  const ScratchDatabase &admin;
  std::string name;
  ~DroppedAfterwards() {
    try {
      admin.Run("DROP DATABASE IF EXISTS `" + name + "`");
    } catch (...) {
    }
  }
};

} // namespace

TEST(MySQLDatabase, CreatedFoundSwitchedToAndBuiltInto) {
  ScratchDatabase admin("adm");
  DroppedAfterwards created{admin, "Morwen_New_" + std::to_string(getpid())};
  const std::string &name = created.name;
  TqvMySQLMorwen builder;
  builder.SetConnectionString(admin.ConnectionString());

  EXPECT_FALSE(builder.DatabaseExists(name));
  EXPECT_TRUE(builder.CreateDatabase(name, 5, "", false, ""));
  EXPECT_TRUE(builder.DatabaseExists(name));
  // This server tells letter case apart: another case is another database.
  EXPECT_FALSE(builder.DatabaseExists(LowerCase(name)));
  EXPECT_FALSE(builder.CreateDatabase(name, 5, "", false, "")) << "created twice";
  EXPECT_FALSE(builder.DropDatabase(name));
  EXPECT_EQ(firstValue(builder, "SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA WHERE "
                                "SCHEMA_NAME = '" +
                                    name + "'"),
            "utf8mb4");

  builder.UseDatabase(name, "", "");
  EXPECT_EQ(builder.UserName(), name);
  EXPECT_EQ(TqvDBInfo::DatabaseOf(builder.ConnectionString()), name);
  // Same server: the private port is kept.
  EXPECT_NE(builder.ConnectionString().find("PORT=" + std::to_string(MariaDBPort())), std::string::npos)
      << builder.ConnectionString();
  EXPECT_EQ(firstValue(builder, "SELECT DATABASE()"), name);

  const Schema schema = related();
  BuildAll(builder, schema);
  EXPECT_EQ(firstValue(builder,
                       "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + name + "'"),
            "2");
  EXPECT_EQ(ScriptAll(builder, schema), "");
  EXPECT_EQ(CompareWithServer(builder, schema), "");
  // Text beyond the basic plane is stored as given.
  builder.ExecSQL("INSERT INTO PARENT (Id, Name) VALUES (1, '订单 \xF0\x9F\x98\x80')", true);
  EXPECT_EQ(firstValue(builder, "SELECT Name FROM PARENT"), "订单 \xF0\x9F\x98\x80");
}

TEST(MySQLDatabase, WithoutAConnectionNothingExists) {
  TqvMySQLMorwen builder;
  EXPECT_FALSE(builder.DatabaseExists("mysql"));
  EXPECT_FALSE(builder.TableExists("T"));
}

TEST(MySQLBuilder, TablesAreFoundClearedAndDroppedWithTheKeysThatReferenceThem) {
  ScratchDatabase db("ops");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  const Schema schema = related();
  BuildAll(builder, schema);
  EXPECT_TRUE(builder.TableExists("PARENT"));
  EXPECT_FALSE(builder.TableExists("Parent")) << "the server tells letter case apart";
  builder.ExecSQL("INSERT INTO PARENT (Id) VALUES (1)", true);
  builder.ExecSQL("INSERT INTO CHILD (Id, ParentId) VALUES (10, 1)", true);

  // Checks cannot be switched off on MySQL: nothing happens, the key still holds.
  builder.DisableConstraints("CHILD", "");
  EXPECT_THROW(builder.ExecSQL("INSERT INTO CHILD (Id, ParentId) VALUES (11, 99)", true), EqvDatabaseError);

  EXPECT_TRUE(builder.ClearTable("CHILD"));
  EXPECT_EQ(firstValue(builder, "SELECT COUNT(*) FROM CHILD"), "0");
  EXPECT_FALSE(builder.ClearTable("NOSUCH"));

  // The rebuild script drops the key that references the table before the table.
  EXPECT_EQ(builder.BuildScript("Parent", *schema.front(), true, 7),
            dialecttest::script({"ALTER TABLE CHILD DROP CONSTRAINT FK_Child_Parent", "\r\nDROP TABLE PARENT",
                                 "CREATE TABLE PARENT (Id INT  NOT NULL,Name VARCHAR(40)  NULL)",
                                 "ALTER TABLE PARENT ADD CONSTRAINT PK_Parent PRIMARY KEY  (Id)"}));
  EXPECT_TRUE(builder.DropTable("PARENT"));
  EXPECT_FALSE(builder.TableExists("PARENT"));
  TqvResTableInfo child;
  ASSERT_GT(builder.ReadStructure("CHILD", child), 0);
  EXPECT_EQ(child.ConstraintCount(), 0);
  EXPECT_FALSE(builder.DropTable("PARENT"));
}

TEST(MySQLBuilder, InvalidDefinitionsAreNotBuiltAndFailuresAreLoggedAndRaised) {
  ScratchDatabase db("fail");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  Schema schema = related();
  schema.front()->Header().Valid = false;
  EXPECT_FALSE(builder.BuildTable("Parent", *schema.front(), false, 15));
  EXPECT_FALSE(builder.TableExists("PARENT"));

  std::filesystem::remove(SQLLogFileName());
  std::vector<std::string> sources;
  builder.OnError = [&](const std::string &source, const std::string &) { sources.push_back(source); };
  // Child's key references a table that is not there.
  EXPECT_TRUE(builder.BuildTable("Child", *schema.back(), false, 7));
  EXPECT_THROW(builder.BuildTable("Child", *schema.back(), false, 8), EqvDatabaseError);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_NE(sources[0].find("FK_Child_Parent"), std::string::npos);
  EXPECT_NE(testsupport::readFile(SQLLogFileName()).find("FK_Child_Parent"), std::string::npos);
}

TEST(MySQLBuilder, WithoutAConnectionScriptsCreateAndRebuildsFail) {
  TqvMySQLMorwen builder;
  const Schema schema = related();
  EXPECT_EQ(builder.BuildScript("Parent", *schema.front(), false, 7).rfind("CREATE TABLE PARENT", 0), 0u);
  EXPECT_THROW(builder.BuildScript("Parent", *schema.front(), true, 7), EqvError);
  EXPECT_THROW(builder.DropTable("PARENT"), EqvError);
}

// The generic builder knows no catalogue query of its own: it asks the driver's catalogue.
TEST(MySQLDatabase, TheGenericBuilderAsksTheDriversCatalogue) {
  ScratchDatabase db("generic");
  db.Run("CREATE TABLE t (id INT NOT NULL)");
  TqvMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  EXPECT_TRUE(builder.DatabaseExists(db.Name()));
  EXPECT_FALSE(builder.DatabaseExists(db.Name() + "_none"));
  EXPECT_TRUE(builder.TableExists("t"));
  EXPECT_FALSE(builder.TableExists("u"));
}

// The builder's sessions run in strict mode whatever mode the server gives a new session: a
// change that would cut values short is refused and the rows keep their values.
TEST(MySQLBuilder, ANarrowingThatWouldCutValuesIsRefusedNotApplied) {
  ScratchDatabase db("strict");
  const Schema schema = related();
  {
    TqvMySQLMorwen builder;
    builder.SetConnectionString(db.ConnectionString());
    BuildAll(builder, schema);
    builder.ExecSQL("INSERT INTO PARENT (Id, Name) VALUES (1, 'a name of twenty-six chars')", true);
  }
  TqvResTableInfo narrower;
  narrower.Reset("Parent");
  addColumn(narrower, "Id", "int", -1, false);
  addColumn(narrower, "Name", "nvarchar", 10, true);
  addIndex(narrower, {"PK_Parent", "Id", true, true, true, true});

  TqvMySQLMorwen builder;
  // A session that starts without strict mode, as a server configured so would give.
  builder.SetConnectionString(db.ConnectionString() + "INITSTMT=SET SESSION sql_mode='';");
  EXPECT_THROW(builder.BuildTable("Parent", narrower, false, 7), EqvDatabaseError);
  EXPECT_EQ(firstValue(builder, "SELECT Name FROM PARENT WHERE Id = 1"), "a name of twenty-six chars");
  EXPECT_EQ(firstValue(builder,
                       "SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'PARENT' AND COLUMN_NAME = 'Name'"),
            "40");
}
