// Sending a recordset's changes: deleted, changed and added rows, as one transaction, each row
// found by its table's key and checked against what was read.
#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvPreparedStatement.h"
#include "qvADO/qvRecordset.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// "ID=5, LINE=2": the key of a row, for messages.
std::string keyText(const std::vector<TqvFieldInfo> &fields, const std::vector<int> &keyFields,
                    const std::vector<TqvVariant> &values) {
  std::string text;
  for (int f : keyFields)
    AppendText(text,
               fields[size_t(f)].Name + "=" +
                   (values[size_t(f)].IsNull() ? "NULL" : values[size_t(f)].ToString()),
               ", ");
  return text;
}

} // namespace

TqvRecordset::ChangedRow *TqvRecordset::changedRow(long long row) {
  for (ChangedRow &changed : changed_)
    if (changed.row == row)
      return &changed;
  return nullptr;
}

// Looks up the key once and caches the outcome: keyLookedUp_ stops a second lookup, and
// keyProblem_ keeps the reason, so every later call returns the same answer without asking the
// connection again. The checks run in order: no connection, then no base table, then several base
// tables, then a key that is missing or not fully among the fields. An empty keyProblem_ means the
// rows can be changed.
bool TqvRecordset::CanChangeRows(std::string *why) {
  if (!keyLookedUp_) {
    keyLookedUp_ = true;
    std::vector<std::string> tables;
    for (const TqvFieldInfo &field : fields_)
      if (!field.BaseTable.empty() && !ContainsText(tables, field.BaseTable))
        tables.push_back(field.BaseTable);
    if (!connection_)
      keyProblem_ = "The recordset has no active connection.";
    else if (tables.empty())
      keyProblem_ = "The rows do not come from a table (they are computed): they cannot be changed.";
    else if (tables.size() > 1)
      keyProblem_ = "The rows come from several tables (" + JoinText(tables, ", ") +
                    "): they cannot be changed here; change each table's rows on their own.";
    else {
      // An explicit tableName_ wins over the single base table found among the fields.
      keyTable_ = tableName_.empty() ? tables.front() : tableName_;
      std::string kind;
      const std::vector<std::string> key = connection_->KeyColumns(keyTable_, &kind);
      if (key.empty())
        keyProblem_ =
            "Table " + keyTable_ +
            " has neither a primary key nor a unique key: its rows cannot be told apart to be changed.";
      // Each key column is matched to a field of the key table, by BaseColumn or by Name when
      // BaseColumn is empty. When several fields match, the last one is taken. When the key is
      // empty, this loop does nothing and the problem set above stands.
      for (const std::string &column : key) {
        int found = -1;
        for (int f = 0; f < FieldCount(); ++f)
          if (SameText(fields_[size_t(f)].BaseTable, keyTable_) &&
              SameText(fields_[size_t(f)].BaseColumn.empty() ? fields_[size_t(f)].Name
                                                             : fields_[size_t(f)].BaseColumn,
                       column))
            found = f;
        if (found < 0) {
          keyProblem_ = "The " + kind + " key column " + column + " of table " + keyTable_ +
                        " is not among the fields: the rows cannot be changed.";
          // A key that is only partly found is dropped whole, so keyFields_ is never a partial
          // key.
          keyFields_.clear();
          break;
        }
        keyFields_.push_back(found);
        fields_[size_t(found)].KeyColumn = true;
      }
    }
  }
  if (why)
    *why = keyProblem_;
  return keyProblem_.empty();
}

void TqvRecordset::requireChangeable() {
  std::string why;
  if (!CanChangeRows(&why))
    throw EqvError(why);
}

// There are three cases. A row being added in the edit buffer is simply cancelled. A row added but
// not yet sent leaves pending_ and nothing goes to the database. Any other row needs a usable key
// and is queued in deleted_.
void TqvRecordset::Delete() {
  requireRow();
  // The row being added is simply dropped.
  if (editMode_ == qvado::adEditAdd) {
    CancelUpdate();
    return;
  }
  if (editMode_ != qvado::adEditNone)
    CancelUpdate();
  const long long row = position_;
  const auto added =
      std::find_if(pending_.begin(), pending_.end(), [row](const PendingRow &p) { return p.row == row; });
  if (added != pending_.end()) {
    pending_.erase(added);
  } else {
    requireChangeable();
    ChangedRow *changed = changedRow(row);
    // The values queued are the ones read, taken from changed_ when the row was edited, so the
    // DELETE later finds the row as it was read. Its changed_ entry goes, since the delete
    // replaces it.
    deleted_.push_back({row, changed ? changed->original : rows_[size_t(row)]});
    if (changed)
      changed_.erase(changed_.begin() + (changed - changed_.data()));
  }
  // After the erase, pending and changed rows below the deleted one get row numbers one lower. For
  // example, deleting row 2 turns pending row 5 into row 4. Entries in deleted_ keep their
  // numbers, because sendChanges only uses their original values.
  rows_.erase(rows_.begin() + std::ptrdiff_t(row));
  // The rows after it move up one.
  for (PendingRow &p : pending_)
    if (p.row > row)
      --p.row;
  for (ChangedRow &c : changed_)
    if (c.row > row)
      --c.row;
  // Deleting the last row leaves position_ equal to RecordCount(), one past the end. For example,
  // with 3 rows, deleting row 2 leaves position 2 with 2 rows.
  position_ = std::min(position_, RecordCount());
}

// Gives the value as read. An entry in changed_ comes first, then the snapshot taken when the edit
// began, and otherwise the current value, which a row never changed still equals.
const TqvVariant &TqvRecordset::OriginalValue(int index) const {
  checkField(index);
  requireRow();
  for (const ChangedRow &changed : changed_)
    if (changed.row == position_)
      return changed.original[size_t(index)];
  if (editMode_ == qvado::adEditInProgress)
    return editSnapshot_[size_t(index)];
  return rows_[size_t(position_)][size_t(index)];
}

long long TqvRecordset::PendingCount() const {
  return static_cast<long long>(pending_.size() + changed_.size() + deleted_.size());
}

// An edit in progress is posted first. The order is deletes, then updates, then inserts.
void TqvRecordset::UpdateBatch() {
  if (editMode_ != qvado::adEditNone)
    Update();
  if (PendingCount() == 0)
    return;
  if (!connection_)
    throw EqvError("The recordset has no active connection.");
  // One save, one transaction: the caller's when one is active, else its own, undone as a whole
  // when any statement fails (the changes then stay, to be sent again or cancelled).
  const bool own = !connection_->InTransaction();
  // Copied beforehand, because sendInserts removes sent rows from pending_ even when a later
  // statement fails.
  const std::vector<PendingRow> pendingBefore = pending_;
  std::vector<IdentityValue> identities;
  if (own)
    connection_->BeginTrans();
  try {
    sendChanges();
    sendInserts(identities);
    if (own)
      connection_->CommitTrans();
  } catch (...) {
    // Only under its own transaction does a rollback put the inserts back into pending_. changed_
    // and deleted_ are untouched by sending, so they survive either way.
    if (own) {
      connection_->RollbackTrans();
      pending_ = pendingBefore;
    }
    throw;
  }
  // Identity values reach the rows only after every statement succeeded, so a failed save leaves
  // rows_ as it was.
  for (IdentityValue &identity : identities)
    rows_[size_t(identity.row)][size_t(identity.field)] = std::move(identity.value);
  changed_.clear();
  deleted_.clear();
}

// Every DELETE and UPDATE must touch exactly one row. Zero or several rows throw EqvRowConflict,
// which aborts the whole save.
void TqvRecordset::sendChanges() {
  if (changed_.empty() && deleted_.empty())
    return;
  requireChangeable();
  TqvConnection &c = *connection_;
  const std::string table = c.QuoteIdentifier(keyTable_);
  auto columnOf = [&](int f) {
    const TqvFieldInfo &field = fields_[size_t(f)];
    return c.QuoteIdentifier(field.BaseColumn.empty() ? field.Name : field.BaseColumn);
  };
  // The column still holds what was read: "c = ?" (the value a parameter), or "c IS NULL".
  auto holds = [&](int f, const TqvVariant &original, std::string &where,
                   std::vector<TqvVariant> &parameters) {
    // SQL's "=" never matches NULL, so a NULL original needs IS NULL and takes no parameter.
    if (original.IsNull()) {
      AppendText(where, columnOf(f) + " IS NULL", " AND ");
    } else {
      AppendText(where, columnOf(f) + " = ?", " AND ");
      parameters.push_back(original);
    }
  };
  auto conflict = [&](const std::vector<TqvVariant> &original) {
    return EqvRowConflict(
        "The row " + keyText(fields_, keyFields_, original) + " of table " + keyTable_ +
        " was changed or deleted by another session since it was read: nothing of this save "
        "was applied.");
  };
  // Rows whose statements read alike share one prepared statement.
  std::map<std::string, std::unique_ptr<TqvPreparedStatement>> prepared;
  auto run = [&](const std::string &sql, const std::vector<TqvVariant> &parameters) {
    auto &statement = prepared[sql];
    if (!statement)
      statement = std::make_unique<TqvPreparedStatement>(connection_, sql);
    return statement->Execute(parameters);
  };
  for (const ChangedRow &row : deleted_) {
    std::string where;
    std::vector<TqvVariant> parameters;
    for (int f : keyFields_)
      holds(f, row.original[size_t(f)], where, parameters);
    if (run("DELETE FROM " + table + " WHERE " + where, parameters) != 1)
      throw conflict(row.original);
  }
  for (const ChangedRow &row : changed_) {
    const std::vector<TqvVariant> &now = rows_[size_t(row.row)];
    std::string set, where;
    std::vector<TqvVariant> parameters, checks;
    for (int f = 0; f < FieldCount(); ++f) {
      // Only columns whose value differs from the original are written, and they are also checked.
      // Unchanged non-key columns are not compared.
      const bool changedHere = !(now[size_t(f)] == row.original[size_t(f)]);
      const bool key = std::find(keyFields_.begin(), keyFields_.end(), f) != keyFields_.end();
      if (changedHere) {
        if (fields_[size_t(f)].BaseTable.empty())
          throw EqvError("Field " + fields_[size_t(f)].Name + " is computed: it cannot be changed.");
        AppendText(set, columnOf(f) + " = ?", ", ");
        parameters.push_back(now[size_t(f)]);
      }
      // The row is found by its key as read, and must still hold what the changed columns held.
      if (key || changedHere)
        holds(f, row.original[size_t(f)], where, checks);
    }
    // A row whose values all equal the originals sends no statement.
    if (set.empty())
      continue;
    // SET values come before the WHERE checks, matching the order of the "?" marks.
    parameters.insert(parameters.end(), checks.begin(), checks.end());
    if (run("UPDATE " + table + " SET " + set + " WHERE " + where, parameters) != 1)
      throw conflict(row.original);
  }
}

void TqvRecordset::sendInserts(std::vector<IdentityValue> &identities) {
  if (pending_.empty())
    return;
  // Without tableName_, the last field that has a base table names the target. No key is needed to
  // insert.
  std::string table = tableName_;
  if (table.empty())
    for (const auto &f : fields_)
      if (!f.BaseTable.empty())
        table = f.BaseTable;
  if (table.empty())
    throw EqvError("The recordset does not know which table to add its rows to.");

  // When a row assigns no column, MySQL and MariaDB get "() VALUES ()" instead of DEFAULT VALUES.
  const bool mysql = [&] {
    std::string dbms = connection_->DBMSName();
    return FindText(dbms, "MySQL") != std::string::npos || FindText(dbms, "MariaDB") != std::string::npos;
  }();
  auto insertText = [&](const std::vector<int> &columns) {
    std::string sql = "INSERT INTO " + connection_->QuoteIdentifier(table);
    if (columns.empty())
      return sql + (mysql ? " () VALUES ()" : " DEFAULT VALUES");
    std::string names, marks;
    for (int f : columns) {
      const auto &field = fields_[size_t(f)];
      AppendText(names,
                 connection_->QuoteIdentifier(field.BaseColumn.empty() ? field.Name : field.BaseColumn),
                 ", ");
      AppendText(marks, "?", ", ");
    }
    return sql + " (" + names + ") VALUES (" + marks + ")";
  };
  // A row that leaves an identity column to the engine is sent on its own, and the value the
  // engine gave is read back.
  auto leavesIdentity = [&](const PendingRow &p) {
    for (size_t f = 0; f < fields_.size(); ++f)
      if (fields_[f].AutoIncrement && !p.assigned[f])
        return true;
    return false;
  };

  // Runs of consecutive rows that set the same fields share one statement, so the order of the
  // rows is kept. Rows sent leave the pending list, also when a later statement fails (the
  // caller's transaction decides about them; UpdateBatch restores them under its own).
  size_t done = 0;
  // On any exit, normal or thrown, the first done rows (those sent) are erased from pending_.
  TqvScopeGuard forgetSent(
      [&] { pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(done)); });
  while (done < pending_.size()) {
    std::vector<int> columns;
    for (size_t f = 0; f < fields_.size(); ++f)
      if (pending_[done].assigned[f])
        columns.push_back(int(f));
    const std::string sql = insertText(columns);
    // The identity is read right after its own INSERT, so no other statement on the connection can
    // replace it. Every unassigned auto-increment field of the row gets that one value, and only
    // when it is not NULL.
    if (leavesIdentity(pending_[done])) {
      const PendingRow &p = pending_[done];
      std::vector<TqvVariant> values;
      for (int f : columns)
        values.push_back(rows_[size_t(p.row)][size_t(f)]);
      connection_->ExecuteParams(sql, values);
      const TqvVariant identity = connection_->LastIdentity();
      for (size_t f = 0; f < fields_.size(); ++f)
        if (fields_[f].AutoIncrement && !p.assigned[f] && !identity.IsNull())
          identities.push_back({p.row, int(f), identity});
      ++done;
      continue;
    }
    // The run grows while rows assign the same fields and leave no identity. For example, rows
    // assigning {0,1}, {0,1}, {0} make one batch of two rows, then a second batch of one.
    size_t end = done;
    while (end < pending_.size() && pending_[end].assigned == pending_[done].assigned &&
           !leavesIdentity(pending_[end]))
      ++end;
    const size_t first = done;
    // The callback gives the value of parameter p for batch row r, read straight from rows_
    // through the pending row's number.
    connection_->ExecuteBatch(sql, end - done, columns.size(), [&](size_t r, size_t p) -> const TqvVariant & {
      return rows_[size_t(pending_[first + r].row)][size_t(columns[p])];
    });
    done = end;
  }
}
