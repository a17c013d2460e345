/*
 * Reads a folder of .qv definition files into table definitions, one per file name, optionally
 * only the tables asked for. CheckFolder rejects a missing folder or a file before anything is
 * listed. Each file is loaded with TqvDBResXMLFiler; a load failure goes to the handler when one
 * is given and the file is skipped, otherwise it is thrown. Names asked for that match no file
 * fail only after every file has been read.
 */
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

void CheckFolder(const std::string &folder) {
  std::error_code ec;
  // An empty name, or an existence check that fails, both count as a folder that does not exist.
  if (folder.empty() || !std::filesystem::exists(folder, ec))
    throw EqvError("folder '" + folder + "' does not exist");
  if (!std::filesystem::is_directory(folder, ec))
    throw EqvError("'" + folder + "' is a file, not a folder of definition files");
}

std::vector<FolderTable> LoadDefinitionFolder(const std::string &folder,
                                              const std::vector<std::string> &wanted,
                                              const TableFailedHandler &failed) {
  CheckFolder(folder);
  TqvStringArray files;
  ListFiles(folder, files, ".qv");
  if (files.empty())
    throw EqvError("folder '" + folder + "' holds no definition files (*.qv)");
  std::vector<FolderTable> tables;
  std::vector<bool> found(wanted.size(), false);
  for (const std::string &file : files) {
    std::string name = std::filesystem::path(file).filename().string();
    // Drops the three characters of ".qv": "Orders.qv" gives "Orders".
    name.resize(name.size() - 3);
    // A second file giving the same table name is skipped; the first one found is kept.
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
      // With no handler, the first unreadable file ends the whole load.
      if (!failed)
        throw EqvDefinitionError(file + ": " + e.what());
      failed(name, file + ": " + e.what());
      continue;
    }
    tables.push_back({name, std::move(definition)});
  }
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (!found[i])
      missing.push_back(wanted[i]);
  // Thrown after the loop, so the handler has already heard about every unreadable file.
  if (!missing.empty())
    throw EqvError("no definition file in '" + folder + "' for table " + JoinNames(missing));
  return tables;
}

} // namespace cli
