#pragma once
// Data packages: the controller's export and import of many tables' rows through one cabinet
// file (TqvDBResController::ExportData, ImportData and OrderByReferences, qvDataPackage.cpp;
// the import's steps are qvPackageImport.h). The per-table work is the table builder's
// (qvTableData.h); docs/packages.md describes the package.
#include <string>

// The extension of data packages, and the file filter of their dialogs.
inline constexpr const char *qvDataPackageExtension = ".qdf";
inline constexpr const char *qvDataPackageFilter = "qv data file (*.qdf)";
// The deflate level of packages' MSZIP blocks. Level 1 compresses row files about two and a
// half times faster than zlib's default 6, for packages some 4% larger (bench/PackageBench).
inline constexpr int qvDataPackageMsZipLevel = 1;

// A private temporary folder of its own (mode 0700, a unique name in the system's temporary
// folder, TMPDIR when set), removed with everything in it when the object goes. Creating it
// fails with EqvError naming the folder and the system's reason.
class TqvStagingFolder {
public:
  explicit TqvStagingFolder(const std::string &prefix = "morwen-");
  ~TqvStagingFolder();
  TqvStagingFolder(const TqvStagingFolder &) = delete;
  TqvStagingFolder &operator=(const TqvStagingFolder &) = delete;

  // The folder, without a trailing delimiter.
  const std::string &Path() const { return path_; }
  // The path of a file in the folder.
  std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};
