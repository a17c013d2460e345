#include "cabinet/TSTCabReader.h"

#include "cabinet/CabFormat.h"
#include "cabinet/ESTCabinet.h"
#include "cabinet/MsPackSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace cabformat;

namespace {

using Op = ESTCabinet::TSTCabOperation;

[[noreturn]] void fail(int code, int osError = 0, const std::string &detail = {}) {
  throw ESTCabinet(Op::Decompression, code, osError, detail);
}

// Reads the directory of one cabinet file, raising the matching error when it is not a
// whole, readable cabinet.
Directory loadDirectory(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    fail(ESTCabinet::FDIERROR_CABINET_NOT_FOUND, errno, path);
  struct stat info {};
  Directory directory;
  DirectoryStatus status = DirectoryStatus::NotACabinet;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    status = readDirectory(fd, std::uint64_t(info.st_size), directory);
  ::close(fd);
  switch (status) {
  case DirectoryStatus::Ok:
    return directory;
  case DirectoryStatus::NotACabinet:
    fail(ESTCabinet::FDIERROR_NOT_A_CABINET, 0, path);
  case DirectoryStatus::UnknownVersion:
    fail(ESTCabinet::FDIERROR_UNKNOWN_CABINET_VERSION, 0, path);
  case DirectoryStatus::Corrupt:
    break;
  }
  fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0, path + " is truncated or its directory is damaged");
}

bool isContinuedFromPrevious(std::uint16_t index) {
  return index == kFolderContinuedFromPrev || index == kFolderContinuedPrevAndNext;
}
bool isContinuedToNext(std::uint16_t index) {
  return index == kFolderContinuedToNext || index == kFolderContinuedPrevAndNext;
}

void checkCompression(const Directory &directory, const std::string &path) {
  for (const FolderEntry &folder : directory.folders) {
    int method = folder.compression & 0x0F;
    int level = (folder.compression >> 8) & 0x1F;
    bool known = method == kCompressNone || method == kCompressMsZip ||
                 (method == kCompressQuantum && level >= 10 && level <= 21) ||
                 (method == kCompressLzx && level >= 15 && level <= 21);
    if (!known)
      fail(ESTCabinet::FDIERROR_BAD_COMPR_TYPE, 0, path);
  }
}

// The library's cabinet handles, closed together.
class Cabinets {
public:
  explicit Cabinets(TMsPackSystem &system) : decompressor_(mspack_create_cab_decompressor(system.get())) {
    if (!decompressor_)
      fail(ESTCabinet::FDIERROR_ALLOC_FAIL);
  }
  ~Cabinets() {
    if (!opened_.empty())
      decompressor_->close(decompressor_, opened_.front()); // frees the whole joined set
    mspack_destroy_cab_decompressor(decompressor_);
  }
  Cabinets(const Cabinets &) = delete;
  Cabinets &operator=(const Cabinets &) = delete;

  mscab_decompressor *get() { return decompressor_; }
  mscabd_cabinet *first() { return opened_.empty() ? nullptr : opened_.front(); }
  void add(mscabd_cabinet *cabinet) { opened_.push_back(cabinet); }
  mscabd_cabinet *last() { return opened_.back(); }

private:
  mscab_decompressor *decompressor_;
  std::vector<mscabd_cabinet *> opened_;
};

int errorCodeFor(int mspackError, const TMsPackSystem &system) {
  switch (mspackError) {
  case MSPACK_ERR_OPEN:
    return system.LastFailureWasWrite() ? ESTCabinet::FDIERROR_TARGET_FILE
                                        : ESTCabinet::FDIERROR_CABINET_NOT_FOUND;
  case MSPACK_ERR_WRITE:
    return ESTCabinet::FDIERROR_TARGET_FILE;
  case MSPACK_ERR_NOMEMORY:
    return ESTCabinet::FDIERROR_ALLOC_FAIL;
  case MSPACK_ERR_SIGNATURE:
    return ESTCabinet::FDIERROR_NOT_A_CABINET;
  case MSPACK_ERR_CRUNCH:
  case MSPACK_ERR_DECRUNCH:
    return ESTCabinet::FDIERROR_MDI_FAIL;
  default: // read, seek, data format, checksum
    return ESTCabinet::FDIERROR_CORRUPT_CABINET;
  }
}

std::uint16_t dosDate(const mscabd_file &file) {
  return std::uint16_t(((file.date_y - 1980) << 9) | (file.date_m << 5) | file.date_d);
}
std::uint16_t dosTime(const mscabd_file &file) {
  return std::uint16_t((file.time_h << 11) | (file.time_m << 5) | (file.time_s / 2));
}

mode_t currentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool isInside(const fs::path &folder, const fs::path &path) {
  auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  (void)ignored;
  return end == folder.end();
}

} // namespace

bool TSTCabReader::IsCabinet(const std::string &fileName) {
  TSTCabinetInfo info;
  return IsCabinet(fileName, info);
}

bool TSTCabReader::IsCabinet(const std::string &fileName, TSTCabinetInfo &info) {
  info = TSTCabinetInfo{};
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw ESTCabinet(Op::Decompression, 0, errno, fileName);
  struct stat st {};
  Directory directory;
  DirectoryStatus status = DirectoryStatus::NotACabinet;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    status = readDirectory(fd, std::uint64_t(st.st_size), directory);
  ::close(fd);
  if (status == DirectoryStatus::NotACabinet)
    return false;
  // Like the platform's test, a readable header makes a cabinet; damage further on is
  // reported by Extract.
  info.CabinetSize = directory.cabinetSize;
  info.FolderCount = directory.folderCount;
  info.FileCount = directory.fileCount;
  info.SetID = directory.setId;
  info.CabinetIndex = directory.cabinetIndex;
  info.HasReserve = directory.flags & kFlagReservePresent;
  info.HasPrevious = directory.flags & kFlagPrevCabinet;
  info.HasNext = directory.flags & kFlagNextCabinet;
  info.NextCabinet = directory.nextCabinet;
  info.NextDisk = directory.nextDisk;
  return true;
}

void TSTCabReader::Extract(const std::string &cabinetFile, const std::string &destinationFolder, int flags) {
  sourceNames_.clear();
  destinationPaths_.clear();
  const fs::path firstPath = fs::absolute(fs::path(cabinetFile)).lexically_normal();
  const fs::path destination = fs::absolute(fs::path(destinationFolder)).lexically_normal();

  // 1. Read and check every cabinet of the set before anything is written.
  struct Member {
    std::string path;
    Directory directory;
  };
  std::vector<Member> members;
  members.push_back({firstPath.string(), loadDirectory(firstPath.string())});
  std::set<std::string> seen{fs::weakly_canonical(firstPath).string()};
  for (;;) {
    Member &current = members.back();
    const Directory &dir = current.directory;
    bool abort = false;
    std::string folder = fs::path(current.path).parent_path().string() + "/";
    if (OnCabinetInfo)
      OnCabinetInfo(dir.nextCabinet, dir.nextDisk, folder, dir.setId, dir.cabinetIndex, abort);
    if (abort)
      fail(ESTCabinet::FDIERROR_USER_ABORT);
    if (!(dir.flags & kFlagNextCabinet) || (flags & cabExtractFirstCabinetOnly))
      break;
    const std::string &nextName = dir.nextCabinet;
    if (nextName.find('/') != std::string::npos || nextName.find('\\') != std::string::npos ||
        nextName == "..")
      fail(ESTCabinet::FDIERROR_WRONG_CABINET, 0,
           "Invalid next cabinet name \"" + nextName + "\" in " + current.path);
    std::string nextFolder = folder;
    if (OnNextCabinet)
      OnNextCabinet(nextName, dir.nextDisk, nextFolder, 0, abort);
    if (abort)
      fail(ESTCabinet::FDIERROR_USER_ABORT);
    fs::path nextPath = (fs::path(nextFolder) / nextName).lexically_normal();
    if (!fs::exists(nextPath))
      fail(ESTCabinet::FDIERROR_CABINET_NOT_FOUND, ENOENT,
           "The set continues in " + nextPath.string() + ", which is missing");
    if (!seen.insert(fs::weakly_canonical(nextPath).string()).second)
      fail(ESTCabinet::FDIERROR_WRONG_CABINET, 0, nextPath.string() + " appears twice in the set");
    Directory next = loadDirectory(nextPath.string());
    if (next.setId != dir.setId || !(next.flags & kFlagPrevCabinet))
      fail(ESTCabinet::FDIERROR_WRONG_CABINET, 0, nextPath.string());
    if (next.dataReserve != dir.dataReserve || next.folderReserve != dir.folderReserve)
      fail(ESTCabinet::FDIERROR_RESERVE_MISMATCH, 0, nextPath.string());
    members.push_back({nextPath.string(), std::move(next)});
  }
  for (const Member &member : members) {
    checkCompression(member.directory, member.path);
    for (const FileEntry &entry : member.directory.files) {
      std::string name = entryNameToUtf8(entry.rawName, entry.attributes);
      if (auto reason = unsafeEntryNameReason(name))
        fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0,
             "The entry \"" + name + "\" in " + member.path +
                 " would be extracted outside the destination folder (" + *reason +
                 "); nothing was extracted");
    }
  }
  if (members.front().directory.files.empty())
    return; // an empty cabinet: nothing to extract

  // 2. Open the set with the library.
  TMsPackSystem system;
  system.SetSyncOnClose(SyncExtractedFiles);
  Cabinets cabinets(system);
  mscab_decompressor *cabd = cabinets.get();
  for (std::size_t i = 0; i < members.size(); ++i) {
    system.ResetErrors();
    mscabd_cabinet *cabinet = cabd->open(cabd, members[i].path.c_str());
    if (!cabinet)
      fail(errorCodeFor(cabd->last_error(cabd), system), system.LastErrno(), members[i].path);
    if (i == 0) {
      cabinets.add(cabinet);
      continue;
    }
    if (int error = cabd->append(cabd, cabinets.last(), cabinet)) {
      cabd->close(cabd, cabinet);
      fail(errorCodeFor(error, system), 0, members[i].path + " does not continue " + members[i - 1].path);
    }
    cabinets.add(cabinet);
  }

  // The library reads the entries itself, and not always from where the header says (it
  // reads them right after the folders): the names it will extract are checked as well,
  // before anything is written.
  for (const mscabd_file *file = cabinets.first()->files; file; file = file->next) {
    const std::string name = entryNameToUtf8(file->filename, std::uint16_t(file->attribs));
    if (auto reason = unsafeEntryNameReason(name))
      fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0,
           "The entry \"" + name + "\" in " + members.front().path +
               " would be extracted outside the destination folder (" + *reason + "); nothing was extracted");
  }

  // Files that cannot be decoded from the cabinets at hand: those of a folder continued from
  // a cabinet before the first, and (when the set is not followed) those continued after the last.
  const Directory &firstDir = members.front().directory;
  const mscabd_folder *partialFolder = nullptr;
  if (firstDir.flags & kFlagPrevCabinet)
    for (const FileEntry &entry : firstDir.files)
      if (isContinuedFromPrevious(entry.folderIndex))
        partialFolder = cabinets.first()->folders;
  // The library reads ahead, so no file of a folder that goes on past the last cabinet read
  // can be decoded reliably: that folder's files are left to an extraction of the whole set.
  const Directory &lastDir = members.back().directory;
  const mscabd_folder *trailingFolder = nullptr;
  if (lastDir.flags & kFlagNextCabinet)
    for (const FileEntry &entry : lastDir.files)
      if (isContinuedToNext(entry.folderIndex))
        for (const mscabd_folder *folder = cabinets.first()->folders; folder; folder = folder->next)
          trailingFolder = folder;
  std::map<const mscabd_folder *, int> folderNumbers;
  int folderNumber = 0;
  for (const mscabd_folder *folder = cabinets.first()->folders; folder; folder = folder->next)
    folderNumbers[folder] = folderNumber++;

  // 3. Extract.
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec)
    fail(ESTCabinet::FDIERROR_TARGET_FILE, ec.value(), destination.string());
  const fs::path canonicalDestination = fs::canonical(destination, ec);
  const mode_t fileMode = 0666 & ~currentUmask();

  for (mscabd_file *file = cabinets.first()->files; file; file = file->next) {
    auto attributes = std::uint16_t(file->attribs);
    std::string name = entryNameToUtf8(file->filename, attributes);
    bool abort = false;
    if (file->folder == partialFolder) {
      if (OnCopyPartialFile)
        OnCopyPartialFile(name, firstDir.previousCabinet, firstDir.previousDisk, abort);
      if (abort)
        fail(ESTCabinet::FDIERROR_USER_ABORT);
      continue;
    }
    if (trailingFolder && file->folder == trailingFolder)
      continue;

    std::uint16_t date = dosDate(*file), time = dosTime(*file);
    const fs::path defaultTarget = destination / entryRelativePath(name);
    std::string target = defaultTarget.string();
    if (OnCopyFile)
      OnCopyFile(name, file->length, date, time, attributes, folderNumbers[file->folder], target, abort);
    if (abort)
      fail(ESTCabinet::FDIERROR_USER_ABORT);
    if (target.empty())
      continue; // skipped by the handler

    fs::path targetPath = fs::absolute(fs::path(target)).lexically_normal();
    fs::create_directories(targetPath.parent_path(), ec);
    if (ec)
      fail(ESTCabinet::FDIERROR_TARGET_FILE, ec.value(), targetPath.parent_path().string());
    // A folder of the destination that is a link to elsewhere must not carry files out.
    if (targetPath == defaultTarget &&
        !isInside(canonicalDestination, fs::canonical(targetPath.parent_path(), ec)))
      fail(ESTCabinet::FDIERROR_TARGET_FILE, 0,
           "The entry \"" + name + "\" would be written outside the destination folder through a link");
    struct stat existing {};
    if (lstat(targetPath.c_str(), &existing) == 0) {
      if (S_ISDIR(existing.st_mode))
        fail(ESTCabinet::FDIERROR_TARGET_FILE, EISDIR, targetPath.string());
      bool readOnly = !(existing.st_mode & S_IWUSR);
      if (readOnly && Options.count(TSTCabReaderOption::croDontOverwriteReadOnlyFiles))
        continue;
    }

    std::string temp =
        (targetPath.parent_path() / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    int tempFd = mkstemp(temp.data());
    if (tempFd < 0)
      fail(ESTCabinet::FDIERROR_TARGET_FILE, errno, targetPath.string());
    ::close(tempFd);
    system.ResetErrors();
    int error = cabd->extract(cabd, file, temp.c_str());
    if (error == MSPACK_ERR_OK && system.LastFailureWasWrite())
      error = MSPACK_ERR_WRITE; // the final flush failed
    if (error != MSPACK_ERR_OK) {
      ::unlink(temp.c_str());
      int code = errorCodeFor(error, system);
      std::string detail = "While extracting \"" + name + "\" from " + members.front().path;
      if (error == MSPACK_ERR_CHECKSUM)
        detail += ": a data block fails its checksum";
      else if (error == MSPACK_ERR_READ)
        detail += ": the cabinet ends early";
      fail(code, code == ESTCabinet::FDIERROR_TARGET_FILE ? system.LastErrno() : 0, detail);
    }
    // Stored date and time (local time) and the read-only attribute; the others have no
    // counterpart here and are reported to OnCloseFile.
    std::time_t when = fromDosDateTime(date, time);
    if (when != std::time_t(-1)) {
      struct timespec times[2] = {{when, 0}, {when, 0}};
      utimensat(AT_FDCWD, temp.c_str(), times, 0);
    }
    mode_t mode = fileMode;
    if (attributes & kAttrReadOnly)
      mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
    chmod(temp.c_str(), mode);
    if (std::rename(temp.c_str(), targetPath.c_str()) != 0) {
      int saved = errno;
      ::unlink(temp.c_str());
      fail(ESTCabinet::FDIERROR_TARGET_FILE, saved, targetPath.string());
    }
    sourceNames_.push_back(name);
    destinationPaths_.push_back(targetPath.string());

    bool execute = attributes & kAttrExecute;
    if (OnCloseFile)
      OnCloseFile(name, date, time, attributes, execute, targetPath.string(), abort);
    if (abort)
      fail(ESTCabinet::FDIERROR_USER_ABORT);
    if (execute && Options.count(TSTCabReaderOption::croExecuteOnExtract) && OnExecuteFile)
      OnExecuteFile(targetPath.string());
  }
  if (OnUnrecognizedNotify)
    for (const std::string &message : system.Messages())
      OnUnrecognizedNotify(message);
}
