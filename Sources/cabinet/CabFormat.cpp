/*
 * Decodes and checks the structures of a cabinet file: the directory (header, optional reserve,
 * linked cabinet names, folder table, file table), block checksums, DOS timestamps and entry
 * names. readDirectory reads every field through a DirectoryReader that refuses reads past its
 * limit. Each count is checked against the bytes left before anything is reserved or looped over.
 * Entry names can then go through entryNameToUtf8 to get text, unsafeEntryNameReason to reject
 * names that could leave the destination, and entryRelativePath to form a '/'-joined path.
 */
#include "cabinet/CabFormat.h"

#include "qvCore/io/qvFileIO.h"

#include <algorithm>

namespace cabformat {

// XORs the data as 32-bit words into seed; the 1 to 3 leftover bytes form one more value with the
// first leftover byte highest, so leftover bytes 0x01 0x02 give 0x0102.
std::uint32_t blockChecksum(const unsigned char *data, std::size_t bytes, std::uint32_t seed) {
  std::uint32_t sum = seed;
  std::size_t words = bytes / 4;
  for (std::size_t i = 0; i < words; ++i, data += 4)
    sum ^= getU32(data);
  std::uint32_t tail = 0;
  // Cases fall through, so a remainder of 3 takes all three steps and 2 the last two.
  switch (bytes & 3) {
  case 3:
    tail |= std::uint32_t(*data++) << 16;
    [[fallthrough]];
  case 2:
    tail |= std::uint32_t(*data++) << 8;
    [[fallthrough]];
  case 1:
    tail |= *data;
  }
  return sum ^ tail;
}

std::uint32_t dataBlockChecksum(const unsigned char *data, std::uint16_t compressedSize,
                                std::uint16_t uncompressedSize) {
  unsigned char sizes[4] = {
      static_cast<unsigned char>(compressedSize & 0xFF), static_cast<unsigned char>(compressedSize >> 8),
      static_cast<unsigned char>(uncompressedSize & 0xFF), static_cast<unsigned char>(uncompressedSize >> 8)};
  // The sizes, low byte first, are checksummed after the data with the data's checksum as the
  // seed, so one result covers data and both sizes.
  return blockChecksum(sizes, 4, blockChecksum(data, compressedSize, 0));
}

void toDosDateTime(std::time_t when, std::uint16_t &date, std::uint16_t &time) {
  std::tm local{};
  localtime_r(&when, &local);
  int year = local.tm_year + 1900;
  // Years outside what 7 bits after 1980 can hold are clamped: earlier ones to the format's first
  // day, later ones to its last representable second.
  if (year < 1980) {
    date = (1 << 5) | 1; // 1980-01-01 00:00:00
    time = 0;
    return;
  }
  if (year > 2107) {
    date = std::uint16_t((127 << 9) | (12 << 5) | 31);
    // Seconds are stored halved, so 29 is the largest second field, meaning 58 seconds.
    time = std::uint16_t((23 << 11) | (59 << 5) | 29);
    return;
  }
  date = std::uint16_t(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  // Hour goes in the top 5 bits, minute in the next 6, halved second in the low 5: 14:30:41 gives
  // (14<<11)|(30<<5)|20 = 29652, and the odd second is lost.
  time = std::uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

std::time_t fromDosDateTime(std::uint16_t date, std::uint16_t time) {
  std::tm local{};
  local.tm_year = (date >> 9) + 1980 - 1900;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  // -1 lets mktime work out daylight saving for the local time itself.
  local.tm_isdst = -1;
  // A month field of 0 or above 12, or day 0, gives -1; other out-of-range fields are left to
  // mktime to normalize.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday == 0)
    return std::time_t(-1);
  return std::mktime(&local);
}

namespace {

// Reads a cabinet's directory with pread, bounded by the cabinet's declared size.
class DirectoryReader {
public:
  DirectoryReader(int fd, std::uint64_t limit) : fd_(fd), limit_(limit) {}
  void setLimit(std::uint64_t limit) { limit_ = limit; }
  bool read(std::uint64_t offset, void *buffer, std::size_t bytes) {
    // Written as a subtraction so a large offset plus bytes cannot wrap around and pass the check.
    if (offset > limit_ || bytes > limit_ - offset)
      return false;
    return qvio::PReadFull(fd_, buffer, bytes, std::int64_t(offset)).Bytes == bytes;
  }
  // A NUL-terminated string of at most kMaxNameBytes bytes; offset moves past it.
  bool readString(std::uint64_t &offset, std::string &out) {
    unsigned char buffer[kMaxNameBytes + 1];
    // Reads one byte more than the longest name, or what is left before the limit if less, so the
    // terminating NUL of a longest name still fits.
    std::size_t want =
        std::size_t(std::min<std::uint64_t>(sizeof buffer, limit_ > offset ? limit_ - offset : 0));
    if (want == 0 || !read(offset, buffer, want))
      return false;
    for (std::size_t i = 0; i < want; ++i)
      if (buffer[i] == 0) {
        // An empty name is a failure, as is a window with no NUL in it.
        if (i == 0)
          return false;
        out.assign(reinterpret_cast<char *>(buffer), i);
        offset += i + 1;
        return true;
      }
    return false;
  }

private:
  int fd_;
  std::uint64_t limit_;
};

} // namespace

DirectoryStatus readDirectory(int fd, std::uint64_t fileSize, Directory &out) {
  out = Directory{};
  out.fileSize = fileSize;
  DirectoryReader reader(fd, fileSize);
  unsigned char head[kHeaderSize];
  // Fewer than 4 bytes or a wrong signature gives NotACabinet; a right signature with a short
  // header gives Corrupt.
  if (fileSize < 4)
    return DirectoryStatus::NotACabinet;
  if (!reader.read(0, head, 4) || getU32(head) != kSignature)
    return DirectoryStatus::NotACabinet;
  if (fileSize < kHeaderSize || !reader.read(0, head, kHeaderSize))
    return DirectoryStatus::Corrupt;
  out.cabinetSize = getU32(head + 8);
  std::uint32_t filesOffset = getU32(head + 16);
  out.versionMinor = head[24];
  out.versionMajor = head[25];
  std::uint16_t folderCount = out.folderCount = getU16(head + 26);
  std::uint16_t fileCount = out.fileCount = getU16(head + 28);
  out.flags = getU16(head + 30);
  out.setId = getU16(head + 32);
  out.cabinetIndex = getU16(head + 34);
  // Only major version 1 is read; the minor version is stored but not checked.
  if (out.versionMajor != 1)
    return DirectoryStatus::UnknownVersion;
  if (out.cabinetSize < kHeaderSize || out.cabinetSize > fileSize)
    return DirectoryStatus::Corrupt; // truncated, or a nonsense size
  // From here on every read is bounded by the declared cabinet size rather than the file size.
  reader.setLimit(out.cabinetSize);

  std::uint64_t offset = kHeaderSize;
  if (out.flags & kFlagReservePresent) {
    unsigned char reserve[4];
    if (!reader.read(offset, reserve, 4))
      return DirectoryStatus::Corrupt;
    out.headerReserve = getU16(reserve);
    out.folderReserve = reserve[2];
    out.dataReserve = reserve[3];
    // Bounds the reserve so the skip below stays small; the reserve bytes themselves are not kept.
    if (out.headerReserve > 60000)
      return DirectoryStatus::Corrupt;
    offset += 4 + out.headerReserve;
  }
  // Each flag brings two strings, cabinet then disk, read in that order after the reserve.
  if (out.flags & kFlagPrevCabinet)
    if (!reader.readString(offset, out.previousCabinet) || !reader.readString(offset, out.previousDisk))
      return DirectoryStatus::Corrupt;
  if (out.flags & kFlagNextCabinet)
    if (!reader.readString(offset, out.nextCabinet) || !reader.readString(offset, out.nextDisk))
      return DirectoryStatus::Corrupt;

  const std::size_t folderStride = kFolderEntrySize + out.folderReserve;
  // Checked before the reserve call so a folder count that cannot fit in the bytes left is
  // rejected before any allocation; the min keeps the subtraction from wrapping when offset is
  // already past the end.
  if (std::uint64_t(folderCount) * folderStride >
      out.cabinetSize - std::min<std::uint64_t>(offset, out.cabinetSize))
    return DirectoryStatus::Corrupt;
  out.folders.reserve(folderCount);
  for (unsigned i = 0; i < folderCount; ++i, offset += folderStride) {
    unsigned char entry[kFolderEntrySize];
    if (!reader.read(offset, entry, sizeof entry))
      return DirectoryStatus::Corrupt;
    FolderEntry folder;
    folder.dataOffset = getU32(entry);
    folder.blockCount = getU16(entry + 4);
    folder.compression = getU16(entry + 6);
    if (folder.dataOffset > out.cabinetSize)
      return DirectoryStatus::Corrupt;
    out.folders.push_back(folder);
  }

  // The file table must start at or after the end of the folder table and inside the cabinet; with
  // no files its offset is not checked.
  if (fileCount > 0 && (filesOffset < offset || filesOffset >= out.cabinetSize))
    return DirectoryStatus::Corrupt;
  // Each file entry takes at least its fixed part plus a one-byte name and its NUL, hence the
  // added 2.
  if (std::uint64_t(fileCount) * (kFileEntrySize + 2) >
      out.cabinetSize - std::min<std::uint64_t>(filesOffset, out.cabinetSize))
    return DirectoryStatus::Corrupt;
  offset = filesOffset;
  out.files.reserve(fileCount);
  for (unsigned i = 0; i < fileCount; ++i) {
    unsigned char entry[kFileEntrySize];
    if (!reader.read(offset, entry, sizeof entry))
      return DirectoryStatus::Corrupt;
    offset += kFileEntrySize;
    FileEntry file;
    file.size = getU32(entry);
    file.folderOffset = getU32(entry + 4);
    file.folderIndex = getU16(entry + 8);
    file.date = getU16(entry + 10);
    file.time = getU16(entry + 12);
    file.attributes = getU16(entry + 14);
    if (!reader.readString(offset, file.rawName))
      return DirectoryStatus::Corrupt;
    // Indexes below kFolderContinuedFromPrev must name a listed folder; the marker values from
    // there up are allowed only when the cabinet has at least one folder.
    if (file.folderIndex < kFolderContinuedFromPrev && file.folderIndex >= folderCount)
      return DirectoryStatus::Corrupt;
    if (file.folderIndex >= kFolderContinuedFromPrev && folderCount == 0)
      return DirectoryStatus::Corrupt;
    // Summed in 64 bits so two 32-bit values near their limit cannot wrap below kMaxFolderBytes.
    if (std::uint64_t(file.folderOffset) + file.size > kMaxFolderBytes)
      return DirectoryStatus::Corrupt;
    out.files.push_back(std::move(file));
  }
  return DirectoryStatus::Ok;
}

bool isValidUtf8(const std::string &text) {
  const auto *p = reinterpret_cast<const unsigned char *>(text.data());
  const auto *end = p + text.size();
  while (p < end) {
    unsigned char c = *p;
    int extra;
    std::uint32_t code;
    if (c < 0x80) {
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // The lead byte and all its continuation bytes must lie before end; end - p counts the lead
    // byte too.
    if (end - p <= extra)
      return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // The smallest code point each length may carry, so a two-byte form of a value below 0x80 is
    // refused; surrogates and values past 0x10FFFF are refused as well.
    static const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    p += extra + 1;
  }
  return true;
}

std::string entryNameToUtf8(const std::string &raw, std::uint16_t attributes) {
  // Names flagged UTF-8, or already valid UTF-8, are returned unchanged.
  if ((attributes & kAttrNameIsUtf8) || isValidUtf8(raw))
    return raw;
  std::string out;
  for (unsigned char c : raw) {
    // Otherwise each byte is one character: each byte from 0x80 up becomes two UTF-8 bytes, so
    // 0xE9 gives 0xC3 0xA9.
    if (c < 0x80) {
      out.push_back(char(c));
    } else {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// Splits on both separators and keeps empty parts, so "a//b/" gives "a", "", "b", "".
std::vector<std::string> splitComponents(const std::string &name) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  parts.push_back(current);
  return parts;
}

} // namespace

// Checks run in the order shown and the first failure is the reason returned; nullopt means every
// check passed.
std::optional<std::string> unsafeEntryNameReason(const std::string &name) {
  if (name.empty())
    return "the name is empty";
  if (name.find('\0') != std::string::npos)
    return "the name holds a NUL character";
  if (name.front() == '\\' || name.front() == '/')
    return "the name is an absolute path";
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return "the name starts with a drive letter";
  bool hasFilePart = false;
  for (const std::string &part : splitComponents(name)) {
    // Any ".." part is refused, even one that would stay inside, such as in "a/../b".
    if (part == "..")
      return "the name climbs out of the destination folder with \"..\"";
    if (!part.empty() && part != ".")
      hasFilePart = true;
  }
  std::vector<std::string> parts = splitComponents(name);
  // A name made only of separators and dots, or ending in a separator or ".", is refused.
  if (!hasFilePart || parts.back().empty() || parts.back() == ".")
    return "the name does not end in a file name";
  if (!isValidUtf8(name))
    return "the name is not valid text";
  return std::nullopt;
}

// Drops empty and "." parts and joins the rest with '/', so "a\\.\\b" gives "a/b"; ".." parts are
// kept as they are.
std::string entryRelativePath(const std::string &name) {
  std::string path;
  for (const std::string &part : splitComponents(name)) {
    if (part.empty() || part == ".")
      continue;
    if (!path.empty())
      path.push_back('/');
    path += part;
  }
  return path;
}

} // namespace cabformat
