/*
 * Holds the application's description and language choice, reads and writes them as App.xml, and
 * lists the languages found in the shipped ".en" ini files. Load fills the public fields from the
 * language element and from the element tagged with the program's file name. Save rebuilds the
 * file from those fields and carries over the elements of other programs. The language list is
 * cached in languages_ until FillLanguages runs again. AppInfo keeps one lazily created instance
 * for the process until ReleaseAppInfo frees it.
 */
#include "qvCore/io/qvApp.h"

#include "qvCore/io/qvIniFile.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

bool IsNameStart(unsigned char c) {
  // Bytes from 0x80 up pass, so a UTF-8 encoded name is accepted byte by byte.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// A name the XML reader reads back as one tag name, and that is not the language element's.
bool IsUsableTag(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])) || SameText(name, "language"))
    return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (!IsNameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
      return false;
  }
  return true;
}

// A function-local static, so the holder is constructed on first use whatever the order of static
// initialisation.
std::unique_ptr<TqvAppInfo> &AppInfoHolder() {
  static std::unique_ptr<TqvAppInfo> holder;
  return holder;
}

} // namespace

TqvAppInfo::TqvAppInfo() {
  Load();
}

std::string TqvAppInfo::AppInfoFileName() {
  return AppFolder() + "App.xml";
}

std::string TqvAppInfo::ConnectionSetFileName() {
  return AppFolder() + "conn.qv";
}

std::string TqvAppInfo::LanguageFolder() const {
  // Without a chosen language this is the shipped-data folder itself, where default.en lies; with
  // one, it is the Languages subfolder.
  return LanguageName.empty() ? ShippedDataFolder() : ShippedDataFolder() + "Languages" + PathDelim;
}

std::string TqvAppInfo::LocaleLanguageName() {
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char *value = std::getenv(name); value && *value)
      return StartsText("zh", value) ? std::string() : std::string("English");
  return "English";
}

std::string TqvAppInfo::LanguageFileName() const {
  return LanguageFolder() + (LanguageName.empty() ? std::string("default") : LanguageName) + ".en";
}

std::string TqvAppInfo::ApplicationTag() const {
  if (IsUsableTag(AppName))
    return AppName;
  std::string program = ProgramName();
  return IsUsableTag(program) ? program : "App";
}

void TqvAppInfo::Load() {
  // Cleared first so that a missing file or element leaves the fields empty instead of keeping
  // values from an earlier Load.
  AppName.clear();
  AppDisplayName.clear();
  AppVersion.clear();
  AppReserved.clear();
  LanguageName.clear();
  LanguageDisplayName.clear();
  std::string fileName = AppInfoFileName();
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec))
    return;

  TqvXMLDocument document;
  document.LoadPath(fileName);
  TqvXMLItem &root = document.Root();
  int language = root.IndexOfChild("language");
  // Without a language element the application element is not read either.
  if (language < 0)
    return;
  LanguageName = root.Child(language).GetAttribute("Name");
  LanguageDisplayName = root.Child(language).GetAttribute("DisplayName");

  // Found by the program's file name, not by ApplicationTag.
  int application = root.IndexOfChild(ProgramName());
  if (application < 0)
    return;
  const TqvXMLItem &item = root.Child(application);
  AppName = item.GetAttribute("Name");
  AppDisplayName = item.GetAttribute("DisplayName");
  AppVersion = item.GetAttribute("Version");
  AppReserved = item.GetAttribute("Reserved");
}

void TqvAppInfo::Save() {
  const std::string fileName = AppInfoFileName();
  const std::string tag = ApplicationTag();

  TqvXMLDocument document;
  document.Formatted = true;
  TqvXMLItem &root = document.Root();
  root.Name = "Application";
  // The new application and language elements come first; the kept elements of other programs are
  // appended after them.
  TqvXMLItem &application = root.AddChild();
  application.Name = tag;
  application.SetAttribute("Name", AppName);
  application.SetAttribute("DisplayName", AppDisplayName);
  application.SetAttribute("Version", AppVersion);
  application.SetAttribute("Reserved", AppReserved);
  TqvXMLItem &language = root.AddChild();
  language.Name = "language";
  language.SetAttribute("Name", LanguageName);
  language.SetAttribute("DisplayName", LanguageDisplayName);

  // The other programs sharing the folder keep their elements.
  std::error_code ec;
  if (std::filesystem::exists(fileName, ec)) {
    try {
      TqvXMLDocument old;
      TqvFileStream stream(fileName, TqvFileStream::Mode::OpenRead);
      old.LoadStream(stream);
      TqvXMLItem &oldRoot = old.Root();
      // DetachChild removes child i, so the next child moves into i. i only advances past the
      // elements that the new ones replace, which are matched without regard to case.
      for (int i = 0; i < oldRoot.ChildCount();) {
        const std::string &name = oldRoot.Child(i).Name;
        if (SameText(name, tag) || SameText(name, "language"))
          ++i;
        else
          root.AppendChild(oldRoot.DetachChild(i));
      }
    } catch (const EqvError &) {
      // An unreadable old file is simply replaced.
    }
  }
  document.SavePath(fileName);
}

namespace {

// The languages of the ".en" files of folder, in name order; a file without a Name, or naming
// a language already listed, is skipped.
TqvLanguageList listLanguages(const std::string &folder) {
  TqvLanguageList list;
  TqvStringArray files;
  try {
    ListFiles(folder, files, ".en");
  } catch (const EqvError &) {
    files.clear(); // no language folder: no languages
  }
  for (const auto &file : files) {
    try {
      TqvIniFile ini(file);
      std::string name = ini.ReadString("language", "Name", "");
      if (name.empty())
        continue;
      // Matched on Name, so among duplicates the file listed first wins.
      if (!ContainsText(list, name, &TqvLanguageEntry::Name))
        list.push_back({name, ini.ReadString("language", "DisplayName", "")});
    } catch (const EqvError &) {
      // an unreadable language file is left out
    }
  }
  return list;
}

} // namespace

void TqvAppInfo::FillLanguages() {
  languages_ = listLanguages(LanguageFolder());
}

TqvLanguageList TqvAppInfo::ShippedLanguages() {
  return listLanguages(ShippedDataFolder() + "Languages" + PathDelim);
}

const TqvLanguageList &TqvAppInfo::Languages() {
  // An empty list still engages the optional, so a folder without languages is not scanned again
  // on every call.
  if (!languages_)
    FillLanguages();
  return *languages_;
}

TqvAppInfo &AppInfo() {
  auto &holder = AppInfoHolder();
  if (!holder)
    holder = std::make_unique<TqvAppInfo>();
  return *holder;
}

void ReleaseAppInfo() {
  AppInfoHolder().reset();
}
