/*
 * Builds cabinet files in memory so tests can feed the reader input no writer produces.
 * buildCabinet joins every entry's data into one folder, cuts it into blocks of at most
 * kMaxBlockData bytes, and either stores each block as it is or wraps it as an LZX frame whose
 * header bits come from BitWriter. msZipBlocks compresses data chunk by chunk, each chunk with the
 * data before it as deflate history. assembleCabinet takes finished blocks and file entries, fills
 * in any block size or checksum the caller left empty, and lays out header, folder entries, file
 * entries and data in that order.
 */
#include "CabFixtures.h"

#include "cabinet/CabFormat.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

using namespace cabformat;

namespace cabfixtures {

namespace {

// LZX reads 16-bit little-endian words, most significant bit first.
class BitWriter {
public:
  // Shifts the low `bits` bits of value into the word from the most significant down; each time 16
  // bits are collected the word is flushed, so put(3, 3) adds the bits 1, 1, 1.
  void put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      word_ = std::uint16_t((word_ << 1) | ((value >> i) & 1));
      if (++count_ == 16)
        flushWord();
    }
  }
  // Pads the current word with zero bits.
  std::string finish() {
    // Adds zero bits only while a word is partly filled; with count_ at 0 nothing is added.
    while (count_ != 0)
      put(0, 1);
    return out_;
  }

private:
  void flushWord() {
    // The low byte is pushed first, giving the little-endian word order LZX reads.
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
  // Header bits: one bit for the E8 flag on the first frame only, three for the block type, 24 for
  // the size; 28 or 27 bits, which finish() pads to two words.
  BitWriter bits;
  if (first)
    bits.put(0, 1); // no E8 translation
  bits.put(3, 3);   // uncompressed block
  bits.put(std::uint32_t(frame.size()), 24);
  std::string out = bits.finish();
  for (int i = 0; i < 3; ++i)
    putU32(out, 1); // R0, R1, R2
  out += frame;
  // An odd-sized frame gets one zero byte so the output stays a whole number of 16-bit words.
  if (frame.size() & 1)
    out.push_back('\0');
  return out;
}

// The fixed header of a single cabinet (version 1.3, no reserve, no neighbours).
std::string cabinetHeader(std::uint32_t cabinetSize, std::uint32_t filesOffset, std::uint16_t folders,
                          std::uint16_t files) {
  // Fields in order: signature, reserved, cabinet size, reserved, file entries offset, reserved,
  // then the minor (3) and major (1) version bytes.
  std::string cab;
  putU32(cab, kSignature);
  putU32(cab, 0);
  putU32(cab, cabinetSize);
  putU32(cab, 0);
  putU32(cab, filesOffset);
  putU32(cab, 0);
  cab.push_back(3);
  cab.push_back(1);
  putU16(cab, folders);
  putU16(cab, files);
  putU16(cab, 0); // flags
  putU16(cab, 0); // set id
  putU16(cab, 0); // index in the set
  return cab;
}

} // namespace

std::string buildCabinet(const std::vector<Entry> &entries, Method method) {
  std::string all;
  for (const Entry &entry : entries)
    all += entry.data;
  std::vector<std::string> blocks;
  std::vector<std::uint16_t> sizes;
  // Entries with empty data add no bytes, so a list of only empty entries yields no blocks at all.
  for (std::size_t pos = 0; pos < all.size(); pos += kMaxBlockData) {
    std::string frame = all.substr(pos, kMaxBlockData);
    // Only the frame at pos 0 carries the E8 flag bit.
    blocks.push_back(method == Method::Stored ? frame : lzxFrame(frame, pos == 0));
    // sizes holds the uncompressed length; for stored blocks it equals the block's length.
    sizes.push_back(std::uint16_t(frame.size()));
  }

  std::string files;
  std::uint32_t offset = 0;
  for (const Entry &entry : entries) {
    putU32(files, std::uint32_t(entry.data.size()));
    putU32(files, offset);
    // Folder index 0: every entry lies in the single folder.
    putU16(files, 0);
    putU16(files, entry.date);
    putU16(files, entry.time);
    putU16(files, entry.attributes);
    files += entry.name + '\0';
    // offset is the entry's start in the folder's uncompressed data, e.g. entries of 5 and 7 bytes
    // start at 0 and 5.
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
  // With one folder, file entries begin right after the header and its one folder entry.
  const std::uint32_t filesOffset = kHeaderSize + kFolderEntrySize;
  const std::uint32_t dataOffset = filesOffset + std::uint32_t(files.size());
  std::string cab =
      cabinetHeader(dataOffset + std::uint32_t(data.size()), filesOffset, 1, std::uint16_t(entries.size()));
  putU32(cab, dataOffset);
  putU16(cab, std::uint16_t(blocks.size()));
  // LZX puts 15 in the high byte as the window parameter beside the compression type.
  putU16(cab, method == Method::Stored ? kCompressNone : std::uint16_t((15 << 8) | kCompressLzx));
  return cab + files + data;
}

std::vector<Block> msZipBlocks(const std::string &data, std::size_t blockSize) {
  std::vector<Block> blocks;
  for (std::size_t pos = 0; pos < data.size(); pos += blockSize) {
    const std::string chunk = data.substr(pos, blockSize);
    z_stream z{};
    // A window of -15 asks zlib for raw deflate with no header, which the "CK" prefix then
    // precedes.
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("deflateInit2 failed");
    // History is at most the last 32768 bytes, deflate's window: at pos 65536 the dictionary is
    // bytes 32768 to 65535.
    const std::size_t historyStart = pos > 32768 ? pos - 32768 : 0;
    if (pos > 0)
      deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(data.data() + historyStart),
                           uInt(pos - historyStart));
    // deflateBound sizes the buffer so a single deflate call with Z_FINISH can end the stream; any
    // other result throws.
    std::string out(deflateBound(&z, uLong(chunk.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.data()));
    z.avail_in = uInt(chunk.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
      throw std::runtime_error("deflate failed");
    // "CK" is the MSZIP block signature; compressed size and checksum stay empty so
    // assembleCabinet fills them.
    blocks.push_back({"CK" + out, std::uint16_t(chunk.size()), {}, {}});
  }
  return blocks;
}

std::string assembleCabinet(const std::vector<Folder> &folders, const std::vector<FileAt> &files) {
  std::string entries;
  for (const FileAt &file : files) {
    putU32(entries, file.size);
    putU32(entries, file.offset);
    putU16(entries, file.folder);
    // The same fixed date as Entry's default, with time 0 and the archive attribute.
    putU16(entries, (41 << 9) | (3 << 5) | 4);
    putU16(entries, 0);
    putU16(entries, 0x20);
    entries += file.name + '\0';
  }
  const std::uint32_t filesOffset = std::uint32_t(kHeaderSize + kFolderEntrySize * folders.size());
  std::uint32_t dataOffset = filesOffset + std::uint32_t(entries.size());
  std::string folderEntries, data;
  for (const Folder &folder : folders) {
    // Each folder's first block sits after the data of the folders before it, since data grows in
    // folder order.
    putU32(folderEntries, dataOffset + std::uint32_t(data.size()));
    putU16(folderEntries, std::uint16_t(folder.blocks.size()));
    putU16(folderEntries, folder.compression);
    for (const Block &block : folder.blocks) {
      // Values the caller set are written as given, which lets tests write sizes or checksums that
      // do not match the bytes.
      const auto compressed = block.compressed.value_or(std::uint16_t(block.bytes.size()));
      const auto *bytes = reinterpret_cast<const unsigned char *>(block.bytes.data());
      putU32(data, block.checksum.value_or(
                       dataBlockChecksum(bytes, std::uint16_t(block.bytes.size()), block.uncompressed)));
      putU16(data, compressed);
      putU16(data, block.uncompressed);
      data += block.bytes;
    }
  }
  // The header comes last because the cabinet's total size is only known once data is complete.
  std::string cab = cabinetHeader(dataOffset + std::uint32_t(data.size()), filesOffset,
                                  std::uint16_t(folders.size()), std::uint16_t(files.size()));
  return cab + folderEntries + entries + data;
}

} // namespace cabfixtures
