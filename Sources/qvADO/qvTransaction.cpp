/*
 * Begins a transaction only when the connection has none. The scope guard rolls back at
 * destruction unless joining or Commit dismissed it.
 */
#include "qvADO/qvTransaction.h"

#include "qvADO/qvConnection.h"

TqvTransaction::TqvTransaction(TqvConnection &connection)
    : connection_(connection), joined_(connection.InTransaction()), rollback_([this] {
        if (connection_.InTransaction())
          connection_.RollbackTrans();
      }) {
  if (joined_)
    rollback_.Dismiss();
  else
    connection_.BeginTrans();
}

void TqvTransaction::Commit() {
  if (joined_)
    return;
  connection_.CommitTrans();
  rollback_.Dismiss();
}
