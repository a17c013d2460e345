// Changing rows through a recordset on the private MariaDB server, checked through a second
// connection.
#include "LiveServer.h"
#include "support/RecordsetEditChecks.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own scratch database. E has an auto-increment key and three rows whose DATA
// and AMOUNT are NULL, and F has no key and holds one row.
struct EditTables {
  EditTables() : database("edit") {
    database.Run("CREATE TABLE E (ID INT AUTO_INCREMENT PRIMARY KEY, NAME VARCHAR(50), DATA VARBINARY(50), "
                 "AMOUNT DECIMAL(12,2))");
    database.Run("INSERT INTO E (ID, NAME) VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    database.Run("CREATE TABLE F (E_ID INT, NOTE VARCHAR(50))");
    database.Run("INSERT INTO F VALUES (1, 'f')");
  }
  livetest::ScratchDatabase database;
};

TEST(RecordsetEditLive, EditInsertDelete) {
  EditTables tables;
  // Two Connect calls give the edit side and, dereferenced, a separate side for checking.
  editchecks::EditInsertDelete(tables.database.Connect(), *tables.database.Connect());
}

TEST(RecordsetEditLive, AliasedQuery) {
  EditTables tables;
  editchecks::AliasedQuery(tables.database.Connect(), *tables.database.Connect());
}

TEST(RecordsetEditLive, ReadOnlyResults) {
  EditTables tables;
  // Results are only read here, so no second connection is needed.
  editchecks::ReadOnlyResults(tables.database.Connect());
}

TEST(RecordsetEditLive, ConflictAppliesNothing) {
  EditTables tables;
  editchecks::ConflictAppliesNothing(tables.database.Connect(), *tables.database.Connect());
}

} // namespace
