#pragma once
// The batch insert of a SQLite session (TqvBatchInsert and ExecuteBatch on a SQLite connection):
// the statement is prepared once and each row bound and run as it comes, every value in its
// own class (integers as integers, text as UTF-8, bytes as blobs), inside whatever transaction
// the connection is in.
#include "qvADO/sqlite/qvSQLiteSession.h"

namespace qvsqlite {

class Insert {
public:
  // sql: one statement with a "?" per parameter; columns: for each parameter, the index of its
  // value in the rows given to Run.
  Insert(Session &session, const std::string &sql, std::vector<std::size_t> columns);

  // Runs the statement for one row.
  void Run(const std::vector<TqvVariant> &row);

private:
  Session &session_;
  Statement stmt_;
  std::vector<std::size_t> columns_;
};

} // namespace qvsqlite
