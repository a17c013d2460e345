/*
 * Gives libmspack its file and memory callbacks over POSIX descriptors. The constructor fills an
 * mspack_system table with static functions. open recovers the owning TMsPackSystem from that
 * table and stores it in each PosixFile, so later callbacks that see only a file handle can still
 * record on their owner the last errno, whether it came from writing, and the library's messages.
 * Handles are malloc'd PosixFile structs cast to mspack_file, and close frees them.
 */
#include "cabinet/MsPackSystem.h"

#include "qvCore/io/qvFileIO.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handle behind each mspack_file. writing is false only for read mode, and owner receives this
// file's failures and messages.
struct PosixFile {
  int fd;
  bool writing;
  TMsPackSystem *owner;
};

PosixFile *asFile(mspack_file *file) {
  return reinterpret_cast<PosixFile *>(file);
}

} // namespace

// owner() casts the mspack_system pointer back to Base. For that to work, system must stay Base's
// first member, and libmspack must be given &base_.system, which is what get() returns.
TMsPackSystem::TMsPackSystem() {
  base_.system.open = &TMsPackSystem::open;
  base_.system.close = &TMsPackSystem::close;
  base_.system.read = &TMsPackSystem::read;
  base_.system.write = &TMsPackSystem::write;
  base_.system.seek = &TMsPackSystem::seek;
  base_.system.tell = &TMsPackSystem::tell;
  base_.system.message = &TMsPackSystem::message;
  base_.system.alloc = &TMsPackSystem::alloc;
  base_.system.free = &TMsPackSystem::free;
  base_.system.copy = &TMsPackSystem::copy;
  base_.system.null_ptr = nullptr;
  base_.owner = this;
}

mspack_file *TMsPackSystem::open(mspack_system *self, const char *filename, int mode) {
  TMsPackSystem *me = owner(self);
  int flags = O_CLOEXEC;
  bool writing = true;
  // A mode other than the four known ones fails at once and leaves lastErrno_ untouched.
  switch (mode) {
  case MSPACK_SYS_OPEN_READ:
    flags |= O_RDONLY;
    writing = false;
    break;
  case MSPACK_SYS_OPEN_WRITE:
    flags |= O_WRONLY | O_CREAT | O_TRUNC;
    break;
  case MSPACK_SYS_OPEN_UPDATE:
    flags |= O_RDWR;
    break;
  case MSPACK_SYS_OPEN_APPEND:
    flags |= O_WRONLY | O_CREAT | O_APPEND;
    break;
  default:
    return nullptr;
  }
  int fd = qvio::OpenDescriptor(filename, flags, 0666);
  if (fd < 0) {
    me->lastErrno_ = errno;
    me->lastFailureWasWrite_ = writing;
    return nullptr;
  }
  // malloc is used because close releases the handle with std::free. If the allocation fails, the
  // descriptor is closed so it does not outlive the failed open.
  auto *file = static_cast<PosixFile *>(std::malloc(sizeof(PosixFile)));
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  *file = PosixFile{fd, writing, me};
  return reinterpret_cast<mspack_file *>(file);
}

void TMsPackSystem::close(mspack_file *handle) {
  PosixFile *file = asFile(handle);
  if (!file)
    return;
  // An extracted file is on disk before it is renamed into place.
  if (const int error = file->writing && file->owner->syncOnClose_ ? qvio::SyncDescriptor(file->fd) : 0) {
    file->owner->lastErrno_ = error;
    file->owner->lastFailureWasWrite_ = true;
  }
  ::close(file->fd);
  std::free(file);
}

int TMsPackSystem::read(mspack_file *handle, void *buffer, int bytes) {
  PosixFile *file = asFile(handle);
  if (!file || bytes < 0)
    return -1;
  // ReadFull means a short count marks the end of the file. On any error the partial count is
  // dropped and -1 is returned.
  const qvio::TqvTransfer read = qvio::ReadFull(file->fd, buffer, std::size_t(bytes));
  if (read.Error) {
    file->owner->lastErrno_ = read.Error;
    return -1;
  }
  return int(read.Bytes);
}

int TMsPackSystem::write(mspack_file *handle, void *buffer, int bytes) {
  PosixFile *file = asFile(handle);
  if (!file || bytes < 0)
    return -1;
  if (const int error = qvio::WriteAll(file->fd, buffer, std::size_t(bytes)).Error) {
    file->owner->lastErrno_ = error;
    file->owner->lastFailureWasWrite_ = true;
    return -1;
  }
  // The observer sees bytes only after they reached the file, and only for handles whose writing
  // flag is set, which includes update mode.
  if (file->writing && file->owner->writeObserver_)
    file->owner->writeObserver_(static_cast<const unsigned char *>(buffer), std::size_t(bytes));
  return bytes;
}

int TMsPackSystem::seek(mspack_file *handle, off_t offset, int mode) {
  PosixFile *file = asFile(handle);
  if (!file)
    return -1;
  // Any mode other than start or current is treated as relative to the end.
  int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  if (lseek(file->fd, offset, whence) < 0) {
    file->owner->lastErrno_ = errno;
    return -1;
  }
  return 0;
}

off_t TMsPackSystem::tell(mspack_file *handle) {
  PosixFile *file = asFile(handle);
  return file ? lseek(file->fd, 0, SEEK_CUR) : -1;
}

void TMsPackSystem::message(mspack_file *handle, const char *format, ...) {
  PosixFile *file = asFile(handle);
  if (!file)
    return; // library warnings without a file carry no context worth keeping
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // At most 100 messages are kept, each cut to 511 characters by vsnprintf. Later messages are
  // dropped.
  if (file->owner->messages_.size() < 100)
    file->owner->messages_.emplace_back(buffer);
}

void *TMsPackSystem::alloc(mspack_system *, size_t bytes) {
  return std::malloc(bytes);
}
void TMsPackSystem::free(void *pointer) {
  std::free(pointer);
}
// memmove keeps overlapping ranges correct. Note that the callback receives the source first and
// the destination second.
void TMsPackSystem::copy(void *source, void *destination, size_t bytes) {
  std::memmove(destination, source, bytes);
}
