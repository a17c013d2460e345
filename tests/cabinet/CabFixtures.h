#pragma once
// Hand-built cabinets for tests: one folder, any entry names (also hostile ones), data
// stored either uncompressed or as LZX made of uncompressed LZX blocks. No tool on this
// machine writes LZX, so the LZX cabinet is assembled here; libmspack's LZX decoder reads
// it like any other LZX stream. MSZIP cabinets block by block, for damage a writer never makes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cabfixtures {

struct Entry {
  std::string name; // stored as given
  std::string data;
  std::uint16_t date = (41 << 9) | (3 << 5) | 4; // 2021-03-04
  std::uint16_t time = (5 << 11) | (6 << 5) | 4; // 05:06:08
  std::uint16_t attributes = 0x20;
};

enum class Method { Stored, Lzx };

std::string buildCabinet(const std::vector<Entry> &entries, Method method);

// One data block as stored; the header fields left empty get their right values.
struct Block {
  std::string bytes;
  std::uint16_t uncompressed = 0;
  std::optional<std::uint16_t> compressed;
  std::optional<std::uint32_t> checksum;
};
// data as MSZIP blocks of at most blockSize bytes: each "CK" and a deflate stream that has the
// folder's output before it as history.
std::vector<Block> msZipBlocks(const std::string &data, std::size_t blockSize = 32768);

struct Folder {
  std::vector<Block> blocks;
  std::uint16_t compression = 1; // MSZIP
};
struct FileAt {
  std::string name;
  std::uint16_t folder = 0;
  std::uint32_t offset = 0, size = 0;
};
// A single cabinet of these folders and file entries (no reserve, no neighbours).
std::string assembleCabinet(const std::vector<Folder> &folders, const std::vector<FileAt> &files);

} // namespace cabfixtures
