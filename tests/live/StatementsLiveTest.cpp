// Statements with parameters and cancelling them, on the private MariaDB server.
#include "LiveServer.h"
#include "support/StatementChecks.h"

#include <gtest/gtest.h>

namespace {

// The table offers integer, text, binary and decimal columns for the parameters to write and read
// back.
TEST(StatementsLive, ParametersRoundTrip) {
  livetest::ScratchDatabase database("par");
  database.Run(
      "CREATE TABLE P (ID INT PRIMARY KEY, NAME VARCHAR(50), DATA VARBINARY(100), AMOUNT DECIMAL(12,4))");
  stmtchecks::ParametersRoundTrip(*database.Connect());
}

TEST(StatementsLive, CancelStopsALongStatement) {
  livetest::ScratchDatabase database("can");
  database.Run(
      "CREATE TABLE P (ID INT PRIMARY KEY, NAME VARCHAR(50), DATA VARBINARY(100), AMOUNT DECIMAL(12,4))");
  database.Run("INSERT INTO P (ID, NAME) VALUES (1, 'x')");
  // SLEEP(60) keeps a statement running long enough to be cancelled. Here the connection handle
  // itself is passed, not the object it points to.
  stmtchecks::CancelStopsALongStatement(database.Connect(), "SELECT SLEEP(60)");
}

} // namespace
