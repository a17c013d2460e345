#pragma once
// Reads and writes on POSIX file descriptors that see a transfer through: a call interrupted by
// a signal (EINTR) is made again, and a short read or write goes on from where it stopped.
// The functions report the system's error number instead of throwing, so that each caller
// turns it into its own kind of error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace qvio {

// How a transfer ended: the bytes moved, and the errno that stopped it (0 when it completed
// or, for reads, reached the end of the file).
struct TqvTransfer {
  std::size_t Bytes = 0;
  int Error = 0;
};

// One read(2), made again after EINTR: the bytes read (0 at the end of the file), or -1 with
// errno set.
ssize_t ReadSome(int fd, void *buffer, std::size_t count);
// Reads count bytes, fewer only at the end of the file.
TqvTransfer ReadFull(int fd, void *buffer, std::size_t count);
// The same at offset (pread), leaving the descriptor's position alone.
TqvTransfer PReadFull(int fd, void *buffer, std::size_t count, std::int64_t offset);
// Appends everything up to the end of the file to out.
TqvTransfer ReadToEnd(int fd, std::string &out);

// Writes all count bytes; a write that makes no progress ends the transfer with EIO.
TqvTransfer WriteAll(int fd, const void *buffer, std::size_t count);
// The same at offset (pwrite), leaving the descriptor's position alone.
TqvTransfer PWriteAll(int fd, const void *buffer, std::size_t count, std::int64_t offset);

// fsync(2) made again after EINTR: 0, or the errno.
int SyncDescriptor(int fd);
// open(2) made again after EINTR: the descriptor, or -1 with errno set.
int OpenDescriptor(const std::string &path, int flags, mode_t mode = 0);

} // namespace qvio
