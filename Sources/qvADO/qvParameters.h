#pragma once
// Binding one row of values as the "?" parameters of an ODBC statement, each by its kind:
// integers and booleans as 64-bit integers, doubles as doubles, bytes as binary, everything else
// as text (UTF-8 where the driver takes it through the narrow calls, else UTF-16); NULL stays
// NULL. The buffers live in the object, which must outlive the statement's execution.
#include "qvADO/qvODBC.h"
#include "qvCore/text/qvVariant.h"

#include <deque>
#include <string>
#include <vector>

namespace qvodbc {

class BoundParameters {
public:
  // Binds values to stmt's parameters 1..values.size().
  BoundParameters(const Handle &stmt, const std::vector<TqvVariant> &values, bool narrowUtf8);

private:
  struct Buffer {
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes; // text (UTF-8 or UTF-16 code units) or binary
    SQLLEN indicator = 0;
  };
  std::deque<Buffer> buffers_; // stable addresses while more are added
};

} // namespace qvodbc
