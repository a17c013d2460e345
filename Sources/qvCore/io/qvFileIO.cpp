/*
 * Wraps POSIX read, write, fsync and open with retries. ReadFull, PReadFull, WriteAll and
 * PWriteAll share the transfer loop. Each hands that loop a lambda that moves the bytes still
 * missing, starting from the offset reached.
 */
#include "qvCore/io/qvFileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qvio {

namespace {

// Runs step (one system call moving at most the bytes left, at the offset reached) until count
// bytes moved or step returns 0; EINTR makes the same call again.
template <typename Step> TqvTransfer transfer(std::size_t count, Step step, int errorAtZero) {
  TqvTransfer result;
  while (result.Bytes < count) {
    // step gets the number of bytes already moved, so each retry starts where the last call
    // stopped.
    const ssize_t n = step(result.Bytes);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      result.Error = errno;
      break;
    }
    // A read that returns 0 has reached the end of the file: ReadFull for 100 bytes of a 60-byte
    // file ends with Bytes 60 and Error 0. For writes, errorAtZero is EIO.
    if (n == 0) {
      result.Error = errorAtZero;
      break;
    }
    result.Bytes += static_cast<std::size_t>(n);
  }
  return result;
}

} // namespace

ssize_t ReadSome(int fd, void *buffer, std::size_t count) {
  ssize_t n;
  do
    n = ::read(fd, buffer, count);
  while (n < 0 && errno == EINTR);
  return n;
}

TqvTransfer ReadFull(int fd, void *buffer, std::size_t count) {
  auto *out = static_cast<char *>(buffer);
  return transfer(
      count, [&](std::size_t done) { return ::read(fd, out + done, count - done); }, 0);
}

TqvTransfer PReadFull(int fd, void *buffer, std::size_t count, std::int64_t offset) {
  auto *out = static_cast<char *>(buffer);
  return transfer(
      count,
      [&](std::size_t done) {
        // The offset grows by done, so a short pread continues at the next byte without touching
        // the descriptor's position.
        return ::pread(fd, out + done, count - done, static_cast<off_t>(offset + std::int64_t(done)));
      },
      0);
}

TqvTransfer ReadToEnd(int fd, std::string &out) {
  TqvTransfer result;
  char block[16384];
  for (;;) {
    const ssize_t n = ReadSome(fd, block, sizeof block);
    if (n < 0) {
      result.Error = errno;
      return result;
    }
    // At the end of the file Error stays 0, and Bytes holds everything appended.
    if (n == 0)
      return result;
    out.append(block, static_cast<std::size_t>(n));
    result.Bytes += static_cast<std::size_t>(n);
  }
}

TqvTransfer WriteAll(int fd, const void *buffer, std::size_t count) {
  const auto *in = static_cast<const char *>(buffer);
  return transfer(
      count, [&](std::size_t done) { return ::write(fd, in + done, count - done); }, EIO);
}

TqvTransfer PWriteAll(int fd, const void *buffer, std::size_t count, std::int64_t offset) {
  const auto *in = static_cast<const char *>(buffer);
  return transfer(
      count,
      [&](std::size_t done) {
        return ::pwrite(fd, in + done, count - done, static_cast<off_t>(offset + std::int64_t(done)));
      },
      EIO);
}

int SyncDescriptor(int fd) {
  int rc;
  do
    rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  // errno is read right after the failed fsync, before another call can change it.
  return rc == 0 ? 0 : errno;
}

int OpenDescriptor(const std::string &path, int flags, mode_t mode) {
  int fd;
  do
    fd = ::open(path.c_str(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

} // namespace qvio
