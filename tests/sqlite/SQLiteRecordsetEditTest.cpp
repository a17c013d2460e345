// Changing rows through a recordset on a SQLite file, checked through a second connection.
#include "SQLiteSupport.h"
#include "support/RecordsetEditChecks.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own file: table E with rows 1 to 3 holding only a NAME, and table F with one
// row naming E's row 1.
struct EditTables {
  EditTables() {
    auto c = Connect();
    c->Execute("CREATE TABLE E (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME NVARCHAR(50), DATA BLOB, "
               "AMOUNT DECIMAL(12,2))");
    c->Execute("INSERT INTO E (ID, NAME) VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    c->Execute("CREATE TABLE F (E_ID INT, NOTE NVARCHAR(50))");
    c->Execute("INSERT INTO F VALUES (1, 'f')");
  }
  // A new connection on the same file on every call; tests hand one to the check that edits and a
  // second one to read back, so changes are seen as they reached the file.
  TqvConnectionPtr Connect() const {
    auto c = TqvConnection::Create();
    c->Open(file.ConnectionString());
    return c;
  }
  sqlitetest::ScratchFile file;
};

TEST(SQLiteRecordsetEdit, EditInsertDelete) {
  EditTables tables;
  editchecks::EditInsertDelete(tables.Connect(), *tables.Connect());
}

TEST(SQLiteRecordsetEdit, AliasedQuery) {
  EditTables tables;
  editchecks::AliasedQuery(tables.Connect(), *tables.Connect());
}

TEST(SQLiteRecordsetEdit, ReadOnlyResults) {
  EditTables tables;
  editchecks::ReadOnlyResults(tables.Connect());
}

TEST(SQLiteRecordsetEdit, ConflictAppliesNothing) {
  EditTables tables;
  editchecks::ConflictAppliesNothing(tables.Connect(), *tables.Connect());
}

} // namespace
