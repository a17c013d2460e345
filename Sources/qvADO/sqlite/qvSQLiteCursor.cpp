/*
 * The constructor prepares and binds the statement and steps to the first row, so undeclared
 * columns are typed before Fields is read. hasRow_ marks that row as pending, and Fetch hands it
 * out before stepping again; done_ stops any step after SQLite has answered done.
 */
#include "qvADO/sqlite/qvSQLiteCursor.h"

#include "qvADO/qvDatabaseError.h"

#include <sqlite3.h>

namespace qvsqlite {

Cursor::Cursor(Session &session, const std::string &sql, const std::vector<TqvVariant> &parameters)
    : session_(session), stmt_(session.Prepare(sql)) {
  // A statement of only blanks or a comment prepares to nothing and is refused here as well.
  if (!stmt_ || sqlite3_column_count(stmt_.get()) == 0)
    throw EqvDatabaseError("The command does not return rows.");
  for (std::size_t p = 0; p < parameters.size(); ++p)
    session_.Bind(stmt_, int(p + 1), parameters[p]);
  columns_ = DescribeColumns(stmt_.get(), false);
  hasRow_ = session_.Step(stmt_);
  done_ = !hasRow_;
  TypeUndeclaredColumns(stmt_.get(), columns_);
  for (const ResultColumn &column : columns_)
    fields_.push_back(column.Field);
}

bool Cursor::Fetch(std::vector<TqvVariant> &row) {
  if (!hasRow_) {
    if (done_)
      return false;
    hasRow_ = session_.Step(stmt_);
    if (!hasRow_) {
      done_ = true;
      return false;
    }
  }
  hasRow_ = false;
  row.resize(columns_.size());
  for (std::size_t c = 0; c < columns_.size(); ++c)
    row[c] = ReadValue(stmt_.get(), int(c), columns_[c].Form);
  return true;
}

} // namespace qvsqlite
