#pragma once
// The scheme settings of the workbench: schemes listed in the system file "dbsys.ini",
// each kept in its own settings file in the "Schemes" folder of the application folder.
//
//   dbsys.ini   [Schemes]  <display name>=<settings file name>   (in the order first saved)
//               [default]  Scheme=<display name of the default scheme>
//                          Appearance=<appearance of the workbench>
//   Schemes/<settings file name>   [Master] WorkPath, ConnectionString, ResFile, ResPath
//
// While the set knows neither a settings file nor a default scheme it uses the program
// settings file. No user interface is involved: the command-line tool uses it as well.
#include "qvDB/schemes/qvDBResSet.h"

#include <string>
#include <vector>

class TqvUIDBResIniSetInfo : public TqvDBResIniSetInfo {
public:
  // With a name: the "Schemes" folder of the application folder (created when missing)
  // followed by name; otherwise, or when the folder cannot be made, the inherited path.
  std::string AppFolderPath(const std::string &name) const override;
  // The settings file listed for the display name in section "Schemes" (empty when none).
  std::string SettingsFileName(const std::string &name) const override;
  // The key names of section "Schemes", in file order.
  void FillSchemeNames(std::vector<std::string> &list) override;
  // The scheme's settings, then (also without a settings file) the appearance.
  void Load() override;
  void Save() override;
  // The settings file of the default scheme; empty without a default scheme.
  std::string DefaultSchemeValue() override;
  // "default"/"Scheme" of the system file.
  std::string DefaultSchemeName() override;
  void SetDefaultSchemeName(const std::string &name) override;
  // The scheme's file (SettingsFile, else the default scheme's) in the schemes folder, or
  // the program settings file when there is neither.
  std::string SettingsFilePath() const override;

  // The schemes folder, with a trailing delimiter (not created).
  static std::string SchemesFolder();
  // True for a name that stays inside the schemes folder: not empty, not "." or "..", and
  // without a path delimiter.
  static bool IsPlainFileName(const std::string &name);

  std::string Appearance;

private:
  std::string DefaultSchemeFile() const;
};
