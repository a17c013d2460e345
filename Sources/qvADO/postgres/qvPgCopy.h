#pragma once
// Rows in and out of PostgreSQL at COPY speed over a libpq session.
//
// CopyIn takes the rows of a batch insert (TqvBatchInsert on a bulk session): its statement
// "INSERT INTO table (columns) VALUES (?, ...)" becomes "COPY table (columns) FROM STDIN", and
// each value is written for its target column's type. Where every column's type has a binary
// form (qvPgBinary) the rows go in COPY's binary form, which the server takes without parsing
// text; at the first value without an exact binary form the COPY is ended and the rest of the
// rows go in the text form (qvPgValues), so both forms load the same rows. The rows go to the server in
// blocks, sent on a thread of their own while the next rows are encoded; errors of the rows (a duplicate key,
// a value too long) come at Finish. A CopyIn that goes without Finish (an error, a stop) breaks the COPY off,
// so the transaction it ran in can be rolled back.
//
// CopyOut reads a query's rows (TqvRowCursor on a bulk session) through "COPY (query) TO STDOUT":
// one row at a time as the server sends them, never the whole result in memory, each value in
// the kind qvPgValues gives for its column.
#include "qvADO/postgres/qvPgBinary.h"
#include "qvADO/postgres/qvPgValues.h"
#include "qvADO/qvRecordset.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qvpg {

class Session;

class CopyIn {
public:
  // The forms the rows may go in: binary where the columns allow it, or text alone.
  enum class Forms { BinaryFirst, TextOnly };

  // insertSql: "INSERT INTO table (columns) VALUES (...)"; columns: for each column, the index of
  // its value in the rows given to Add.
  CopyIn(Session &session, const std::string &insertSql, std::vector<std::size_t> columns,
         Forms forms = Forms::BinaryFirst);
  ~CopyIn();
  CopyIn(const CopyIn &) = delete;
  CopyIn &operator=(const CopyIn &) = delete;

  // Adds a row to the block being filled; true when the block is full and Send is due.
  bool Add(const std::vector<TqvVariant> &row);
  // Sends the block filled so far.
  void Send();
  // Ends the COPY: every row is in, or the server's error is raised. Rows added later start a
  // COPY of their own.
  void Finish();
  // Whether the rows added so far go in the binary form of the COPY running now.
  bool SendsBinary() const { return active_ && binary_ && !switchPending_; }

private:
  class BlockSender;
  void start();
  void appendText(const std::vector<TqvVariant> &row);
  // Ends the binary COPY and goes on in text form with the row that had no binary form.
  void switchToText();
  void end();
  void abort() noexcept;

  Session &session_;
  std::string copySql_;
  std::vector<std::size_t> columns_;
  std::vector<ValueForm> forms_;
  std::vector<BinaryKind> kinds_;
  bool binaryColumns_ = false;         // every column has a binary form
  bool binary_ = false;                // the COPY running now takes the binary form
  bool textFromNow_ = false;           // a value had no binary form: the rest of the rows go as text
  std::vector<TqvVariant> pendingRow_; // the row that ends the binary COPY
  bool switchPending_ = false;
  std::string buffer_;
  std::unique_ptr<BlockSender> sender_; // while a COPY runs
  bool active_ = false;
};

class CopyOut {
public:
  explicit CopyOut(Session &session, const std::string &sql);
  ~CopyOut();
  CopyOut(const CopyOut &) = delete;
  CopyOut &operator=(const CopyOut &) = delete;

  const std::vector<TqvFieldInfo> &Fields() const { return fields_; }
  // The next row into row; false after the last one (the COPY's own error raised, if any).
  bool Fetch(std::vector<TqvVariant> &row);

private:
  void finish();

  Session &session_;
  std::vector<TqvFieldInfo> fields_;
  std::vector<ValueForm> forms_;
  std::string field_;
  bool active_ = false;
};

} // namespace qvpg
