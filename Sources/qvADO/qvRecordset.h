#pragma once
// A client-side recordset: every row is fetched into memory when it opens, so RecordCount is
// exact and the rows can be walked freely. Fields are reached by position or by name (ignoring
// case); a NULL value stays distinct from an empty one.
//
// Changes are kept until UpdateBatch sends them, as one transaction (the connection's own when
// one is active): new rows (AddNew, SetValue, Update) as parameterised INSERTs, leaving out
// identity columns not given and reading their new values back; changed rows (SetValue on a row
// read, Update) and deleted rows (Delete) as UPDATE and DELETE statements that find the row by
// its table's key (the primary key, else a unique key) and also check that the key and every
// changed column still hold what was read. A row another session changed or deleted meanwhile
// makes the save fail with EqvRowConflict, and nothing of it is applied; the changes stay, to
// be sent again or cancelled. Rows that do not come from one table with a key (a join, a table
// without a key) cannot be changed: SetValue and Delete say why.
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
  // Where the column comes from, for the statements of UpdateBatch; empty for computed columns.
  std::string BaseTable;
  std::string BaseColumn;
  // The column belongs to the key rows are found by (set once the recordset looked the key up:
  // CanChangeRows).
  bool KeyColumn = false;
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

  // Adding and changing rows. SetValue on a row read starts an edit of it (EditMode
  // adEditInProgress), which Update keeps and CancelUpdate undoes.
  void AddNew();
  void SetValue(int index, TqvVariant value);
  void SetValue(const std::string &name, TqvVariant value);
  void Update();
  void CancelUpdate();
  int EditMode() const { return editMode_; }
  // Deletes the current row (a row added and not sent yet is just dropped); the next row
  // becomes current.
  void Delete();
  // The value of the current row's field as it was read (for a row not changed, its value).
  const TqvVariant &OriginalValue(int index) const;
  // Whether rows read can be changed and deleted: they come from one table whose key is among
  // the fields. Looks the key up once (marking the fields' KeyColumn); why receives the reason
  // when they cannot.
  bool CanChangeRows(std::string *why = nullptr);
  // Sends every change since the last UpdateBatch (see above).
  void UpdateBatch();
  // Forgets every change since the last UpdateBatch: rows added go, changed and deleted rows
  // come back as they were read.
  void CancelBatch();
  // Rows added, changed or deleted and not sent yet.
  long long PendingCount() const;

  // The table UpdateBatch inserts into: the fields' base table unless set.
  const std::string &TableName() const { return tableName_; }
  void SetTableName(std::string name) { tableName_ = std::move(name); }

private:
  struct PendingRow {
    long long row;
    std::vector<bool> assigned;
  };
  // A row read that was changed or deleted: its values as read.
  struct ChangedRow {
    long long row; // in rows_ (for a deleted row: where it stood)
    std::vector<TqvVariant> original;
  };
  void requireRow() const;
  void checkField(int index) const;
  void requireChangeable();
  ChangedRow *changedRow(long long row);
  // An identity value read back for a new row, set once the save succeeded.
  struct IdentityValue {
    long long row;
    int field;
    TqvVariant value;
  };
  void sendChanges();
  void sendInserts(std::vector<IdentityValue> &identities);

  TqvConnectionPtr connection_;
  std::vector<TqvFieldInfo> fields_;
  std::vector<std::vector<TqvVariant>> rows_;
  std::vector<PendingRow> pending_;
  std::vector<ChangedRow> changed_;      // rows read and changed, in rows_
  std::vector<ChangedRow> deleted_;      // rows read and deleted, no longer in rows_
  std::vector<TqvVariant> editSnapshot_; // the row as it was when the edit began
  std::string keyTable_;                 // the table rows are changed in (once looked up)
  std::vector<int> keyFields_;           // the fields of its key
  std::string keyProblem_;               // why rows cannot be changed (once looked up)
  bool keyLookedUp_ = false;
  std::vector<bool> assigned_; // fields set on the row being added
  std::string tableName_;
  long long position_ = 0;
  long long positionBeforeAdd_ = 0;
  int editMode_ = qvado::adEditNone;
  bool open_ = false;
};
