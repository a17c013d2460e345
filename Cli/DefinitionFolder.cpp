#include "DefinitionFolder.h"

#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include <filesystem>

namespace cli {

std::string JoinNames(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &n : names)
    text += (text.empty() ? "" : ", ") + n;
  return text;
}

std::vector<FolderTable> LoadDefinitionFolder(const std::string &folder,
                                              const std::vector<std::string> &wanted) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw EqvError("folder '" + folder + "' does not exist");
  TqvStringArray files;
  ListFiles(folder, files, ".qv");
  std::vector<FolderTable> tables;
  std::vector<bool> found(wanted.size(), false);
  for (const std::string &file : files) {
    std::string name = std::filesystem::path(file).filename().string();
    name.resize(name.size() - 3);
    if (ContainsText(tables, name, &FolderTable::name))
      continue;
    if (!wanted.empty()) {
      bool asked = false;
      for (std::size_t i = 0; i < wanted.size(); ++i)
        if (SameText(wanted[i], name))
          asked = found[i] = true;
      if (!asked)
        continue;
    }
    auto definition = std::make_unique<TqvResTableInfo>();
    definition->Reset(name);
    try {
      TqvDBResXMLFiler(*definition).LoadPath(file);
    } catch (const std::exception &e) {
      throw EqvError("cannot read definition file '" + file + "': " + e.what());
    }
    tables.push_back({name, std::move(definition)});
  }
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (!found[i])
      missing.push_back(wanted[i]);
  if (!missing.empty())
    throw EqvError("no definition file in '" + folder + "' for table " + JoinNames(missing));
  return tables;
}

} // namespace cli
