// Reading a table a page at a time on the private MariaDB server.
#include "LiveServer.h"
#include "support/RowSourceChecks.h"

#include <gtest/gtest.h>

namespace {

// Builds a fresh scratch database for each test, holding table R with 2500 rows whose NAME is n
// plus the ID, except row 7, whose NAME holds the characters %, _ and !.
struct Rows {
  Rows() : database("rows") {
    database.Run("CREATE TABLE R (ID INT PRIMARY KEY, NAME VARCHAR(50))");
    database.Run("INSERT INTO R SELECT seq, CONCAT('n', seq) FROM seq_1_to_2500");
    database.Run("UPDATE R SET NAME = 'a%_b!' WHERE ID = 7");
  }
  livetest::ScratchDatabase database;
};

TEST(RowSourceLive, PagesInOrderWithinTheCache) {
  Rows rows;
  rowsourcechecks::PagesInOrderWithinTheCache(rows.database.ConnectionString());
}

TEST(RowSourceLive, SortedAndFilteredByTheServer) {
  Rows rows;
  rowsourcechecks::SortedAndFilteredByTheServer(rows.database.ConnectionString());
}

// The checks get the connection string and also a separate open connection to the same database.
TEST(RowSourceLive, ReadsBesideTheCallersConnection) {
  Rows rows;
  rowsourcechecks::ReadsBesideTheCallersConnection(rows.database.ConnectionString(),
                                                   *rows.database.Connect());
}

} // namespace
