#pragma once
// Layout constants of the row file, shared by its writer and reader (see docs/row-file.md).
#include <cstddef>
#include <cstdint>

namespace rowfile {

inline constexpr unsigned char kMagic[8] = {0x89, 'Q', 'V', 'R', '\r', '\n', 0x1A, '\n'};
inline constexpr std::size_t kFixedHeaderSize = 8 + 2 + 2 + 8; // magic, version, flags, row count
inline constexpr std::size_t kRowCountOffset = 12;
inline constexpr std::size_t kMinColumnSize = 4 + 2 + 8 + 1 + 1 + 1;
inline constexpr std::size_t kTrailerSize = 1 + 8 + 4; // end marker, row count, CRC-32

inline constexpr unsigned char kRowMarker = 'R';
inline constexpr unsigned char kEndMarker = 'E';

inline constexpr std::uint8_t kColumnNullable = 0x01;

enum Tag : unsigned char {
  kTagNull = 0,
  kTagFalse = 1,
  kTagTrue = 2,
  kTagInt64 = 3,
  kTagDouble = 4,
  kTagText = 5,
  kTagBytes = 6,
};

} // namespace rowfile
