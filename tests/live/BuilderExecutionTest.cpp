// Statements and scripts through the builder on the private server, and the SQL log.
#include "LiveServer.h"

#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvErrors.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using livetest::ScratchDatabase;

namespace {

// Fixture giving each test a fresh scratch database holding table t (id primary key, v text) and a
// builder connected to it. SetUp deletes the SQL log first, so log() and the existence checks see
// only entries this test produced.
class BuilderExecution : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::remove(SQLLogFileName());
    db_.Run("CREATE TABLE t (id INT NOT NULL PRIMARY KEY, v VARCHAR(40)) ENGINE=InnoDB");
    builder_.SetConnectionString(db_.ConnectionString());
  }

  // The first value of the COUNT(*) result is read as an int64 variant; std::get throws if the
  // variant holds any other type.
  long long rows() {
    return std::get<std::int64_t>(builder_.Execute("SELECT COUNT(*) FROM t")->Value(0).value());
  }
  static std::string log() { return testsupport::readFile(SQLLogFileName()); }
  // Counts '\n' characters, so a text whose last line has no line break counts one fewer line.
  static int lines(const std::string &text) { return int(std::count(text.begin(), text.end(), '\n')); }

  ScratchDatabase db_;
  TqvMySQLMorwen builder_;
};

} // namespace

TEST_F(BuilderExecution, AScriptCommitsAsAWhole) {
  // Statements are split on ";\r\n". The last one has no semicolon and still runs, which the check
  // that row 2 holds 'c' confirms.
  builder_.ExecuteScript("INSERT INTO t VALUES (1, 'a');\r\nINSERT INTO t VALUES (2, 'b');\r\nUPDATE t SET v "
                         "= 'c' WHERE id = 2");
  EXPECT_EQ(rows(), 2);
  auto rs = builder_.Execute("SELECT v FROM t WHERE id = 2");
  EXPECT_EQ(rs->Value(0), TqvVariant("c"));
  EXPECT_FALSE(builder_.GetConnection()->InTransaction());
  // A script that succeeds writes nothing to the SQL log.
  EXPECT_FALSE(std::filesystem::exists(SQLLogFileName()));
}

TEST_F(BuilderExecution, AFailingThirdStatementRollsBackTheFirstTwoAndLogsOnce) {
  std::vector<std::string> events;
  builder_.OnError = [&](const std::string &source, const std::string &) { events.push_back(source); };
  // The failing statement carries an IDENTIFIED BY clause. Its password must be masked as *** in
  // the exception text, the log and the OnError source.
  const std::string failing = "INSERT INTO t VALUES (3, 'x') IDENTIFIED BY 'Sekr3t'";
  try {
    builder_.ExecuteScript("INSERT INTO t VALUES (1, 'a');\r\nINSERT INTO t VALUES (2, 'b');\r\n" + failing +
                           ";\r\nINSERT INTO t VALUES (4, 'd')");
    FAIL() << "the script ran";
  } catch (const EqvDatabaseError &e) {
    EXPECT_NE(std::string(e.what()).find("syntax"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("Sekr3t"), std::string::npos) << e.what();
  }
  // Zero rows shows that both earlier inserts were rolled back and the fourth insert never ran.
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(builder_.GetConnection()->InTransaction());
  const std::string text = log();
  // One error block of five lines: the message header, the message, the source header, the masked
  // statement and the closing line break.
  EXPECT_EQ(lines(text), 5) << text;
  EXPECT_NE(text.find("\n出错信息：\n"), std::string::npos);
  EXPECT_NE(text.find("\n错误来源：\nINSERT INTO t VALUES (3, 'x') IDENTIFIED BY ***\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Sekr3t"), std::string::npos);
  // The handler fires exactly once for the whole script, not once per statement.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].find("Sekr3t"), std::string::npos);
}

TEST_F(BuilderExecution, CommentsAndQuotedSemicolonsDoNotSplitStatements) {
  builder_.ExecuteScript("--[T];\r\nINSERT INTO t VALUES (1, 'a;b');\r\n"
                         "-- don't; stop here\r\nINSERT INTO t VALUES (2, 'it''s; \"q\"');\r\n"
                         "/* two; more */ INSERT INTO t VALUES (3, 'back\\\\slash;')");
  auto rs = builder_.Execute("SELECT v FROM t ORDER BY id");
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->Value(0), TqvVariant("a;b"));
  rs->MoveNext();
  EXPECT_EQ(rs->Value(0), TqvVariant("it's; \"q\""));
  rs->MoveNext();
  EXPECT_EQ(rs->Value(0), TqvVariant("back\\slash;"));
}

TEST_F(BuilderExecution, ExecSQLAnswersWhetherRowsCameBack) {
  // The result tells whether rows came back, so a SELECT on the still-empty table and an UPDATE
  // both give false.
  EXPECT_FALSE(builder_.ExecSQL("SELECT id FROM t", false));
  EXPECT_TRUE(builder_.ExecSQL("INSERT INTO t VALUES (1, NULL)", true));
  EXPECT_TRUE(builder_.ExecSQL("SELECT id FROM t", false));
  EXPECT_FALSE(builder_.ExecSQL("UPDATE t SET v = 'x'", false));
  // A statement behind a comment line runs; the comment alone does not.
  EXPECT_TRUE(builder_.ExecSQL("-- count them\nSELECT id FROM t", false));
  // Text that is only a comment runs nothing, and Execute returns nullptr.
  EXPECT_EQ(builder_.Execute("-- SELECT id FROM t"), nullptr);
}

TEST_F(BuilderExecution, AStatementErrorIsLoggedWithTheStatementAndRaisedUnchanged) {
  try {
    // The unknown column makes the server refuse the statement.
    builder_.Execute("SELECT nothing FROM t");
    FAIL();
  } catch (const EqvDatabaseError &e) {
    const std::string text = log();
    EXPECT_EQ(lines(text), 5);
    // The logged message equals e.what() exactly, so the exception is raised unchanged, followed
    // by the source header and the statement.
    EXPECT_NE(text.find(std::string(e.what()) + "\n错误来源：\nSELECT nothing FROM t\n"), std::string::npos)
        << text;
  }
}

TEST_F(BuilderExecution, TheConnectionFollowsTheConnectionString) {
  auto first = builder_.GetConnection();
  ASSERT_TRUE(first && first->IsOpen());
  // The same string keeps the same connection object. A trailing space makes the string differ, so
  // a new connection is opened.
  builder_.SetConnectionString(db_.ConnectionString());
  EXPECT_EQ(builder_.GetConnection(), first);
  builder_.SetConnectionString(db_.ConnectionString() + " ");
  auto second = builder_.GetConnection();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->IsOpen());
  EXPECT_TRUE(builder_.Connected());
}

TEST_F(BuilderExecution, AClosedAdoptedConnectionIsRefusedAndItsPasswordMasked) {
  const std::string secret = "Pw;9secret";
  db_.Run("CREATE USER IF NOT EXISTS 'tester'@'127.0.0.1' IDENTIFIED BY 'Pw;9secret'");
  db_.Run("GRANT ALL ON `" + db_.Name() + "`.* TO 'tester'@'127.0.0.1'");
  // The password holds ";", so it is quoted inside PWD="..." to keep the connection string from
  // splitting there.
  const std::string withPassword =
      "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=" + db_.Name() + "; UID=tester; PWD=\"" +
      secret + "\"; OPTION=3;PORT=" + std::to_string(livetest::MariaDBPort()) + ";";
  auto connection = TqvConnection::Create();
  connection->Open(withPassword); // a password holding ";" opens
  connection->Close();
  TqvMySQLMorwen adopted;
  adopted.SetConnection(connection);
  // The adopted connection is closed, so Execute throws instead of reopening it. The log records
  // the connection string with its password masked.
  EXPECT_THROW(adopted.Execute("SELECT 1"), EqvError);
  const std::string text = log();
  EXPECT_EQ(lines(text), 6); // the localised message holds a line break
  EXPECT_EQ(text.find("9secret"), std::string::npos) << text;
  EXPECT_NE(text.find("PWD=***"), std::string::npos) << text;
  db_.Run("DROP USER 'tester'@'127.0.0.1'");
}
