#pragma once
// Streams many rows into a table through one prepared, parameterised statement ("?" marks):
// rows are added one at a time and sent in arrays of parameters (array binding), one round
// trip per array, inside whatever transaction the connection is in. Unlike
// TqvConnection::ExecuteBatch, which takes all its rows at once, it holds only one array of
// rows, so a table of any size streams through in constant memory.
//
// Each array binds every parameter by the kind of its values there: integers (and booleans)
// as 64-bit integers, doubles as doubles, bytes as binary, everything else as text (UTF-8
// where the driver takes it, as MariaDB's and MySQL's do; else UTF-16). NULL stays NULL.
// Where the driver takes one length for a binary parameter across an array (the engine table's
// OneBinaryLengthPerArray), each run of rows whose binary values have equal lengths is an array
// of its own. Where the engine table asks for several rows per statement
// (InsertRowsPerStatement) and the statement ends in one VALUES row of "?" marks, the rows go as
// statements of that many rows, the remainder of an array one row per statement.
#include "qvADO/qvRecordset.h"

#include <memory>
#include <string>
#include <vector>

class TqvBatchInsert {
public:
  // sql: the statement with one "?" per parameter; columns: for each parameter, the index of
  // its value in the rows given to AddRow. arraySize: rows per round trip.
  TqvBatchInsert(const TqvConnectionPtr &connection, const std::string &sql, std::vector<std::size_t> columns,
                 std::size_t arraySize = 1000);
  ~TqvBatchInsert();
  TqvBatchInsert(const TqvBatchInsert &) = delete;
  TqvBatchInsert &operator=(const TqvBatchInsert &) = delete;

  // Takes a row (its values are moved out); sends the array when it is full.
  void AddRow(std::vector<TqvVariant> &&row);
  // Sends the rows not sent yet.
  void Flush();
  // Rows sent so far.
  long long RowsSent() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};
