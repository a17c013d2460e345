#pragma once
// The second step of extracting a cabinet (TSTCabReader::Extract): the checked set (CabSet.h)
// opened with libmspack and joined, and every entry name the library will extract checked
// before anything is written.
#include "cabinet/CabSet.h"
#include "cabinet/MsPackSystem.h"

#include <vector>

namespace cabextract {

// The ESTCabinet::FDIError for a libmspack error; system tells a failed write from a failed
// read.
int errorCodeFor(int mspackError, const TMsPackSystem &system);

// The library's handles on a cabinet set, closed together.
class LibrarySet {
public:
  // Opens every member with the library and joins each to the one before it; then checks the
  // name of every file the library lists. The library reads the entries itself, and not always
  // from where the header says (it reads them right after the folders), so the names it will
  // extract are checked as well as those of the directories.
  LibrarySet(TMsPackSystem &system, const std::vector<SetMember> &members);

  mscab_decompressor &Decompressor() { return *handles_.decompressor; }
  // The files and folders of the joined set, as lists.
  mscabd_file *Files() const { return handles_.opened.front()->files; }
  mscabd_folder *Folders() const { return handles_.opened.front()->folders; }

private:
  // Closed however the set's construction or use ends.
  struct Handles {
    mscab_decompressor *decompressor = nullptr;
    std::vector<mscabd_cabinet *> opened;
    Handles() = default;
    Handles(const Handles &) = delete;
    Handles &operator=(const Handles &) = delete;
    ~Handles();
  } handles_;
};

} // namespace cabextract
