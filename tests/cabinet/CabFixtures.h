#pragma once
// Hand-built cabinets for tests: one folder, any entry names (also hostile ones), data
// stored either uncompressed or as LZX made of uncompressed LZX blocks. No tool on this
// machine writes LZX, so the LZX cabinet is assembled here; libmspack's LZX decoder reads
// it like any other LZX stream.
#include <cstdint>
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

} // namespace cabfixtures
