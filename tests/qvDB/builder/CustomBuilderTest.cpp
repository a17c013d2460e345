// The builder without a server: what it refuses and what it logs.
#include "qvCore/text/qvErrors.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/sql/qvCustomSQLInfo.h"

#include <algorithm>

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// SetUp deletes the log before each test, so this text holds only the current test's entries.
std::string logText() {
  return testsupport::readFile(SQLLogFileName());
}

// Counts line feeds only, so a "\r\n" pair counts once and a last line without a line feed is not
// counted.
int lineCount(const std::string &text) {
  return int(std::count(text.begin(), text.end(), '\n'));
}

// The table builder the engine table gives for an engine; the generic one for dbtUnknown.
std::unique_ptr<TqvMorwen> builderOf(TqvDBType engine) {
  const TqvEngineRow *row = FindEngine(engine);
  // Where the engine table has no row for the engine, the result is a default-constructed generic
  // builder instead of a null pointer.
  return row ? row->BuilderClass().Create() : std::make_unique<TqvMorwen>();
}

class CustomBuilder : public ::testing::Test {
protected:
  // With the log removed first, tests can assert that the file was never created or count its
  // lines exactly.
  void SetUp() override { std::filesystem::remove(SQLLogFileName()); }
};

} // namespace

TEST_F(CustomBuilder, BlankAndCommentStatementsTouchNothing) {
  TqvCustomBuilder builder;
  // Each statement is empty, whitespace or comments only, so Execute must return null without
  // opening a connection and without logging.
  for (const char *statement : {"", "   \r\n", "  -- a comment", "--[ORDERS]", "/* only */ -- this"}) {
    EXPECT_EQ(builder.Execute(statement), nullptr) << statement;
    EXPECT_EQ(builder.GetConnection(), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(SQLLogFileName()));
}

TEST_F(CustomBuilder, NoConnectionFailsWithTheLocalisedMessageAndLogsIt) {
  TqvCustomBuilder builder;
  std::vector<std::pair<std::string, std::string>> events;
  // Records every OnError call so the test can check that the failure was reported exactly once
  // and with which source.
  builder.OnError = [&](const std::string &source, const std::string &message) {
    events.emplace_back(source, message);
  };
  const std::string expected = "数据库访问对象未初始化,\r\n请先设置数据库连接";
  try {
    builder.Execute("SELECT 1");
    // Reached only if Execute returned without throwing.
    FAIL();
  } catch (const EqvError &e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "Invalid Connection Object");
  std::string log = logText();
  EXPECT_NE(log.find("出错信息：\n" + expected + "\n错误来源：\nInvalid Connection Object\n"),
            std::string::npos)
      << log;
  // The expected substring holds five of these line feeds, one of them from the "\r\n" inside the
  // message; the sixth lies elsewhere in the entry.
  EXPECT_EQ(lineCount(log), 6); // the message holds a line break of its own
  // The script and connection-check paths refuse in the same way when no connection is set.
  EXPECT_THROW(builder.ExecuteScript("SELECT 1;SELECT 2"), EqvError);
  EXPECT_THROW(builder.CheckConnection(false), EqvError);
}

TEST_F(CustomBuilder, AnEmptyMessageReachesOnErrorButNotTheLog) {
  TqvCustomBuilder builder;
  int calls = 0;
  builder.OnError = [&](const std::string &source, const std::string &message) {
    ++calls;
    EXPECT_EQ(source, "Exporting:T");
    EXPECT_EQ(message, "");
  };
  // An empty message still reaches OnError once, but the log file is never created.
  builder.LogError("Exporting:T", "");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(std::filesystem::exists(SQLLogFileName()));
}

TEST_F(CustomBuilder, TheLogMasksSecretsAndKeepsLineBreaks) {
  TqvCustomBuilder builder;
  std::string seen;
  builder.OnError = [&](const std::string &source, const std::string &) { seen = source; };
  // The connection string's password must appear only as "Password=***" in the log, and the
  // IDENTIFIED BY password must be hidden both in the log and in the source handed to OnError.
  builder.LogError("Provider=SQLOLEDB;User ID=sa;Password=hunter2;Data Source=s",
                   "login failed\nsecond line");
  builder.LogError("CREATE USER x IDENTIFIED BY pw1", "boom");
  std::string log = logText();
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
  EXPECT_EQ(log.find("pw1"), std::string::npos);
  EXPECT_EQ(seen.find("pw1"), std::string::npos);
  EXPECT_NE(log.find("Password=***"), std::string::npos);
  EXPECT_NE(log.find("login failed\nsecond line\n"), std::string::npos);
  // A one-line message gives a five-line entry, as the six lines of the previous test show; this
  // message keeps its line break and adds one, so the two entries give 6 + 5 = 11.
  EXPECT_EQ(lineCount(log), 11);
}

TEST_F(CustomBuilder, EachEngineReadsWithItsOwnDialect) {
  // dbtUnknown is included so the fallback builder is also checked against the name DBTypeName
  // gives.
  for (TqvDBType engine : {dbtSQLServer, dbtOracle, dbtAccess, dbtSQLAnyWhere, dbtMySQL, dbtUnknown}) {
    auto builder = builderOf(engine);
    EXPECT_EQ(builder->Engine(), engine);
    EXPECT_EQ(builder->Dialect().EngineName(), DBTypeName(engine));
  }
  EXPECT_EQ(TqvCustomBuilder().Dialect().EngineName(), "Common");
  // Without a connection no table exists, and a generator working for the builder scripts a create.
  EXPECT_FALSE(builderOf(dbtOracle)->TableExists("T"));
}

TEST_F(CustomBuilder, RestrictionsFollowTheEngine) {
  struct Case {
    TqvDBType engine;
    const char *user;
    TqvVariant schema;
  };
  // Expected schemas: SQL Server maps an empty user and "sA" to dbo and other users to themselves,
  // Oracle and SQLAnyWhere upper-case the user, and an empty Oracle user, MySQL, Access and
  // dbtUnknown give a null variant.
  const Case cases[] = {
      {dbtSQLServer, "", "dbo"},        {dbtSQLServer, "sA", "dbo"},        {dbtSQLServer, "app", "app"},
      {dbtOracle, "scott", "SCOTT"},    {dbtOracle, "", TqvVariant()},      {dbtSQLAnyWhere, "dba", "DBA"},
      {dbtMySQL, "root", TqvVariant()}, {dbtAccess, "Admin", TqvVariant()}, {dbtUnknown, "x", TqvVariant()},
  };
  for (const auto &c : cases) {
    auto builder = builderOf(c.engine);
    builder->SetUserName(c.user);
    EXPECT_EQ(builder->SchemaRestriction(), c.schema) << DBTypeName(c.engine) << " " << c.user;
    auto list = builder->TableListRestrictions();
    // Only entries 0, 1 and 3 are checked; entry 1 must match SchemaRestriction.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[0].IsNull());
    EXPECT_EQ(list[1], c.schema);
    EXPECT_EQ(list[3], TqvVariant("TABLE"));
  }
  auto oracle = builderOf(dbtOracle);
  oracle->SetUserName("scott");
  oracle->SetDatabaseName("ignored");
  // Oracle takes the owner from the user name and ignores the database name, while MySQL takes it
  // from the database name.
  EXPECT_EQ(oracle->OwnerName(), "scott");
  auto other = builderOf(dbtMySQL);
  other->SetDatabaseName("shop");
  EXPECT_EQ(other->OwnerName(), "shop");
}
