#pragma once
// The rows of a result as text, one line a row, values joined by "|": what tests compare.
#include "qvADO/qvRecordset.h"

#include <string>

namespace testsupport {

inline std::string RowsText(const TqvRecordset *rows) {
  std::string text;
  for (long long r = 0; rows && r < rows->RecordCount(); ++r) {
    for (int f = 0; f < rows->FieldCount(); ++f)
      text += (f ? "|" : "") + rows->ValueAt(r, f).ToString();
    text += "\n";
  }
  return text;
}

} // namespace testsupport
