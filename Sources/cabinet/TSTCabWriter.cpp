/*
 * Writes MSZIP or uncompressed cabinets and splits them into linked sets. Open creates a State
 * holding the current cabinet's context and an unlinked spool file. AddFile cuts each source into
 * blocks of kMaxBlockData bytes; queueBlock batches them, drainBlocks compresses them on several
 * threads, and placeBlock appends them to the spool, splitting a block across cabinets when
 * CabinetSizeThreshold is reached. Folder and file entries build up in State until writeCabinet
 * emits the header and directory, copies the spool after them and commits the result. An exception
 * from AddFile, FlushFolder, FlushCabinet or Close discards State, so the writer must be opened
 * again.
 */
#include "cabinet/TSTCabWriter.h"

#include "cabinet/CabFormat.h"
#include "cabinet/ESTCabinet.h"
#include "qvCore/io/qvFileIO.h"
#include "qvCore/io/qvStreams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;
using namespace cabformat;

namespace {

using Op = ESTCabinet::TSTCabOperation;

// Every writer failure is an ESTCabinet of the compression operation. Callers such as AddFile and
// FlushFolder discard state_ and rethrow it.
[[noreturn]] void fail(int code, int osError = 0, const std::string &detail = {}) {
  throw ESTCabinet(Op::Compression, code, osError, detail);
}

// A failed or short write to the spool raises FCIERR_CAB_FILE carrying the system error.
void writeAll(int fd, const void *data, std::size_t size) {
  if (const int error = qvio::WriteAll(fd, data, size).Error)
    fail(ESTCabinet::FCIERR_CAB_FILE, error);
}

// "*" in a template replaced by n.
std::string expandTemplate(const std::string &pattern, int n) {
  // Each '*' becomes the decimal number, so "Disk*" with n = 3 gives "Disk3". A pattern without
  // '*' is returned unchanged.
  std::string out;
  for (char c : pattern) {
    if (c == '*')
      out += std::to_string(n);
    else
      out.push_back(c);
  }
  return out;
}

std::string withTrailingSeparator(std::string path) {
  // An empty path becomes "/".
  if (path.empty() || path.back() != '/')
    path.push_back('/');
  return path;
}

// A temporary file in folder, already unlinked: it vanishes with its descriptor.
int anonymousSpool(const std::string &folder) {
  // The spool is created in the cabinet's own folder, and startNextCabinet replaces it when that
  // folder changes. Because it is unlinked straight after mkstemp, closing the descriptor is all
  // the cleanup it needs.
  std::string pattern = withTrailingSeparator(folder) + ".cabspool-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0)
    fail(ESTCabinet::FCIERR_TEMP_FILE, errno, folder);
  ::unlink(pattern.c_str());
  return fd;
}

// Owns one descriptor and closes it on destruction or reset. A move hands ownership over and
// leaves the source at -1, which lets State replace its spool by move assignment.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor &operator=(FileDescriptor &&other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

private:
  int fd_;
};

} // namespace

// IsOpen reports whether this state exists. Resetting state_ drops the spool and everything not
// yet written to a cabinet.
struct TSTCabWriter::State {
  // A file with data in the open folder and listed in the current cabinet.
  struct PendingFile {
    std::string name; // as stored, "\" separated
    std::uint32_t size = 0;
    // The offset of the file's first byte within the folder's uncompressed data.
    std::uint32_t folderOffset = 0;
    std::uint16_t date = 0, time = 0, attributes = 0;
    // closeFolderInto sets this on files it carries into a later cabinet. Their entries there are
    // then marked as continued from the previous cabinet.
    bool startedInEarlierCabinet = false;
  };
  struct FolderRecord {
    // Where this folder's first data block starts in the spool. writeCabinet adds the directory
    // size to it to get the offset within the file.
    std::uint64_t spoolStart = 0;
    // Counts only the blocks written into the current cabinet, not those of the whole folder.
    std::uint32_t blocks = 0;
    std::uint16_t compression = 0;
  };
  struct FileRecord {
    std::string name;
    std::uint32_t size = 0, folderOffset = 0;
    std::uint16_t folderIndex = 0, date = 0, time = 0, attributes = 0;
  };

  TSTCabContext context;
  // The next cabinet's context, valid only while nextPrepared is true. prepareNextContext fills it
  // once and startNextCabinet consumes it.
  TSTCabContext nextContext;
  bool nextPrepared = false;
  bool hasPrevious = false;
  std::string previousName, previousDisk;
  std::string firstCabinetName;
  bool startFreshCabinet = false; // the last cabinet was ended without a link to a next one

  FileDescriptor spool;
  // Bytes written to the spool for the current cabinet. cabinetSize counts them as the data area.
  std::uint64_t spoolSize = 0;
  std::vector<FolderRecord> folders;
  std::vector<FileRecord> files;
  // The number of files added to the current cabinet, which is compared with
  // CabinetFileCountThreshold.
  int filesInCabinet = 0;

  // The open folder.
  bool folderActive = false;
  std::uint16_t folderCompression = 0;
  std::uint64_t folderUncompressed = 0;
  std::uint64_t folderCompressed = 0;
  // folderBlocksTotal counts the folder's blocks across all cabinets and is checked against
  // kMaxBlocksPerFolder. folderBlocksHere counts only the blocks in the current cabinet and is
  // reset by startNextCabinet.
  std::uint32_t folderBlocksTotal = 0;
  std::uint32_t folderBlocksHere = 0;
  std::uint64_t folderSpoolStart = 0;
  bool folderContinued = false;
  // Set once the folder has been split across cabinets. AddFile then flushes the folder rather
  // than adding another file to it.
  bool folderClosedToNewFiles = false;
  int filesInFolder = 0;
  std::vector<PendingFile> folderFiles;
  // The block being filled. It never grows past kMaxBlockData bytes before queueBlock takes it.
  std::vector<unsigned char> block;
  // The last block emitted, used as deflate history for the folder's next block. It is cleared
  // when a folder begins or ends for good.
  std::vector<unsigned char> dictionary;
  // Full blocks waiting to be compressed together: their data, where they end in the folder
  // and how much of the current file was read when they were complete.
  struct QueuedBlock {
    std::vector<unsigned char> data;
    // end is the folder's uncompressed length at the end of this block, so end minus the block's
    // size is where the block starts.
    std::uint64_t end = 0;
    std::int64_t fileDone = 0;
  };
  std::vector<QueuedBlock> queued;
  // Counts blocks over the whole open writer and paces OnProgress.
  std::uint64_t blocksEmitted = 0;
  std::string currentFileName;
  std::int64_t currentFileDone = 0, currentFileSize = 0;

  // Open replaces this with MsZipLevel clamped to 1..9.
  int zipLevel = 6;
};

TSTCabWriter::TSTCabWriter() = default;
TSTCabWriter::~TSTCabWriter() = default;

bool TSTCabWriter::IsOpen() const {
  return state_ != nullptr;
}

// The compression kind sits in the low four bits and, for LZX, the level in the high byte. Open
// and AddFile mask with 0x0F and accept only none and MSZIP.
std::uint16_t TSTCabWriter::CompressionCode(TSTCabCompressionType type, TSTCabLzxLevel lzxLevel) {
  switch (type) {
  case TSTCabCompressionType::cctNone:
    return kCompressNone;
  case TSTCabCompressionType::cctMsZip:
    return kCompressMsZip;
  case TSTCabCompressionType::cctLzx:
    return std::uint16_t((lzxLevel << 8) | kCompressLzx);
  }
  return 15;
}

void TSTCabWriter::raiseAbort() {
  // state_ is dropped before the throw, so an abort from any event handler leaves the writer
  // closed.
  state_.reset();
  fail(ESTCabinet::FCIERR_USER_ABORT);
}

void TSTCabWriter::Open(const std::string &fileName) {
  // A cabinet still open is discarded without being written, not flushed.
  Close(false);
  written_.clear();
  if (ReservePerCabinetSize < 0 || ReservePerCabinetSize > 60000 || ReservePerFolderSize < 0 ||
      ReservePerFolderSize > 255 || ReservePerDataSize < 0 || ReservePerDataSize > 255)
    fail(ESTCabinet::FCIERR_NONE, 0, "Reserved sizes must be 0..60000 (cabinet) and 0..255 (folder, data)");
  std::uint16_t code = CompressionCode(CompressionType, CompressionLzxLevel);
  if ((code & 0x0F) != kCompressNone && (code & 0x0F) != kCompressMsZip)
    fail(ESTCabinet::FCIERR_BAD_COMPR_TYPE, 0, "Only MSZIP and uncompressed cabinets can be written");

  auto state = std::make_unique<State>();
  fs::path full = fs::absolute(fs::path(fileName)).lexically_normal();
  TSTCabContext &ctx = state->context;
  ctx.CabinetSizeThreshold = CabinetSizeThreshold;
  ctx.FolderSizeThreshold = FolderSizeThreshold;
  ctx.ReservePerCabinetSize = ReservePerCabinetSize;
  ctx.ReservePerFolderSize = ReservePerFolderSize;
  ctx.ReservePerDataSize = ReservePerDataSize;
  ctx.CabinetNumber = 1;
  ctx.DiskNumber = 1;
  ctx.SetID = SetID;
  // Cabinet 1 takes its label from the template with 1, which by default gives "Disk1".
  ctx.DiskLabel = expandTemplate(DiskLabelTemplate.empty() ? "Disk*" : DiskLabelTemplate, 1);
  ctx.CabinetName = full.filename().string();
  ctx.CabinetPath = withTrailingSeparator(full.parent_path().string());
  bool abort = false;
  // The handler may rename or move the first cabinet, and it is given a size of 0.
  if (OnGetNextCabinet)
    OnGetNextCabinet(ctx, 0, abort);
  if (abort)
    fail(ESTCabinet::FCIERR_USER_ABORT);
  // The separator is added again because the handler may have set a path without one.
  ctx.CabinetPath = withTrailingSeparator(ctx.CabinetPath);
  // Later cabinet names are derived from this name when CabinetNameTemplate is empty.
  state->firstCabinetName = ctx.CabinetName;
  if (ctx.CabinetName.empty() || ctx.CabinetName.size() > kMaxNameBytes)
    fail(ESTCabinet::FCIERR_CAB_FILE, 0, "Invalid cabinet name \"" + ctx.CabinetName + "\"");
  std::error_code ec;
  fs::create_directories(ctx.CabinetPath, ec);
  if (ec)
    fail(ESTCabinet::FCIERR_CAB_FILE, ec.value(), ctx.CabinetPath);

  state->zipLevel = std::clamp(MsZipLevel, 1, 9);
  state->spool = FileDescriptor(anonymousSpool(ctx.CabinetPath));
  state->block.reserve(kMaxBlockData);
  state_ = std::move(state);
}

void TSTCabWriter::Close(bool flush) {
  if (!state_)
    return;
  if (flush) {
    try {
      // The open folder is closed first so that its files are listed. If FlushCabinet(false)
      // already wrote the cabinet and nothing was added since, it is not written again.
      FlushFolder();
      if (!state_->startFreshCabinet)
        writeCabinet(false);
    } catch (...) {
      state_.reset();
      throw;
    }
  }
  state_.reset();
}

void TSTCabWriter::FlushFolder() {
  if (!state_)
    return;
  State &s = *state_;
  if (!s.folderActive)
    return;
  try {
    // The last, partly filled block is queued, all queued blocks are compressed and placed, and
    // the folder is closed as decodable to its full length.
    if (!s.block.empty())
      queueBlock();
    drainBlocks();
    closeFolderInto(false, s.folderUncompressed);
  } catch (...) {
    state_.reset();
    throw;
  }
}

void TSTCabWriter::FlushCabinet(bool getNextCabinet) {
  if (!state_)
    return;
  FlushFolder();
  try {
    State &s = *state_;
    if (s.startFreshCabinet)
      return; // nothing was added since the last cabinet was written
    // With getNextCabinet, the cabinet written links to a next one whose names are fixed now, and
    // later files go into that cabinet. Without it, the cabinet stands alone.
    if (getNextCabinet) {
      prepareNextContext();
      writeCabinet(true);
      startNextCabinet();
    } else {
      writeCabinet(false);
      s.startFreshCabinet = true; // later files start a cabinet of their own, not linked to this one
    }
  } catch (...) {
    state_.reset();
    throw;
  }
}

// Moves the open folder into the current cabinet's directory. With continuesToNext the folder
// goes on in the next cabinet: files not wholly decodable here (ending after decodableEnd) are
// marked as continued and carried over.
void TSTCabWriter::closeFolderInto(bool continuesToNext, std::uint64_t decodableEnd) {
  State &s = *state_;
  // Folder indexes count from 0 within the current cabinet, because startNextCabinet clears
  // folders.
  auto folderIndex = std::uint16_t(s.folders.size());
  s.folders.push_back({s.folderSpoolStart, s.folderBlocksHere, s.folderCompression});
  std::vector<State::PendingFile> carried;
  for (State::PendingFile &file : s.folderFiles) {
    // A file continues when its end lies past decodableEnd, the start of the block being split.
    // Example: a file at folder offset 60000 that is 10000 bytes long ends at 70000. With
    // decodableEnd 65536 it is listed here as continuing and is also carried on.
    bool continues = continuesToNext && std::uint64_t(file.folderOffset) + file.size > decodableEnd;
    std::uint16_t index = folderIndex;
    // A file that started in an earlier cabinet becomes continued-from-previous, or continued both
    // ways. A file new to this cabinet gets the folder's index, or continued-to-next.
    if (file.startedInEarlierCabinet)
      index = continues ? kFolderContinuedPrevAndNext : kFolderContinuedFromPrev;
    else if (continues)
      index = kFolderContinuedToNext;
    s.files.push_back(
        {file.name, file.size, file.folderOffset, index, file.date, file.time, file.attributes});
    if (continues) {
      State::PendingFile next = file;
      next.startedInEarlierCabinet = true;
      carried.push_back(std::move(next));
    }
  }
  // Only continued files stay pending, with their original folder offsets, for the next cabinet's
  // part of this folder.
  s.folderFiles = std::move(carried);
  // When the folder ends for good, its status is reported and its history dropped. A continued
  // folder keeps its dictionary, so its next block still compresses against the previous one.
  if (!continuesToNext) {
    bool abort = false;
    if (OnFolderStatus)
      OnFolderStatus(std::int64_t(s.folderCompressed), std::int64_t(s.folderCompressed), abort);
    if (abort)
      raiseAbort();
    s.folderActive = false;
    s.folderFiles.clear();
    s.dictionary.clear();
    s.filesInFolder = 0;
  }
}

void TSTCabWriter::prepareNextContext() {
  State &s = *state_;
  // The handler is asked once per cabinet, even though placeBlock may call this on every split
  // attempt.
  if (s.nextPrepared)
    return;
  TSTCabContext next = s.context;
  next.CabinetNumber = s.context.CabinetNumber + 1;
  next.DiskNumber = s.context.DiskNumber + 1;
  next.DiskLabel = expandTemplate(DiskLabelTemplate.empty() ? "Disk*" : DiskLabelTemplate, next.DiskNumber);
  // A path template moves later cabinets into a folder named by their number.
  if (!CabinetPathTemplate.empty())
    next.CabinetPath = withTrailingSeparator(expandTemplate(CabinetPathTemplate, next.CabinetNumber));
  if (!CabinetNameTemplate.empty()) {
    next.CabinetName = expandTemplate(CabinetNameTemplate, next.CabinetNumber);
  } else {
    // The first cabinet's name with the number before its last ".".
    const std::string &first = s.firstCabinetName;
    std::size_t dot = first.rfind('.');
    // Example: the first cabinet "data.cab" and cabinet number 2 give "data2.cab". A name without
    // a dot, such as "data", gives "data2".
    std::string pattern =
        dot == std::string::npos ? first + "*" : first.substr(0, dot) + "*" + first.substr(dot);
    next.CabinetName = expandTemplate(pattern, next.CabinetNumber);
  }
  bool abort = false;
  if (OnGetNextCabinet)
    OnGetNextCabinet(next, std::int64_t(cabinetSize(false)), abort);
  if (abort)
    raiseAbort();
  next.CabinetPath = withTrailingSeparator(next.CabinetPath);
  // The next name must fit the stored-string limit and must not contain '/', because it is joined
  // to CabinetPath when the file is created.
  if (next.CabinetName.empty() || next.CabinetName.size() > kMaxNameBytes ||
      next.CabinetName.find('/') != std::string::npos || next.DiskLabel.size() > kMaxNameBytes)
    fail(ESTCabinet::FCIERR_CAB_FILE, 0, "Invalid next cabinet name \"" + next.CabinetName + "\"");
  if (next.DiskLabel.empty())
    next.DiskLabel = " "; // stored strings may not be empty
  std::error_code ec;
  fs::create_directories(next.CabinetPath, ec);
  if (ec)
    fail(ESTCabinet::FCIERR_CAB_FILE, ec.value(), next.CabinetPath);
  s.nextContext = next;
  s.nextPrepared = true;
}

void TSTCabWriter::startNextCabinet() {
  State &s = *state_;
  s.previousName = s.context.CabinetName;
  // An empty label is stored as a single space, as in prepareNextContext.
  s.previousDisk = s.context.DiskLabel.empty() ? " " : s.context.DiskLabel;
  s.hasPrevious = true;
  // The spool is replaced only when the next cabinet goes to another folder. Otherwise the same
  // unlinked file is truncated and reused.
  bool newFolder = s.nextContext.CabinetPath != s.context.CabinetPath;
  s.context = s.nextContext;
  s.nextPrepared = false;
  if (newFolder)
    s.spool = FileDescriptor(anonymousSpool(s.context.CabinetPath));
  if (ftruncate(s.spool.get(), 0) != 0 || lseek(s.spool.get(), 0, SEEK_SET) != 0)
    fail(ESTCabinet::FCIERR_TEMP_FILE, errno);
  s.spoolSize = 0;
  s.folders.clear();
  s.files.clear();
  s.filesInCabinet = 0;
  // A continued folder starts again at offset 0 of the emptied spool, with no blocks in this
  // cabinet yet. Its other fields carry on.
  s.folderSpoolStart = 0;
  s.folderBlocksHere = 0;
}

std::uint64_t TSTCabWriter::cabinetSize(bool withNext) const {
  const State &s = *state_;
  // Estimates the cabinet as it would be written now, including the open folder's entry and its
  // pending files.
  std::uint64_t size = kHeaderSize;
  bool reserve = ReservePerCabinetSize || ReservePerFolderSize || ReservePerDataSize;
  if (reserve)
    size += 4 + std::uint64_t(ReservePerCabinetSize);
  if (s.hasPrevious)
    size += s.previousName.size() + 1 + s.previousDisk.size() + 1;
  if (withNext)
    size += s.nextContext.CabinetName.size() + 1 + s.nextContext.DiskLabel.size() + 1;
  else if (CabinetSizeThreshold > 0)
    size += 2 * (kMaxNameBytes + 1); // room for the next cabinet's names, not yet known
  std::size_t folderCount = s.folders.size() + (s.folderActive ? 1 : 0);
  size += folderCount * (kFolderEntrySize + std::uint64_t(ReservePerFolderSize));
  for (const auto &file : s.files)
    size += kFileEntrySize + file.name.size() + 1;
  for (const auto &file : s.folderFiles)
    size += kFileEntrySize + file.name.size() + 1;
  return size + s.spoolSize;
}

void TSTCabWriter::beginFolder(std::uint16_t compression) {
  State &s = *state_;
  s.folderActive = true;
  s.folderCompression = compression;
  s.folderUncompressed = 0;
  s.folderCompressed = 0;
  s.folderBlocksTotal = 0;
  s.folderBlocksHere = 0;
  // The folder's data starts where the spool currently ends.
  s.folderSpoolStart = s.spoolSize;
  s.folderContinued = false;
  s.folderClosedToNewFiles = false;
  s.filesInFolder = 0;
  s.folderFiles.clear();
  s.block.clear();
  s.dictionary.clear();
}

void TSTCabWriter::AddFile(const std::string &sourcePath, const std::string &nameInCabinet, bool execute) {
  if (!state_)
    fail(ESTCabinet::FCIERR_NONE, 0, "No cabinet is open");
  std::string name = nameInCabinet;
  // Leading separators are stripped and '/' becomes '\' before the name is checked, so "/a/b.txt"
  // is stored as "a\b.txt".
  while (!name.empty() && (name.front() == '\\' || name.front() == '/'))
    name.erase(name.begin());
  for (char &c : name)
    if (c == '/')
      c = '\\';
  if (auto reason = unsafeEntryNameReason(name))
    fail(ESTCabinet::FCIERR_NONE, 0, "Invalid name in cabinet \"" + nameInCabinet + "\": " + *reason);
  if (name.size() > kMaxNameBytes)
    fail(ESTCabinet::FCIERR_NONE, 0, "Name in cabinet longer than 255 bytes: \"" + nameInCabinet + "\"");

  bool skip = false;
  if (OnBeforeFileAdd)
    OnBeforeFileAdd(sourcePath, name, skip);
  if (skip)
    return;

  try {
    State &s = *state_;
    drainBlocks(); // the thresholds below look at the compressed size so far
    FileDescriptor source(qvio::OpenDescriptor(sourcePath, O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
      fail(ESTCabinet::FCIERR_OPEN_SRC, errno, sourcePath);
    struct stat info {};
    if (fstat(source.get(), &info) != 0)
      fail(ESTCabinet::FCIERR_OPEN_SRC, errno, sourcePath);
    if (!S_ISREG(info.st_mode))
      fail(ESTCabinet::FCIERR_OPEN_SRC, EISDIR, sourcePath);
    // A file larger than kMaxFolderBytes cannot fit in one folder. The size is taken once here,
    // and the loop below reads exactly that many bytes.
    if (std::uint64_t(info.st_size) > kMaxFolderBytes)
      fail(ESTCabinet::FCIERR_READ_SRC, EFBIG, sourcePath);
    auto size = std::uint32_t(info.st_size);

    std::uint16_t date = 0, time = 0;
    toDosDateTime(info.st_mtim.tv_sec, date, time);
    // The archive attribute is always set, and read-only follows the owner's write bit.
    // OnGetOpenInfo may change any attribute, but the UTF-8 name flag is then recomputed from the
    // name's bytes.
    std::uint16_t attributes = kAttrArchive;
    if (!(info.st_mode & S_IWUSR))
      attributes |= kAttrReadOnly;
    if (execute)
      attributes |= kAttrExecute;
    if (OnGetOpenInfo)
      OnGetOpenInfo(sourcePath, date, time, attributes);
    attributes &= std::uint16_t(~kAttrNameIsUtf8);
    for (unsigned char c : name)
      if (c >= 0x80) {
        attributes |= kAttrNameIsUtf8;
        break;
      }

    // Start a new cabinet or folder where the thresholds or the format's limits say so.
    if (s.startFreshCabinet) {
      prepareNextContext();
      startNextCabinet();
      s.hasPrevious = false;
      s.startFreshCabinet = false;
    } else if (CabinetFileCountThreshold > 0 && s.filesInCabinet >= CabinetFileCountThreshold)
      FlushCabinet(true);
    else if (s.files.size() + s.folderFiles.size() >= 65535)
      FlushCabinet(true);
    std::uint16_t compression = CompressionCode(CompressionType, CompressionLzxLevel);
    if ((compression & 0x0F) != kCompressNone && (compression & 0x0F) != kCompressMsZip)
      fail(ESTCabinet::FCIERR_BAD_COMPR_TYPE, 0, "Only MSZIP and uncompressed cabinets can be written");
    if (s.folderActive) {
      // An estimate of the folder's block count with this file added: its full blocks, plus two
      // for partial blocks at either end.
      std::uint64_t blocksNeeded = s.folderBlocksTotal + 2 + size / kMaxBlockData;
      // Any threshold, a folder split earlier, a change of compression, or the format's block or
      // byte limits start a new folder.
      if ((FolderFileCountThreshold > 0 && s.filesInFolder >= FolderFileCountThreshold) ||
          (FolderSizeThreshold > 0 && s.folderCompressed >= std::uint64_t(FolderSizeThreshold)) ||
          s.folderClosedToNewFiles || s.folderCompression != compression ||
          blocksNeeded > kMaxBlocksPerFolder || s.folderUncompressed + size > kMaxFolderBytes)
        FlushFolder();
    }
    if (!s.folderActive)
      beginFolder(compression);

    // folderOffset is the folder's uncompressed length before this file. It is stored in 32 bits,
    // which kMaxFolderBytes bounds.
    s.folderFiles.push_back({name, size, std::uint32_t(s.folderUncompressed), date, time, attributes, false});
    ++s.filesInCabinet;
    ++s.filesInFolder;
    s.currentFileName = name;
    s.currentFileSize = size;
    s.currentFileDone = 0;

    std::vector<unsigned char> buffer(1 << 16);
    std::uint64_t remaining = size;
    while (remaining > 0) {
      std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), remaining));
      const ssize_t got = qvio::ReadSome(source.get(), buffer.data(), want);
      if (got < 0)
        fail(ESTCabinet::FCIERR_READ_SRC, errno, sourcePath);
      // A file that shrinks after fstat fails the add. Bytes past the size taken by fstat are
      // never read.
      if (got == 0)
        fail(ESTCabinet::FCIERR_READ_SRC, 0, sourcePath + " became shorter while it was read");
      remaining -= std::uint64_t(got);
      const unsigned char *p = buffer.data();
      std::size_t left = std::size_t(got);
      while (left > 0) {
        // The current block fills up to kMaxBlockData and is queued as soon as it is full. Only
        // the last block of a folder, queued by FlushFolder, can be shorter.
        std::size_t take = std::min<std::size_t>(left, kMaxBlockData - s.block.size());
        s.block.insert(s.block.end(), p, p + take);
        p += take;
        left -= take;
        s.folderUncompressed += take;
        s.currentFileDone += std::int64_t(take);
        if (s.block.size() == kMaxBlockData)
          queueBlock();
      }
    }
  } catch (...) {
    state_.reset(); // a failed add leaves nothing usable behind: the cabinet is discarded
    throw;
  }
}

namespace {

// Blocks compressed together, and the most threads that compress them.
constexpr std::size_t kBlocksPerBatch = 16;
constexpr unsigned kMaxThreads = 4;

// One complete deflate stream, primed with the previous block as history, after "CK".
bool compressBlock(z_stream &z, const std::vector<unsigned char> &dictionary,
                   const std::vector<unsigned char> &block, std::string &payload) {
  // Each block is a complete deflate stream of its own, so the stream is reset for every block and
  // primed with the previous block's bytes.
  if (deflateReset(&z) != Z_OK)
    return false;
  if (!dictionary.empty() && deflateSetDictionary(&z, dictionary.data(), uInt(dictionary.size())) != Z_OK)
    return false;
  // The buffer holds the two signature bytes plus deflateBound with slack, so a single Z_FINISH
  // call must finish the stream. Any other result counts as failure.
  payload.resize(2 + deflateBound(&z, uLong(block.size())) + 64);
  payload[0] = 'C';
  payload[1] = 'K';
  z.next_in = const_cast<Bytef *>(block.data());
  z.avail_in = uInt(block.size());
  z.next_out = reinterpret_cast<Bytef *>(payload.data() + 2);
  z.avail_out = uInt(payload.size() - 2);
  if (deflate(&z, Z_FINISH) != Z_STREAM_END)
    return false;
  payload.resize(payload.size() - z.avail_out);
  return true;
}

} // namespace

void TSTCabWriter::queueBlock() {
  State &s = *state_;
  // The block is moved out and replaced by a freshly reserved buffer. Its end and the current
  // file's progress are recorded now because later adds change both.
  s.queued.push_back({std::move(s.block), s.folderUncompressed, s.currentFileDone});
  s.block = {};
  s.block.reserve(kMaxBlockData);
  // A full batch is compressed at once, so at most kBlocksPerBatch blocks are held in memory.
  if (s.queued.size() >= kBlocksPerBatch)
    drainBlocks();
}

// Compresses the queued blocks, on several threads (each block's history is the block before
// it, which is at hand, so blocks compress independently), then puts them into the cabinet
// in order.
void TSTCabWriter::drainBlocks() {
  State &s = *state_;
  const std::size_t n = s.queued.size();
  if (n == 0)
    return;
  std::vector<std::string> payloads(n);
  if (s.folderCompression == kCompressNone) {
    for (std::size_t i = 0; i < n; ++i)
      payloads[i].assign(s.queued[i].data.begin(), s.queued[i].data.end());
  } else {
    std::atomic<bool> failed{false};
    // Each worker, with its own z_stream, takes every step-th block starting at first. All workers
    // read the shared queued data and write to distinct payload slots.
    auto work = [&](std::size_t first, std::size_t step) {
      z_stream z{};
      if (deflateInit2(&z, s.zipLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        failed = true;
        return;
      }
      // The history is the previous queued block, or for the first block the dictionary left by
      // the last drain. Because every history is already at hand, blocks can be compressed in any
      // order.
      for (std::size_t i = first; i < n && !failed; i += step)
        if (!compressBlock(z, i == 0 ? s.dictionary : s.queued[i - 1].data, s.queued[i].data, payloads[i]))
          failed = true;
      deflateEnd(&z);
    };
    // Example: 16 queued blocks on an 8-core machine use 4 threads, and this thread takes blocks
    // 0, 4, 8 and 12.
    const std::size_t threads =
        std::min<std::size_t>(n, std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads));
    std::vector<std::thread> helpers;
    try {
      for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work, t, threads);
    } catch (const std::system_error &) {
      // No thread to spare: the rest is done here.
    }
    // When every helper started, this thread takes its own share. Otherwise it works through all
    // blocks with step 1.
    work(0, helpers.size() + 1 == threads ? threads : 1);
    for (std::thread &helper : helpers)
      helper.join();
    if (failed)
      fail(ESTCabinet::FCIERR_MCI_FAIL);
  }
  // Blocks are placed strictly in queue order, since placement, splitting and the next history all
  // depend on it.
  for (std::size_t i = 0; i < n; ++i) {
    State::QueuedBlock &queued = s.queued[i];
    const auto uncompressed = std::uint16_t(queued.data.size());
    const std::string &payload = payloads[i];
    bool abort = false;
    if (OnFileStatus)
      OnFileStatus(std::uint32_t(payload.size()), uncompressed, abort);
    if (abort)
      raiseAbort();
    ++s.blocksEmitted;
    // Progress is reported at the second block and then every ninth one after it: blocks 2, 11, 20
    // and so on.
    if (OnProgress && (s.blocksEmitted == 2 || (s.blocksEmitted > 2 && (s.blocksEmitted - 2) % 9 == 0)))
      OnProgress(s.currentFileName, queued.fileDone, s.currentFileSize);
    // The block's start in the folder is its recorded end minus its uncompressed size. A split
    // uses it to decide which files continue.
    placeBlock(payload, uncompressed, queued.end - uncompressed);
    // The compressed size includes each block's header and reserve, so FolderSizeThreshold
    // measures space taken in the cabinet.
    s.folderCompressed += payload.size() + kDataHeaderSize + std::uint64_t(ReservePerDataSize);
    ++s.folderBlocksTotal;
    s.dictionary = std::move(queued.data);
  }
  s.queued.clear();
}

// Puts one block into the current cabinet; when the cabinet size threshold is in the way the
// block is split: the first part ends this cabinet (uncompressed size 0 marks it) and the rest
// starts the next one.
void TSTCabWriter::placeBlock(const std::string &payload, std::uint16_t uncompressedSize,
                              std::uint64_t blockStart) {
  const std::uint64_t blockHeader = kDataHeaderSize + std::uint64_t(ReservePerDataSize);
  std::size_t pos = 0;
  for (;;) {
    std::size_t remaining = payload.size() - pos;
    // The whole rest of the payload goes into this cabinet when no threshold is set or the current
    // estimate leaves room for it.
    if (CabinetSizeThreshold <= 0 ||
        cabinetSize(false) + blockHeader + remaining <= std::uint64_t(CabinetSizeThreshold)) {
      writeDataBlock(reinterpret_cast<const unsigned char *>(payload.data()) + pos, remaining,
                     uncompressedSize);
      return;
    }
    // Otherwise the next cabinet's names are fixed, so the cabinet's exact directory size decides
    // how much fits. Example: with a threshold of 100000 and 99000 used, 1000 bytes of a 3000-byte
    // payload go here with uncompressed size 0, and the loop retries the remaining 2000 in the
    // next cabinet.
    prepareNextContext();
    std::uint64_t used = cabinetSize(true) + blockHeader;
    std::uint64_t space = used < std::uint64_t(CabinetSizeThreshold) ? CabinetSizeThreshold - used : 0;
    if (space >= remaining) {
      writeDataBlock(reinterpret_cast<const unsigned char *>(payload.data()) + pos, remaining,
                     uncompressedSize);
      return;
    }
    if (space == 0)
      space = 1; // the directory alone fills the cabinet: keep going, one byte at least
    writeDataBlock(reinterpret_cast<const unsigned char *>(payload.data()) + pos, std::size_t(space), 0);
    pos += std::size_t(space);
    // splitCabinet writes this cabinet and starts the next one. The loop then retries with the
    // rest of the payload, which may split again.
    splitCabinet(blockStart);
  }
}

void TSTCabWriter::writeDataBlock(const unsigned char *data, std::size_t size,
                                  std::uint16_t uncompressedSize) {
  State &s = *state_;
  std::string header;
  // The header holds a checksum, the stored size, and the uncompressed size (0 for the first parts
  // of a split block), followed by ReservePerDataSize zero bytes.
  putU32(header, dataBlockChecksum(data, std::uint16_t(size), uncompressedSize));
  putU16(header, std::uint16_t(size));
  putU16(header, uncompressedSize);
  header.append(std::size_t(ReservePerDataSize), '\0');
  writeAll(s.spool.get(), header.data(), header.size());
  writeAll(s.spool.get(), data, size);
  s.spoolSize += header.size() + size;
  ++s.folderBlocksHere;
}

void TSTCabWriter::splitCabinet(std::uint64_t decodableEnd) {
  State &s = *state_;
  closeFolderInto(true, decodableEnd);
  // The directory is written before startNextCabinet clears folders and files. Carried files stay
  // pending for the next cabinet's part of the folder.
  writeCabinet(true);
  startNextCabinet();
  // The folder goes on here; it takes no further files.
  s.folderContinued = true;
  s.folderClosedToNewFiles = true;
}

void TSTCabWriter::writeCabinet(bool hasNext) {
  State &s = *state_;
  const TSTCabContext &ctx = s.context;
  // Any nonzero reserve size writes the reserve header, matching what cabinetSize counts.
  bool reserve = ReservePerCabinetSize || ReservePerFolderSize || ReservePerDataSize;
  std::uint16_t flags = 0;
  if (s.hasPrevious)
    flags |= kFlagPrevCabinet;
  if (hasNext)
    flags |= kFlagNextCabinet;
  if (reserve)
    flags |= kFlagReservePresent;

  std::string tail; // everything after the fixed header up to the file entries
  if (reserve) {
    putU16(tail, std::uint16_t(ReservePerCabinetSize));
    tail.push_back(char(ReservePerFolderSize));
    tail.push_back(char(ReservePerDataSize));
    tail.append(std::size_t(ReservePerCabinetSize), '\0');
  }
  if (s.hasPrevious) {
    tail += s.previousName + '\0';
    tail += s.previousDisk + '\0';
  }
  if (hasNext) {
    tail += s.nextContext.CabinetName + '\0';
    tail += s.nextContext.DiskLabel + '\0';
  }
  // Folder entries follow the fixed header and tail, file entries follow the folders, and the
  // spooled data comes last.
  std::uint64_t foldersOffset = kHeaderSize + tail.size();
  std::uint64_t filesOffset =
      foldersOffset + s.folders.size() * (kFolderEntrySize + std::uint64_t(ReservePerFolderSize));
  std::uint64_t filesSize = 0;
  for (const auto &file : s.files)
    filesSize += kFileEntrySize + file.name.size() + 1;
  std::uint64_t dataOffset = filesOffset + filesSize;
  std::uint64_t total = dataOffset + s.spoolSize;
  // The total size and all offsets are stored in 32 bits, so a larger cabinet is refused.
  if (total > 0xFFFFFFFFull)
    fail(ESTCabinet::FCIERR_CAB_FILE, EFBIG, ctx.CabinetPath + ctx.CabinetName);

  std::string directory;
  directory.reserve(std::size_t(dataOffset));
  putU32(directory, kSignature);
  // The header fields are: signature, a reserved zero, the total size, a reserved zero, the offset
  // of the first file entry, a reserved zero, then version, counts, flags, set ID and the
  // cabinet's index.
  putU32(directory, 0);
  putU32(directory, std::uint32_t(total));
  putU32(directory, 0);
  putU32(directory, std::uint32_t(filesOffset));
  putU32(directory, 0);
  directory.push_back(3); // version 1.3
  directory.push_back(1);
  putU16(directory, std::uint16_t(s.folders.size()));
  putU16(directory, std::uint16_t(s.files.size()));
  putU16(directory, flags);
  putU16(directory, ctx.SetID);
  // CabinetNumber counts from 1, while the stored index counts from 0.
  putU16(directory, std::uint16_t(ctx.CabinetNumber - 1));
  directory += tail;
  for (const auto &folder : s.folders) {
    // A folder's data offset is its spool offset shifted by the size of the directory.
    putU32(directory, std::uint32_t(dataOffset + folder.spoolStart));
    putU16(directory, std::uint16_t(folder.blocks));
    putU16(directory, folder.compression);
    directory.append(std::size_t(ReservePerFolderSize), '\0');
  }
  for (const auto &file : s.files) {
    putU32(directory, file.size);
    putU32(directory, file.folderOffset);
    putU16(directory, file.folderIndex);
    putU16(directory, file.date);
    putU16(directory, file.time);
    putU16(directory, file.attributes);
    directory += file.name + '\0';
  }

  const std::string target = ctx.CabinetPath + ctx.CabinetName;
  // Every failure of the output file is one of the cabinet file.
  const auto onCabinet = [&](auto step) {
    try {
      step();
    } catch (const EqvStreamError &error) {
      fail(ESTCabinet::FCIERR_CAB_FILE, error.SystemError(), target);
    }
  };
  std::unique_ptr<TqvSafeFileStream> out; // removes its temporary file unless committed
  onCabinet([&] { out = std::make_unique<TqvSafeFileStream>(target); });
  onCabinet([&] { out->Write(directory); });
  // The spool is read from its start and copied after the directory. Its position is then put back
  // at the end so that later writes append.
  if (lseek(s.spool.get(), 0, SEEK_SET) != 0)
    fail(ESTCabinet::FCIERR_TEMP_FILE, errno);
  std::vector<unsigned char> buffer(1 << 16);
  std::uint64_t left = s.spoolSize;
  while (left > 0) {
    const ssize_t got = qvio::ReadSome(s.spool.get(), buffer.data(),
                                       std::size_t(std::min<std::uint64_t>(buffer.size(), left)));
    // A read returning 0 before spoolSize bytes have been copied counts as EIO.
    if (got <= 0)
      fail(ESTCabinet::FCIERR_TEMP_FILE, got < 0 ? errno : EIO);
    onCabinet([&] { out->Write(buffer.data(), std::size_t(got)); });
    left -= std::uint64_t(got);
  }
  if (lseek(s.spool.get(), 0, SEEK_END) < 0)
    fail(ESTCabinet::FCIERR_TEMP_FILE, errno);
  // Only after Commit is the cabinet listed in written_ and its files reported.
  onCabinet([&] { out->Commit(); });
  written_.push_back(target);

  for (const auto &file : s.files) {
    bool abort = false;
    // Files continued from the previous cabinet are reported as continuations.
    bool continuation =
        file.folderIndex == kFolderContinuedFromPrev || file.folderIndex == kFolderContinuedPrevAndNext;
    if (OnFilePlaced)
      OnFilePlaced(ctx, file.name, file.size, continuation, abort);
    if (abort)
      raiseAbort();
  }
  // desired starts at the total. The handler may change it, but the writer never reads it back.
  std::int64_t desired = std::int64_t(total);
  if (OnCabinetStatus)
    OnCabinetStatus(std::int64_t(total), std::int64_t(total), desired);
}
