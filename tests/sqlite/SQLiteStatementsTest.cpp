// Statements with parameters and cancelling them, on a SQLite file.
#include "SQLiteSupport.h"
#include "support/StatementChecks.h"

#include <gtest/gtest.h>

namespace {

// Creates the empty table P on the file and returns the open connection, so the caller keeps using
// the same one.
TqvConnectionPtr openTable(const sqlitetest::ScratchFile &file) {
  auto c = TqvConnection::Create();
  c->Open(file.ConnectionString());
  c->Execute("CREATE TABLE P (ID INT PRIMARY KEY, NAME NVARCHAR(50), DATA BLOB, AMOUNT DECIMAL(12,4))");
  return c;
}

TEST(SQLiteStatements, ParametersRoundTrip) {
  sqlitetest::ScratchFile file;
  stmtchecks::ParametersRoundTrip(*openTable(file));
}

TEST(SQLiteStatements, CancelStopsALongStatement) {
  sqlitetest::ScratchFile file;
  auto c = openTable(file);
  c->ExecuteParams("INSERT INTO P (ID, NAME) VALUES (?, ?)", {1, "x"});
  // The recursive count runs up to two billion, long enough that it is still working when the
  // check cancels it.
  stmtchecks::CancelStopsALongStatement(
      c, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000000000) "
         "SELECT COUNT(*) FROM n");
}

} // namespace
