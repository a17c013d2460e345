// Loading and checking a cabinet set before extraction.
#include "cabinet/CabSet.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace cabformat;

namespace cabextract {

namespace {

// The directory of one cabinet of the set, raising the matching error when it is not a whole,
// readable cabinet.
Directory loadDirectory(const std::string &path) {
  Directory directory;
  // A file that cannot be opened is reported as a missing cabinet, carrying the system's errno.
  switch (readDirectoryOf(path, directory, ESTCabinet::FDIERROR_CABINET_NOT_FOUND)) {
  case DirectoryStatus::Ok:
    return directory;
  case DirectoryStatus::NotACabinet:
    // fail never returns, so these cases do not fall through.
    fail(ESTCabinet::FDIERROR_NOT_A_CABINET, 0, path);
  case DirectoryStatus::UnknownVersion:
    fail(ESTCabinet::FDIERROR_UNKNOWN_CABINET_VERSION, 0, path);
  case DirectoryStatus::Corrupt:
    break;
  }
  // Only Corrupt reaches this point, so the function either returns a whole directory or throws.
  fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0, path + " is truncated or its directory is damaged");
}

void checkCompression(const Directory &directory, const std::string &path) {
  for (const FolderEntry &folder : directory.folders) {
    // The method is the low 4 bits and the level is bits 8 to 12; for example 0x1503 gives method
    // 3 (LZX) and level 0x15 = 21, which is accepted.
    int method = folder.compression & 0x0F;
    int level = (folder.compression >> 8) & 0x1F;
    // None and MSZIP accept any level bits; only Quantum (10..21) and LZX (15..21) have their
    // level range checked.
    bool known = method == kCompressNone || method == kCompressMsZip ||
                 (method == kCompressQuantum && level >= 10 && level <= 21) ||
                 (method == kCompressLzx && level >= 15 && level <= 21);
    if (!known)
      fail(ESTCabinet::FDIERROR_BAD_COMPR_TYPE, 0, path);
  }
}

// The cabinet that continues current (whose directory says there is one): its name must name
// a file in a folder, not a path; it must exist, belong to the same set with the same reserve
// sizes and not have been read before.
SetMember nextMember(const SetMember &current, const std::string &folder, std::set<std::string> &seen,
                     const TSTNextCabinetEvent &onNextCabinet) {
  const Directory &dir = current.directory;
  const std::string &nextName = dir.nextCabinet;
  // Any separator or a bare ".." is refused, so the name joined to the folder below cannot leave
  // that folder.
  if (nextName.find('/') != std::string::npos || nextName.find('\\') != std::string::npos || nextName == "..")
    fail(ESTCabinet::FDIERROR_WRONG_CABINET, 0,
         "Invalid next cabinet name \"" + nextName + "\" in " + current.path);
  std::string nextFolder = folder;
  bool abort = false;
  // The handler may change nextFolder to point elsewhere; it is given error code 0.
  if (onNextCabinet)
    onNextCabinet(nextName, dir.nextDisk, nextFolder, 0, abort);
  if (abort)
    fail(ESTCabinet::FDIERROR_USER_ABORT);
  fs::path nextPath = (fs::path(nextFolder) / nextName).lexically_normal();
  if (!fs::exists(nextPath))
    fail(ESTCabinet::FDIERROR_CABINET_NOT_FOUND, ENOENT,
         "The set continues in " + nextPath.string() + ", which is missing");
  // Canonical paths make the same file reached through another spelling or a link count once;
  // since seen starts with the first cabinet, a set that loops back to any earlier member is
  // refused.
  if (!seen.insert(fs::weakly_canonical(nextPath).string()).second)
    fail(ESTCabinet::FDIERROR_WRONG_CABINET, 0, nextPath.string() + " appears twice in the set");
  Directory next = loadDirectory(nextPath.string());
  // The next cabinet must also declare that it has a previous cabinet, not merely share the set
  // id.
  if (next.setId != dir.setId || !(next.flags & kFlagPrevCabinet))
    fail(ESTCabinet::FDIERROR_WRONG_CABINET, 0, nextPath.string());
  if (next.dataReserve != dir.dataReserve || next.folderReserve != dir.folderReserve)
    fail(ESTCabinet::FDIERROR_RESERVE_MISMATCH, 0, nextPath.string());
  return {nextPath.string(), std::move(next)};
}

} // namespace

DirectoryStatus readDirectoryOf(const std::string &path, Directory &directory, int openErrorCode) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    fail(openErrorCode, errno, path);
  struct stat info {};
  DirectoryStatus status = DirectoryStatus::NotACabinet;
  // A failed fstat or anything other than a regular file (a directory, a device) yields
  // NotACabinet without being read.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    status = readDirectory(fd, std::uint64_t(info.st_size), directory);
  ::close(fd);
  return status;
}

void checkEntryName(const std::string &name, const std::string &cabinetPath) {
  if (auto reason = unsafeEntryNameReason(name))
    fail(ESTCabinet::FDIERROR_CORRUPT_CABINET, 0,
         "The entry \"" + name + "\" in " + cabinetPath +
             " would be extracted outside the destination folder (" + *reason + "); nothing was extracted");
}

std::vector<SetMember> loadCabinetSet(const std::string &firstPath, bool followSet,
                                      const TSTCabinetInfoEvent &onCabinetInfo,
                                      const TSTNextCabinetEvent &onNextCabinet) {
  std::vector<SetMember> members;
  members.push_back({firstPath, loadDirectory(firstPath)});
  std::set<std::string> seen{fs::weakly_canonical(firstPath).string()};
  for (;;) {
    // current and dir are taken again on each pass because the push_back at the end of the loop
    // may move the members vector.
    const SetMember &current = members.back();
    const Directory &dir = current.directory;
    // The folder keeps a trailing "/" and is both reported to onCabinetInfo and used as the
    // default folder for the next cabinet.
    const std::string folder = fs::path(current.path).parent_path().string() + "/";
    bool abort = false;
    // The handler sees every cabinet, the last one included, before the loop decides whether to
    // stop.
    if (onCabinetInfo)
      onCabinetInfo(dir.nextCabinet, dir.nextDisk, folder, dir.setId, dir.cabinetIndex, abort);
    if (abort)
      fail(ESTCabinet::FDIERROR_USER_ABORT);
    if (!(dir.flags & kFlagNextCabinet) || !followSet)
      break;
    SetMember next = nextMember(current, folder, seen, onNextCabinet);
    members.push_back(std::move(next));
  }
  // Compression kinds and entry names are checked only once the whole set has loaded, so a bad
  // member anywhere stops the extraction before any file is written.
  for (const SetMember &member : members) {
    checkCompression(member.directory, member.path);
    for (const FileEntry &entry : member.directory.files)
      checkEntryName(entryNameToUtf8(entry.rawName, entry.attributes), member.path);
  }
  return members;
}

} // namespace cabextract
