// Descriptor reads and writes see a transfer through: calls interrupted by a signal are made
// again, short reads and writes go on where they stopped, and errors come back as errno values.
#include "qvCore/io/qvFileIO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

using testsupport::TempDir;

namespace {

// Atomic because the handler runs on whichever of the two threads the signal lands on.
std::atomic<int> signalsCaught{0};

void countSignal(int) {
  signalsCaught.fetch_add(1, std::memory_order_relaxed);
}

// SIGUSR1 interrupts system calls (no SA_RESTART) while the object lives.
class InterruptingSignal {
public:
  // sa_flags of 0 leaves out SA_RESTART, so a blocked read or write fails with EINTR, the case the
  // transfer functions must retry. The previous action is kept in saved_ for the destructor.
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGUSR1, &action, &saved_);
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &saved_, nullptr); }
  InterruptingSignal(const InterruptingSignal &) = delete;
  InterruptingSignal &operator=(const InterruptingSignal &) = delete;

private:
  struct sigaction saved_ {};
};

// Each byte depends on its position, so a lost, repeated or reordered chunk makes the received
// string differ.
std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return bytes;
}

// Owns both ends of the pipe. closeWrite sets write to -1 so the destructor does not close it
// twice; closing it is what gives the reader end of file.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0)
      throw std::runtime_error("pipe");
    read = fds[0], write = fds[1];
    ::fcntl(write, F_SETPIPE_SZ, 4096); // a small pipe: writes block and come back short
  }
  ~Pipe() {
    closeWrite();
    ::close(read);
  }
  void closeWrite() {
    if (write >= 0)
      ::close(write);
    write = -1;
  }
};

} // namespace

// 3 << 20 is 3,145,728 bytes through a 4096-byte pipe, so both ends block many times while SIGUSR1
// keeps arriving.
TEST(FileIO, TransfersCompleteThroughSignalsAndShortWrites) {
  InterruptingSignal interrupting;
  const std::string sent = pattern(std::size_t(3) << 20);
  Pipe pipe;
  std::atomic<bool> writing{true};
  qvio::TqvTransfer written;
  std::thread writer([&] {
    written = qvio::WriteAll(pipe.write, sent.data(), sent.size());
    // Closing the write end lets ReadToEnd see end of file. Clearing writing then stops the pester
    // thread.
    pipe.closeWrite();
    writing = false;
  });
  const pthread_t writerThread = writer.native_handle();
  const pthread_t readerThread = pthread_self();
  // Signals land on both ends while the bytes are under way.
  std::thread pester([&] {
    while (writing) {
      pthread_kill(writerThread, SIGUSR1);
      pthread_kill(readerThread, SIGUSR1);
      std::this_thread::yield();
    }
  });
  std::string received;
  const qvio::TqvTransfer read = qvio::ReadToEnd(pipe.read, received);
  pester.join(); // first: it signals the writer until the writer is done
  writer.join();

  EXPECT_EQ(written.Error, 0) << std::strerror(written.Error);
  EXPECT_EQ(written.Bytes, sent.size());
  EXPECT_EQ(read.Error, 0) << std::strerror(read.Error);
  EXPECT_EQ(read.Bytes, sent.size());
  EXPECT_TRUE(received == sent) << "the bytes arrived changed or out of order";
  std::printf("file-io: %d signals landed during the transfer\n", signalsCaught.load());
}

// On a full non-blocking pipe write fails with EAGAIN. WriteAll stops and returns the bytes
// already sent together with that errno.
TEST(FileIO, AShortWriteCountsWhatWentAndReportsWhatStoppedIt) {
  Pipe pipe;
  ::fcntl(pipe.write, F_SETFL, O_NONBLOCK);
  const std::string bytes = pattern(100000); // far more than the pipe holds
  const qvio::TqvTransfer written = qvio::WriteAll(pipe.write, bytes.data(), bytes.size());
  EXPECT_EQ(written.Error, EAGAIN);
  EXPECT_GT(written.Bytes, 0u);
  EXPECT_LT(written.Bytes, bytes.size());

  // This asks for 10 bytes more than were written. After the write end is closed, ReadFull stops
  // at end of file with Error 0.
  std::string back(written.Bytes + 10, '\0');
  pipe.closeWrite();
  const qvio::TqvTransfer read = qvio::ReadFull(pipe.read, back.data(), back.size());
  EXPECT_EQ(read.Error, 0); // the end of the data is not an error
  ASSERT_EQ(read.Bytes, written.Bytes);
  EXPECT_EQ(back.substr(0, read.Bytes), bytes.substr(0, written.Bytes));
}

// The pieces arrive in separate writes, so ReadFull must loop: 4 bytes take "ab" and "cd". The
// second read asks for 64 but ends at end of file with "efghij".
TEST(FileIO, ReadFullGathersPiecesAndStopsAtTheCountOrTheEnd) {
  Pipe pipe;
  std::thread writer([&] {
    for (const char *piece : {"ab", "cde", "f", "ghij"}) {
      qvio::WriteAll(pipe.write, piece, std::char_traits<char>::length(piece));
      std::this_thread::yield();
    }
    pipe.closeWrite();
  });
  char first[4];
  const qvio::TqvTransfer four = qvio::ReadFull(pipe.read, first, sizeof first);
  char rest[64];
  const qvio::TqvTransfer tail = qvio::ReadFull(pipe.read, rest, sizeof rest);
  writer.join();
  EXPECT_EQ(four.Bytes, 4u);
  EXPECT_EQ(std::string(first, 4), "abcd");
  EXPECT_EQ(tail.Error, 0);
  EXPECT_EQ(std::string(rest, tail.Bytes), "efghij");
}

// pwrite at offset 5 turns "0123456789" into "01234xyz89". Reading 16 from offset 4 yields the 6
// bytes left, and the offset set by lseek stays 2.
TEST(FileIO, PositionedTransfersLeaveTheDescriptorWhereItWas) {
  TempDir dir;
  const std::string path = (dir / "data.bin").string();
  const int fd = qvio::OpenDescriptor(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(qvio::WriteAll(fd, "0123456789", 10).Error, 0);
  ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);
  EXPECT_EQ(qvio::PWriteAll(fd, "xyz", 3, 5).Error, 0);
  char buffer[16];
  const qvio::TqvTransfer read = qvio::PReadFull(fd, buffer, sizeof buffer, 4);
  EXPECT_EQ(read.Error, 0);
  EXPECT_EQ(std::string(buffer, read.Bytes), "4xyz89"); // fewer only at the end
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 2);
  EXPECT_EQ(qvio::SyncDescriptor(fd), 0);
  ::close(fd);
}

// Each call reports failure through its Error field (SyncDescriptor returns it directly).
// OpenDescriptor instead returns -1 and leaves errno set.
TEST(FileIO, FailuresComeBackAsTheSystemsErrorNumber) {
  TempDir dir;
  const std::string path = (dir / "read-only.bin").string();
  testsupport::writeFile(path, "abc");
  const int fd = qvio::OpenDescriptor(path, O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(qvio::WriteAll(fd, "x", 1).Error, EBADF);
  EXPECT_EQ(qvio::PWriteAll(fd, "x", 1, 0).Error, EBADF);
  ::close(fd);

  char buffer[4];
  EXPECT_EQ(qvio::ReadFull(-1, buffer, sizeof buffer).Error, EBADF);
  EXPECT_EQ(qvio::PReadFull(-1, buffer, sizeof buffer, 0).Error, EBADF);
  std::string out;
  EXPECT_EQ(qvio::ReadToEnd(-1, out).Error, EBADF);
  EXPECT_EQ(qvio::SyncDescriptor(-1), EBADF);
  // Cleared first so the ENOENT checked below can only come from this open.
  errno = 0;
  EXPECT_EQ(qvio::OpenDescriptor((dir / "missing").string(), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}
