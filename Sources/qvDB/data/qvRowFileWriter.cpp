/*
 * Writes a row file in three parts. A fixed header holds the magic, version, flags and a row-count
 * slot. Column descriptions and tagged row values follow, then an end marker with the row count
 * and a CRC-32 trailer. All writes go through State, which keeps bytes in a buffer and passes them
 * to a TqvSafeFileStream when the buffer passes 256 KiB, updating the running checksum as it goes.
 * The constructor writes the header and columns, WriteRow appends one row per call, and Commit
 * seals the file. Commit then patches the header's row count and commits the stream, after which
 * no further rows are accepted.
 */
#include "qvDB/data/qvRowFile.h"

#include "qvCore/io/qvStreams.h"
#include "qvDB/data/qvRowFileFormat.h"

#include <cstring>
#include <zlib.h>

using namespace rowfile;

namespace {

// Runs step on the file; its failure is told as a failure to do what to the file.
template <typename Step> void onFile(const char *what, const std::string &fileName, Step step) {
  // Only EqvStreamError is translated; a nonzero SystemError becomes its strerror text, else the
  // stream's own message is kept, giving e.g. Cannot write "x.row": No space left on device.
  try {
    step();
  } catch (const EqvStreamError &error) {
    throw EqvError("Cannot " + std::string(what) + " \"" + fileName +
                   "\": " + (error.SystemError() ? std::strerror(error.SystemError()) : error.what()));
  }
}

} // namespace

EqvRowFileError::EqvRowFileError(const std::string &fileName, const std::string &reason)
    : EqvFormatError("Invalid row file \"" + fileName + "\": " + reason) {}

// Fewer than five bytes is never a match; the size byte at offset 1 is not checked.
bool qvLooksLikeAdtg(const std::string &leadingBytes) {
  // ADTG header: token 0x01, a size byte, then the signature "TG!".
  return leadingBytes.size() >= 5 && static_cast<unsigned char>(leadingBytes[0]) == 0x01 &&
         leadingBytes.compare(2, 3, "TG!") == 0;
}

struct TqvRowFileWriter::State {
  std::string target;
  std::unique_ptr<TqvSafeFileStream> file;
  std::vector<TqvRowFileColumn> columns;
  std::string buffer;
  // zlib's starting value for a fresh CRC-32, extended by each flush.
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t rows = 0;
  bool committed = false;

  void put(const void *data, std::size_t size) {
    buffer.append(static_cast<const char *>(data), size);
    // 1u << 18 is 262144 bytes; putByte skips this check, so single bytes only leave at the next
    // larger put or flush.
    if (buffer.size() >= (1u << 18))
      flush();
  }
  void putByte(unsigned char value) { buffer.push_back(char(value)); }
  // Integers are little-endian: 0x1234 becomes bytes 34 12.
  void putU16(std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    put(b, 2);
  }
  void putU32(std::uint32_t v) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
      b[i] = static_cast<unsigned char>(v >> (8 * i));
    put(b, 4);
  }
  void putU64(std::uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
      b[i] = static_cast<unsigned char>(v >> (8 * i));
    put(b, 8);
  }
  void putBlob(const void *data, std::size_t size) {
    // The length prefix is 32 bits, so a value of 4 GiB or more cannot be written and is refused
    // before anything is buffered.
    if (size > 0xFFFFFFFFull)
      throw EqvError("A value of " + std::to_string(size) + " bytes is too large for a row file");
    putU32(std::uint32_t(size));
    put(data, size);
  }
  // Writes out the buffer; the checksum covers everything after the fixed header.
  void flush(std::size_t checksumFrom = 0) {
    // Bytes before checksumFrom are written but not checksummed; the constructor passes the whole
    // header size so the CRC starts after it.
    if (buffer.size() > checksumFrom)
      crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data() + checksumFrom),
                  uInt(buffer.size() - checksumFrom));
    onFile("write", target, [&] { file->Write(buffer.data(), buffer.size()); });
    buffer.clear();
  }
};

TqvRowFileWriter::TqvRowFileWriter(const std::string &fileName, std::vector<TqvRowFileColumn> columns)
    : state_(std::make_unique<State>()) {
  State &s = *state_;
  s.target = fileName;
  s.columns = std::move(columns);
  onFile("create", fileName, [&] { s.file = std::make_unique<TqvSafeFileStream>(fileName); });
  s.put(kMagic, sizeof kMagic);
  s.putU16(qvRowFileVersion);
  s.putU16(0);              // flags, none defined
  s.putU64(0);              // row count, filled in by Commit
  // The header leaves the buffer alone here so the later row-count patch in Commit cannot change
  // the checksum.
  s.flush(s.buffer.size()); // the fixed header is outside the checksum
  s.putU32(std::uint32_t(s.columns.size()));
  for (const TqvRowFileColumn &column : s.columns) {
    s.putBlob(column.Name.data(), column.Name.size());
    s.putU16(column.Type);
    s.putU64(column.DefinedSize);
    s.putByte(column.Precision);
    s.putByte(column.Scale);
    s.putByte(column.Nullable ? kColumnNullable : 0);
  }
}

TqvRowFileWriter::~TqvRowFileWriter() = default;

std::uint64_t TqvRowFileWriter::RowCount() const {
  return state_->rows;
}
const std::vector<TqvRowFileColumn> &TqvRowFileWriter::Columns() const {
  return state_->columns;
}

void TqvRowFileWriter::WriteRow(const std::vector<TqvVariant> &row) {
  State &s = *state_;
  if (s.committed)
    throw EqvError("The row file \"" + s.target + "\" is already complete");
  // Every row must give one value per column, in column order; a row of 3 values for 4 columns is
  // refused before any byte is buffered.
  if (row.size() != s.columns.size())
    throw EqvError("A row of " + std::to_string(row.size()) + " values for " +
                   std::to_string(s.columns.size()) + " columns in \"" + s.target + "\"");
  s.putByte(kRowMarker);
  for (const TqvVariant &value : row) {
    struct Visitor {
      State &s;
      void operator()(std::monostate) const { s.putByte(kTagNull); }
      void operator()(bool v) const { s.putByte(v ? kTagTrue : kTagFalse); }
      void operator()(std::int64_t v) const {
        s.putByte(kTagInt64);
        // The cast keeps two's-complement bits, so -1 is written as eight 0xFF bytes.
        s.putU64(std::uint64_t(v));
      }
      void operator()(double v) const {
        std::uint64_t bits;
        // The raw IEEE bits are copied, so NaN and negative zero survive unchanged.
        std::memcpy(&bits, &v, sizeof bits);
        s.putByte(kTagDouble);
        s.putU64(bits);
      }
      void operator()(const std::string &v) const {
        s.putByte(kTagText);
        s.putBlob(v.data(), v.size());
      }
      void operator()(const TqvBytes &v) const {
        s.putByte(kTagBytes);
        s.putBlob(v.data(), v.size());
      }
    };
    std::visit(Visitor{s}, value.value());
  }
  ++s.rows;
}

void TqvRowFileWriter::Commit() {
  State &s = *state_;
  // A second Commit does nothing, so the trailer is never written twice.
  if (s.committed)
    return;
  s.putByte(kEndMarker);
  s.putU64(s.rows);
  // Flushing first makes the CRC cover the end marker and the row count before the trailer is
  // taken from it.
  s.flush();
  unsigned char trailer[4];
  for (int i = 0; i < 4; ++i)
    trailer[i] = static_cast<unsigned char>(s.crc >> (8 * i));
  s.put(trailer, 4);
  s.flush();
  unsigned char count[8];
  for (int i = 0; i < 8; ++i)
    count[i] = static_cast<unsigned char>(s.rows >> (8 * i));
  onFile("write", s.target, [&] {
    // The count is patched in after every row was written, since the constructor could only
    // reserve zeros at kRowCountOffset.
    s.file->Seek(kRowCountOffset);
    s.file->Write(count, sizeof count);
  });
  onFile("replace", s.target, [&] { s.file->Commit(Durable); });
  // Set only after the stream's Commit succeeded; if any step throws, the file stays unsealed and
  // WriteRow is still accepted.
  s.committed = true;
}
