#pragma once
// A client-side recordset: every row is fetched into memory when it opens, so RecordCount is
// exact and the rows can be walked freely. Fields are reached by position or by name (ignoring
// case); a NULL value stays distinct from an empty one. New rows are added with AddNew, SetValue
// and Update, and sent with UpdateBatch as parameterised INSERTs with array binding, inside
// whatever transaction the connection is in.
#include "qvADO/qvADOConsts.h"
#include "qvCore/text/qvVariant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqvConnection;
using TqvConnectionPtr = std::shared_ptr<TqvConnection>;

struct TqvFieldInfo {
  std::string Name;
  int Type = qvado::adEmpty; // ADO data type (qvado::adInteger, adVarWChar, ...)
  long long DefinedSize = 0; // characters or bytes; 0 when unknown
  int Precision = 0;
  int NumericScale = 0;
  bool Nullable = true;
  // The driver fills the column itself (an identity or auto-increment column).
  bool AutoIncrement = false;
  // Where the column comes from, for the INSERTs of UpdateBatch; empty for computed columns.
  std::string BaseTable;
  std::string BaseColumn;
};

class TqvRecordset {
public:
  TqvRecordset();
  ~TqvRecordset();
  TqvRecordset(TqvRecordset &&) noexcept;
  TqvRecordset &operator=(TqvRecordset &&) noexcept;
  TqvRecordset(const TqvRecordset &) = delete;
  TqvRecordset &operator=(const TqvRecordset &) = delete;

  // Building a recordset in memory (schema rowsets, files): fields first, then rows.
  // A recordset is open once it has fields.
  int AddField(TqvFieldInfo field);
  void AppendRow(std::vector<TqvVariant> values);

  // Runs source (command text) on the connection and fetches all rows. The connection stays the
  // recordset's active connection, which UpdateBatch sends new rows to. Cursor and lock type are
  // accepted for callers written against ADO; the recordset is always client-side.
  void Open(const std::string &source, const TqvConnectionPtr &connection,
            int cursorType = qvado::adOpenKeyset, int lockType = qvado::adLockBatchOptimistic,
            int options = qvado::adCmdText);
  void Close();
  int State() const;
  const TqvConnectionPtr &ActiveConnection() const { return connection_; }
  void SetActiveConnection(TqvConnectionPtr connection) { connection_ = std::move(connection); }

  // Navigation. Position is 0-based; it equals RecordCount at the end.
  long long RecordCount() const { return static_cast<long long>(rows_.size()); }
  bool Eof() const;
  bool Bof() const;
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  long long Position() const { return position_; }

  // Fields of the current row.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TqvFieldInfo &Field(int index) const;
  // The index of the field with this name (ignoring case), or -1.
  int FindField(std::string_view name) const;
  const TqvVariant &Value(int index) const;
  const TqvVariant &Value(const std::string &name) const;
  // The value of a row and field by position, wherever the cursor is.
  const TqvVariant &ValueAt(long long row, int field) const;

  // Adding rows.
  void AddNew();
  void SetValue(int index, TqvVariant value);
  void SetValue(const std::string &name, TqvVariant value);
  void Update();
  void CancelUpdate();
  int EditMode() const { return editMode_; }
  // Inserts every row added since the last UpdateBatch into TableName on the active connection.
  void UpdateBatch();
  // Forgets the rows added since the last UpdateBatch.
  void CancelBatch();
  long long PendingCount() const { return static_cast<long long>(pending_.size()); }

  // The table UpdateBatch inserts into: the fields' base table unless set.
  const std::string &TableName() const { return tableName_; }
  void SetTableName(std::string name) { tableName_ = std::move(name); }

private:
  struct PendingRow {
    long long row;
    std::vector<bool> assigned;
  };
  void requireRow() const;
  void checkField(int index) const;

  TqvConnectionPtr connection_;
  std::vector<TqvFieldInfo> fields_;
  std::vector<std::vector<TqvVariant>> rows_;
  std::vector<PendingRow> pending_;
  std::vector<bool> assigned_; // fields set on the row being added
  std::string tableName_;
  long long position_ = 0;
  long long positionBeforeAdd_ = 0;
  int editMode_ = qvado::adEditNone;
  bool open_ = false;
};
