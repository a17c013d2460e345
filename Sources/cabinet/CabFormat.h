#pragma once
// The Microsoft cabinet file format: constants, the block checksum, DOS dates and a reader
// of a cabinet's directory (header, folder and file entries) that checks every size
// against the file before trusting it.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace cabformat {

constexpr std::uint32_t kSignature = 0x4643534D; // "MSCF"
constexpr std::size_t kHeaderSize = 36;
constexpr std::size_t kFolderEntrySize = 8;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kDataHeaderSize = 8;
constexpr std::uint32_t kMaxBlockData = 32768; // uncompressed bytes of one data block
constexpr std::uint32_t kMaxBlocksPerFolder = 65535;
constexpr std::uint32_t kMaxFolderBytes = 0x7FFF8000; // what readers accept for one folder
constexpr std::size_t kMaxNameBytes = 255;            // names and cabinet strings, without the NUL

constexpr std::uint16_t kFlagPrevCabinet = 0x0001;
constexpr std::uint16_t kFlagNextCabinet = 0x0002;
constexpr std::uint16_t kFlagReservePresent = 0x0004;

constexpr std::uint16_t kFolderContinuedFromPrev = 0xFFFD;
constexpr std::uint16_t kFolderContinuedToNext = 0xFFFE;
constexpr std::uint16_t kFolderContinuedPrevAndNext = 0xFFFF;

constexpr std::uint16_t kAttrReadOnly = 0x01;
constexpr std::uint16_t kAttrHidden = 0x02;
constexpr std::uint16_t kAttrSystem = 0x04;
constexpr std::uint16_t kAttrArchive = 0x20;
constexpr std::uint16_t kAttrExecute = 0x40;
constexpr std::uint16_t kAttrNameIsUtf8 = 0x80;

constexpr std::uint16_t kCompressNone = 0;
constexpr std::uint16_t kCompressMsZip = 1;
constexpr std::uint16_t kCompressQuantum = 2;
constexpr std::uint16_t kCompressLzx = 3;

inline void putU16(std::string &out, std::uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
inline void putU32(std::string &out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(char((v >> (8 * i)) & 0xFF));
}
inline std::uint16_t getU16(const unsigned char *p) {
  return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint32_t getU32(const unsigned char *p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// The data block checksum: the block's bytes folded into 32-bit words, then the
// compressed and uncompressed sizes folded in with that result as seed.
std::uint32_t blockChecksum(const unsigned char *data, std::size_t bytes, std::uint32_t seed);
std::uint32_t dataBlockChecksum(const unsigned char *data, std::uint16_t compressedSize,
                                std::uint16_t uncompressedSize);

// DOS date and time (local time, two-second resolution), clamped to 1980..2107.
void toDosDateTime(std::time_t when, std::uint16_t &date, std::uint16_t &time);
std::time_t fromDosDateTime(std::uint16_t date, std::uint16_t time);

struct FolderEntry {
  std::uint32_t dataOffset = 0;
  std::uint16_t blockCount = 0;
  std::uint16_t compression = 0; // the whole field: method in the low 4 bits, LZX/Quantum level above
};

struct FileEntry {
  std::string rawName; // as stored (bytes)
  std::uint32_t size = 0;
  std::uint32_t folderOffset = 0;
  std::uint16_t folderIndex = 0; // raw: an index or one of the continuation markers
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  std::uint16_t attributes = 0;
};

struct Directory {
  std::uint32_t cabinetSize = 0;
  std::uint16_t flags = 0;
  std::uint16_t setId = 0;
  std::uint16_t cabinetIndex = 0;
  std::uint16_t folderCount = 0; // as declared by the header
  std::uint16_t fileCount = 0;
  std::uint8_t versionMajor = 0;
  std::uint8_t versionMinor = 0;
  std::uint16_t headerReserve = 0;
  std::uint8_t folderReserve = 0;
  std::uint8_t dataReserve = 0;
  std::string previousCabinet, previousDisk, nextCabinet, nextDisk;
  std::vector<FolderEntry> folders;
  std::vector<FileEntry> files;
  std::uint64_t fileSize = 0; // of the file holding the cabinet
};

enum class DirectoryStatus { Ok, NotACabinet, UnknownVersion, Corrupt };

// Reads the directory of the cabinet at the start of an open file of fileSize bytes. Every
// count and offset is checked against the cabinet's and the file's size before use.
DirectoryStatus readDirectory(int fd, std::uint64_t fileSize, Directory &out);

// The entry's name as UTF-8: names flagged UTF-8 (or valid UTF-8 anyway) stay, others are
// taken as ISO-8859-1.
std::string entryNameToUtf8(const std::string &raw, std::uint16_t attributes);
bool isValidUtf8(const std::string &text);

// Why an entry name could not be extracted inside a destination folder, or nothing when it
// can: absolute paths, drive letters, ".." components and empty names are refused.
std::optional<std::string> unsafeEntryNameReason(const std::string &name);
// The entry's relative path with "/" separators (the name must have passed the check).
std::string entryRelativePath(const std::string &name);

} // namespace cabformat
