#pragma once
// One statement with "?" parameters, prepared once and run many times with other values (the
// rows of a save): each run gives the number of rows it inserted, changed or deleted.
#include "qvADO/qvConnection.h"

#include <memory>
#include <string>
#include <vector>

class TqvPreparedStatement {
public:
  TqvPreparedStatement(const TqvConnectionPtr &connection, const std::string &sql);
  ~TqvPreparedStatement();
  TqvPreparedStatement(const TqvPreparedStatement &) = delete;
  TqvPreparedStatement &operator=(const TqvPreparedStatement &) = delete;

  // Runs the statement with parameters bound by their kinds; the rows it touched (-1 when the
  // driver cannot tell).
  long long Execute(const std::vector<TqvVariant> &parameters);

private:
  struct State;
  std::unique_ptr<State> state_;
};
