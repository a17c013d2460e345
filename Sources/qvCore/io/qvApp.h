#pragma once
// What the programs know about themselves and the user's language choice, kept in App.xml
// in the application folder:
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <Application>
//     <Morwen Name="Morwen" DisplayName="..." Version="..." Reserved="..."/>
//     <language Name="English" DisplayName="English"/>
//   </Application>
//
// The application element is the one whose tag is the running program's file name (without
// folder and extension). Language files ship with the programs: ini files "<Name>.en" in the
// Languages folder of the shipped-data folder (ShippedDataFolder; section "language": Name,
// DisplayName; texts in section "default" or in the section named before the first "." of a
// lookup key); without a chosen language the file is default.en in the shipped-data folder,
// and the built-in (Chinese) texts stand where it is missing.
#include <optional>
#include <string>
#include <vector>

struct TqvLanguageEntry {
  std::string Name;
  std::string DisplayName;
  bool operator==(const TqvLanguageEntry &) const = default;
};
using TqvLanguageList = std::vector<TqvLanguageEntry>;

class TqvAppInfo {
public:
  // Reads App.xml; a malformed file fails with "Invalid file format".
  TqvAppInfo();
  virtual ~TqvAppInfo() = default;

  std::string AppName;
  std::string AppDisplayName;
  std::string AppVersion;
  std::string AppReserved;
  std::string LanguageName; // empty: the built-in default language
  std::string LanguageDisplayName;

  // Rebuilds the language list from the ".en" files of LanguageFolder(), in name order; a
  // file without a Name, or naming a language already listed, is skipped.
  virtual void FillLanguages();
  // Reads App.xml; a missing file or missing elements leave the fields empty.
  virtual void Load();
  // Writes App.xml atomically. Elements of other programs in an existing App.xml are kept.
  virtual void Save();
  virtual std::string LanguageFolder() const;
  virtual std::string LanguageFileName() const;

  // The list, built on first use.
  const TqvLanguageList &Languages();
  // The languages a user may choose: the files of the Languages folder of the shipped data,
  // whichever language is current (the built-in one has none there).
  static TqvLanguageList ShippedLanguages();

  // The language the user's locale asks for when nothing chooses one: "" (the built-in
  // Chinese texts) for a locale beginning with "zh", else "English". The locale is the first
  // of LC_ALL, LC_MESSAGES and LANG that is set.
  static std::string LocaleLanguageName();

  static std::string AppInfoFileName();       // application folder + "App.xml"
  static std::string ConnectionSetFileName(); // application folder + "conn.qv"
  // The tag Save gives the application element: AppName when it is a usable tag name, else
  // the program's file name (which Load looks for), else "App".
  std::string ApplicationTag() const;

private:
  std::optional<TqvLanguageList> languages_;
};

// The process-wide application information, created (and App.xml read) on first use.
TqvAppInfo &AppInfo();
// Frees it (at shutdown); the next AppInfo() reads App.xml again.
void ReleaseAppInfo();
