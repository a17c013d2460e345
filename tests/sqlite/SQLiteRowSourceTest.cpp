// Reading a table a page at a time on a SQLite file.
#include "SQLiteSupport.h"
#include "support/RowSourceChecks.h"

#include <gtest/gtest.h>

namespace {

// Table R holds 2500 rows, ID 1 to 2500 with NAME "n" followed by the ID, filled by one recursive
// INSERT; row 7's NAME is then changed to a text holding %, _ and !.
struct Rows {
  Rows() {
    auto c = TqvConnection::Create();
    c->Open(file.ConnectionString());
    c->Execute("CREATE TABLE R (ID INT PRIMARY KEY, NAME NVARCHAR(50))");
    c->Execute("INSERT INTO R WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2500) "
               "SELECT x, 'n' || x FROM n");
    c->Execute("UPDATE R SET NAME = 'a%_b!' WHERE ID = 7");
  }
  sqlitetest::ScratchFile file;
};

TEST(SQLiteRowSource, PagesInOrderWithinTheCache) {
  Rows rows;
  rowsourcechecks::PagesInOrderWithinTheCache(rows.file.ConnectionString());
}

TEST(SQLiteRowSource, SortedAndFilteredByTheServer) {
  Rows rows;
  rowsourcechecks::SortedAndFilteredByTheServer(rows.file.ConnectionString());
}

// A connection of the test's own stays open on the file while the check reads through its own
// connection string.
TEST(SQLiteRowSource, ReadsBesideTheCallersConnection) {
  Rows rows;
  auto mine = TqvConnection::Create();
  mine->Open(rows.file.ConnectionString());
  rowsourcechecks::ReadsBesideTheCallersConnection(rows.file.ConnectionString(), *mine);
}

} // namespace
