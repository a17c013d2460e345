#pragma once
// The forward-only cursor of a SQLite session (TqvRowCursor on a SQLite connection): the
// statement is stepped a row at a time as rows are asked for, so only SQLite's own page cache
// holds any of the table.
#include "qvADO/sqlite/qvSQLiteSession.h"

namespace qvsqlite {

class Cursor {
public:
  // Runs sql with its "?" parameters bound to parameters, the first row already read (so that
  // columns of expressions are typed by it).
  Cursor(Session &session, const std::string &sql, const std::vector<TqvVariant> &parameters = {});

  const std::vector<TqvFieldInfo> &Fields() const { return fields_; }
  // The next row into row (resized to the field count); false after the last row.
  bool Fetch(std::vector<TqvVariant> &row);

private:
  Session &session_;
  Statement stmt_;
  std::vector<ResultColumn> columns_;
  std::vector<TqvFieldInfo> fields_;
  bool hasRow_ = false; // a row stepped to and not handed out yet
  bool done_ = false;
};

} // namespace qvsqlite
