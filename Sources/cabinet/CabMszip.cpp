#include "cabinet/CabMszip.h"

#include "qvCore/io/qvFileIO.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

using namespace cabformat;

namespace cabextract {

namespace {

constexpr std::size_t kInputBytes = 1 << 20;           // cabinet bytes read at a time
constexpr std::uint32_t kMaxBlockInput = 32768 + 6144; // compressed bytes a block may hold

} // namespace

struct MszipFolder::Inflater {
  z_stream z{};
  bool ready = false;
  Inflater() { ready = inflateInit2(&z, -15) == Z_OK; }
  ~Inflater() {
    if (ready)
      inflateEnd(&z);
  }
};

MszipFolder::MszipFolder(int fd, std::uint64_t fileSize, const FolderEntry &folder, std::uint8_t dataReserve)
    : fd_(fd), fileSize_(fileSize), folder_(folder), dataReserve_(dataReserve),
      inflater_(std::make_unique<Inflater>()), input_(new unsigned char[kInputBytes]) {
  restart();
}

MszipFolder::~MszipFolder() = default;

void MszipFolder::restart() {
  inPos_ = inEnd_ = 0;
  readOffset_ = folder_.dataOffset;
  history_.clear();
  block_.clear();
  blocksDone_ = 0;
  outputDone_ = 0;
}

bool MszipFolder::fill(std::size_t want) {
  if (inEnd_ - inPos_ >= want)
    return true;
  std::memmove(input_.get(), input_.get() + inPos_, inEnd_ - inPos_);
  inEnd_ -= inPos_;
  inPos_ = 0;
  while (inEnd_ < want) {
    const std::uint64_t left = fileSize_ > readOffset_ ? fileSize_ - readOffset_ : 0;
    const std::size_t ask = std::size_t(std::min<std::uint64_t>(kInputBytes - inEnd_, left));
    if (ask == 0)
      return false;
    const qvio::TqvTransfer read =
        qvio::PReadFull(fd_, input_.get() + inEnd_, ask, std::int64_t(readOffset_));
    if (read.Error || read.Bytes == 0)
      return false;
    inEnd_ += read.Bytes;
    readOffset_ += read.Bytes;
  }
  return true;
}

MszipFolder::Status MszipFolder::nextBlock() {
  if (!inflater_->ready)
    return Status::NoMemory;
  if (blocksDone_ >= folder_.blockCount)
    return Status::PastEnd; // the file goes on past the folder's last block
  const std::size_t head = kDataHeaderSize + dataReserve_;
  if (!fill(head))
    return Status::Truncated;
  const std::uint32_t sum = getU32(&input_[inPos_]);
  const std::uint16_t compressed = getU16(&input_[inPos_ + 4]);
  const std::uint16_t uncompressed = getU16(&input_[inPos_ + 6]);
  if (compressed < 2 || compressed > kMaxBlockInput || uncompressed == 0 || uncompressed > kMaxBlockData)
    return Status::Corrupt;
  if (!fill(head + compressed))
    return Status::Truncated;
  const unsigned char *data = &input_[inPos_ + head];
  // A stored checksum of 0 means the writer computed none.
  if (sum != 0 && dataBlockChecksum(data, compressed, uncompressed) != sum)
    return Status::Checksum;
  if (data[0] != 'C' || data[1] != 'K')
    return Status::NoSignature;

  // The history of the new block: the folder's last 32 KB of output.
  history_.insert(history_.end(), block_.begin(), block_.end());
  if (history_.size() > kMaxBlockData)
    history_.erase(history_.begin(), history_.end() - kMaxBlockData);
  block_.resize(kMaxBlockData);
  z_stream &z = inflater_->z;
  if (inflateReset(&z) != Z_OK)
    return Status::Corrupt;
  if (!history_.empty() && inflateSetDictionary(&z, history_.data(), uInt(history_.size())) != Z_OK)
    return Status::Corrupt;
  z.next_in = const_cast<unsigned char *>(data + 2);
  z.avail_in = uInt(compressed - 2);
  z.next_out = block_.data();
  z.avail_out = uInt(block_.size());
  const int result = inflate(&z, Z_FINISH);
  const std::size_t produced = block_.size() - z.avail_out;
  if (result != Z_STREAM_END || produced != uncompressed)
    return Status::Corrupt;
  block_.resize(produced);
  inPos_ += head + compressed;
  ++blocksDone_;
  outputDone_ += produced;
  return Status::Ok;
}

MszipFolder::Status MszipFolder::Extract(std::uint64_t offset, std::uint64_t length, const Sink &sink) {
  // No block decodes to more than kMaxBlockData bytes: a range past that bound is damage,
  // whatever the blocks hold (an empty file too, as the library has it).
  const std::uint64_t bound = std::uint64_t(folder_.blockCount) * kMaxBlockData;
  if (offset > bound || length > bound - offset)
    return Status::PastEnd;
  if (length == 0)
    return Status::Ok; // nothing to decode: the folder stays where it is for the next file
  if (offset < outputDone_ - block_.size())
    restart(); // the file begins before the block at hand
  const Status status = copyRange(offset, length, sink);
  if (status != Status::Ok)
    restart(); // a block half decoded leaves no trustworthy history or position
  return status;
}

MszipFolder::Status MszipFolder::copyRange(std::uint64_t offset, std::uint64_t length, const Sink &sink) {
  std::uint64_t at = offset;
  while (length > 0) {
    if (at >= outputDone_) {
      if (const Status status = nextBlock(); status != Status::Ok)
        return status;
      continue;
    }
    const std::uint64_t blockStart = outputDone_ - block_.size();
    const auto take = std::size_t(std::min<std::uint64_t>(length, outputDone_ - at));
    if (!sink(block_.data() + (at - blockStart), take))
      return Status::WriteFailed;
    at += take;
    length -= take;
  }
  return Status::Ok;
}

} // namespace cabextract
