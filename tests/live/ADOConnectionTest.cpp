// The connection over the MariaDB ODBC driver: opening from stored strings, statements,
// transactions, errors.
#include "LiveServer.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"

#include <gtest/gtest.h>

using livetest::ScratchDatabase;

namespace {

// The test expects COUNT(*) to come back as a 64-bit integer; any other type makes std::get throw.
long long countRows(TqvConnection &c, const std::string &table) {
  auto rs = c.Execute("SELECT COUNT(*) FROM " + table);
  return std::get<std::int64_t>(rs->Value(0).value());
}

} // namespace

TEST(ADOConnection, OpensTheStoredMySQLStringThroughTheInstalledDriver) {
  ScratchDatabase db;
  auto c = TqvConnection::Create();
  EXPECT_EQ(c->State(), qvado::adStateClosed);
  // Opening from the stored string must find the installed driver by itself, and the catalog
  // reported afterwards is the scratch database.
  c->Open(db.ConnectionString());
  EXPECT_EQ(c->State(), qvado::adStateOpen);
  EXPECT_EQ(c->CurrentCatalog(), db.Name());
  EXPECT_EQ(c->IdentifierQuote(), "`");
  // A backtick inside a name is doubled and the whole name wrapped, so a`b becomes `a``b`.
  EXPECT_EQ(c->QuoteIdentifier("a`b"), "`a``b`");
  c->Close();
  EXPECT_EQ(c->State(), qvado::adStateClosed);
  // Once closed, the connection throws the base EqvError for any statement.
  EXPECT_THROW(c->Execute("SELECT 1"), EqvError);
}

TEST(ADOConnection, AWrongPasswordFailsWithoutShowingThePassword) {
  auto c = TqvConnection::Create();
  try {
    // The password holds a semicolon, which must not split the connection string; the message may
    // carry the server's refusal but no part of the password.
    c->Open(livetest::ConnectionString("", "Secret;Pw9"));
    FAIL() << "opened with a wrong password";
  } catch (const EqvDatabaseError &e) {
    std::string message = e.what();
    EXPECT_NE(message.find("Access denied"), std::string::npos) << message;
    EXPECT_EQ(message.find("Secret"), std::string::npos) << message;
  }
  // A failed Open leaves the connection closed.
  EXPECT_EQ(c->State(), qvado::adStateClosed);
}

TEST(ADOConnection, ExecuteReturnsRowsOnlyForQueries) {
  ScratchDatabase db;
  auto c = db.Connect();
  // DDL produces no rows, so Execute gives nullptr rather than an empty recordset.
  EXPECT_EQ(c->Execute("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10))"), nullptr);
  long long affected = 0;
  c->Execute("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, NULL)", &affected);
  EXPECT_EQ(affected, 3);
  // The same counter is reused, so the 0 shows it is overwritten by a matching-nothing UPDATE and
  // does not keep the previous 3.
  c->Execute("UPDATE t SET v = 'z' WHERE id > 5", &affected);
  EXPECT_EQ(affected, 0);
  auto rs = c->Execute("SELECT id, v FROM t ORDER BY id");
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->RecordCount(), 3);
  // Field lookup ignores case: "ID" finds column id.
  EXPECT_EQ(rs->Value("ID"), TqvVariant(1));
  rs->MoveLast();
  EXPECT_TRUE(rs->Value("v").IsNull());
  // adExecuteNoRecords discards even a query's rows, so this SELECT also returns nullptr.
  EXPECT_EQ(c->Execute("SELECT id FROM t", nullptr, qvado::adCmdText | qvado::adExecuteNoRecords), nullptr);
  // A query matching nothing still gives an open recordset, empty and at Eof, unlike the nullptr
  // of DDL.
  auto empty = c->Execute("SELECT id FROM t WHERE id < 0");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->State(), qvado::adStateOpen);
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_TRUE(empty->Eof());
}

TEST(ADOConnection, StatementErrorsCarryTheServerMessage) {
  ScratchDatabase db;
  auto c = db.Connect();
  try {
    c->Execute("SELECT * FROM no_such_table");
    FAIL();
  } catch (const EqvDatabaseError &e) {
    EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
    // 42S02 is the ODBC SQLSTATE for a table that does not exist.
    EXPECT_EQ(e.SQLState, "42S02");
  }
}

TEST(ADOConnection, RollbackUndoesAndCommitKeeps) {
  ScratchDatabase db;
  auto c = db.Connect();
  // A transactional engine is needed for the rollback to undo the insert.
  c->Execute("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  c->BeginTrans();
  EXPECT_TRUE(c->InTransaction());
  // Transactions do not nest: a second BeginTrans throws while the first stays open for the
  // rollback below.
  EXPECT_THROW(c->BeginTrans(), EqvDatabaseError);
  c->Execute("INSERT INTO t VALUES (1)");
  c->RollbackTrans();
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(countRows(*c, "t"), 0);

  c->BeginTrans();
  c->Execute("INSERT INTO t VALUES (2)");
  c->CommitTrans();
  // Back in autocommit: a second connection sees the row, and later statements commit alone.
  c->Execute("INSERT INTO t VALUES (3)");
  auto other = db.Connect();
  EXPECT_EQ(countRows(*other, "t"), 2);
  // CommitTrans with no transaction open throws.
  EXPECT_THROW(c->CommitTrans(), EqvDatabaseError);
}

TEST(ADOConnection, ClosingInsideATransactionRollsItBack) {
  ScratchDatabase db;
  auto c = db.Connect();
  c->Execute("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  c->BeginTrans();
  c->Execute("INSERT INTO t VALUES (1)");
  // Close with an open transaction must roll it back, so the other connection finds no row.
  c->Close();
  auto other = db.Connect();
  EXPECT_EQ(countRows(*other, "t"), 0);
}

TEST(ADOConnection, AnExplicitDriverChoiceOverridesTheStoredName) {
  ScratchDatabase db;
  TqvDriverMap drivers;
  // A driver name set in the map for MySQL wins over the one in the stored string, so an unknown
  // name makes Open fail.
  drivers.SetDriver(dbtMySQL, "No Such Driver");
  auto c = TqvConnection::Create();
  c->SetDriverMap(&drivers);
  EXPECT_THROW(c->Open(db.ConnectionString()), EqvDatabaseError);
  // An empty name clears the explicit choice, and the settings hook then supplies the driver name
  // for the database type.
  drivers.SetDriver(dbtMySQL, "");
  drivers.SetSettingsHook([](TqvDBType) { return std::string("{MariaDB Unicode}"); });
  c->Open(db.ConnectionString());
  EXPECT_TRUE(c->IsOpen());
}
