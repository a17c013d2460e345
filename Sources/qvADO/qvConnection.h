#pragma once
// A database connection over ODBC, opened from the system's connection strings (translated by
// qvConnectionString). Statements run in autocommit mode unless a transaction was begun.
#include "qvADO/qvADOConsts.h"
#include "qvADO/qvRecordset.h"
#include "qvADO/qvTimeouts.h"
#include "qvCore/text/qvVariant.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TqvDriverMap;

// Waits up to wait for the connection attempts Open gave up on (a server that did not answer in
// time) to leave the driver, which frees their handles; whether none is left. A program calls
// it before it ends: the driver's own cleanup at exit would race a thread still inside it.
bool WaitForAbandonedConnectAttempts(std::chrono::milliseconds wait);
// For main's return: status once the attempts given up on have left the driver; when one is
// still inside after wait, the process ends here with status at once (standard streams
// flushed), without the library cleanup at exit that would race it.
int EndProgram(int status, std::chrono::milliseconds wait = std::chrono::seconds(3));

class TqvConnection : public std::enable_shared_from_this<TqvConnection> {
public:
  TqvConnection();
  ~TqvConnection();
  TqvConnection(const TqvConnection &) = delete;
  TqvConnection &operator=(const TqvConnection &) = delete;

  static TqvConnectionPtr Create() { return std::make_shared<TqvConnection>(); }

  // Recordsets are always client-side; the location is kept for callers written against ADO.
  void SetCursorLocation(int location) { cursorLocation_ = location; }
  int CursorLocation() const { return cursorLocation_; }

  void SetConnectionString(const std::string &connectionString) { connectionString_ = connectionString; }
  const std::string &ConnectionString() const { return connectionString_; }
  // The driver map used to translate the string; the process-wide one unless set.
  void SetDriverMap(const TqvDriverMap *drivers) { drivers_ = drivers; }

  // How long Open waits for the server and each statement for its result; without SetTimeouts
  // the process-wide ones at the time of Open (CurrentTimeouts).
  void SetTimeouts(const TqvTimeouts &timeouts) { timeouts_ = timeouts; }
  TqvTimeouts Timeouts() const { return timeouts_ ? *timeouts_ : CurrentTimeouts(); }

  // Opens with ConnectionString (or the given string, which becomes ConnectionString).
  // Errors carry the driver's message; the password never appears in them. A server that
  // does not answer within the connect timeout is an error naming the server and the wait.
  void Open();
  void Open(const std::string &connectionString);
  void Close();
  int State() const;
  bool IsOpen() const { return State() == qvado::adStateOpen; }

  // Runs one statement. Returns the rows of the first result set, or nullptr when the statement
  // yields none or options include adExecuteNoRecords. recordsAffected receives the row count of
  // INSERT, UPDATE and DELETE statements (-1 when not known).
  std::unique_ptr<TqvRecordset> Execute(const std::string &commandText, long long *recordsAffected = nullptr,
                                        int options = qvado::adCmdText);

  // Runs one statement with parameters (written "?"), bound by their kinds; the number of rows
  // it inserted, changed or deleted (-1 when the driver cannot tell).
  long long ExecuteParams(const std::string &commandText, const std::vector<TqvVariant> &parameters);

  // The identity value the connection's last INSERT made (NULL where the engine cannot tell).
  TqvVariant LastIdentity();
  // What a query ends with to read count rows from offset on (the engine table's PageClause);
  // empty where the engine has none.
  std::string PageClause(long long offset, long long count) const;
  // The columns of a table's primary key, else of its first unique key (all of them NOT NULL
  // where the engine tells); empty when it has neither. kind receives "primary" or "unique".
  std::vector<std::string> KeyColumns(const std::string &table, std::string *kind = nullptr);

  // A new connection to the same database through the engine's bulk client (the engine table's
  // BulkClient), opened with this one's string and timeouts, for a table's load or export:
  // statements, transactions, batch inserts and row cursors work on it as on this one, schema
  // rowsets and prepared statements do not. nullptr when the engine has no bulk client of its own,
  // when the string does not name server and database itself (an ODBC data source), or when this
  // connection is one.
  TqvConnectionPtr OpenBulkSession() const;
  // Whether the connection goes through its engine's bulk client (OpenBulkSession).
  bool IsBulkSession() const;

  // Stops the statement running on this connection now, from any thread: the statement fails
  // with EqvStatementCancelled. Nothing happens while none runs.
  void Cancel();

  // Runs one parameterised statement (parameters written "?") for rowCount rows of paramCount
  // values each, sending the rows as parameter arrays. value(row, param) gives each value.
  using ParameterSource = std::function<const TqvVariant &(size_t row, size_t param)>;
  void ExecuteBatch(const std::string &commandText, size_t rowCount, size_t paramCount,
                    const ParameterSource &value);

  // Transactions: statements between BeginTrans and CommitTrans/RollbackTrans form one unit.
  // Nested transactions are not supported. BeginTrans returns the level (1).
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return inTransaction_; }

  // An OLE DB schema rowset (qvado::adSchemaCatalogs, adSchemaTables, adSchemaColumns,
  // adSchemaPrimaryKeys, adSchemaIndexes, adSchemaTableConstraints, adSchemaForeignKeys) built from
  // the ODBC catalog functions, with the published column names and type codes. Restrictions are
  // in the rowset's published order; a NULL (empty) value means no restriction. Names are taken
  // as identifiers, never as patterns.
  std::unique_ptr<TqvRecordset> OpenSchema(int schema, const std::vector<TqvVariant> &restrictions = {});

  // Facts about the open connection.
  std::string DBMSName() const;
  std::string DBMSVersion() const;
  std::string CurrentCatalog() const;
  // The identifier quote character of the engine ("`" on MySQL, "\"" on most others).
  std::string IdentifierQuote() const;
  // name quoted for use in statements, inner quote characters doubled.
  std::string QuoteIdentifier(const std::string &name) const;

  struct Impl;

private:
  friend class TqvRecordset;
  friend class TqvRowCursor;
  friend class TqvBatchInsert;
  friend class TqvPreparedStatement;
  Impl &impl() const;
  std::unique_ptr<TqvRecordset> run(const std::string &sql, bool wantRecords, bool describeBase,
                                    long long *recordsAffected);

  std::unique_ptr<Impl> impl_;
  std::string connectionString_;
  const TqvDriverMap *drivers_ = nullptr;
  std::optional<TqvTimeouts> timeouts_;
  int cursorLocation_ = qvado::adUseClient;
  bool inTransaction_ = false;
  bool bulk_ = false; // opened through the engine's bulk client
};
