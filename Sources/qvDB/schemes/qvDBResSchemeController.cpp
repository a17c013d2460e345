#include "qvDB/schemes/qvDBResSchemeController.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr const char *SchemesSection = "Schemes";
}

std::unique_ptr<TqvResSetInfo> TqvDBResSchemeController::CreateSettings() const {
  return std::make_unique<TqvUIDBResIniSetInfo>();
}

std::unique_ptr<TqvResSetInfo> TqvDBResSchemeController::CreateScheme() const {
  return std::make_unique<TqvDBResSetInfo>();
}

void TqvDBResSchemeController::Clear() {
  stored_.clear();
  TqvResSchemeController::Clear();
}

void TqvDBResSchemeController::Reload() {
  TqvResSchemeController::Reload();
  for (int i = 0; i < Count(); ++i) {
    const TqvResSetInfo &entry = Schemes(i);
    stored_[&entry] = {entry.SchemeName(), entry.SettingsFile()};
  }
}

void TqvDBResSchemeController::SaveScheme(int index) {
  TqvResSetInfo &entry = Schemes(index);
  const std::string name = entry.SchemeName();
  const std::string file = entry.SettingsFile();
  if (Trim(name).empty())
    throw EqvError(Lookup("RSSchemeNameEmpty", "The scheme has no name."));
  if (!TqvUIDBResIniSetInfo::IsPlainFileName(file))
    throw EqvError(Lookup("RSInvalidSchemeFile", "Invalid scheme settings file name") + " \"" + file + "\"");

  TqvUIDBResIniSetInfo &settings = IniSettings();
  TqvIniFile &system = settings.SystemIni();
  const auto before = stored_.find(&entry);
  const bool wasStored = entry.Stored() && before != stored_.end();
  std::error_code ec;
  const bool fileExisted = std::filesystem::exists(settings.AppFolderPath(file), ec);
  try {
    if (wasStored && before->second.SchemeName != name)
      system.DeleteKey(SchemesSection, before->second.SchemeName);
    system.WriteString(SchemesSection, name, file);
    if (wasStored && before->second.SettingsFile != file)
      DeleteSchemeFile(before->second.SettingsFile, &entry);

    // The first copy may load the file the scheme now names (when it exists already); the
    // second puts the entry's own values back over what that file held.
    settings.Assign(entry);
    settings.Assign(entry);
    settings.CloseSettings();
    settings.Save();
  } catch (...) {
    // A new scheme that could not be saved leaves nothing behind: no key in the system file,
    // no settings file of its own.
    if (!wasStored) {
      try {
        system.DeleteKey(SchemesSection, name);
      } catch (...) {
        // the save's own error is the one to report
      }
      if (!fileExisted)
        std::filesystem::remove(settings.AppFolderPath(file), ec);
    }
    throw;
  }
  TqvResSchemeController::SaveScheme(index);
  stored_[&entry] = {name, file};
}

void TqvDBResSchemeController::DeleteScheme(int index, bool deleteFile) {
  TqvResSetInfo &entry = Schemes(index);
  const auto before = stored_.find(&entry);
  if (entry.Stored() && before != stored_.end()) {
    IniSettings().SystemIni().DeleteKey(SchemesSection, before->second.SchemeName);
    if (deleteFile)
      DeleteSchemeFile(before->second.SettingsFile, &entry);
    stored_.erase(before);
  }
  TqvResSchemeController::DeleteScheme(index, deleteFile);
}

bool TqvDBResSchemeController::FileInUse(const std::string &file, const TqvResSetInfo *except) const {
  for (const auto &[entry, names] : stored_)
    if (entry != except && names.SettingsFile == file)
      return true;
  return false;
}

void TqvDBResSchemeController::DeleteSchemeFile(const std::string &file, const TqvResSetInfo *except) {
  // Only files inside the schemes folder are ours to delete.
  if (!TqvUIDBResIniSetInfo::IsPlainFileName(file) || FileInUse(file, except))
    return;
  std::error_code ec;
  std::filesystem::remove(IniSettings().AppFolderPath(file), ec);
  if (ec)
    throw EqvError("Cannot delete file \"" + IniSettings().AppFolderPath(file) + "\". " + ec.message());
}
