/*
 * Maps scheme display names to settings files through the system file's "Schemes" section and
 * resolves file names into the schemes folder. Load and Save extend the inherited ones with the
 * workbench appearance in the "default" section. SettingsFilePath uses the scheme's own file, then
 * the default scheme's file, then the program settings file.
 */
#include "qvDB/schemes/qvUIDBResSet.h"

#include "qvCore/text/qvSysUtils.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr const char *SchemesSection = "Schemes";
constexpr const char *DefaultSection = "default";
} // namespace

std::string TqvUIDBResIniSetInfo::SchemesFolder() {
  return AppFolder() + "Schemes" + PathDelim;
}

bool TqvUIDBResIniSetInfo::IsPlainFileName(const std::string &name) {
  // Checks the text only: "a.ini" passes, while "sub/a.ini" and "..\a.ini" fail on the delimiter,
  // and "." or ".." fail outright.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

std::string TqvUIDBResIniSetInfo::AppFolderPath(const std::string &name) const {
  if (!name.empty()) {
    const std::string folder = SchemesFolder();
    std::error_code ec;
    // The folder is created on each call, and a path inside it is returned only when it then
    // exists as a directory. An error from either call falls back to the inherited path instead of
    // throwing.
    std::filesystem::create_directories(folder, ec);
    if (!ec && std::filesystem::is_directory(folder, ec))
      return folder + name;
  }
  return TqvDBResIniSetInfo::AppFolderPath(name);
}

std::string TqvUIDBResIniSetInfo::SettingsFileName(const std::string &name) const {
  if (name.empty())
    return {};
  return SystemIni().ReadString(SchemesSection, name, "");
}

void TqvUIDBResIniSetInfo::FillSchemeNames(std::vector<std::string> &list) {
  list = SystemIni().ReadSection(SchemesSection);
}

void TqvUIDBResIniSetInfo::Load() {
  TqvDBResIniSetInfo::Load();
  Appearance = SystemIni().ReadString(DefaultSection, "Appearance", "");
}

void TqvUIDBResIniSetInfo::Save() {
  TqvDBResIniSetInfo::Save();
  SystemIni().WriteString(DefaultSection, "Appearance", Appearance);
}

std::string TqvUIDBResIniSetInfo::DefaultSchemeValue() {
  return DefaultSchemeFile();
}

std::string TqvUIDBResIniSetInfo::DefaultSchemeFile() const {
  const std::string name = SystemIni().ReadString(DefaultSection, "Scheme", "");
  // Two lookups: first the default scheme's display name, then its file under "Schemes". A default
  // name that is no longer listed there gives an empty result.
  return name.empty() ? std::string() : SystemIni().ReadString(SchemesSection, name, "");
}

std::string TqvUIDBResIniSetInfo::DefaultSchemeName() {
  return SystemIni().ReadString(DefaultSection, "Scheme", "");
}

void TqvUIDBResIniSetInfo::SetDefaultSchemeName(const std::string &name) {
  SystemIni().WriteString(DefaultSection, "Scheme", name);
}

std::string TqvUIDBResIniSetInfo::SettingsFilePath() const {
  std::string name = SettingsFile();
  if (name.empty())
    name = DefaultSchemeFile();
  // With no SettingsFile and a default scheme Main listed as Main=main.ini, this gives the schemes
  // folder followed by main.ini.
  return name.empty() ? ProgramSettingsFileName() : AppFolderPath(name);
}
