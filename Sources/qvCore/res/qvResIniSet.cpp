/*
 * Keeps a resource set in ini files. Load reads the "Master" keys of the settings file, puts
 * defaults in place of empty values and decrypts the connection string with CipherKeyText; Save
 * writes the same keys back, encrypting. The settings ini object is rebuilt whenever the path
 * changes, while the system ini object is built once.
 */
#include "qvCore/res/qvResIniSet.h"

#include "qvCore/cipher/qvCipher.h"
#include "qvCore/text/qvSysUtils.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char *MasterSection = "Master";

bool FileExists(const std::string &path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string ProgramSettingsFileName() {
  return AppFolder() + ProgramName() + ".ini";
}

std::string CipherKeyText() {
  // The key is read again on every call, so a changed key applies to the next encryption. An empty
  // value counts as unset.
  const std::string key = TqvIniFile(ProgramSettingsFileName()).ReadString("Security", "CipherKey", "");
  return key.empty() ? DefaultCipherKeyText() : key;
}

TqvResIniSetInfo::~TqvResIniSetInfo() = default;

void TqvResIniSetInfo::Load() {
  // Returning before SettingsIni() means a missing file creates no ini object.
  if (!FileExists(SettingsFilePath()))
    return;
  TqvIniFile &ini = SettingsIni();
  const std::string cipherText = ini.ReadString(MasterSection, "ConnectionString", "");
  // Unlike the other keys, an empty ConnectionString keeps the value the set already had instead
  // of taking a default.
  if (!cipherText.empty())
    SetConnectionString(DecryptText(cipherText, CipherKeyText()));
  std::string value = ini.ReadString(MasterSection, "WorkPath", "");
  SetWorkPath(value.empty() ? DefaultWorkPath() : value);
  value = ini.ReadString(MasterSection, "ResFile", "");
  SetResFile(value.empty() ? AppResFilePath() : value);
  value = ini.ReadString(MasterSection, "ResPath", "");
  SetResPath(value.empty() ? DefaultResPath() : value);
}

void TqvResIniSetInfo::Save() {
  TqvIniFile &ini = SettingsIni();
  ini.WriteString(MasterSection, "WorkPath", GetWorkPath());
  // An empty connection string is written empty, not encrypted, which matches Load skipping empty
  // values.
  ini.WriteString(MasterSection, "ConnectionString",
                  ConnectionString().empty() ? std::string()
                                             : EncryptText(ConnectionString(), CipherKeyText()));
  ini.WriteString(MasterSection, "ResFile", ResFile());
  ini.WriteString(MasterSection, "ResPath", GetResPath());
}

void TqvResIniSetInfo::CloseSettings() {
  settingsIni_.reset();
}

std::string TqvResIniSetInfo::SystemFilePath() const {
  return AppFolder() + "dbsys.ini";
}

std::string TqvResIniSetInfo::SettingsFilePath() const {
  return ProgramSettingsFileName();
}

TqvIniFile &TqvResIniSetInfo::SettingsIni() {
  const std::string path = SettingsFilePath();
  // A subclass whose SettingsFilePath changes, for instance with the scheme, gets a new object for
  // the new path; the old one is dropped.
  if (!settingsIni_ || settingsIni_->FileName() != path)
    settingsIni_ = std::make_unique<TqvIniFile>(path, SecretFileMode);
  return *settingsIni_;
}

TqvIniFile &TqvResIniSetInfo::SystemIni() const {
  if (!systemIni_)
    systemIni_ = std::make_unique<TqvIniFile>(SystemFilePath());
  return *systemIni_;
}
