#pragma once
// Constants of the data-access interface. The values are those of ADO and OLE DB, so that
// codes read from schema rowsets and stored in files keep their published meaning. The type
// codes and column flags, which the definition model stores too, are core's
// (qvCore/model/qvOleDbTypes.h).
#include "qvCore/model/qvOleDbTypes.h"

namespace qvado {

// Command options of TqvConnection::Execute and TqvRecordset::Open.
constexpr int adCmdText = 1;
constexpr int adCmdTable = 2;
constexpr int adCmdFile = 256;
constexpr int adExecuteNoRecords = 128;

// Object state.
constexpr int adStateClosed = 0;
constexpr int adStateOpen = 1;

// Cursor location, cursor type and lock type (kept for callers; recordsets are always client-side).
constexpr int adUseClient = 3;
constexpr int adOpenKeyset = 1;
constexpr int adLockBatchOptimistic = 4;

// Edit mode of a recordset.
constexpr int adEditNone = 0;
constexpr int adEditInProgress = 1;
constexpr int adEditAdd = 2;

// Schema rowsets (SchemaEnum).
constexpr int adSchemaCatalogs = 1;
constexpr int adSchemaColumns = 4;
constexpr int adSchemaTableConstraints = 10;
constexpr int adSchemaIndexes = 12;
constexpr int adSchemaTables = 20;
constexpr int adSchemaForeignKeys = 27;
constexpr int adSchemaPrimaryKeys = 28;

// COLLATION of the indexes rowset.
constexpr int DB_COLLATION_ASC = 1;
constexpr int DB_COLLATION_DESC = 2;

// TYPE of the indexes rowset.
constexpr int DBPROPVAL_IT_BTREE = 1;
constexpr int DBPROPVAL_IT_HASH = 2;
constexpr int DBPROPVAL_IT_CONTENT = 3;
constexpr int DBPROPVAL_IT_OTHER = 4;

// NULL_COLLATION of the indexes rowset.
constexpr int DBPROPVAL_NC_END = 1;
constexpr int DBPROPVAL_NC_HIGH = 2;
constexpr int DBPROPVAL_NC_LOW = 4;
constexpr int DBPROPVAL_NC_START = 8;

// DEFERRABILITY of the foreign-keys rowset.
constexpr int DBPROPVAL_DF_INITIALLY_DEFERRED = 1;
constexpr int DBPROPVAL_DF_INITIALLY_IMMEDIATE = 2;
constexpr int DBPROPVAL_DF_NOT_DEFERRABLE = 3;

} // namespace qvado
