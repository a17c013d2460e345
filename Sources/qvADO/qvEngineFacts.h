#pragma once
// The data-access layer's engine table: one row per engine with the facts a connection needs,
// namely the engine's name as stored in settings files and shown in engine lists, the provider
// and driver texts that name it, how the keys of its stored connection strings become ODBC
// keys, and which installed ODBC drivers serve it. Everything that recognises an engine or
// opens a connection to one reads this table; adding an engine adds one row
// (RegisterEngineFacts, or a row of the built-in list in qvEngineFacts.cpp).
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// An engine's identity. The built-in engines have fixed values; an engine added at run time
// gets the next free value from RegisterEngineFacts.
enum TqvDBType : int {
  dbtSQLServer = 0,
  dbtOracle = 1,
  dbtAccess = 2,
  dbtSQLAnyWhere = 3,
  dbtMySQL = 4,
  // No engine: the generic ("Common") dialect and builder.
  dbtUnknown = 5,
  // The embedded engine: a database is one file, no server.
  dbtSQLite = 6,
  // PostgreSQL through its ODBC driver (psqlODBC).
  dbtPostgreSQL = 7
};

using TqvKeyPair = std::pair<std::string, std::string>;

// How connections reach an engine.
enum class TqvClientLibrary {
  // Through the engine's ODBC driver (unixODBC).
  ODBC,
  // Through the SQLite library linked into the program (qvADO/sqlite).
  SQLite,
  // Through libpq, PostgreSQL's own client library (qvADO/postgres): for table loads and exports
  // at COPY speed.
  LibPQ
};

struct TqvEngineFacts {
  TqvDBType Type = dbtUnknown;
  // "SQLServer", "MySQL", ...: compared ignoring case.
  std::string Name;
  // Provider or driver texts that name the engine, matched as prefixes ignoring case.
  std::vector<std::string> ProviderPrefixes;
  // Keys of the engine's OLE DB provider strings (first) and the ODBC keys they become.
  std::vector<TqvKeyPair> ODBCKeys;
  // ODBC keys written a second time under another key (first, second), for drivers that read
  // the other spelling.
  std::vector<TqvKeyPair> ODBCKeyCopies;
  // Items an ODBC string for the engine gets when the stored string lacks them (key, value).
  std::vector<TqvKeyPair> ODBCDefaults;
  // Fragments of installed driver names, in order of preference: the first installed driver
  // whose name holds one serves the engine.
  std::vector<std::string> DriverPreferences;
  // The statement ("%d": seconds) that limits how long each statement of a session may run,
  // for engines whose drivers do not take ODBC's query timeout; empty when the driver takes it.
  std::string SessionQueryTimeoutSQL = {};
  // The driver takes the length of a binary parameter's first row for every row of a parameter
  // array (the SQLite3 ODBC driver pads shorter values with zero bytes and cuts longer ones), so
  // binary values of other lengths go in arrays of their own.
  bool OneBinaryLengthPerArray = false;
  // Values are held to their columns' declared sizes, so a column's announced size bounds its
  // values. False for SQLite, which keeps a text of any length in a VARCHAR(20) column (and whose
  // driver announces 255 for types it does not know), and for PostgreSQL, whose driver announces
  // 255 characters for a varchar without length and 28 digits for a numeric without precision:
  // text and binary columns are then read piece by piece, never into buffers of the announced size.
  bool SizesHoldValues = true;
  // Rows one INSERT statement carries when a batch insert sends many (its VALUES row written
  // that many times). The SQLite3 ODBC driver prepares a statement again for every row of a
  // parameter array: a statement of 50 rows spreads that over them (1,000,000 narrow rows: 4.9 s
  // of CPU in one row per statement, 2.0 s in 50).
  std::size_t InsertRowsPerStatement = 1;
  // What connections to the engine go through. The SQLite library directly rather than its ODBC
  // driver, which prepares an INSERT again for every row of a parameter array, locks and
  // allocates for every value, and keeps 15 digits of a double.
  TqvClientLibrary Client = TqvClientLibrary::ODBC;
  // What a table's load or export goes through when that is faster than Client: a session of its
  // own opened from the same connection string (TqvConnection::OpenBulkSession), on which every
  // statement of the load runs. ODBC (the default) means the connection's own client serves.
  // PostgreSQL: libpq, whose COPY moves rows many times faster than INSERTs through psqlODBC,
  // and reads a table as it goes where psqlODBC holds the whole result in memory.
  TqvClientLibrary BulkClient = TqvClientLibrary::ODBC;
  // The query that reads the identity value the connection's last INSERT made; empty where the
  // engine has none to ask for (keys from sequences).
  std::string LastIdentitySQL = {};
  // What a query ends with to read count rows from offset on ("%n" count, "%o" offset); empty
  // where the engine has no such clause (the rows before are then read and left).
  std::string PageClause = {};
};

// Every row, built-in ones first, in the order of their types. Rows are added before the table
// is read from more than one thread.
const std::vector<const TqvEngineFacts *> &EngineFactsTable();
// The row of an engine; nullptr for dbtUnknown and values no row has.
const TqvEngineFacts *EngineFacts(TqvDBType type);
// Adds a row (its Type is assigned) and answers its type. A name that a row has already is
// refused with EqvError.
TqvDBType RegisterEngineFacts(TqvEngineFacts facts);

// The engine's name; "Common" for dbtUnknown and values no row has.
std::string DBTypeName(TqvDBType type);

// The engine of a name, compared ignoring case; dbtUnknown for any other text.
TqvDBType DBTypeOfName(const std::string &name);

// The engine of a provider or driver text by the rows' prefixes, ignoring case; dbtUnknown when
// no row's prefix starts the text.
TqvDBType DBTypeOfProvider(const std::string &provider);
