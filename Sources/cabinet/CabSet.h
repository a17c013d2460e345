#pragma once
// The first step of extracting a cabinet (TSTCabReader::Extract): the cabinet and every cabinet
// that continues it, each one's directory read and checked before anything is written. The
// later steps are CabLibrarySet.h (the set opened with libmspack) and the reader's extraction
// of each file.
#include "cabinet/CabFormat.h"
#include "cabinet/CabTypes.h"
#include "cabinet/ESTCabinet.h"

#include <string>
#include <vector>

namespace cabextract {

// Raises the reader's error: code is an ESTCabinet::FDIError, osError errno or 0, detail a line
// naming the file or entry.
[[noreturn]] inline void fail(int code, int osError = 0, const std::string &detail = {}) {
  throw ESTCabinet(ESTCabinet::TSTCabOperation::Decompression, code, osError, detail);
}

// Reads the directory of the cabinet file at path (NotACabinet for anything but a regular
// file). A file that cannot be opened raises openErrorCode with the system's error.
cabformat::DirectoryStatus readDirectoryOf(const std::string &path, cabformat::Directory &directory,
                                           int openErrorCode);

// Raises a corrupt-cabinet error when the entry name would be extracted outside the destination
// folder (an absolute path, a drive letter, "..", an empty name); cabinetPath names the cabinet.
void checkEntryName(const std::string &name, const std::string &cabinetPath);

// A cabinet of a set: its path and its directory.
struct SetMember {
  std::string path;
  cabformat::Directory directory;
};

// Loads the cabinet set: the cabinet at firstPath (absolute) and, with followSet, every cabinet
// that continues it, found beside it or where onNextCabinet points. Each must be a whole
// cabinet, of the same set and reserve sizes, appear once, use known compression kinds and name
// only entries that stay inside the destination folder; else ESTCabinet names the cabinet or
// entry. onCabinetInfo sees each cabinet and onNextCabinet each continuation; either may stop
// the extraction.
std::vector<SetMember> loadCabinetSet(const std::string &firstPath, bool followSet,
                                      const TSTCabinetInfoEvent &onCabinetInfo,
                                      const TSTNextCabinetEvent &onNextCabinet);

} // namespace cabextract
