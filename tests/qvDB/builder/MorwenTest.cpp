// The table builders of SQL Server, Oracle, Access and SQL Anywhere, offline: what they run for a
// build, a rebuild, an alter, constraint switches, database creation and switching. No server of
// these engines is at hand, so the builder's statement runner and catalogue are recorded and
// answered here; MySQL's builder is tested against the private server (tests/live).
#include "support/DialectTestSupport.h"

#include "qvADO/qvADOConsts.h"
#include "qvADO/qvSchemaRowset.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/Access/qvAccessMorwen.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/engines/Oracle/qvOracleMorwen.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereMorwen.h"
#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"
#include "qvDB/sql/qvSQLScript.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace dialecttest;

namespace {

struct Key {
  // One foreign-key catalogue row as OpenSchema reports it: the referencing table, the key's name
  // and the referenced table. Tests enter a key twice to check that builders act on it once.
  std::string fkTable, fkName, pkTable;
};

// A builder of engine Base whose statements are recorded instead of sent, and whose catalogue
// (tables, their structure, foreign keys, answers to queries) is what the test sets.
template <class Base> class Recorder : public Base {
public:
  // Every statement passed to Execute, in order, including catalogue queries and each piece run by
  // ExecuteScript. Tests compare the whole list or clear it between builds.
  std::vector<std::string> statements;
  // Lookup is exact and case-sensitive, so tests register "Orders" for SQL Server and "ORDERS" for
  // the engines whose builds upper-case table names. A null pointer makes a table exist for
  // TableExists while ReadStructure still fails on it.
  std::map<std::string, const TqvResTableInfo *> tables; // live tables by exact name
  std::vector<Key> keys;                                 // one row per key column pair
  // Any statement not listed here gets a null recordset back. The Oracle test relies on this: an
  // unanswered existence query counts as "not there".
  std::map<std::string, std::string> answers;            // query -> first value of its one row
  // When left unset, DatabaseExists falls through to the engine's own check. When set, the test
  // decides the answer.
  std::optional<bool> databaseExists;

  // Does nothing, so no build ever needs a live connection.
  void CheckConnection(bool) override {}
  bool TableExists(const std::string &table) override { return tables.count(table) != 0; }
  // Returns -1 for an unregistered table or a null entry. Otherwise it copies the registered
  // definition into live and returns what CopyStructure returns.
  int ReadStructure(const std::string &table, TqvResTableInfo &live) override {
    auto it = tables.find(table);
    if (it == tables.end() || it->second == nullptr)
      return -1;
    return CopyStructure(*it->second, live);
  }
  bool DatabaseExists(const std::string &name) override {
    return databaseExists ? *databaseExists : Base::DatabaseExists(name);
  }
  // Records the statement first, so even catalogue queries appear in statements. If the text
  // equals the engine's DropTableSQL for a registered table, that table is forgotten, and later
  // TableExists calls see the drop. A statement found in answers returns one row with one field,
  // VALUE, holding the answer.
  std::unique_ptr<TqvRecordset> Execute(const std::string &statement, int = qvado::adCmdText) override {
    statements.push_back(statement);
    for (auto it = tables.begin(); it != tables.end(); ++it)
      if (statement == this->Info().DropTableSQL(it->first)) {
        // The loop stops right after erase because erasing invalidates the iterator.
        tables.erase(it);
        break;
      }
    auto answer = answers.find(statement);
    if (answer == answers.end())
      return nullptr;
    auto rows = std::make_unique<TqvRecordset>();
    TqvFieldInfo field;
    field.Name = "VALUE";
    rows->AddField(field);
    rows->AppendRow({TqvVariant(answer->second)});
    return rows;
  }
  // Each non-blank piece of the split script is recorded as its own statement.
  void ExecuteScript(const std::string &script) override {
    for (const std::string &piece : SplitSQLScript(script))
      if (!Trim(piece).empty())
        Execute(piece);
  }

protected:
  // Every key row goes into a rowset of the requested schema. Restriction 2 filters on the
  // referenced table and restriction 5 on the referencing table, each only when present and
  // non-null. An empty restriction list therefore returns every key. Example: with r[2] =
  // "Orders", the OrderLines and Payments rows are kept and the Orders-to-Customers row is
  // skipped.
  std::unique_ptr<TqvRecordset> OpenSchema(int schema, const std::vector<TqvVariant> &r) override {
    auto rows = NewSchemaRowset(schema);
    TqvSchemaRow row(*rows);
    for (const Key &key : keys) {
      if (r.size() > 2 && !r[2].IsNull() && r[2].ToString() != key.pkTable)
        continue;
      if (r.size() > 5 && !r[5].IsNull() && r[5].ToString() != key.fkTable)
        continue;
      row.Set("FK_TABLE_NAME", key.fkTable)
          .Set("FK_NAME", key.fkName)
          .Set("PK_TABLE_NAME", key.pkTable)
          .Append();
    }
    return rows;
  }
};

// Orders (mixed case) with a key, an index and a foreign key to Customers.
void buildOrders(TqvResTableInfo &t) {
  // Reset clears t, so the same object can be rebuilt, as the alter test does with wanted. Note
  // becomes Column(2): varchar of length 40 with default "none".
  t.Reset("Orders");
  addColumn(t, "OrderId", "int", -1, false);
  addColumn(t, "CustomerId", "int", -1, false);
  addColumn(t, "Note", "varchar", 40, true, "none");
  addIndex(t, {"PK_Orders", "OrderId", true, true, true, true});
  addIndex(t, {"IX_Orders_Customer", "CustomerId"});
  addForeignKey(t, "FK_Orders_Customers", "CustomerId", "Customers", "CustomerId");
}

// Returns every statement recorded on the builder so far, not only those from this build. Each
// builder is therefore given one build per test.
template <class Builder>
std::vector<std::string> built(bool dropFirst, int parts, Recorder<Builder> &builder) {
  TqvResTableInfo orders;
  buildOrders(orders);
  EXPECT_TRUE(builder.BuildTable("Orders", orders, dropFirst, parts));
  return builder.statements;
}

} // namespace

// Each engine reports its name. Creating a builder through the Access class gives a builder whose
// parser, engine value and class all point back to Access.
TEST(Morwen, EachEngineNamesItsClassAndGenerator) {
  EXPECT_EQ(TqvMorwen().EngineName(), "Common");
  EXPECT_EQ(TqvSQLServerMorwen().EngineName(), "SQLServer");
  EXPECT_EQ(TqvOracleMorwen().EngineName(), "Oracle");
  EXPECT_EQ(TqvAccessMorwen().EngineName(), "Access");
  EXPECT_EQ(TqvSQLAnyWhereMorwen().EngineName(), "SQLAnyWhere");
  EXPECT_EQ(TqvMySQLMorwen().EngineName(), "MySQL");
  EXPECT_EQ(TqvOracleMorwen::Class().ClassName(), "TqvOracleMorwen");
  auto builder = TqvAccessMorwen::Class().Create();
  EXPECT_EQ(builder->Parser().Info().EngineName(), "Access");
  EXPECT_EQ(builder->Engine(), dbtAccess);
  EXPECT_EQ(&builder->BuilderClass(), &TqvAccessMorwen::Class());
}

// With parts 15 each engine creates the table, key, index and foreign key. With parts 8 only the
// foreign key is expected. SQL Server keeps "Orders"; the other engines upper-case the table
// names.
TEST(Morwen, BuildsCreateUpperCaseTablesThatTheirKeysFindExceptOnSQLServer) {
  Recorder<TqvSQLServerMorwen> sqlServer;
  Recorder<TqvOracleMorwen> oracle;
  Recorder<TqvAccessMorwen> access;
  Recorder<TqvSQLAnyWhereMorwen> anyWhere;
  // SQL Server runs the whole script as one batch, names as defined.
  EXPECT_EQ(
      built(false, 15, sqlServer),
      std::vector<std::string>{script(
          {"CREATE TABLE [Orders] ([OrderId] int  NOT NULL,[CustomerId] int  NOT NULL,[Note] varchar(40) "
           "default "
           "'none' NULL)",
           "ALTER TABLE [Orders] WITH NOCHECK ADD CONSTRAINT [PK_Orders] PRIMARY KEY  CLUSTERED (OrderId)  "
           "ON "
           "[PRIMARY]",
           "CREATE NONCLUSTERED INDEX [IX_Orders_Customer] ON [Orders] (CustomerId)  ON [PRIMARY]",
           "ALTER TABLE [Orders] ADD CONSTRAINT [FK_Orders_Customers] FOREIGN KEY (CustomerId) REFERENCES "
           "[Customers] (CustomerId)"})});
  // Oracle upper-cases and quotes the table and constraint names but leaves the column names as
  // given.
  EXPECT_EQ(
      built(false, 8, oracle),
      std::vector<std::string>{"ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"FK_ORDERS_CUSTOMERS\" FOREIGN KEY "
                               "(CustomerId) REFERENCES \"CUSTOMERS\" (CustomerId)"});
  // The key names the tables as builds create them.
  EXPECT_EQ(
      built(false, 15, access),
      (std::vector<std::string>{
          "CREATE TABLE [ORDERS] ([OrderId] int NOT NULL ,[CustomerId] int NOT NULL ,[Note] varchar(40) NULL "
          "default 'none')",
          "ALTER TABLE [ORDERS] ADD CONSTRAINT [PK_Orders] PRIMARY KEY CLUSTERED (OrderId)",
          "CREATE  INDEX [IX_Orders_Customer] ON [ORDERS] (CustomerId) ",
          "ALTER TABLE [ORDERS] ADD CONSTRAINT [FK_Orders_Customers] FOREIGN KEY (CustomerId) REFERENCES "
          "[CUSTOMERS] (CustomerId)"}));
  // SQL Anywhere writes names unquoted. It upper-cases the tables but not the constraint name.
  EXPECT_EQ(built(false, 8, anyWhere),
            std::vector<std::string>{
                "ALTER TABLE ORDERS ADD CONSTRAINT FK_Orders_Customers FOREIGN KEY (CustomerId) "
                "REFERENCES CUSTOMERS (CustomerId)"});
}

TEST(Morwen, RebuildOnSQLServerDropsIncomingKeysThenTheTableInOneBatch) {
  Recorder<TqvSQLServerMorwen> builder;
  TqvResTableInfo live;
  buildOrders(live);
  // Registered under the mixed-case name because the SQL Server builds keep names as defined.
  builder.tables["Orders"] = &live;
  // A key over two columns is listed once per column; it is dropped once.
  builder.keys = {{"OrderLines", "FK_OrderLines_Orders", "Orders"},
                  {"Payments", "FK_Payments_Orders", "Orders"},
                  {"Payments", "FK_Payments_Orders", "Orders"},
                  {"Orders", "FK_Orders_Customers", "Customers"}};
  // Expected as one recorded statement. The keys that point at Orders are dropped before the
  // table, the two Payments rows produce one drop, and the Orders-to-Customers key gets no
  // separate drop.
  const auto statements = built(true, 7, builder);
  ASSERT_EQ(statements.size(), 1u);
  // rfind(prefix, 0) == 0 is a starts-with test, because only the head of the batch up to the
  // CREATE TABLE is checked.
  EXPECT_EQ(statements[0].rfind(
                script({"ALTER TABLE [OrderLines] DROP CONSTRAINT [FK_OrderLines_Orders]",
                        "ALTER TABLE [Payments] DROP CONSTRAINT [FK_Payments_Orders]",
                        "if exists (select id from sysobjects where id = object_id(N'[Orders]') and "
                        "OBJECTPROPERTY(id, N'IsUserTable') = 1)\r\nDROP TABLE [Orders]",
                        "CREATE TABLE [Orders] ("}),
                0),
            0u)
      << statements[0];
}

TEST(Morwen, RebuildElsewhereDropsTheUpperCaseTableFirst) {
  TqvResTableInfo live;
  buildOrders(live);
  Recorder<TqvOracleMorwen> oracle;
  // Registered upper-case to match the name the Oracle and Access builds use.
  oracle.tables["ORDERS"] = &live;
  auto statements = built(true, 7, oracle);
  ASSERT_GE(statements.size(), 2u);
  // Oracle drops with CASCADE CONSTRAINTS before creating the table.
  EXPECT_EQ(statements[0], "DROP TABLE \"ORDERS\" CASCADE CONSTRAINTS");
  EXPECT_EQ(statements[1].rfind("CREATE TABLE \"ORDERS\"", 0), 0u);

  Recorder<TqvAccessMorwen> access;
  // The Oracle build erased ORDERS only from oracle.tables, so live can be registered again here.
  access.tables["ORDERS"] = &live;
  statements = built(true, 7, access);
  EXPECT_EQ(statements[0], "DROP TABLE [ORDERS]");
  EXPECT_EQ(statements[1].rfind("CREATE TABLE [ORDERS]", 0), 0u);

  // Without the table part nothing is dropped: the keys of the live table are altered.
  Recorder<TqvSQLAnyWhereMorwen> anyWhere;
  anyWhere.tables["ORDERS"] = &live;
  // With parts 8 and a wanted definition identical to the live one, no statement at all is
  // expected.
  EXPECT_EQ(built(true, 8, anyWhere), std::vector<std::string>{});
}

TEST(Morwen, AlteringTypesOnSQLServerDropsTheDefaultConstraintFirst) {
  TqvResTableInfo live, wanted;
  buildOrders(live);
  buildOrders(wanted);
  // Note goes from varchar(40) with default 'none' to int with default 5. That change makes SQL
  // Server look up the old default constraint's name first.
  wanted.Column(2).TypeName = "int";
  wanted.Column(2).Length = -1;
  wanted.Column(2).Default = "5";
  Recorder<TqvSQLServerMorwen> builder;
  builder.tables["Orders"] = &live;
  // The query text comes from the SQL Server info itself, so the recorded answer matches whatever
  // the builder sends.
  const std::string defaultQuery = TqvSQLServerInfo::Instance().DefaultConstraintSQL("Orders", "Note");
  builder.answers[defaultQuery] = "DF__Orders__Note__1A2B";
  EXPECT_TRUE(builder.BuildTable("Orders", wanted, false, 7));
  // Two entries are expected: the lookup query, then one script that drops the found constraint,
  // alters the column and adds a new default named DF_Orders_Note.
  EXPECT_EQ(builder.statements,
            (std::vector<std::string>{defaultQuery,
                                      script({"ALTER TABLE [Orders] DROP CONSTRAINT [DF__Orders__Note__1A2B]",
                                              "ALTER TABLE [Orders] ALTER COLUMN [Note] int  NULL",
                                              // the default goes with the old type and comes back
                                              "ALTER TABLE [Orders] ADD CONSTRAINT [DF_Orders_Note] "
                                              "DEFAULT 5 FOR [Note]"})}));

  // A longer column keeps its type and its default.
  buildOrders(wanted);
  // Only the length grows, from 40 to 80. A single ALTER COLUMN is expected, with no default
  // lookup even though the answer is still registered.
  wanted.Column(2).Length = 80;
  builder.statements.clear();
  EXPECT_TRUE(builder.BuildTable("Orders", wanted, false, 7));
  EXPECT_EQ(builder.statements,
            std::vector<std::string>{"ALTER TABLE [Orders] ALTER COLUMN [Note] varchar(80)  NULL"});
}

TEST(Morwen, ABuildRenamesAColumnByItsOldName) {
  TqvResTableInfo live, wanted;
  buildOrders(live);
  buildOrders(wanted);
  // OldColumnName ties the renamed column to the live Note. Only sp_rename is expected, with no
  // drop and add of the column.
  wanted.Column(2).SetName("Remark");
  wanted.Column(2).OldColumnName = "Note";
  Recorder<TqvSQLServerMorwen> builder;
  builder.tables["Orders"] = &live;
  EXPECT_TRUE(builder.BuildTable("Orders", wanted, false, 7));
  EXPECT_EQ(builder.statements,
            std::vector<std::string>{"EXEC sp_rename '[Orders].[Note]', 'Remark', 'COLUMN'"});
}

TEST(Morwen, AlteringElsewhereWorksOnTheUpperCaseTable) {
  TqvResTableInfo live, wanted;
  buildOrders(live);
  buildOrders(wanted);
  // Note becomes NOT NULL and Extra is new. Oracle emits a MODIFY and an ADD on "ORDERS", writing
  // int as NUMBER(10, 0) and upper-casing the column names.
  wanted.Column(2).AllowNull = false;
  addColumn(wanted, "Extra", "int", -1, true);
  Recorder<TqvOracleMorwen> oracle;
  oracle.tables["ORDERS"] = &live;
  EXPECT_TRUE(oracle.BuildTable("Orders", wanted, false, 7));
  EXPECT_EQ(oracle.statements,
            (std::vector<std::string>{"ALTER TABLE \"ORDERS\" MODIFY(\"NOTE\" VARCHAR2(40)  NOT NULL)",
                                      "ALTER TABLE \"ORDERS\" ADD (\"EXTRA\" NUMBER(10, 0)  NULL)"}));
  // Nothing to do: nothing runs.
  Recorder<TqvAccessMorwen> access;
  access.tables["ORDERS"] = &live;
  // The live definition is built onto itself with parts 15, so nothing differs and nothing may
  // run.
  EXPECT_TRUE(access.BuildTable("Orders", live, false, 15));
  EXPECT_EQ(access.statements, std::vector<std::string>{});
}

TEST(Morwen, InvalidDefinitionsAreNeverBuiltButScripted) {
  TqvResTableInfo orders;
  buildOrders(orders);
  // Once the header is marked invalid, BuildTable returns false and runs nothing, yet
  // GetTableScript still produces text.
  orders.Header().Valid = false;
  Recorder<TqvSQLServerMorwen> builder;
  EXPECT_FALSE(builder.BuildTable("Orders", orders, true, 15));
  EXPECT_TRUE(builder.statements.empty());
  EXPECT_NE(builder.GetTableScript("Orders", orders, false, 15), "");
}

TEST(Morwen, ConstraintChecksSwitchPerKeyOnSQLServerOnly) {
  Recorder<TqvSQLServerMorwen> sqlServer;
  // FK_B is listed twice and FK_C belongs to Other.
  sqlServer.keys = {
      {"Orders", "FK_A", "X"}, {"Orders", "FK_B", "Y"}, {"Orders", "FK_B", "Y"}, {"Other", "FK_C", "Z"}};
  // An empty key name switches every key of Orders, each once. Other's key is left alone.
  sqlServer.DisableConstraints("Orders", "");
  EXPECT_EQ(sqlServer.statements,
            (std::vector<std::string>{"ALTER TABLE [Orders] NOCHECK CONSTRAINT [FK_A]",
                                      "ALTER TABLE [Orders] NOCHECK CONSTRAINT [FK_B]"}));
  sqlServer.statements.clear();
  // A named key switches only that key.
  sqlServer.EnableConstraints("Orders", "FK_B");
  EXPECT_EQ(sqlServer.statements, std::vector<std::string>{"ALTER TABLE [Orders] CHECK CONSTRAINT [FK_B]"});

  Recorder<TqvOracleMorwen> oracle;
  oracle.keys = sqlServer.keys;
  oracle.DisableConstraints("Orders", "");
  oracle.EnableConstraints("Orders", "FK_A");
  // Oracle records nothing for either call.
  EXPECT_TRUE(oracle.statements.empty());
}

TEST(Morwen, TablesAreDroppedAndClearedOnlyWhenTheyExist) {
  TqvResTableInfo live;
  buildOrders(live);
  Recorder<TqvSQLAnyWhereMorwen> builder;
  // With no table registered, both calls return false without recording a statement.
  EXPECT_FALSE(builder.DropTable("ORDERS"));
  EXPECT_FALSE(builder.ClearTable("ORDERS"));
  builder.tables["ORDERS"] = &live;
  // Clear comes before drop because the DROP TABLE statement erases ORDERS from the recorder,
  // after which ClearTable would find no table.
  EXPECT_TRUE(builder.ClearTable("ORDERS"));
  EXPECT_TRUE(builder.DropTable("ORDERS"));
  EXPECT_EQ(builder.statements, (std::vector<std::string>{"DELETE FROM ORDERS", "DROP TABLE ORDERS"}));
}

// ---- Databases

TEST(MorwenDatabase, SQLServerMakesTheFolderOfItsDataFile) {
  testsupport::TempDir temp;
  // The db/sub folders do not exist yet; the first CreateDatabase call must make them.
  const std::string file = (temp / "db" / "sub" / "Shop_Data.mdf").string();
  Recorder<TqvSQLServerMorwen> builder;
  builder.databaseExists = false;
  // The database is reported missing, so the folder is made and one CREATE DATABASE runs with
  // logical name Shop_Data, the given file and size 5.
  EXPECT_TRUE(builder.CreateDatabase("Shop", 5, "", false, file));
  EXPECT_TRUE(std::filesystem::is_directory(temp / "db" / "sub"));
  EXPECT_EQ(builder.statements,
            std::vector<std::string>{"CREATE DATABASE [Shop]  ON PRIMARY (NAME = 'Shop_Data', "
                                     "FILENAME = '" +
                                     file + "' , SIZE = 5)"});
  // A file of a Windows server is the server's business.
  builder.statements.clear();
  EXPECT_TRUE(builder.CreateDatabase("Shop", 5, "", true, "D:\\db\\Shop_Data.mdf"));
  EXPECT_EQ(builder.statements.size(), 1u);
  // With the fourth argument true, an empty file path throws EqvError.
  EXPECT_THROW(builder.CreateDatabase("Shop", 5, "", true, ""), EqvError);
  // A folder that cannot be made (a file is in the way) gives false without running anything.
  testsupport::writeFile(temp / "blocker", "x");
  builder.statements.clear();
  // The path runs through a regular file, so making the folder fails: false, and nothing recorded.
  EXPECT_FALSE(builder.CreateDatabase("Shop", 5, "", true, (temp / "blocker" / "Shop_Data.mdf").string()));
  EXPECT_TRUE(builder.statements.empty());
  builder.databaseExists = true;
  // A database reported as existing gives false before any statement runs.
  EXPECT_FALSE(builder.CreateDatabase("Shop", 5, "", false, file));
  EXPECT_TRUE(builder.statements.empty());
}

TEST(MorwenDatabase, OracleCreatesTablespaceUserAndGrants) {
  const TqvCustomSQLInfo &info = TqvOracleInfo::Instance();
  // Statement order expected: user-existence query, tablespace-existence query, then the
  // tablespace (if needed), the user with tablespace APP and TEMP, and the four grants.
  Recorder<TqvOracleMorwen> builder;
  // The tablespace exists: only the user and its four grants.
  builder.answers[info.TablespaceExistsSQL("APP")] = "APP";
  EXPECT_TRUE(builder.CreateDatabase("APP", 5, "Secret1", false, ""));
  std::vector<std::string> expected = {info.UserExistsSQL("APP"), info.TablespaceExistsSQL("APP"),
                                       info.CreateUserSQL("APP", "Secret1", "APP", "TEMP")};
  for (const char *privilege : {"UNLIMITED TABLESPACE", "CONNECT", "DBA", "RESOURCE"})
    expected.push_back(info.GrantSQL(privilege, "APP"));
  EXPECT_EQ(builder.statements, expected);

  // No tablespace and no file given: APP.dbf in the Data folder, an old file replaced.
  const std::filesystem::path dataFile = std::filesystem::path(AppFolder()) / "Data" / "APP.dbf";
  std::filesystem::create_directories(dataFile.parent_path());
  // An old file is planted so the test can show that creating the tablespace removes it first.
  testsupport::writeFile(dataFile, "old");
  builder.answers.clear();
  builder.statements.clear();
  EXPECT_TRUE(builder.CreateDatabase("APP", 5, "Secret1", false, ""));
  EXPECT_FALSE(std::filesystem::exists(dataFile));
  ASSERT_GE(builder.statements.size(), 3u);
  // The tablespace creation is the third statement, after the two existence queries, and uses the
  // default data file with size 5.
  EXPECT_EQ(builder.statements[2], info.CreateTablespaceSQL("APP", dataFile.string(), 5));

  // The user exists: nothing more runs.
  builder.answers[info.UserExistsSQL("APP")] = "APP";
  builder.statements.clear();
  EXPECT_FALSE(builder.CreateDatabase("APP", 5, "Secret1", false, ""));
  EXPECT_EQ(builder.statements, std::vector<std::string>{info.UserExistsSQL("APP")});
}

TEST(MorwenDatabase, AccessCannotCreateDatabasesHere) {
  TqvAccessMorwen builder;
  // The expected path is AppFolder/Data/Shop.mdb, and asking for it also leaves its folder in
  // place.
  const std::string file = builder.DefaultDatabaseFile("Shop");
  EXPECT_EQ(file, (std::filesystem::path(AppFolder()) / "Data" / "Shop.mdb").string());
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(file).parent_path()));
  // With no file present, creation throws an EqvError whose message names Jet and ADOX.Catalog.
  try {
    builder.CreateDatabase("Shop", 5, "", false, "");
    FAIL() << "an Access database was created";
  } catch (const EqvError &e) {
    EXPECT_NE(std::string(e.what()).find("Jet"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("ADOX.Catalog"), std::string::npos) << e.what();
  }
  // With the file present, the call returns false when the fourth argument is false and throws
  // when it is true. In both cases the file's content is left unchanged.
  testsupport::writeFile(file, "existing");
  EXPECT_FALSE(builder.CreateDatabase("Shop", 5, "", false, ""));
  EXPECT_THROW(builder.CreateDatabase("Shop", 5, "", true, ""), EqvError);
  EXPECT_EQ(testsupport::readFile(file), "existing");
}

TEST(MorwenDatabase, OnlySomeEnginesCreateAndNoneDrops) {
  Recorder<TqvSQLAnyWhereMorwen> anyWhere;
  // Create and drop both return false without running anything. The default database file is just
  // the name.
  EXPECT_FALSE(anyWhere.CreateDatabase("Shop", 5, "", true, "shop.db"));
  EXPECT_FALSE(anyWhere.DropDatabase("Shop"));
  EXPECT_TRUE(anyWhere.statements.empty());
  EXPECT_EQ(anyWhere.DefaultDatabaseFile("Shop"), "Shop");
  // Without a connection no database exists.
  EXPECT_FALSE(TqvSQLServerMorwen().DatabaseExists("master"));
  EXPECT_FALSE(TqvOracleMorwen().DatabaseExists("APP"));
}

// One UseDatabase case: the connection string set first, the arguments passed, and the expected
// connection string and UserName afterwards.
struct UseCase {
  const char *engine;
  std::function<std::unique_ptr<TqvMorwen>()> create;
  std::string before;
  std::string database, password, folder;
  std::string after;
  std::string userName;
};

// Across the cases: Oracle switches the user to the database and quotes a password containing ';'.
// Access resolves "$/Data" against AppFolder. SQL Anywhere puts Shop.db in an existing folder but
// falls back to the bare name for a missing one. MySQL keeps UID root while UserName becomes the
// database.
TEST(MorwenDatabase, UseDatabaseSwitchesTheConnectionKeepingTheServer) {
  testsupport::TempDir temp;
  const std::string app = AppFolder();
  const UseCase cases[] = {
      {"SQLServer", [] { return std::make_unique<TqvSQLServerMorwen>(); },
       "Provider=SQLOLEDB;User ID=sa;Password=old;Data Source=db1,1433;Initial Catalog=master;Persist "
       "Security "
       "Info=True",
       "Shop", "new", "",
       "Provider=SQLOLEDB;User ID=sa;Password=new;Data Source=db1,1433;Initial Catalog=Shop;Persist Security "
       "Info=True",
       "sa"},
      {"Oracle", [] { return std::make_unique<TqvOracleMorwen>(); },
       "Provider=OraOLEDB.Oracle;User ID=SYSTEM;Password=old;Data Source=ora/XE;Persist Security Info=True",
       "APP", "pw;1", "",
       "Provider=OraOLEDB.Oracle;User ID=APP;Password=\"pw;1\";Data Source=ora/XE;Persist Security Info=True",
       "APP"},
      {"Access", [] { return std::make_unique<TqvAccessMorwen>(); },
       "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=;Data Source=/old.mdb;Persist Security "
       "Info=True",
       "Shop", "", "$/Data",
       "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=;Data Source=" + app +
           "Data/Shop.mdb;Persist "
           "Security Info=True",
       "Admin"},
      {"SQLAnyWhere", [] { return std::make_unique<TqvSQLAnyWhereMorwen>(); },
       "Provider=SAOLEDB;User ID=dba;Password=sql;Initial Catalog=old.db;Persist Security Info=True", "Shop",
       "sql", temp.str(),
       "Provider=SAOLEDB;User ID=dba;Password=sql;Initial Catalog=" + temp.str() +
           "/Shop.db;Persist "
           "Security Info=True",
       "dba"},
      {"SQLAnyWhere", [] { return std::make_unique<TqvSQLAnyWhereMorwen>(); },
       "Provider=SAOLEDB;User ID=dba;Password=sql;Initial Catalog=old.db;Persist Security Info=True", "Shop",
       "sql", (temp / "missing").string(),
       "Provider=SAOLEDB;User ID=dba;Password=sql;Initial Catalog=Shop;Persist Security Info=True", "dba"},
      {"MySQL", [] { return std::make_unique<TqvMySQLMorwen>(); },
       "DRIVER={MySQL Connector/ODBC v5}; SERVER=10.0.0.5; DATABASE=mysql; UID=root; PWD=; "
       "OPTION=3;PORT=3307; ",
       "shop", "", "",
       "DRIVER={MySQL Connector/ODBC v5}; SERVER=10.0.0.5; DATABASE=shop; UID=root; PWD=; "
       "OPTION=3;PORT=3307; ",
       "shop"},
      // Without a connection string the engine's own form is written.
      {"SQLServer", [] { return std::make_unique<TqvSQLServerMorwen>(); }, "", "Shop", "pw", "",
       "Provider=SQLOLEDB;User ID=;Password=pw;Data Source=;Initial Catalog=Shop;Persist Security Info=True",
       ""},
  };
  for (const UseCase &c : cases) {
    auto builder = c.create();
    // Each case gets a fresh builder, so no state carries over between cases.
    builder->SetConnectionString(c.before);
    builder->UseDatabase(c.database, c.password, c.folder);
    EXPECT_EQ(builder->ConnectionString(), c.after) << c.engine;
    EXPECT_EQ(builder->UserName(), c.userName) << c.engine;
  }
}
