#pragma once
// The OLE DB type codes (DBTYPE, equal to ADO's DataTypeEnum) and column flags (DBCOLUMNFLAGS)
// that definitions store for their columns and schema rowsets report, with their published
// values.
namespace qvado {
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
constexpr int adFileTime = 64;
constexpr int adGUID = 72;
constexpr int adBinary = 128;
constexpr int adChar = 129;
constexpr int adWChar = 130;
constexpr int adNumeric = 131;
constexpr int adDBDate = 133;
constexpr int adDBTime = 134;
constexpr int adDBTimeStamp = 135;
constexpr int adDBFileTime = 137;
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

} // namespace qvado
