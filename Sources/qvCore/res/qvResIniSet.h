#pragma once
// Resource sets kept in ini files.
//
// A set's settings file has one section "Master" with the keys WorkPath, ConnectionString
// (encrypted with the string cipher, as upper-case hexadecimal digits), ResFile and ResPath.
// The system file "dbsys.ini" in the application folder lists the schemes (see
// qvDB/qvUIDBResSet.h). The plain ini set always reads and writes the program settings file.
//
// Settings files are written with permission bits 0600 (owner only), because they hold
// the connection string, which carries the database password.
#include "qvCore/io/qvIniFile.h"
#include "qvCore/res/qvResSet.h"

#include <memory>
#include <string>
#include <sys/types.h>

// Permission bits of files that hold an encrypted connection string.
constexpr mode_t SecretFileMode = 0600;

// The program settings file: the application folder, the program's name and ".ini".
std::string ProgramSettingsFileName();

// The key text of the string cipher: the value of "Security"/"CipherKey" in the program
// settings file when it is set there, else DefaultCipherKeyText(). Files written with one
// key text can only be read with the same one.
std::string CipherKeyText();

class TqvResIniSetInfo : public TqvResSetInfo {
public:
  ~TqvResIniSetInfo() override;

  // Reads the "Master" section of SettingsFilePath(); a missing file leaves the fields as
  // they are. A connection string that does not decrypt becomes empty.
  void Load() override;
  // Writes WorkPath, ConnectionString (encrypted), ResFile and ResPath to "Master".
  void Save() override;
  // Releases the settings file object.
  void CloseSettings() override;

  // The application folder followed by "dbsys.ini".
  virtual std::string SystemFilePath() const;
  // The file Load and Save use: here the program settings file.
  virtual std::string SettingsFilePath() const;

  // The ini object of SettingsFilePath() (created on first use, and again when the path
  // changed since), and that of SystemFilePath() (kept until the set dies).
  TqvIniFile &SettingsIni();
  TqvIniFile &SystemIni() const;

private:
  std::unique_ptr<TqvIniFile> settingsIni_;
  mutable std::unique_ptr<TqvIniFile> systemIni_;
};
