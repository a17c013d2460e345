// A checked cabinet set opened with libmspack.
#include "cabinet/CabLibrarySet.h"

namespace cabextract {

// MSPACK_ERR_OPEN does not say which file failed to open, so the system's record of its last
// failure decides: a failed write open becomes a target-file error, anything else a missing
// cabinet.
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

LibrarySet::LibrarySet(TMsPackSystem &system, const std::vector<SetMember> &members) {
  // The decompressor is stored in handles_ as soon as it exists, so every fail() below still
  // releases it and any cabinets already opened through ~Handles.
  mscab_decompressor *cabd = handles_.decompressor = mspack_create_cab_decompressor(system.get());
  if (!cabd)
    fail(ESTCabinet::FDIERROR_ALLOC_FAIL);
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The errors are reset before each open so that the failure kind and errno read on the next
    // lines belong to this member alone.
    system.ResetErrors();
    mscabd_cabinet *cabinet = cabd->open(cabd, members[i].path.c_str());
    if (!cabinet)
      fail(errorCodeFor(cabd->last_error(cabd), system), system.LastErrno(), members[i].path);
    // Each member after the first is joined to the one opened just before it; a rejected cabinet
    // is not yet in opened, so it is closed here by hand before failing.
    if (i > 0)
      if (int error = cabd->append(cabd, handles_.opened.back(), cabinet)) {
        cabd->close(cabd, cabinet);
        fail(errorCodeFor(error, system), 0, members[i].path + " does not continue " + members[i - 1].path);
      }
    // A cabinet is recorded only once it is joined, so opened.front() always heads a single joined
    // set.
    handles_.opened.push_back(cabinet);
  }
  // The walk starts at the first cabinet and covers the whole joined set; the first unsafe name
  // throws, naming the first member's path.
  for (const mscabd_file *file = Files(); file; file = file->next)
    checkEntryName(cabformat::entryNameToUtf8(file->filename, std::uint16_t(file->attribs)),
                   members.front().path);
}

LibrarySet::Handles::~Handles() {
  // Null when creating the decompressor failed: there is nothing to close or destroy.
  if (!decompressor)
    return;
  if (!opened.empty())
    decompressor->close(decompressor, opened.front()); // frees the whole joined set
  mspack_destroy_cab_decompressor(decompressor);
}

} // namespace cabextract
