#pragma once
// A forward-only cursor over the rows of a query, for reading tables too large to hold as a
// client-side recordset: rows are handed out one at a time while the driver delivers them,
// so nothing but the driver's own buffer holds the whole result. Where every column has a
// bounded size, rows are fetched in blocks into bound column arrays (one driver call per
// block instead of one per value); long columns (text, blobs) are read value by value.
//
// Values are those a recordset of the same query would hold: integers as int64, floating
// point as double, bits as booleans, binary data as bytes, everything else (character data,
// exact decimals, dates and times) as UTF-8 text; NULL stays distinct from empty.
#include "qvADO/qvRecordset.h"

#include <memory>
#include <string>
#include <vector>

class TqvRowCursor {
public:
  // Runs sql on the connection, its "?" parameters bound to parameters (by their kinds). Errors
  // carry the driver's message; a statement cancelled (TqvConnection::Cancel) while it runs or
  // while its rows arrive fails with EqvStatementCancelled.
  TqvRowCursor(const TqvConnectionPtr &connection, const std::string &sql,
               const std::vector<TqvVariant> &parameters = {});
  ~TqvRowCursor();
  TqvRowCursor(const TqvRowCursor &) = delete;
  TqvRowCursor &operator=(const TqvRowCursor &) = delete;

  const std::vector<TqvFieldInfo> &Fields() const;
  // The next row into row (resized to the field count); false after the last row.
  bool Fetch(std::vector<TqvVariant> &row);
  // Rows handed out so far.
  long long RowsFetched() const;
  // Whether rows arrive in blocks of bound columns (every column has a bounded size).
  bool BlockFetch() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};
