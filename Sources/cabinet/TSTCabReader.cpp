#include "cabinet/TSTCabReader.h"

#include "cabinet/CabFormat.h"
#include "cabinet/CabLibrarySet.h"
#include "cabinet/CabMszip.h"
#include "cabinet/CabSet.h"
#include "cabinet/ESTCabinet.h"
#include "cabinet/MsPackSystem.h"
#include "qvCore/io/qvFileIO.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace cabformat;
using namespace cabextract;

namespace {

bool isContinuedFromPrevious(std::uint16_t index) {
  return index == kFolderContinuedFromPrev || index == kFolderContinuedPrevAndNext;
}
bool isContinuedToNext(std::uint16_t index) {
  return index == kFolderContinuedToNext || index == kFolderContinuedPrevAndNext;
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

// The third step of an extraction: one file of the opened set at a time, into the destination
// folder, through the reader's events.
class FileExtractor {
public:
  // Prepares the destination folder (created when missing) and finds the folders of the set
  // whose files cannot be decoded from the cabinets at hand.
  FileExtractor(TSTCabReader &reader, TMsPackSystem &system, LibrarySet &set,
                const std::vector<SetMember> &members, const fs::path &destination,
                std::vector<std::string> &sourceNames, std::vector<std::string> &destinationPaths);
  ~FileExtractor() {
    if (cabinetFd_ >= 0)
      ::close(cabinetFd_);
  }
  FileExtractor(const FileExtractor &) = delete;
  FileExtractor &operator=(const FileExtractor &) = delete;
  // Extracts one file: the events may redirect, skip or stop it; it is decompressed into a
  // temporary file beside its target, given its stored date, time and read-only attribute and
  // renamed into place.
  void Extract(mscabd_file &file);

private:
  // Decompresses file into a temporary file beside target and renames it over target.
  void writeFile(mscabd_file &file, const std::string &name, std::uint16_t date, std::uint16_t time,
                 const fs::path &target);
  // The decoder of file's folder when it is an MSZIP folder of a single cabinet, else nullptr
  // (libmspack decodes it).
  MszipFolder *mszipFolderOf(const mscabd_file &file);
  // Decodes file with zlib into the open descriptor fd; throws ESTCabinet naming the entry.
  void inflateInto(MszipFolder &folder, const mscabd_file &file, const std::string &name, int fd);
  // Decompresses file with libmspack into the file temp.
  void extractWithLibrary(mscabd_file &file, const std::string &name, const std::string &temp);
  // Gives temp the entry's stored date, time and read-only attribute and renames it over target.
  void setStoredAttributes(const mscabd_file &file, std::uint16_t date, std::uint16_t time,
                           const std::string &temp, const fs::path &target);

  TSTCabReader &reader_;
  TMsPackSystem &system_;
  LibrarySet &set_;
  const std::string previousCabinet_, previousDisk_;
  const std::string firstPath_;
  const fs::path destination_;
  fs::path canonicalDestination_;
  const mode_t fileMode_;
  const mscabd_folder *partialFolder_ = nullptr;
  const mscabd_folder *trailingFolder_ = nullptr;
  std::map<const mscabd_folder *, int> folderNumbers_;
  // A single cabinet's directory (its MSZIP folders are decoded with zlib), else nullptr.
  const Directory *single_ = nullptr;
  int cabinetFd_ = -1;
  // The decoder of the MSZIP folder extracted last (one at a time: each holds buffers of
  // about a megabyte, and a cabinet may hold thousands of folders), and that folder's number.
  std::unique_ptr<MszipFolder> mszip_;
  int mszipNumber_ = -1;
  std::vector<std::string> &sourceNames_;
  std::vector<std::string> &destinationPaths_;
};

FileExtractor::FileExtractor(TSTCabReader &reader, TMsPackSystem &system, LibrarySet &set,
                             const std::vector<SetMember> &members, const fs::path &destination,
                             std::vector<std::string> &sourceNames,
                             std::vector<std::string> &destinationPaths)
    : reader_(reader), system_(system), set_(set),
      previousCabinet_(members.front().directory.previousCabinet),
      previousDisk_(members.front().directory.previousDisk), firstPath_(members.front().path),
      destination_(destination), fileMode_(0666 & ~currentUmask()), sourceNames_(sourceNames),
      destinationPaths_(destinationPaths) {
  // Files that cannot be decoded from the cabinets at hand: those of a folder continued from
  // a cabinet before the first, and (when the set is not followed) those continued after the last.
  const Directory &first = members.front().directory;
  if (first.flags & kFlagPrevCabinet)
    for (const FileEntry &entry : first.files)
      if (isContinuedFromPrevious(entry.folderIndex))
        partialFolder_ = set.Folders();
  // The library reads ahead, so no file of a folder that goes on past the last cabinet read
  // can be decoded reliably: that folder's files are left to an extraction of the whole set.
  const Directory &last = members.back().directory;
  if (last.flags & kFlagNextCabinet)
    for (const FileEntry &entry : last.files)
      if (isContinuedToNext(entry.folderIndex))
        for (const mscabd_folder *folder = set.Folders(); folder; folder = folder->next)
          trailingFolder_ = folder;
  int folderNumber = 0;
  for (const mscabd_folder *folder = set.Folders(); folder; folder = folder->next)
    folderNumbers_[folder] = folderNumber++;
  if (members.size() == 1 && !(first.flags & (kFlagPrevCabinet | kFlagNextCabinet)) &&
      std::size_t(folderNumber) == first.folders.size())
    single_ = &first;

  std::error_code ec;
  fs::create_directories(destination_, ec);
  if (ec)
    fail(ESTCabinet::FDIERROR_TARGET_FILE, ec.value(), destination_.string());
  canonicalDestination_ = fs::canonical(destination_, ec);
}

void FileExtractor::Extract(mscabd_file &file) {
  auto attributes = std::uint16_t(file.attribs);
  std::string name = entryNameToUtf8(file.filename, attributes);
  bool abort = false;
  if (file.folder == partialFolder_) {
    if (reader_.OnCopyPartialFile)
      reader_.OnCopyPartialFile(name, previousCabinet_, previousDisk_, abort);
    if (abort)
      fail(ESTCabinet::FDIERROR_USER_ABORT);
    return;
  }
  if (trailingFolder_ && file.folder == trailingFolder_)
    return;

  std::uint16_t date = dosDate(file), time = dosTime(file);
  const fs::path defaultTarget = destination_ / entryRelativePath(name);
  std::string target = defaultTarget.string();
  if (reader_.OnCopyFile)
    reader_.OnCopyFile(name, file.length, date, time, attributes, folderNumbers_[file.folder], target, abort);
  if (abort)
    fail(ESTCabinet::FDIERROR_USER_ABORT);
  if (target.empty())
    return; // skipped by the handler

  fs::path targetPath = fs::absolute(fs::path(target)).lexically_normal();
  std::error_code ec;
  fs::create_directories(targetPath.parent_path(), ec);
  if (ec)
    fail(ESTCabinet::FDIERROR_TARGET_FILE, ec.value(), targetPath.parent_path().string());
  // A folder of the destination that is a link to elsewhere must not carry files out.
  if (targetPath == defaultTarget &&
      !isInside(canonicalDestination_, fs::canonical(targetPath.parent_path(), ec)))
    fail(ESTCabinet::FDIERROR_TARGET_FILE, 0,
         "The entry \"" + name + "\" would be written outside the destination folder through a link");
  struct stat existing {};
  if (lstat(targetPath.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode))
      fail(ESTCabinet::FDIERROR_TARGET_FILE, EISDIR, targetPath.string());
    bool readOnly = !(existing.st_mode & S_IWUSR);
    if (readOnly && reader_.Options.count(TSTCabReaderOption::croDontOverwriteReadOnlyFiles))
      return;
  }

  writeFile(file, name, date, time, targetPath);
  sourceNames_.push_back(name);
  destinationPaths_.push_back(targetPath.string());

  bool execute = attributes & kAttrExecute;
  if (reader_.OnCloseFile)
    reader_.OnCloseFile(name, date, time, attributes, execute, targetPath.string(), abort);
  if (abort)
    fail(ESTCabinet::FDIERROR_USER_ABORT);
  if (execute && reader_.Options.count(TSTCabReaderOption::croExecuteOnExtract) && reader_.OnExecuteFile)
    reader_.OnExecuteFile(targetPath.string());
}

void FileExtractor::writeFile(mscabd_file &file, const std::string &name, std::uint16_t date,
                              std::uint16_t time, const fs::path &target) {
  MszipFolder *folder = mszipFolderOf(file);
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int tempFd = mkstemp(temp.data());
  if (tempFd < 0)
    fail(ESTCabinet::FDIERROR_TARGET_FILE, errno, target.string());
  if (folder) {
    try {
      inflateInto(*folder, file, name, tempFd);
    } catch (...) {
      ::close(tempFd);
      ::unlink(temp.c_str());
      throw;
    }
    ::close(tempFd);
  } else {
    ::close(tempFd);
    extractWithLibrary(file, name, temp);
  }
  setStoredAttributes(file, date, time, temp, target);
}

void FileExtractor::extractWithLibrary(mscabd_file &file, const std::string &name, const std::string &temp) {
  system_.ResetErrors();
  mscab_decompressor &cabd = set_.Decompressor();
  if (reader_.OnFileData)
    system_.SetWriteObserver(
        [&](const unsigned char *data, std::size_t size) { reader_.OnFileData(name, data, size); });
  int error = cabd.extract(&cabd, &file, temp.c_str());
  system_.SetWriteObserver(nullptr);
  if (error == MSPACK_ERR_OK && system_.LastFailureWasWrite())
    error = MSPACK_ERR_WRITE; // the final flush failed
  if (error != MSPACK_ERR_OK) {
    ::unlink(temp.c_str());
    int code = errorCodeFor(error, system_);
    std::string detail = "While extracting \"" + name + "\" from " + firstPath_;
    if (error == MSPACK_ERR_CHECKSUM)
      detail += ": a data block fails its checksum";
    else if (error == MSPACK_ERR_READ)
      detail += ": the cabinet ends early";
    fail(code, code == ESTCabinet::FDIERROR_TARGET_FILE ? system_.LastErrno() : 0, detail);
  }
}

MszipFolder *FileExtractor::mszipFolderOf(const mscabd_file &file) {
  if (!single_ || !file.folder)
    return nullptr;
  const int number = folderNumbers_[file.folder];
  const FolderEntry &entry = single_->folders[std::size_t(number)];
  if ((entry.compression & 0x0F) != kCompressMsZip || file.folder->num_blocks != entry.blockCount)
    return nullptr;
  if (!mszip_ || mszipNumber_ != number) {
    if (cabinetFd_ < 0) {
      cabinetFd_ = qvio::OpenDescriptor(firstPath_, O_RDONLY | O_CLOEXEC);
      if (cabinetFd_ < 0)
        fail(ESTCabinet::FDIERROR_CABINET_NOT_FOUND, errno, firstPath_);
    }
    mszip_.reset(); // the previous folder's buffers go before the next one's are taken
    mszip_ = std::make_unique<MszipFolder>(cabinetFd_, single_->fileSize, entry, single_->dataReserve);
    mszipNumber_ = number;
  }
  return mszip_.get();
}

void FileExtractor::inflateInto(MszipFolder &folder, const mscabd_file &file, const std::string &name,
                                int fd) {
  int writeError = 0;
  const MszipFolder::Status status =
      folder.Extract(file.offset, file.length, [&](const unsigned char *data, std::size_t size) {
        writeError = qvio::WriteAll(fd, data, size).Error;
        if (writeError == 0 && reader_.OnFileData)
          reader_.OnFileData(name, data, size);
        return writeError == 0;
      });
  const std::string detail = "While extracting \"" + name + "\" from " + firstPath_;
  switch (status) {
  case MszipFolder::Status::Ok:
    break;
  case MszipFolder::Status::Truncated:
    fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0, detail + ": the cabinet ends early");
  case MszipFolder::Status::Checksum:
    fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0, detail + ": a data block fails its checksum");
  case MszipFolder::Status::NoSignature:
    fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0, detail + ": a data block lacks its MSZIP signature");
  case MszipFolder::Status::Corrupt:
    fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0, detail + ": a data block cannot be decoded");
  case MszipFolder::Status::PastEnd:
    fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0,
         detail + ": the file goes past the end of its folder's data");
  case MszipFolder::Status::NoMemory:
    fail(ESTCabinet::FDIERROR_ALLOC_FAIL, 0, detail);
  case MszipFolder::Status::WriteFailed:
    fail(ESTCabinet::FDIERROR_TARGET_FILE, writeError, detail);
  }
  // An extracted file is on disk before it is renamed into place.
  if (reader_.SyncExtractedFiles)
    if (const int error = qvio::SyncDescriptor(fd))
      fail(ESTCabinet::FDIERROR_TARGET_FILE, error, detail);
}

void FileExtractor::setStoredAttributes(const mscabd_file &file, std::uint16_t date, std::uint16_t time,
                                        const std::string &temp, const fs::path &target) {
  // Stored date and time (local time) and the read-only attribute; the others have no
  // counterpart here and are reported to OnCloseFile.
  std::time_t when = fromDosDateTime(date, time);
  if (when != std::time_t(-1)) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, temp.c_str(), times, 0);
  }
  mode_t mode = fileMode_;
  if (file.attribs & kAttrReadOnly)
    mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
  chmod(temp.c_str(), mode);
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    fail(ESTCabinet::FDIERROR_TARGET_FILE, saved, target.string());
  }
}

} // namespace

bool TSTCabReader::IsCabinet(const std::string &fileName) {
  TSTCabinetInfo info;
  return IsCabinet(fileName, info);
}

bool TSTCabReader::IsCabinet(const std::string &fileName, TSTCabinetInfo &info) {
  info = TSTCabinetInfo{};
  Directory directory;
  if (readDirectoryOf(fileName, directory, 0) == DirectoryStatus::NotACabinet)
    return false;
  // A readable header makes a cabinet: damage further on is left to Extract, which reports it
  // with its reason, rather than having a damaged cabinet taken for a file of another kind.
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

  // 1. Load the cabinet set: every cabinet read and checked before anything is written.
  const std::vector<SetMember> members =
      loadCabinetSet(firstPath.string(), !(flags & cabExtractFirstCabinetOnly), OnCabinetInfo, OnNextCabinet);
  if (members.front().directory.files.empty())
    return; // an empty cabinet: nothing to extract

  // 2. Open it with the library, which checks every entry name it will extract.
  TMsPackSystem system;
  system.SetSyncOnClose(SyncExtractedFiles);
  LibrarySet set(system, members);

  // 3. Extract the files one by one.
  FileExtractor extractor(*this, system, set, members, destination, sourceNames_, destinationPaths_);
  for (mscabd_file *file = set.Files(); file; file = file->next)
    extractor.Extract(*file);
  if (OnUnrecognizedNotify)
    for (const std::string &message : system.Messages())
      OnUnrecognizedNotify(message);
}
