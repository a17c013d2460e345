// TqvConnection::ExecuteBatch: one prepared statement run for many rows of parameters. The rows
// go through TqvBatchInsert, which binds them as column-wise parameter arrays so that each
// array of rows is one round trip to the server.
#include "qvADO/qvBatchInsert.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionImpl.h"

#include <numeric>
#include <sqlite3.h>

void TqvConnection::ExecuteBatch(const std::string &commandText, size_t rowCount, size_t paramCount,
                                 const ParameterSource &value) {
  Impl &in = impl();
  if (rowCount == 0)
    return;
  if (paramCount == 0 && in.lite) {
    const qvsqlite::Statement stmt = in.lite->Prepare(commandText);
    for (size_t r = 0; r < rowCount && stmt; ++r) {
      while (in.lite->Step(stmt)) {
      }
      sqlite3_reset(stmt.get());
    }
    return;
  }
  if (paramCount == 0) { // nothing to bind: one execution per row
    qvodbc::Handle stmt = in.NewStatement();
    auto text = qvodbc::Widen(commandText);
    stmt.check(SQLPrepareW(stmt.get(), text.data(), SQL_NTS), "SQLPrepare");
    for (size_t r = 0; r < rowCount; ++r) {
      SQLRETURN rc = SQLExecute(stmt.get());
      while (rc != SQL_NO_DATA) {
        stmt.check(rc, "SQLExecute");
        rc = SQLMoreResults(stmt.get());
      }
      SQLFreeStmt(stmt.get(), SQL_CLOSE);
    }
    return;
  }
  std::vector<std::size_t> columns(paramCount);
  std::iota(columns.begin(), columns.end(), std::size_t(0));
  TqvBatchInsert batch(shared_from_this(), commandText, std::move(columns));
  for (size_t r = 0; r < rowCount; ++r) {
    std::vector<TqvVariant> row;
    row.reserve(paramCount);
    for (size_t p = 0; p < paramCount; ++p)
      row.push_back(value(r, p));
    batch.AddRow(std::move(row));
  }
  batch.Flush();
}
