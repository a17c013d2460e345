#pragma once
// Byte streams of the framework.
//
// TqvStream is the small random-access stream that filers, the XML reader/writer and the
// resource filers work on. It is deliberately simpler than std::iostream: block reads and
// writes, an absolute position, and the size. The XML reader needs exactly that (it reads
// large blocks into its own buffer, remembers offsets of deferred elements and seeks back
// to them while a document is written).
//
//   Read(buffer, count)   reads up to count bytes at Position(), returns how many were read
//                         (fewer only at the end of the stream)
//   Write(buffer, count)  writes count bytes at Position(), growing the stream; throws
//                         EqvStreamError on failure
//   Seek(offset)          sets the absolute position (0 .. any, seeking past the end is allowed)
//   Position(), Size()    the current position and the current size in bytes
//
// Implementations: TqvMemoryStream (a byte string), TqvBytesStream (read-only bytes owned
// elsewhere), TqvFileStream (an unbuffered POSIX file
// descriptor; callers read and write in blocks) and TqvSafeFileStream (writes a temporary
// file beside the target and renames it over the target on Commit, so a crash leaves either
// the old or the new file).
#include "qvCore/text/qvErrors.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// Stream failures: "Stream read error" when fewer bytes than required remain, "Stream write
// error" when bytes cannot be written, and the file open/create errors.
class EqvStreamError : public EqvError {
public:
  explicit EqvStreamError(const std::string &message, int systemError = 0)
      : EqvError(message), systemError_(systemError) {}
  // The errno of a failed system call; 0 when the error did not come from one.
  int SystemError() const { return systemError_; }

private:
  int systemError_;
};

class TqvStream {
public:
  virtual ~TqvStream() = default;

  virtual std::size_t Read(void *buffer, std::size_t count) = 0;
  virtual void Write(const void *buffer, std::size_t count) = 0;
  virtual void Seek(std::int64_t offset) = 0;
  virtual std::int64_t Position() const = 0;
  virtual std::int64_t Size() const = 0;

  // Reads exactly count bytes or fails with "Stream read error".
  void ReadBuffer(void *buffer, std::size_t count);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
};

// Reading and seeking over bytes in memory, for the streams below: each holds its bytes
// (Bytes()) and decides about writes.
class TqvInMemoryStream : public TqvStream {
public:
  std::size_t Read(void *buffer, std::size_t count) override;
  void Seek(std::int64_t offset) override;
  std::int64_t Position() const override { return position_; }
  std::int64_t Size() const override { return static_cast<std::int64_t>(Bytes().size()); }

protected:
  virtual std::string_view Bytes() const = 0;
  std::int64_t position_ = 0;
};

// A stream over an in-memory byte string.
class TqvMemoryStream : public TqvInMemoryStream {
public:
  TqvMemoryStream() = default;
  explicit TqvMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

  void Write(const void *buffer, std::size_t count) override;
  using TqvStream::Write;
  const std::string &DataString() const { return data_; }

private:
  std::string_view Bytes() const override { return data_; }
  std::string data_;
};

// A read-only stream over bytes owned elsewhere, which must outlive it: reading bytes already
// in memory without first copying them into a stream. Writing fails with "Stream write error".
class TqvBytesStream : public TqvInMemoryStream {
public:
  explicit TqvBytesStream(std::string_view bytes) : data_(bytes) {}

  void Write(const void *buffer, std::size_t count) override;
  using TqvStream::Write;

private:
  std::string_view Bytes() const override { return data_; }
  std::string_view data_;
};

// A file opened through a POSIX descriptor; closed when the object dies.
class TqvFileStream : public TqvStream {
public:
  enum class Mode {
    OpenRead,      // existing file, read only
    OpenReadWrite, // existing file, read and write
    Create         // create or truncate, read and write
  };

  // Fails with "Cannot open file "<name>". <reason>" or "Cannot create file "<name>". <reason>".
  // createMode gives the permission bits of a created file (default 0666 less the umask).
  TqvFileStream(const std::string &fileName, Mode mode, std::optional<mode_t> createMode = std::nullopt);
  ~TqvFileStream() override;
  TqvFileStream(const TqvFileStream &) = delete;
  TqvFileStream &operator=(const TqvFileStream &) = delete;

  std::size_t Read(void *buffer, std::size_t count) override;
  void Write(const void *buffer, std::size_t count) override;
  using TqvStream::Write;
  void Seek(std::int64_t offset) override;
  std::int64_t Position() const override { return position_; }
  std::int64_t Size() const override;

  const std::string &FileName() const { return fileName_; }
  // Forces written bytes to the disk (fsync); fails with "Stream write error".
  void Sync();

protected:
  // Adopts an already opened descriptor.
  TqvFileStream(std::string fileName, int fd);
  void CloseHandle() noexcept;
  int fd_ = -1;

private:
  std::string fileName_;
  std::int64_t position_ = 0;
};

// Replaces a file atomically; every file the framework replaces is written through it. The
// bytes go to "<fileName>.tmp" in the same folder (a leftover of a crash is removed first);
// Commit() flushes it to the disk, renames it over fileName (atomic on POSIX file systems) and
// syncs the folder, so a crash leaves the old or the new file, never a torn one. When the
// object dies without Commit (an error on the way), the temporary file is removed and the
// target is untouched. A new target gets createMode (default 0666 less the umask); an existing
// target keeps its permission bits unless createMode is given. When another save of the same
// file has replaced the temporary file meanwhile, Commit fails rather than rename bytes that
// are not this stream's.
class TqvSafeFileStream : public TqvFileStream {
public:
  explicit TqvSafeFileStream(const std::string &fileName, std::optional<mode_t> createMode = std::nullopt);
  ~TqvSafeFileStream() override;

  // durable false skips both flushes, for files that live only for one operation.
  void Commit(bool durable = true);
  const std::string &TargetName() const { return target_; }

private:
  std::string target_;
  bool committed_ = false;
};

// The file's bytes as a string; fails with "Cannot open file ..." like TqvFileStream.
std::string ReadFileBytes(const std::string &fileName);
// Replaces fileName by bytes through TqvSafeFileStream.
void SaveFileBytes(const std::string &fileName, std::string_view bytes,
                   std::optional<mode_t> createMode = std::nullopt);
