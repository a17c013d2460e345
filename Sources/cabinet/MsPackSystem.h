#pragma once
// The file and memory layer that libmspack works through: POSIX files, with the last
// operating-system error kept for messages, and extracted files flushed to disk on close.
#include <mspack.h>

#include <functional>
#include <string>
#include <vector>

class TMsPackSystem {
public:
  TMsPackSystem();
  mspack_system *get() { return &base_.system; }

  int LastErrno() const { return lastErrno_; }
  bool LastFailureWasWrite() const { return lastFailureWasWrite_; }
  const std::vector<std::string> &Messages() const { return messages_; }
  // Whether files written through this system are flushed to disk as they are closed.
  void SetSyncOnClose(bool sync) { syncOnClose_ = sync; }
  // Sees the bytes written to files opened for writing, until set to nothing again.
  void SetWriteObserver(std::function<void(const unsigned char *data, std::size_t size)> observer) {
    writeObserver_ = std::move(observer);
  }
  void ResetErrors() {
    lastErrno_ = 0;
    lastFailureWasWrite_ = false;
  }

private:
  struct Base {
    mspack_system system;
    TMsPackSystem *owner;
  } base_;
  int lastErrno_ = 0;
  bool lastFailureWasWrite_ = false;
  bool syncOnClose_ = true;
  std::vector<std::string> messages_;
  std::function<void(const unsigned char *data, std::size_t size)> writeObserver_;

  static TMsPackSystem *owner(mspack_system *system) { return reinterpret_cast<Base *>(system)->owner; }
  static mspack_file *open(mspack_system *self, const char *filename, int mode);
  static void close(mspack_file *file);
  static int read(mspack_file *file, void *buffer, int bytes);
  static int write(mspack_file *file, void *buffer, int bytes);
  static int seek(mspack_file *file, off_t offset, int mode);
  static off_t tell(mspack_file *file);
  static void message(mspack_file *file, const char *format, ...);
  static void *alloc(mspack_system *self, size_t bytes);
  static void free(void *pointer);
  static void copy(void *source, void *destination, size_t bytes);
};
