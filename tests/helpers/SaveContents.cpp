/*
 * Loads each saved file as the programs do and hands the result to the header's round checks; a
 * file not yet written counts as round 0.
 */
#include "SaveContents.h"

#include <filesystem>

namespace savecontents {

long readDefinitionRound(const std::string &path) {
  if (!std::filesystem::exists(path))
    return 0;
  TqvResTableInfo table;
  TqvDBResXMLFiler filer(table);
  filer.LoadPath(path);
  return tableRound(table);
}

long readDocumentRound(const std::string &path) {
  if (!std::filesystem::exists(path))
    return 0;
  TqvXMLDocument document;
  document.LoadPath(path);
  return documentRound(document);
}

long readIniRound(const std::string &path) {
  TqvIniFile ini(path);
  // An ini without the key also reads as round 0.
  if (!ini.ValueExists("Master", "Value"))
    return 0;
  return iniRound(ini.ReadString("Master", "Value", ""));
}

} // namespace savecontents
