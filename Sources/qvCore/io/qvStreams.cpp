/*
 * Implements the streams. The in-memory streams share one Read and Seek over whatever Bytes()
 * returns, and each decides about writes itself. File streams keep their own position_ and read
 * and write at it through qvio::PReadFull and PWriteAll. TqvSafeFileStream opens a fresh
 * "<name>.tmp" through CreateTemporary and writes through the base class. Commit then syncs,
 * checks that the temporary still names its descriptor, closes it, renames it over the target and
 * syncs the folder. Every failure on the commit path sets committed_, so the destructor does no
 * second cleanup.
 */
#include "qvCore/io/qvStreams.h"

#include "qvCore/io/qvFileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const ReadErrorText = "Stream read error";
const char *const WriteErrorText = "Stream write error";

std::string OpenErrorText(const std::string &fileName, int error) {
  return "Cannot open file \"" + fileName + "\". " + std::strerror(error);
}

std::string CreateErrorText(const std::string &fileName, int error) {
  return "Cannot create file \"" + fileName + "\". " + std::strerror(error);
}

int OpenFile(const std::string &fileName, TqvFileStream::Mode mode, std::optional<mode_t> createMode) {
  int flags = O_CLOEXEC;
  switch (mode) {
  case TqvFileStream::Mode::OpenRead:
    flags |= O_RDONLY;
    break;
  case TqvFileStream::Mode::OpenReadWrite:
    flags |= O_RDWR;
    break;
  case TqvFileStream::Mode::Create:
    flags |= O_RDWR | O_CREAT | O_TRUNC;
    break;
  }
  // Without createMode the file is requested as 0666, which open() reduces by the umask. The mode
  // matters only with O_CREAT, so OpenRead and OpenReadWrite ignore it.
  const int fd = qvio::OpenDescriptor(fileName, flags, createMode.value_or(0666));
  if (fd < 0) {
    // errno is kept before the message is built, since building strings and calling strerror may
    // change it.
    const int error = errno;
    if (mode == TqvFileStream::Mode::Create)
      throw EqvStreamError(CreateErrorText(fileName, error), error);
    throw EqvStreamError(OpenErrorText(fileName, error), error);
  }
  return fd;
}

std::string FolderOf(const std::string &fileName) {
  auto slash = fileName.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  // Examples: "/x" gives "/", "a/b/x" gives "a/b", and "x" gives ".".
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

// Makes a rename durable: the folder entry itself is synced. Best effort; some file systems
// refuse fsync on folders.
void SyncFolder(const std::string &folder) {
  int fd = qvio::OpenDescriptor(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    qvio::SyncDescriptor(fd);
    ::close(fd);
  }
}

// The temporary file is created fresh (a stale one from a crash is removed first; O_EXCL keeps
// a planted symbolic link from redirecting the write).
int CreateTemporary(const std::string &tempName, const std::string &target,
                    std::optional<mode_t> createMode) {
  int fd = -1;
  // The create is tried only when the stale temporary is gone, either removed now or absent with
  // ENOENT. Any other unlink failure leaves fd at -1 and is reported with unlink's errno.
  if (::unlink(tempName.c_str()) == 0 || errno == ENOENT)
    fd = qvio::OpenDescriptor(tempName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, createMode.value_or(0666));
  if (fd < 0) {
    const int error = errno;
    throw EqvStreamError(CreateErrorText(tempName, error), error);
  }
  struct stat targetInfo;
  std::optional<mode_t> permissions = createMode;
  // With no createMode, an existing target's permission bits are copied, so a replaced file keeps
  // its mode. A new target keeps what open() gave after the umask.
  if (!permissions && ::stat(target.c_str(), &targetInfo) == 0)
    permissions = targetInfo.st_mode & 07777;
  if (permissions)
    ::fchmod(fd, *permissions); // open() applied the umask; the wanted bits are set exactly
  return fd;
}

// Whether name still names the file open as fd.
bool NamesFile(const std::string &name, int fd) {
  struct stat opened, named;
  // lstat, not stat, so a symbolic link placed at the name never matches the opened file, even
  // when it points to it.
  return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// The position a seek to offset sets; a negative offset fails.
std::int64_t SeekPosition(std::int64_t offset) {
  if (offset < 0)
    throw EqvStreamError("Stream seek error");
  return offset;
}

} // namespace

void TqvStream::ReadBuffer(void *buffer, std::size_t count) {
  if (Read(buffer, count) != count)
    throw EqvStreamError(ReadErrorText);
}

// ---- TqvInMemoryStream

std::size_t TqvInMemoryStream::Read(void *buffer, std::size_t count) {
  const std::string_view bytes = Bytes();
  auto size = static_cast<std::int64_t>(bytes.size());
  if (position_ >= size)
    return 0;
  // Example: with 10 bytes, position 7 and count 5, n is 3 and the position becomes 10; the next
  // Read returns 0.
  std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(size - position_));
  std::memcpy(buffer, bytes.data() + position_, n);
  position_ += static_cast<std::int64_t>(n);
  return n;
}

void TqvInMemoryStream::Seek(std::int64_t offset) {
  position_ = SeekPosition(offset);
}

// ---- TqvMemoryStream

void TqvMemoryStream::Write(const void *buffer, std::size_t count) {
  // Writing past the end after a Seek grows the string with zero bytes. With 4 bytes, position 6
  // and count 2, the size becomes 8 and bytes 4 and 5 are zero.
  auto end = static_cast<std::size_t>(position_) + count;
  if (end > data_.size())
    data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = static_cast<std::int64_t>(end);
}

// ---- TqvBytesStream

void TqvBytesStream::Write(const void * /*buffer*/, std::size_t /*count*/) {
  throw EqvStreamError(WriteErrorText);
}

// ---- TqvFileStream

TqvFileStream::TqvFileStream(const std::string &fileName, Mode mode, std::optional<mode_t> createMode)
    : fd_(OpenFile(fileName, mode, createMode)), fileName_(fileName) {}

TqvFileStream::TqvFileStream(std::string fileName, int fd) : fd_(fd), fileName_(std::move(fileName)) {}

TqvFileStream::~TqvFileStream() {
  CloseHandle();
}

void TqvFileStream::CloseHandle() noexcept {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

std::size_t TqvFileStream::Read(void *buffer, std::size_t count) {
  const qvio::TqvTransfer read = qvio::PReadFull(fd_, buffer, count, position_);
  if (read.Error)
    throw EqvStreamError(std::string(ReadErrorText) + ": " + std::strerror(read.Error), read.Error);
  // The position moves by the bytes actually read, so a short read at the end leaves it at the
  // end.
  position_ += static_cast<std::int64_t>(read.Bytes);
  return read.Bytes;
}

void TqvFileStream::Write(const void *buffer, std::size_t count) {
  const qvio::TqvTransfer written = qvio::PWriteAll(fd_, buffer, count, position_);
  if (written.Error)
    throw EqvStreamError(std::string(WriteErrorText) + ": " + std::strerror(written.Error), written.Error);
  position_ += static_cast<std::int64_t>(written.Bytes);
}

void TqvFileStream::Seek(std::int64_t offset) {
  position_ = SeekPosition(offset);
}

std::int64_t TqvFileStream::Size() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    const int error = errno;
    throw EqvStreamError(std::string(ReadErrorText) + ": " + std::strerror(error), error);
  }
  return info.st_size;
}

void TqvFileStream::Sync() {
  if (const int error = qvio::SyncDescriptor(fd_))
    throw EqvStreamError(std::string(WriteErrorText) + ": " + std::strerror(error), error);
}

// ---- TqvSafeFileStream

TqvSafeFileStream::TqvSafeFileStream(const std::string &fileName, std::optional<mode_t> createMode)
    : TqvFileStream(fileName + ".tmp", CreateTemporary(fileName + ".tmp", fileName, createMode)),
      target_(fileName) {}

TqvSafeFileStream::~TqvSafeFileStream() {
  // A committed stream has already handed over or closed its descriptor, so nothing is left to do.
  if (!committed_) {
    // The name may meanwhile be another save's temporary file, which is not this one's to remove.
    if (fd_ >= 0 && NamesFile(FileName(), fd_))
      ::unlink(FileName().c_str());
    CloseHandle();
  }
}

void TqvSafeFileStream::Commit(bool durable) {
  if (committed_)
    return;
  if (durable)
    Sync();
  // This check comes after the sync and before the rename. If another save removed and recreated
  // "<name>.tmp", renaming would publish that save's bytes, so this one fails with EBUSY and
  // leaves that file alone.
  if (!NamesFile(FileName(), fd_)) {
    committed_ = true;
    CloseHandle();
    throw EqvStreamError("Cannot create file \"" + target_ +
                             "\". Another save of the file replaced its temporary file meanwhile.",
                         EBUSY);
  }
  // fd_ is cleared before close, so no later CloseHandle can close the number a second time,
  // whether or not close succeeds.
  int fd = fd_;
  fd_ = -1;
  // When close fails, the temporary is removed and the target stays untouched.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(FileName().c_str());
    committed_ = true;
    throw EqvStreamError(std::string(WriteErrorText) + ": " + std::strerror(error), error);
  }
  if (::rename(FileName().c_str(), target_.c_str()) != 0) {
    int error = errno;
    ::unlink(FileName().c_str());
    committed_ = true;
    throw EqvStreamError(CreateErrorText(target_, error), error);
  }
  // The rename has now happened. A failed folder sync is not reported, since SyncFolder ignores
  // its result.
  committed_ = true;
  if (durable)
    SyncFolder(FolderOf(target_));
}

std::string ReadFileBytes(const std::string &fileName) {
  TqvFileStream file(fileName, TqvFileStream::Mode::OpenRead);
  // The buffer is sized from fstat and filled by one Read. The resize keeps only what was read, so
  // a file that shrank in between gives its shorter contents.
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

void SaveFileBytes(const std::string &fileName, std::string_view bytes, std::optional<mode_t> createMode) {
  TqvSafeFileStream file(fileName, createMode);
  // If Write throws, the stream dies uncommitted and its destructor removes the temporary, leaving
  // the target as it was.
  file.Write(bytes);
  file.Commit();
}
