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
