#pragma once
// One table's rows in and out of a row file (docs/row-file.md), over the table builder's
// connection: the per-table half of data packages (qvDataPackage.h has the package half).
//
// Export streams "SELECT * FROM" the table into the row file as the driver delivers the rows.
// Import reads the row file a chunk at a time and sends each chunk as one parameterised INSERT
// with array binding, all inside one transaction per table: the table gets every row of the
// file or, on any error, none.
#include <string>
#include <vector>

// The persist format of table data: ADO wrote 0 (ADTG) or 1 (XML); this program writes row
// files.
inline constexpr int qvPersistRowFile = 2;

// A foreign key, as the foreign-keys rowset lists it: the referencing table and columns, the
// referenced table and columns, in key order.
struct TqvForeignKeyInfo {
  std::string Name;
  std::string Table;
  std::vector<std::string> Columns;
  std::string RefTable;
  std::vector<std::string> RefColumns;
};

// How one table is loaded.
struct TqvTableImportOptions {
  // Load with the engine's foreign-key checks off inside the table's transaction (on engines
  // that can switch them per session: MySQL), so that a table that refers to itself or takes
  // part in a cycle of references can be loaded in any row order.
  bool RelaxForeignKeys = false;
  // With RelaxForeignKeys: keys checked by a query before the commit; a key that is not met
  // (a referencing row whose referenced row is missing) rolls the table back.
  std::vector<TqvForeignKeyInfo> VerifyKeys;
  // Raise the error that stopped the load (after logging it) instead of returning false.
  bool RaiseErrors = false;
  // Receives the error that stopped the load, when set.
  std::string *Error = nullptr;
  // Set, when given, to whether that error was a duplicate key (which no later try can mend).
  bool *DuplicateKey = nullptr;
};

// Every foreign key of the current database, one entry per key with its columns in order,
// from a foreign-keys rowset (FK_NAME, FK_TABLE_NAME, FK_COLUMN_NAME, PK_TABLE_NAME,
// PK_COLUMN_NAME, ORDINAL).
class TqvRecordset;
std::vector<TqvForeignKeyInfo> qvForeignKeysOf(TqvRecordset &rows);

// The number of rows of key.Table whose key columns are all set and refer to no row of
// key.RefTable, counted by a query on the builder's connection.
class TqvMorwen;
long long qvCountMissingReferences(TqvMorwen &builder, const TqvForeignKeyInfo &key);
// The number of rows of key.Table whose key columns are all set: the rows that refer to some
// row of key.RefTable, which emptying key.RefTable would delete, change or leave dangling.
long long qvCountReferencingRows(TqvMorwen &builder, const TqvForeignKeyInfo &key);
