#pragma once
// The data blocks of one MSZIP folder of a single cabinet, decoded with zlib's inflate: each block
// is checked against its checksum before it is inflated, with the folder's last 32 KB of output
// as its history. The reader extracts a single cabinet's MSZIP files this way (zlib's inflate is
// about twice as fast as libmspack's); every other folder goes through libmspack.
#include "cabinet/CabFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cabextract {

class MszipFolder {
public:
  // Why an extraction failed: a cabinet that ends early, a block that fails its checksum, a
  // block without its "CK" signature, compressed data that does not decode to the block's
  // size, a file that goes on past the folder's blocks, no memory for the decoder, or the
  // output refused.
  enum class Status { Ok, Truncated, Checksum, NoSignature, Corrupt, PastEnd, NoMemory, WriteFailed };

  // Receives the file's bytes in order; false stops the extraction (WriteFailed).
  using Sink = std::function<bool(const unsigned char *data, std::size_t size)>;

  // fd: the open cabinet of fileSize bytes; folder: its entry from the checked directory;
  // dataReserve: the reserved bytes of every data block.
  MszipFolder(int fd, std::uint64_t fileSize, const cabformat::FolderEntry &folder, std::uint8_t dataReserve);
  ~MszipFolder();
  MszipFolder(const MszipFolder &) = delete;
  MszipFolder &operator=(const MszipFolder &) = delete;

  // Hands the length bytes of the folder's output from offset to sink. Files are usually taken
  // in their order in the folder: decoding goes on from where the last one ended, and starts
  // the folder again only for a file that begins before that. A range that cannot lie inside
  // the folder's blocks is refused before anything is decoded; after any failure the next call
  // starts the folder again.
  Status Extract(std::uint64_t offset, std::uint64_t length, const Sink &sink);

private:
  void restart();
  // Extract's work once the range is known to fit the folder.
  Status copyRange(std::uint64_t offset, std::uint64_t length, const Sink &sink);
  // Decodes the next block into block_; Ok, or why it could not.
  Status nextBlock();
  // Makes want bytes of the cabinet available at input_[inPos_]; false when it ends first.
  bool fill(std::size_t want);

  struct Inflater;
  const int fd_;
  const std::uint64_t fileSize_;
  const cabformat::FolderEntry folder_;
  const std::uint8_t dataReserve_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<unsigned char[]> input_; // kInputBytes, only [inPos_, inEnd_) ever read
  std::size_t inPos_ = 0, inEnd_ = 0;
  std::uint64_t readOffset_ = 0; // cabinet offset of the byte after input_[inEnd_ - 1]
  std::vector<unsigned char> history_, block_;
  std::uint32_t blocksDone_ = 0;
  std::uint64_t outputDone_ = 0; // folder bytes decoded up to the end of block_
};

} // namespace cabextract
