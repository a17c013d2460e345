#include "qvADO/qvConnection.h"

#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

using qvodbc::Handle;
using qvodbc::Narrow;
using qvodbc::Widen;

namespace {

[[noreturn]] void closedError() {
  throw EqvDatabaseError("Operation is not allowed when the object is closed.");
}

// How a column's values are read from the driver.
enum class Reader { Integer, UnsignedBig, Bit, Double, Text, Binary };

Reader readerOf(SQLSMALLINT type, bool isUnsigned) {
  switch (type) {
  case SQL_TINYINT:
  case SQL_SMALLINT:
  case SQL_INTEGER:
    return Reader::Integer;
  case SQL_BIGINT:
    return isUnsigned ? Reader::UnsignedBig : Reader::Integer;
  case SQL_BIT:
    return Reader::Bit;
  case SQL_REAL:
  case SQL_FLOAT:
  case SQL_DOUBLE:
    return Reader::Double;
  case SQL_BINARY:
  case SQL_VARBINARY:
  case SQL_LONGVARBINARY:
    return Reader::Binary;
  default: // character, decimal (exact as text), date and time, GUID and anything else
    return Reader::Text;
  }
}

std::string columnText(const Handle &stmt, SQLUSMALLINT column, SQLUSMALLINT field) {
  SQLWCHAR buffer[512];
  SQLSMALLINT length = 0;
  SQLRETURN rc = SQLColAttributeW(stmt.get(), column, field, buffer, sizeof buffer, &length, nullptr);
  if (!SQL_SUCCEEDED(rc))
    return {};
  size_t units =
      std::min<size_t>(size_t(std::max<SQLSMALLINT>(length, 0)) / sizeof(SQLWCHAR), std::size(buffer) - 1);
  return Narrow(buffer, units);
}

SQLLEN columnNumber(const Handle &stmt, SQLUSMALLINT column, SQLUSMALLINT field) {
  SQLLEN value = 0;
  if (!SQL_SUCCEEDED(SQLColAttributeW(stmt.get(), column, field, nullptr, 0, nullptr, &value)))
    return 0;
  return value;
}

// Reads character or binary data in pieces until the driver has given all of it.
template <typename Unit>
bool readLong(const Handle &stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::vector<Unit> &out) {
  const size_t terminator = cType == SQL_C_WCHAR || cType == SQL_C_CHAR ? 1 : 0;
  std::vector<Unit> buffer(4096);
  for (;;) {
    SQLLEN indicator = 0;
    SQLLEN bytes = SQLLEN(buffer.size() * sizeof(Unit));
    SQLRETURN rc = SQLGetData(stmt.get(), column, cType, buffer.data(), bytes, &indicator);
    if (rc == SQL_NO_DATA)
      return true;
    stmt.check(rc, "SQLGetData");
    if (indicator == SQL_NULL_DATA)
      return false;
    size_t capacity = buffer.size() - terminator;
    bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                     (indicator == SQL_NO_TOTAL || size_t(indicator) > capacity * sizeof(Unit));
    if (!truncated) {
      out.insert(out.end(), buffer.begin(),
                 buffer.begin() + std::ptrdiff_t(size_t(indicator) / sizeof(Unit)));
      return true;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(capacity));
    if (indicator != SQL_NO_TOTAL) // the rest in one more call
      buffer.resize(std::max(buffer.size(), (size_t(indicator) / sizeof(Unit)) - capacity + terminator + 1));
  }
}

TqvVariant readValue(const Handle &stmt, SQLUSMALLINT column, Reader reader, bool narrowUtf8) {
  SQLLEN indicator = 0;
  switch (reader) {
  case Reader::Integer: {
    SQLBIGINT v = 0;
    stmt.check(SQLGetData(stmt.get(), column, SQL_C_SBIGINT, &v, sizeof v, &indicator), "SQLGetData");
    return indicator == SQL_NULL_DATA ? TqvVariant() : TqvVariant(std::int64_t(v));
  }
  case Reader::UnsignedBig: {
    SQLUBIGINT v = 0;
    stmt.check(SQLGetData(stmt.get(), column, SQL_C_UBIGINT, &v, sizeof v, &indicator), "SQLGetData");
    if (indicator == SQL_NULL_DATA)
      return {};
    if (v > SQLUBIGINT(std::numeric_limits<std::int64_t>::max()))
      return TqvVariant(std::to_string(v));
    return TqvVariant(std::int64_t(v));
  }
  case Reader::Bit: {
    unsigned char v = 0;
    stmt.check(SQLGetData(stmt.get(), column, SQL_C_BIT, &v, sizeof v, &indicator), "SQLGetData");
    return indicator == SQL_NULL_DATA ? TqvVariant() : TqvVariant(v != 0);
  }
  case Reader::Double: {
    double v = 0;
    stmt.check(SQLGetData(stmt.get(), column, SQL_C_DOUBLE, &v, sizeof v, &indicator), "SQLGetData");
    return indicator == SQL_NULL_DATA ? TqvVariant() : TqvVariant(v);
  }
  case Reader::Binary: {
    std::vector<unsigned char> bytes;
    if (!readLong(stmt, column, SQL_C_BINARY, bytes))
      return {};
    return TqvVariant(TqvBytes(std::move(bytes)));
  }
  case Reader::Text:
    break;
  }
  if (narrowUtf8) {
    std::vector<char> text;
    if (!readLong(stmt, column, SQL_C_CHAR, text))
      return {};
    return TqvVariant(std::string(text.begin(), text.end()));
  }
  std::vector<SQLWCHAR> text;
  if (!readLong(stmt, column, SQL_C_WCHAR, text))
    return {};
  return TqvVariant(Narrow(text.data(), text.size()));
}

bool hasResultColumns(const Handle &stmt) {
  SQLSMALLINT columns = 0;
  stmt.check(SQLNumResultCols(stmt.get(), &columns), "SQLNumResultCols");
  return columns > 0;
}

} // namespace

namespace qvodbc {

int ADOTypeOf(SQLSMALLINT type, bool isUnsigned) {
  using namespace qvado;
  switch (type) {
  case SQL_CHAR:
    return adChar;
  case SQL_VARCHAR:
    return adVarChar;
  case SQL_LONGVARCHAR:
    return adLongVarChar;
  case SQL_WCHAR:
    return adWChar;
  case SQL_WVARCHAR:
    return adVarWChar;
  case SQL_WLONGVARCHAR:
    return adLongVarWChar;
  case SQL_DECIMAL:
  case SQL_NUMERIC:
    return adNumeric;
  case SQL_TINYINT:
    return isUnsigned ? adUnsignedTinyInt : adTinyInt;
  case SQL_SMALLINT:
    return isUnsigned ? adUnsignedSmallInt : adSmallInt;
  case SQL_INTEGER:
    return isUnsigned ? adUnsignedInt : adInteger;
  case SQL_BIGINT:
    return isUnsigned ? adUnsignedBigInt : adBigInt;
  case SQL_REAL:
    return adSingle;
  case SQL_FLOAT:
  case SQL_DOUBLE:
    return adDouble;
  case SQL_BIT:
    return adBoolean;
  case SQL_BINARY:
    return adBinary;
  case SQL_VARBINARY:
    return adVarBinary;
  case SQL_LONGVARBINARY:
    return adLongVarBinary;
  case SQL_TYPE_DATE:
    return adDBDate;
  case SQL_TYPE_TIME:
    return adDBTime;
  case SQL_TYPE_TIMESTAMP:
    return adDBTimeStamp;
  case SQL_GUID:
    return adGUID;
  default:
    return adVarWChar;
  }
}

std::unique_ptr<TqvRecordset> FetchResult(const Handle &stmt, bool describeBase, bool narrowUtf8) {
  SQLSMALLINT columns = 0;
  stmt.check(SQLNumResultCols(stmt.get(), &columns), "SQLNumResultCols");
  auto recordset = std::make_unique<TqvRecordset>();
  std::vector<Reader> readers;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
    SQLWCHAR name[256];
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    stmt.check(SQLDescribeColW(stmt.get(), c, name, SQLSMALLINT(std::size(name)), &nameLength, &type, &size,
                               &digits, &nullable),
               "SQLDescribeCol");
    bool isUnsigned = columnNumber(stmt, c, SQL_DESC_UNSIGNED) == SQL_TRUE;
    TqvFieldInfo field;
    field.Name = nameLength < SQLSMALLINT(std::size(name)) ? Narrow(name, size_t(nameLength))
                                                           : columnText(stmt, c, SQL_DESC_NAME);
    field.Type = ADOTypeOf(type, isUnsigned);
    field.DefinedSize = static_cast<long long>(size);
    if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
      field.Precision = int(size);
      field.NumericScale = digits;
    }
    field.Nullable = nullable != SQL_NO_NULLS;
    if (describeBase) {
      field.BaseTable = columnText(stmt, c, SQL_DESC_BASE_TABLE_NAME);
      field.BaseColumn = columnText(stmt, c, SQL_DESC_BASE_COLUMN_NAME);
    }
    recordset->AddField(std::move(field));
    readers.push_back(readerOf(type, isUnsigned));
  }
  for (;;) {
    SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA)
      break;
    stmt.check(rc, "SQLFetch");
    std::vector<TqvVariant> row;
    row.reserve(readers.size());
    for (size_t c = 0; c < readers.size(); ++c)
      row.push_back(readValue(stmt, SQLUSMALLINT(c + 1), readers[c], narrowUtf8));
    recordset->AppendRow(std::move(row));
  }
  return recordset;
}

} // namespace qvodbc

std::string TqvConnection::Impl::InfoText(SQLUSMALLINT info) const {
  SQLWCHAR buffer[512];
  SQLSMALLINT length = 0;
  dbc.check(SQLGetInfoW(dbc.get(), info, buffer, sizeof buffer, &length), "SQLGetInfo");
  size_t units =
      std::min<size_t>(size_t(std::max<SQLSMALLINT>(length, 0)) / sizeof(SQLWCHAR), std::size(buffer) - 1);
  return Narrow(buffer, units);
}

TqvConnection::TqvConnection() : impl_(std::make_unique<Impl>()) {}

TqvConnection::~TqvConnection() {
  try {
    Close();
  } catch (...) {
    // A connection that cannot be closed cleanly is freed anyway.
  }
}

TqvConnection::Impl &TqvConnection::impl() const {
  if (!impl_->open)
    closedError();
  return *impl_;
}

void TqvConnection::Open(const std::string &connectionString) {
  connectionString_ = connectionString;
  Open();
}

void TqvConnection::Open() {
  if (impl_->open)
    throw EqvDatabaseError("Operation is not allowed when the object is open.");
  std::string odbc =
      ToODBCConnectionString(connectionString_, drivers_ ? *drivers_ : TqvDriverMap::Instance());
  Handle dbc(SQL_HANDLE_DBC, qvodbc::Environment());
  auto text = Widen(odbc);
  SQLRETURN rc =
      SQLDriverConnectW(dbc.get(), nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    std::string state;
    long native = 0;
    std::string message = qvodbc::Diagnostics(SQL_HANDLE_DBC, dbc.get(), &state, &native);
    if (message.empty())
      message = "Cannot open the connection " + connectionString_;
    throw EqvDatabaseError(MaskPasswords(message), state, native);
  }
  impl_->dbc = std::move(dbc);
  impl_->open = true;
  const std::string driver = impl_->InfoText(SQL_DRIVER_NAME);
  impl_->narrowUtf8 =
      FindText(driver, "maodbc") != std::string::npos || FindText(driver, "myodbc") != std::string::npos;
  inTransaction_ = false;
}

void TqvConnection::Close() {
  if (!impl_->open)
    return;
  if (inTransaction_) {
    SQLEndTran(SQL_HANDLE_DBC, impl_->dbc.get(), SQL_ROLLBACK);
    inTransaction_ = false;
  }
  SQLDisconnect(impl_->dbc.get());
  impl_->dbc.reset();
  impl_->open = false;
}

int TqvConnection::State() const {
  return impl_->open ? qvado::adStateOpen : qvado::adStateClosed;
}

std::unique_ptr<TqvRecordset> TqvConnection::Execute(const std::string &commandText,
                                                     long long *recordsAffected, int options) {
  std::string sql = commandText;
  if ((options & qvado::adCmdTable) && !(options & qvado::adCmdText))
    sql = "SELECT * FROM " + QuoteIdentifier(commandText);
  return run(sql, !(options & qvado::adExecuteNoRecords), false, recordsAffected);
}

std::unique_ptr<TqvRecordset> TqvConnection::run(const std::string &sql, bool wantRecords, bool describeBase,
                                                 long long *recordsAffected) {
  Impl &in = impl();
  if (recordsAffected)
    *recordsAffected = -1;
  Handle stmt = in.NewStatement();
  auto text = Widen(sql);
  SQLRETURN rc = SQLExecDirectW(stmt.get(), text.data(), SQL_NTS);
  if (rc == SQL_NO_DATA) { // a searched UPDATE or DELETE that touched no row
    if (recordsAffected)
      *recordsAffected = 0;
    return nullptr;
  }
  stmt.check(rc, "SQLExecDirect");
  std::unique_ptr<TqvRecordset> result;
  bool counted = false;
  for (;;) {
    if (hasResultColumns(stmt)) {
      if (wantRecords && !result)
        result = qvodbc::FetchResult(stmt, describeBase, in.narrowUtf8);
    } else if (!counted) {
      SQLLEN count = -1;
      if (SQL_SUCCEEDED(SQLRowCount(stmt.get(), &count)) && recordsAffected)
        *recordsAffected = count;
      counted = true;
    }
    rc = SQLMoreResults(stmt.get());
    if (rc == SQL_NO_DATA)
      break;
    stmt.check(rc, "SQLMoreResults");
  }
  return result;
}

int TqvConnection::BeginTrans() {
  Impl &in = impl();
  if (inTransaction_)
    throw EqvDatabaseError("A transaction is already active on this connection.");
  in.dbc.check(SQLSetConnectAttrW(in.dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
               "SQLSetConnectAttr");
  inTransaction_ = true;
  return 1;
}

namespace {

void endTransaction(TqvConnection::Impl &in, SQLSMALLINT completion, bool &inTransaction) {
  if (!inTransaction)
    throw EqvDatabaseError("No transaction is active on this connection.");
  inTransaction = false;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, in.dbc.get(), completion);
  std::string message;
  if (!SQL_SUCCEEDED(rc))
    message = qvodbc::Diagnostics(SQL_HANDLE_DBC, in.dbc.get());
  // Back to autocommit whatever happened, so later statements are not left in an open transaction.
  SQLSetConnectAttrW(in.dbc.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                     SQL_IS_UINTEGER);
  if (!SQL_SUCCEEDED(rc))
    throw EqvDatabaseError(message.empty() ? "SQLEndTran failed" : message);
}

} // namespace

void TqvConnection::CommitTrans() {
  endTransaction(impl(), SQL_COMMIT, inTransaction_);
}

void TqvConnection::RollbackTrans() {
  endTransaction(impl(), SQL_ROLLBACK, inTransaction_);
}

std::string TqvConnection::DBMSName() const {
  return impl().InfoText(SQL_DBMS_NAME);
}

std::string TqvConnection::DBMSVersion() const {
  return impl().InfoText(SQL_DBMS_VER);
}

std::string TqvConnection::IdentifierQuote() const {
  std::string quote = impl().InfoText(SQL_IDENTIFIER_QUOTE_CHAR);
  return quote == " " ? std::string() : quote;
}

std::string TqvConnection::CurrentCatalog() const {
  Impl &in = impl();
  SQLWCHAR buffer[512];
  SQLINTEGER length = 0;
  SQLRETURN rc = SQLGetConnectAttrW(in.dbc.get(), SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length);
  if (rc == SQL_NO_DATA)
    return {};
  in.dbc.check(rc, "SQLGetConnectAttr");
  size_t units =
      std::min<size_t>(size_t(std::max<SQLINTEGER>(length, 0)) / sizeof(SQLWCHAR), std::size(buffer) - 1);
  return Narrow(buffer, units);
}

std::string TqvConnection::QuoteIdentifier(const std::string &name) const {
  std::string quote = IdentifierQuote();
  if (quote.empty())
    return name;
  std::string out = quote;
  for (char c : name) {
    out += c;
    if (quote.size() == 1 && c == quote[0])
      out += c;
  }
  return out + quote;
}
