// The transaction guard on the private MariaDB server: rolled back when its scope ends by an
// error, kept by Commit, joined inside a transaction begun elsewhere, and a rollback that fails
// while an error unwinds never hides that error.
#include "LiveServer.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

using livetest::ScratchDatabase;

namespace {

long long countRows(TqvConnection &c) {
  auto rs = c.Execute("SELECT COUNT(*) FROM t");
  return std::get<std::int64_t>(rs->Value(0).value());
}

TqvConnectionPtr withTable(const ScratchDatabase &db) {
  auto c = db.Connect();
  c->Execute("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  return c;
}

} // namespace

TEST(ADOTransaction, AnErrorRollsBackAndCommitKeeps) {
  ScratchDatabase db;
  auto c = withTable(db);
  try {
    TqvTransaction transaction(*c);
    EXPECT_FALSE(transaction.Joined());
    EXPECT_TRUE(c->InTransaction());
    c->Execute("INSERT INTO t VALUES (1)");
    c->Execute("INSERT INTO t VALUES (1)"); // a duplicate key
    transaction.Commit();
    ADD_FAILURE() << "the duplicate was accepted";
  } catch (const EqvDatabaseError &) {
  }
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(countRows(*c), 0);

  {
    TqvTransaction transaction(*c);
    c->Execute("INSERT INTO t VALUES (2)");
    transaction.Commit();
  }
  EXPECT_FALSE(c->InTransaction());
  c->Execute("INSERT INTO t VALUES (3)"); // back in autocommit
  EXPECT_EQ(countRows(*db.Connect()), 2);
}

TEST(ADOTransaction, InsideATransactionBegunElsewhereItJoinsAndLeavesTheEndToItsOwner) {
  ScratchDatabase db;
  auto c = withTable(db);
  c->BeginTrans();
  {
    TqvTransaction joined(*c);
    EXPECT_TRUE(joined.Joined());
    c->Execute("INSERT INTO t VALUES (1)");
    joined.Commit();
  }
  try {
    TqvTransaction joined(*c);
    c->Execute("INSERT INTO t VALUES (2)");
    throw std::runtime_error("inner step failed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_TRUE(c->InTransaction()); // neither committed nor rolled back the outer transaction
  EXPECT_EQ(countRows(*db.Connect()), 0);
  c->RollbackTrans();
  EXPECT_EQ(countRows(*c), 0);
}

TEST(ADOTransaction, AFailingRollbackNeverHidesTheErrorThatEndedTheScope) {
  ScratchDatabase db;
  auto c = withTable(db);
  const auto id = std::get<std::int64_t>(c->Execute("SELECT CONNECTION_ID()")->Value(0).value());
  try {
    TqvTransaction transaction(*c);
    c->Execute("INSERT INTO t VALUES (1)");
    db.Run("KILL CONNECTION " + std::to_string(id)); // the rollback cannot reach the server now
    throw std::runtime_error("the error that unwinds the scope");
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "the error that unwinds the scope");
  }
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(countRows(*db.Connect()), 0);
}

TEST(ADOTransaction, AFailingRollbackWithoutAnErrorReachesTheCaller) {
  ScratchDatabase db;
  auto c = withTable(db);
  const auto id = std::get<std::int64_t>(c->Execute("SELECT CONNECTION_ID()")->Value(0).value());
  EXPECT_THROW(
      {
        TqvTransaction transaction(*c);
        c->Execute("INSERT INTO t VALUES (1)");
        db.Run("KILL CONNECTION " + std::to_string(id));
      }, // left without Commit: the rollback runs and fails
      EqvDatabaseError);
  EXPECT_EQ(countRows(*db.Connect()), 0);
}
