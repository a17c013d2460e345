/*
 * Reads row files. The constructor identifies the file (rejecting ADTG recordsets and foreign
 * magic), checks the fixed header and reads the column entries. ReadRow then streams the rows
 * through a 256 KiB buffer. Every consumed byte after the fixed header is folded into a running
 * CRC-32, which is compared with the trailer when the end marker arrives. The two Verify overloads
 * check the header, row count and checksum without decoding rows: one streams the raw bytes into
 * the same CRC, the other takes a TqvRowFileChecksum built while the file was written. Format
 * faults throw EqvRowFileError; failed opens and reads throw EqvError.
 */
#include "qvDB/data/qvRowFile.h"

#include "qvCore/io/qvFileIO.h"
#include "qvDB/data/qvRowFileFormat.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace rowfile;

// The buffer holds file bytes [bufferStart, bufferStart + end). pos is the next unread byte, and
// checksummed is the point up to which consumed bytes are already in crc.
struct TqvRowFileReader::State {
  std::string fileName;
  int fd = -1;
  std::uint64_t fileSize = 0;
  std::uint64_t bufferStart = 0; // file offset of buffer[0]
  std::vector<unsigned char> buffer;
  std::size_t pos = 0, end = 0;
  std::size_t checksummed = 0; // buffer bytes already folded into crc
  uLong crc = crc32(0, nullptr, 0);
  std::vector<TqvRowFileColumn> columns;
  std::uint64_t rowCount = 0;
  std::uint64_t rowsRead = 0;
  bool finished = false;

  ~State() {
    if (fd >= 0)
      ::close(fd);
  }

  [[noreturn]] void bad(const std::string &reason) const { throw EqvRowFileError(fileName, reason); }

  std::uint64_t offset() const { return bufferStart + pos; }
  std::uint64_t remaining() const { return fileSize - offset(); }

  // Only consumed bytes are folded, so the CRC covers exactly what the parser has read, up to
  // whatever point it calls this.
  void foldChecksum() {
    if (pos > checksummed)
      crc = crc32(crc, buffer.data() + checksummed, uInt(pos - checksummed));
    checksummed = pos;
  }
  // Makes at least want bytes (want <= buffer size) available, or fails as truncated.
  void need(std::size_t want) {
    if (end - pos >= want)
      return;
    // Consumed bytes are about to be dropped from the buffer, so they are folded first. Unread
    // bytes slide to the front and are folded once consumed.
    foldChecksum();
    std::memmove(buffer.data(), buffer.data() + pos, end - pos);
    bufferStart += pos;
    end -= pos;
    pos = 0;
    checksummed = 0;
    while (end < want) {
      const ssize_t got = qvio::ReadSome(fd, buffer.data() + end, buffer.size() - end);
      if (got < 0)
        throw EqvError("Cannot read \"" + fileName + "\": " + std::strerror(errno));
      if (got == 0)
        bad("the file ends early (truncated)");
      end += std::size_t(got);
    }
  }
  // This asks for one byte at a time from need and copies whatever the buffer holds, so a value
  // larger than the buffer is read in chunks.
  void take(void *out, std::size_t size) {
    auto *target = static_cast<unsigned char *>(out);
    while (size > 0) {
      need(1);
      std::size_t chunk = std::min(size, end - pos);
      std::memcpy(target, buffer.data() + pos, chunk);
      pos += chunk;
      target += chunk;
      size -= chunk;
    }
  }
  unsigned char byte() {
    need(1);
    return buffer[pos++];
  }
  std::uint16_t u16() {
    need(2);
    // All integers are little-endian: the bytes 01 00 become 1.
    std::uint16_t v = std::uint16_t(buffer[pos] | (buffer[pos + 1] << 8));
    pos += 2;
    return v;
  }
  std::uint32_t u32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | buffer[pos + std::size_t(i)];
    pos += 4;
    return v;
  }
  std::uint64_t u64() {
    need(8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
      v = (v << 8) | buffer[pos + std::size_t(i)];
    pos += 8;
    return v;
  }
  // A length-prefixed value; the length must fit in what is left of the file.
  template <typename Container> void blob(Container &out, const char *what) {
    std::uint32_t size = u32();
    // Checking against the bytes left in the file bounds the resize by the file size, so a damaged
    // length cannot ask for more memory than the file could supply.
    if (size > remaining())
      bad(std::string("a ") + what + " of " + std::to_string(size) + " bytes runs past the end of the file");
    out.resize(size);
    take(out.data(), size);
  }
};

TqvRowFileReader::TqvRowFileReader(const std::string &fileName) : state_(std::make_unique<State>()) {
  State &s = *state_;
  s.fileName = fileName;
  s.fd = qvio::OpenDescriptor(fileName, O_RDONLY | O_CLOEXEC);
  if (s.fd < 0)
    throw EqvError("Cannot open \"" + fileName + "\": " + std::strerror(errno));
  struct stat info {};
  if (fstat(s.fd, &info) != 0 || !S_ISREG(info.st_mode))
    s.bad("not a regular file");
  s.fileSize = std::uint64_t(info.st_size);
  s.buffer.resize(1 << 18);

  // Identify the file before trusting anything in it.
  std::string lead(std::size_t(std::min<std::uint64_t>(s.fileSize, 8)), '\0');
  if (qvio::PReadFull(s.fd, lead.data(), lead.size(), 0).Bytes != lead.size())
    s.bad("cannot be read");
  if (qvLooksLikeAdtg(lead))
    s.bad("it is a recordset saved by ADO in the ADTG format, which this program cannot read yet; only row "
          "files "
          "written by this program (" +
          std::string(qvRowFileExtension) + ") can be imported");
  if (lead.size() < sizeof kMagic || std::memcmp(lead.data(), kMagic, sizeof kMagic) != 0)
    s.bad(s.fileSize == 0 ? "the file is empty" : "not a row file");
  // The smallest possible file is the 20-byte fixed header, a 4-byte column count and the 13-byte
  // trailer: 37 bytes.
  if (s.fileSize < kFixedHeaderSize + 4 + kTrailerSize)
    s.bad("the file ends early (truncated)");

  unsigned char magic[sizeof kMagic];
  s.take(magic, sizeof magic);
  std::uint16_t version = s.u16();
  if (version != qvRowFileVersion)
    s.bad("format version " + std::to_string(version) + " is not supported (this program reads version " +
          std::to_string(qvRowFileVersion) + ")");
  std::uint16_t flags = s.u16();
  if (flags != 0)
    s.bad("unknown format flags");
  s.rowCount = s.u64();
  // Marking the fixed header as checksummed and then resetting crc makes the CRC start at the
  // column count, matching TqvRowFileChecksum, which skips the same 20 bytes.
  s.foldChecksum();
  s.crc = crc32(0, nullptr, 0); // the checksum starts after the fixed header

  std::uint32_t columnCount = s.u32();
  // Each column entry takes at least 17 bytes, so a count larger than the remaining bytes divided
  // by 17 cannot be genuine.
  if (columnCount == 0 || columnCount > s.remaining() / kMinColumnSize)
    s.bad("the column count " + std::to_string(columnCount) + " does not fit the file");
  // Every row takes at least a marker and one tag per column.
  if (s.rowCount > s.remaining() / (1 + std::uint64_t(columnCount)))
    s.bad("the row count " + std::to_string(s.rowCount) + " does not fit the file");
  s.columns.resize(columnCount);
  for (TqvRowFileColumn &column : s.columns) {
    s.blob(column.Name, "column name");
    column.Type = s.u16();
    column.DefinedSize = s.u64();
    column.Precision = s.byte();
    column.Scale = s.byte();
    const std::uint8_t columnFlags = s.byte();
    if (columnFlags & ~kColumnNullable)
      s.bad("unknown column flags");
    column.Nullable = columnFlags & kColumnNullable;
  }
}

TqvRowFileReader::~TqvRowFileReader() = default;

const std::vector<TqvRowFileColumn> &TqvRowFileReader::Columns() const {
  return state_->columns;
}
std::uint64_t TqvRowFileReader::RowCount() const {
  return state_->rowCount;
}

bool TqvRowFileReader::ReadRow(std::vector<TqvVariant> &row) {
  State &s = *state_;
  if (s.finished)
    return false;
  unsigned char marker = s.byte();
  // The CRC covers everything from the column count through the trailer's row count, so it is
  // folded just before the stored CRC is read.
  if (marker == kEndMarker) {
    std::uint64_t count = s.u64();
    s.foldChecksum();
    std::uint32_t stored = s.u32();
    // The rows read, the trailer's count and the header's count must all agree.
    if (count != s.rowsRead || count != s.rowCount)
      s.bad("the row counts disagree (" + std::to_string(s.rowsRead) + " rows read, " +
            std::to_string(count) + " in the trailer, " + std::to_string(s.rowCount) + " in the header)");
    if (stored != std::uint32_t(s.crc))
      s.bad("the file is damaged (checksum mismatch)");
    if (s.remaining() != 0)
      s.bad("unexpected data after the end of the rows");
    // Once set, this makes later calls return false without touching the file.
    s.finished = true;
    return false;
  }
  if (marker != kRowMarker)
    s.bad("damaged row at offset " + std::to_string(s.offset() - 1));
  // Extra rows are refused before decoding, so a damaged file cannot make the reader run past the
  // count it promised.
  if (s.rowsRead >= s.rowCount)
    s.bad("more rows than the header announces");
  row.resize(s.columns.size());
  for (TqvVariant &value : row) {
    unsigned char tag = s.byte();
    switch (tag) {
    case kTagNull:
      value = TqvVariant();
      break;
    case kTagFalse:
    case kTagTrue:
      value = TqvVariant(tag == kTagTrue);
      break;
    case kTagInt64:
      value = TqvVariant(std::int64_t(s.u64()));
      break;
    case kTagDouble: {
      std::uint64_t bits = s.u64();
      // Copying the raw bits keeps the double exact, including NaN payloads and negative zero.
      double v;
      std::memcpy(&v, &bits, sizeof v);
      value = TqvVariant(v);
      break;
    }
    case kTagText: {
      std::string text;
      s.blob(text, "text value");
      value = TqvVariant(std::move(text));
      break;
    }
    case kTagBytes: {
      TqvBytes bytes;
      s.blob(bytes, "binary value");
      value = TqvVariant(std::move(bytes));
      break;
    }
    default:
      s.bad("unknown value tag " + std::to_string(tag) + " at offset " + std::to_string(s.offset() - 1));
    }
  }
  ++s.rowsRead;
  return true;
}

// Checks the trailer of the file s reads against the header's row count and against crc, the
// CRC-32 of every byte after the fixed header up to the stored CRC.
void TqvRowFileReader::checkTrailer(const State &s, std::uint32_t crc) {
  unsigned char trailer[kTrailerSize];
  // The trailer is read straight from the last 13 bytes of the file, independent of the buffer:
  // byte 0 is the marker, bytes 1 to 8 the row count, and bytes 9 to 12 the CRC, each
  // little-endian.
  if (qvio::PReadFull(s.fd, trailer, sizeof trailer, std::int64_t(s.fileSize - kTrailerSize)).Bytes !=
      sizeof trailer)
    s.bad("cannot be read");
  std::uint64_t count = 0;
  for (int i = 8; i >= 1; --i)
    count = (count << 8) | trailer[i];
  std::uint32_t stored = 0;
  for (int i = 12; i >= 9; --i)
    stored = (stored << 8) | trailer[i];
  if (trailer[0] != kEndMarker)
    s.bad("the end of the rows is missing (truncated or damaged)");
  if (count != s.rowCount)
    s.bad("the row counts disagree (" + std::to_string(count) + " in the trailer, " +
          std::to_string(s.rowCount) + " in the header)");
  if (stored != crc)
    s.bad("the file is damaged (checksum mismatch)");
}

void TqvRowFileReader::Verify(const std::string &fileName) {
  TqvRowFileReader reader(fileName); // the header and the column entries
  State &s = *reader.state_;
  // The rest is checksummed as raw bytes up to the CRC itself.
  const std::uint64_t crcOffset = s.fileSize - 4;
  // The column entries read by the constructor must still leave room for a whole trailer.
  if (s.offset() + kTrailerSize > s.fileSize)
    s.bad("the file ends early (truncated)");
  // Bytes are skipped without decoding. Each refill inside need folds what was skipped, and the
  // final fold takes the rest up to the stored CRC.
  while (s.offset() < crcOffset) {
    if (s.pos == s.end)
      s.need(1);
    s.pos += std::size_t(std::min<std::uint64_t>(s.end - s.pos, crcOffset - s.offset()));
  }
  s.foldChecksum();
  checkTrailer(s, std::uint32_t(s.crc));
}

void TqvRowFileReader::Verify(const std::string &fileName, const TqvRowFileChecksum &checksum) {
  TqvRowFileReader reader(fileName); // the header and the column entries
  const State &s = *reader.state_;
  if (s.offset() + kTrailerSize > s.fileSize)
    s.bad("the file ends early (truncated)");
  // A size mismatch means the bytes on disk are not the ones folded into checksum, so its CRC says
  // nothing about this file.
  if (checksum.Size() != s.fileSize)
    s.bad("the file is not the one whose checksum was taken (" + std::to_string(s.fileSize) + " bytes, " +
          std::to_string(checksum.Size()) + " written)");
  checkTrailer(s, checksum.Value());
}

void TqvRowFileChecksum::Add(const void *data, std::size_t size) {
  const auto *bytes = static_cast<const unsigned char *>(data);
  // The first 20 bytes (the fixed header) count toward size_ but are never folded, just as the
  // reader resets its CRC after them.
  if (size_ < kFixedHeaderSize) {
    const auto skipped = std::size_t(std::min<std::uint64_t>(size, kFixedHeaderSize - size_));
    bytes += skipped;
    size -= skipped;
    size_ += skipped;
  }
  size_ += size;
  // The last four bytes seen are held back: they are the stored CRC once the file ends.
  if (size >= sizeof tail_) {
    crc_ = crc32(crc_, tail_, uInt(tailSize_));
    for (std::size_t done = 0; done < size - sizeof tail_;) {
      // Chunks are kept to at most 1 GiB so each length fits zlib's uInt.
      const auto chunk = std::size_t(std::min<std::size_t>(size - sizeof tail_ - done, 1u << 30));
      crc_ = crc32(crc_, bytes + done, uInt(chunk));
      done += chunk;
    }
    std::memcpy(tail_, bytes + size - sizeof tail_, sizeof tail_);
    tailSize_ = sizeof tail_;
    return;
  }
  // With fewer than 4 new bytes, the old tail and the new bytes are joined and only what exceeds 4
  // is folded. For example, a full tail plus 2 bytes makes 6, so the 2 oldest are folded and 4 are
  // kept.
  unsigned char joined[2 * sizeof tail_];
  std::memcpy(joined, tail_, tailSize_);
  std::memcpy(joined + tailSize_, bytes, size);
  const std::size_t total = tailSize_ + size;
  const std::size_t folded = total > sizeof tail_ ? total - sizeof tail_ : 0;
  crc_ = crc32(crc_, joined, uInt(folded));
  std::memcpy(tail_, joined + folded, total - folded);
  tailSize_ = total - folded;
}
