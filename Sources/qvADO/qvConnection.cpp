#include "qvADO/qvConnection.h"

#include "qvADO/qvColumnReader.h"
#include "qvADO/qvConnectionImpl.h"
#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>

using qvodbc::Handle;
using qvodbc::Widen;

namespace {

[[noreturn]] void closedError() {
  throw EqvDatabaseError("Operation is not allowed when the object is closed.");
}

bool hasResultColumns(const Handle &stmt) {
  SQLSMALLINT columns = 0;
  stmt.check(SQLNumResultCols(stmt.get(), &columns), "SQLNumResultCols");
  return columns > 0;
}

} // namespace

namespace qvodbc {

std::unique_ptr<TqvRecordset> FetchResult(const Handle &stmt, bool describeBase, bool narrowUtf8) {
  SQLSMALLINT columns = 0;
  stmt.check(SQLNumResultCols(stmt.get(), &columns), "SQLNumResultCols");
  auto recordset = std::make_unique<TqvRecordset>();
  std::vector<ValueKind> kinds;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
    ColumnDescription column = DescribeColumn(stmt, c);
    if (describeBase) {
      column.Field.BaseTable = ColumnText(stmt, c, SQL_DESC_BASE_TABLE_NAME);
      column.Field.BaseColumn = ColumnText(stmt, c, SQL_DESC_BASE_COLUMN_NAME);
    }
    recordset->AddField(std::move(column.Field));
    kinds.push_back(column.Kind);
  }
  for (;;) {
    SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA)
      break;
    stmt.check(rc, "SQLFetch");
    std::vector<TqvVariant> row;
    row.reserve(kinds.size());
    for (size_t c = 0; c < kinds.size(); ++c)
      row.push_back(ReadValue(stmt, SQLUSMALLINT(c + 1), kinds[c], narrowUtf8));
    recordset->AppendRow(std::move(row));
  }
  return recordset;
}

} // namespace qvodbc

std::string TqvConnection::Impl::InfoText(SQLUSMALLINT info) const {
  SQLWCHAR buffer[512];
  SQLSMALLINT length = 0;
  dbc.check(SQLGetInfoW(dbc.get(), info, buffer, sizeof buffer, &length), "SQLGetInfo");
  return qvodbc::NarrowBytes(buffer, std::size(buffer), length);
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
  return qvodbc::NarrowBytes(buffer, std::size(buffer), length);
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
