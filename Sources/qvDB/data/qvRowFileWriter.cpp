#include "qvDB/data/qvRowFile.h"

#include "qvCore/io/qvFileIO.h"
#include "qvDB/data/qvRowFileFormat.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;
using namespace rowfile;

namespace {

[[noreturn]] void ioFailure(const std::string &what, const std::string &fileName, int error) {
  throw EqvError("Cannot " + what + " \"" + fileName + "\": " + std::strerror(error));
}

mode_t currentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

} // namespace

EqvRowFileError::EqvRowFileError(const std::string &fileName, const std::string &reason)
    : EqvFormatError("Invalid row file \"" + fileName + "\": " + reason) {}

bool qvLooksLikeAdtg(const std::string &leadingBytes) {
  // ADTG header: token 0x01, a size byte, then the signature "TG!".
  return leadingBytes.size() >= 5 && static_cast<unsigned char>(leadingBytes[0]) == 0x01 &&
         leadingBytes.compare(2, 3, "TG!") == 0;
}

struct TqvRowFileWriter::State {
  std::string target;
  std::string temp;
  int fd = -1;
  std::vector<TqvRowFileColumn> columns;
  std::string buffer;
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t rows = 0;
  bool committed = false;

  ~State() {
    if (fd >= 0)
      ::close(fd);
    if (!committed && !temp.empty())
      ::unlink(temp.c_str());
  }

  void put(const void *data, std::size_t size) {
    buffer.append(static_cast<const char *>(data), size);
    if (buffer.size() >= (1u << 18))
      flush();
  }
  void putByte(unsigned char value) { buffer.push_back(char(value)); }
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
    if (size > 0xFFFFFFFFull)
      throw EqvError("A value of " + std::to_string(size) + " bytes is too large for a row file");
    putU32(std::uint32_t(size));
    put(data, size);
  }
  // Writes out the buffer; the checksum covers everything after the fixed header.
  void flush(std::size_t checksumFrom = 0) {
    if (buffer.size() > checksumFrom)
      crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data() + checksumFrom),
                  uInt(buffer.size() - checksumFrom));
    if (const int error = qvio::WriteAll(fd, buffer.data(), buffer.size()).Error)
      ioFailure("write", target, error);
    buffer.clear();
  }
};

TqvRowFileWriter::TqvRowFileWriter(const std::string &fileName, std::vector<TqvRowFileColumn> columns)
    : state_(std::make_unique<State>()) {
  State &s = *state_;
  s.target = fileName;
  s.columns = std::move(columns);
  fs::path folder = fs::path(fileName).parent_path();
  s.temp =
      ((folder.empty() ? fs::path(".") : folder) / ("." + fs::path(fileName).filename().string() + ".XXXXXX"))
          .string();
  s.fd = mkstemp(s.temp.data());
  if (s.fd < 0) {
    int error = errno;
    s.temp.clear();
    ioFailure("create", fileName, error);
  }
  s.put(kMagic, sizeof kMagic);
  s.putU16(qvRowFileVersion);
  s.putU16(0);              // flags, none defined
  s.putU64(0);              // row count, filled in by Commit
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
        s.putU64(std::uint64_t(v));
      }
      void operator()(double v) const {
        std::uint64_t bits;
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
  if (s.committed)
    return;
  s.putByte(kEndMarker);
  s.putU64(s.rows);
  s.flush();
  unsigned char trailer[4];
  for (int i = 0; i < 4; ++i)
    trailer[i] = static_cast<unsigned char>(s.crc >> (8 * i));
  s.put(trailer, 4);
  s.flush();
  unsigned char count[8];
  for (int i = 0; i < 8; ++i)
    count[i] = static_cast<unsigned char>(s.rows >> (8 * i));
  if (const int error = qvio::PWriteAll(s.fd, count, sizeof count, kRowCountOffset).Error)
    ioFailure("write", s.target, error);
  fchmod(s.fd, 0666 & ~currentUmask());
  if (const int error = Durable ? qvio::SyncDescriptor(s.fd) : 0)
    ioFailure("write", s.target, error);
  ::close(s.fd);
  s.fd = -1;
  if (std::rename(s.temp.c_str(), s.target.c_str()) != 0)
    ioFailure("replace", s.target, errno);
  s.committed = true;
}
