#pragma once
// The tables of a definition folder (one .qv file per table), as the commands read them.
#include "qvCore/model/qvDBInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cli {

struct FolderTable {
  std::string name; // the file name without ".qv"
  std::unique_ptr<TqvResTableInfo> definition;
};

// A message and the table it is about.
using TableFailedHandler = std::function<void(const std::string &table, const std::string &message)>;

// A folder of definition files: one that does not exist or is a file is an EqvError.
void CheckFolder(const std::string &folder);

// The tables of the folder in file-name order, or only those named in wanted (ignoring case).
// Fails when the folder is missing or holds no definition files, or a wanted table has no
// file. A file that cannot be read is reported to failed ("FILE: REASON") and left out;
// without failed it is an EqvError.
std::vector<FolderTable> LoadDefinitionFolder(const std::string &folder,
                                              const std::vector<std::string> &wanted,
                                              const TableFailedHandler &failed = {});

// Names joined by ", ".
std::string JoinNames(const std::vector<std::string> &names);

} // namespace cli
