#include "CabFixtures.h"

#include "cabinet/CabFormat.h"

using namespace cabformat;

namespace cabfixtures {

namespace {

// LZX reads 16-bit little-endian words, most significant bit first.
class BitWriter {
public:
  void put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      word_ = std::uint16_t((word_ << 1) | ((value >> i) & 1));
      if (++count_ == 16)
        flushWord();
    }
  }
  // Pads the current word with zero bits.
  std::string finish() {
    while (count_ != 0)
      put(0, 1);
    return out_;
  }

private:
  void flushWord() {
    out_.push_back(char(word_ & 0xFF));
    out_.push_back(char(word_ >> 8));
    word_ = 0;
    count_ = 0;
  }
  std::string out_;
  std::uint16_t word_ = 0;
  int count_ = 0;
};

// One LZX frame (at most 32768 bytes) as an uncompressed block.
std::string lzxFrame(const std::string &frame, bool first) {
  BitWriter bits;
  if (first)
    bits.put(0, 1); // no E8 translation
  bits.put(3, 3);   // uncompressed block
  bits.put(std::uint32_t(frame.size()), 24);
  std::string out = bits.finish();
  for (int i = 0; i < 3; ++i)
    putU32(out, 1); // R0, R1, R2
  out += frame;
  if (frame.size() & 1)
    out.push_back('\0');
  return out;
}

} // namespace

std::string buildCabinet(const std::vector<Entry> &entries, Method method) {
  std::string all;
  for (const Entry &entry : entries)
    all += entry.data;
  std::vector<std::string> blocks;
  std::vector<std::uint16_t> sizes;
  for (std::size_t pos = 0; pos < all.size(); pos += kMaxBlockData) {
    std::string frame = all.substr(pos, kMaxBlockData);
    blocks.push_back(method == Method::Stored ? frame : lzxFrame(frame, pos == 0));
    sizes.push_back(std::uint16_t(frame.size()));
  }

  std::string files;
  std::uint32_t offset = 0;
  for (const Entry &entry : entries) {
    putU32(files, std::uint32_t(entry.data.size()));
    putU32(files, offset);
    putU16(files, 0);
    putU16(files, entry.date);
    putU16(files, entry.time);
    putU16(files, entry.attributes);
    files += entry.name + '\0';
    offset += std::uint32_t(entry.data.size());
  }
  std::string data;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::string &block = blocks[i];
    putU32(data, dataBlockChecksum(reinterpret_cast<const unsigned char *>(block.data()),
                                   std::uint16_t(block.size()), sizes[i]));
    putU16(data, std::uint16_t(block.size()));
    putU16(data, sizes[i]);
    data += block;
  }
  const std::uint32_t filesOffset = kHeaderSize + kFolderEntrySize;
  const std::uint32_t dataOffset = filesOffset + std::uint32_t(files.size());
  std::string cab;
  putU32(cab, kSignature);
  putU32(cab, 0);
  putU32(cab, dataOffset + std::uint32_t(data.size()));
  putU32(cab, 0);
  putU32(cab, filesOffset);
  putU32(cab, 0);
  cab.push_back(3);
  cab.push_back(1);
  putU16(cab, 1);
  putU16(cab, std::uint16_t(entries.size()));
  putU16(cab, 0);
  putU16(cab, 0);
  putU16(cab, 0);
  putU32(cab, dataOffset);
  putU16(cab, std::uint16_t(blocks.size()));
  putU16(cab, method == Method::Stored ? kCompressNone : std::uint16_t((15 << 8) | kCompressLzx));
  return cab + files + data;
}

} // namespace cabfixtures
