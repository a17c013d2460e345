#pragma once
// Reads Microsoft cabinet files of every compression kind (none, MSZIP, Quantum, LZX) and
// follows cabinet sets, over libmspack.
//
// Extraction is checked before anything is written: every entry name of every cabinet of
// the set must stay inside the destination folder (no absolute paths, drive letters or
// ".."), the cabinets must be whole (not truncated), their compression kinds known and the
// set complete. Each file is decompressed into a temporary file beside its destination and
// renamed over it only when it is complete and verified, so a failure never leaves a
// partial file under the entry's name.
//
// Extract goes in three steps, each done before the next begins: load the cabinet set
// (CabSet.h), open it with libmspack and check the names the library will extract
// (CabLibrarySet.h), then extract the files one at a time.
#include "cabinet/CabTypes.h"

#include <string>
#include <vector>

class TSTCabReader {
public:
  // Extract flag: stop after the first cabinet instead of following the set.
  static constexpr int cabExtractFirstCabinetOnly = 1;

  TSTCabReaderOptions Options;
  // Whether each extracted file is flushed to disk (fsync) before it is renamed into place.
  // Files extracted for one operation only (a staging folder) need not be.
  bool SyncExtractedFiles = true;

  TSTCabinetInfoEvent OnCabinetInfo;
  TSTCopyFileEvent OnCopyFile;
  TSTCopyPartialFileEvent OnCopyPartialFile;
  TSTCloseFileEvent OnCloseFile;
  // Sees the bytes of each extracted file as they are written, in order from its first
  // (sourceName as OnCopyFile had it), for a check that needs no second reading. It must not
  // throw.
  std::function<void(const std::string &sourceName, const unsigned char *data, std::size_t size)> OnFileData;
  TSTNextCabinetEvent OnNextCabinet;
  TSTUnrecognizedNotifyEvent OnUnrecognizedNotify;
  // Called for an extracted file whose execute flag is set when croExecuteOnExtract is in
  // Options. Nothing is run unless a handler is installed.
  std::function<void(const std::string &destination)> OnExecuteFile;

  // Whether the file is a cabinet (its header can be read); fills info. A file that cannot
  // be opened raises ESTCabinet with the system's error.
  bool IsCabinet(const std::string &fileName, TSTCabinetInfo &info);
  bool IsCabinet(const std::string &fileName);

  // Extracts every file of the cabinet (and of the cabinets that continue it) into
  // destinationFolder, keeping stored dates, times and the read-only attribute.
  void Extract(const std::string &cabinetFile, const std::string &destinationFolder, int flags = 0);

  // The entries of the last extraction: stored names and the paths they were written to.
  const std::vector<std::string> &SourceNames() const { return sourceNames_; }
  const std::vector<std::string> &DestinationPaths() const { return destinationPaths_; }

private:
  std::vector<std::string> sourceNames_;
  std::vector<std::string> destinationPaths_;
};
