/*
 * Prepares one statement and checks that its parameter count matches the column indexes, so Run
 * can bind row[columns_[p]] to parameter p + 1 without further checks.
 */
#include "qvADO/sqlite/qvSQLiteInsert.h"

#include "qvADO/qvDatabaseError.h"

#include <sqlite3.h>

namespace qvsqlite {

Insert::Insert(Session &session, const std::string &sql, std::vector<std::size_t> columns)
    : session_(session), stmt_(session.Prepare(sql)), columns_(std::move(columns)) {
  if (!stmt_)
    throw EqvDatabaseError("The statement to run for every row is empty.");
  const int marks = sqlite3_bind_parameter_count(stmt_.get());
  if (std::size_t(marks) != columns_.size())
    throw EqvDatabaseError("The statement has " + std::to_string(marks) + " parameters, the rows give " +
                           std::to_string(columns_.size()) + " values: " + sql);
}

void Insert::Run(const std::vector<TqvVariant> &row) {
  for (std::size_t p = 0; p < columns_.size(); ++p)
    session_.Bind(stmt_, int(p + 1), row[columns_[p]]);
  // Any rows the statement yields are stepped past and dropped. The reset lets the same statement
  // run for the next row; its bindings are all replaced then.
  while (session_.Step(stmt_)) {
  }
  sqlite3_reset(stmt_.get());
}

} // namespace qvsqlite
