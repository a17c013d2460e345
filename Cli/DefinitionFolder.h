#pragma once
// The tables of a definition folder (one .qv file per table), as the commands read them.
#include "qvCore/model/qvDBInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace cli {

struct FolderTable {
  std::string name; // the file name without ".qv"
  std::unique_ptr<TqvResTableInfo> definition;
};

// The tables of the folder in file-name order, or only those named in wanted (ignoring case).
// Fails when the folder is missing, a file cannot be read or a wanted table has no file.
std::vector<FolderTable> LoadDefinitionFolder(const std::string &folder,
                                              const std::vector<std::string> &wanted);

// Names joined by ", ".
std::string JoinNames(const std::vector<std::string> &names);

} // namespace cli
