#pragma once
// Constants of the data-access interface. The values are those of ADO and OLE DB, so that
// codes read from schema rowsets and stored in files keep their published meaning.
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

// Type codes (OLE DB DBTYPE, equal to ADO's DataTypeEnum).
constexpr int adEmpty = 0;
constexpr int adSmallInt = 2;
constexpr int adInteger = 3;
constexpr int adSingle = 4;
constexpr int adDouble = 5;
constexpr int adCurrency = 6;
constexpr int adDate = 7;
constexpr int adBSTR = 8;
constexpr int adBoolean = 11;
constexpr int adVariant = 12;
constexpr int adDecimal = 14;
constexpr int adTinyInt = 16;
constexpr int adUnsignedTinyInt = 17;
constexpr int adUnsignedSmallInt = 18;
constexpr int adUnsignedInt = 19;
constexpr int adBigInt = 20;
constexpr int adUnsignedBigInt = 21;
constexpr int adGUID = 72;
constexpr int adBinary = 128;
constexpr int adChar = 129;
constexpr int adWChar = 130;
constexpr int adNumeric = 131;
constexpr int adDBDate = 133;
constexpr int adDBTime = 134;
constexpr int adDBTimeStamp = 135;
constexpr int adVarNumeric = 139;
constexpr int adVarChar = 200;
constexpr int adLongVarChar = 201;
constexpr int adVarWChar = 202;
constexpr int adLongVarWChar = 203;
constexpr int adVarBinary = 204;
constexpr int adLongVarBinary = 205;

// COLUMN_FLAGS bits of the columns rowset (DBCOLUMNFLAGS).
constexpr int DBCOLUMNFLAGS_WRITEUNKNOWN = 0x8;
constexpr int DBCOLUMNFLAGS_ISFIXEDLENGTH = 0x10;
constexpr int DBCOLUMNFLAGS_ISNULLABLE = 0x20;
constexpr int DBCOLUMNFLAGS_MAYBENULL = 0x40;
constexpr int DBCOLUMNFLAGS_ISLONG = 0x80;
constexpr int DBCOLUMNFLAGS_ISROWVER = 0x200;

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
