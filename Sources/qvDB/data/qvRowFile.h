#pragma once
// The row file: how a data package carries one table's rows (in place of the ADTG
// persisted recordset of ADO). A versioned binary format: header, column metadata with
// OLE DB type codes, then the rows, streamed one at a time in both directions so that a
// table never has to fit in memory, and a trailer with the row count and a CRC-32.
// Values travel exactly: NULL stays distinct from empty text, binary values, integers
// (int64) and doubles (IEEE bits) are kept bit for bit, decimals and dates as text.
// docs/row-file.md describes the format.
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvVariant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The extension of row files (the builder's DataFileExtension).
inline constexpr const char *qvRowFileExtension = ".qvr";
inline constexpr std::uint16_t qvRowFileVersion = 1;

// One column: name, OLE DB type code (DBTYPE: 3 int4, 20 int8, 5 double, 131 numeric,
// 135 timestamp, 129/130 string/wstring, 128 bytes, 11 bool, 7 date ...), defined size,
// precision, scale and nullability.
struct TqvRowFileColumn {
  std::string Name;
  std::uint16_t Type = 0;
  std::uint64_t DefinedSize = 0;
  std::uint8_t Precision = 0;
  std::uint8_t Scale = 0;
  bool Nullable = true;

  bool operator==(const TqvRowFileColumn &) const = default;
};

// A file that is not a row file, is damaged or truncated, or is an ADO persisted recordset.
class EqvRowFileError : public EqvFormatError {
public:
  EqvRowFileError(const std::string &fileName, const std::string &reason);
};

// Writes a row file through TqvSafeFileStream: to a temporary file beside the target, renamed
// over it by Commit (a new file's permissions follow the umask, an existing one keeps its own).
class TqvRowFileWriter {
public:
  TqvRowFileWriter(const std::string &fileName, std::vector<TqvRowFileColumn> columns);
  ~TqvRowFileWriter(); // without Commit the target is left untouched
  TqvRowFileWriter(const TqvRowFileWriter &) = delete;
  TqvRowFileWriter &operator=(const TqvRowFileWriter &) = delete;

  // One value per column, in column order.
  void WriteRow(const std::vector<TqvVariant> &row);
  // Writes the trailer, flushes to disk (when Durable) and puts the file in place.
  void Commit();
  // Whether Commit waits until the file is on disk (fsync). Files that live only for one
  // operation, such as the staging files of a data package, need not.
  bool Durable = true;

  std::uint64_t RowCount() const;
  const std::vector<TqvRowFileColumn> &Columns() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reads a row file one row at a time; every length is checked against the file's size.
class TqvRowFileReader {
public:
  explicit TqvRowFileReader(const std::string &fileName);
  ~TqvRowFileReader();
  TqvRowFileReader(const TqvRowFileReader &) = delete;
  TqvRowFileReader &operator=(const TqvRowFileReader &) = delete;

  const std::vector<TqvRowFileColumn> &Columns() const;
  // The number of rows, known before they are read.
  std::uint64_t RowCount() const;
  // The next row into row (resized to the column count); false after the last row, once the
  // trailer and checksum have been verified.
  bool ReadRow(std::vector<TqvVariant> &row);

  // Checks a whole file without decoding its rows: the header, the trailer's row count and
  // the checksum. Fails as the reader does. Meant for checking a set of files before any of
  // them is used; the rows themselves are still checked as they are read.
  static void Verify(const std::string &fileName);
  // The same check of a file whose bytes were folded into checksum as they were written (an
  // entry of a package as it is extracted): the header, the columns and the trailer are read,
  // the rows are not read again.
  static void Verify(const std::string &fileName, const class TqvRowFileChecksum &checksum);

private:
  struct State;
  static void checkTrailer(const State &s, std::uint32_t crc);
  std::unique_ptr<State> state_;
};

// Whether the bytes start like a recordset saved by ADO in its ADTG format.
bool qvLooksLikeAdtg(const std::string &leadingBytes);

// A row file's CRC-32 worked out from its bytes as they are written, in order and from the
// first: a file just extracted is then verified without reading its rows a second time.
class TqvRowFileChecksum {
public:
  void Add(const void *data, std::size_t size);
  // Bytes added so far.
  std::uint64_t Size() const { return size_; }
  // The CRC-32 of the bytes after the fixed header up to all but the last four (the stored CRC).
  std::uint32_t Value() const { return std::uint32_t(crc_); }

private:
  std::uint64_t size_ = 0;
  unsigned long crc_ = 0; // zlib's CRC-32 of no bytes
  unsigned char tail_[4] = {};
  std::size_t tailSize_ = 0; // the last bytes added, not folded in yet
};
