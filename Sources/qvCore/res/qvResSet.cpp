/*
 * Holds one resource set's paths, names and connection string, and supplies defaults from the
 * application folder. An empty work path or resource path is replaced by its default only when
 * read, so the stored value stays empty. Outside a BeginUpdate/EndUpdate pair, setting the scheme
 * name renames the settings file to "<scheme>.ini", and that change calls Changed, which in
 * TqvResSetInfo closes and reloads the settings. SchemeNames fills its list once, on first use,
 * and ClearSchemeNames or BeforeRelease drops it.
 */
#include "qvCore/res/qvResSet.h"

#include "qvCore/text/qvSysUtils.h"

#include <filesystem>
#include <system_error>

// ---- TqvCustomResSetInfo ----

void TqvCustomResSetInfo::Changed() {}

// The getters used here return the effective paths, so an empty work or resource path in source
// arrives as an explicit default. The scheme name is copied before the settings file: outside an
// update SetSchemeName first derives "<scheme>.ini", and the next line then overwrites it with the
// source's own settings file.
void TqvCustomResSetInfo::Assign(const TqvCustomResSetInfo &source) {
  SetWorkPath(source.GetWorkPath());
  SetResFile(source.ResFile());
  SetResPath(source.GetResPath());
  SetSchemeName(source.SchemeName());
  SetSettingsFile(source.SettingsFile());
  SetConnectionString(source.ConnectionString());
}

bool TqvCustomResSetInfo::Validate() {
  return true;
}

std::string TqvCustomResSetInfo::DefaultWorkPath() const {
  return AppFolder();
}

std::string TqvCustomResSetInfo::DefaultResPath() const {
  return AppFolder() + "DBRes" + PathDelim;
}

void TqvCustomResSetInfo::BeginUpdate() {
  ++updateCount_;
}

// EndUpdate only counts down. A scheme name set during the update leaves the settings file
// unchanged, even after the count returns to zero.
void TqvCustomResSetInfo::EndUpdate() {
  --updateCount_;
}

std::string TqvCustomResSetInfo::AppFolderPath(const std::string &name) const {
  return AppFolder() + name;
}

std::string TqvCustomResSetInfo::SettingsFileName(const std::string &name) const {
  return name + ".ini";
}

std::string TqvCustomResSetInfo::GetWorkPath() const {
  return workPath_.empty() ? DefaultWorkPath() : workPath_;
}

std::string TqvCustomResSetInfo::GetResPath() const {
  return resPath_.empty() ? DefaultResPath() : resPath_;
}

void TqvCustomResSetInfo::SetWorkPath(const std::string &path) {
  // The comparison uses the expanded forms, so "$/Data" and AppFolder()+"Data" count as equal:
  // nothing is stored and Validate is not called.
  if (ExpandAppPath(workPath_) == ExpandAppPath(path))
    return;
  workPath_ = path;
  Validate();
}

void TqvCustomResSetInfo::SetResFile(const std::string &name) {
  resFile_ = name;
}

void TqvCustomResSetInfo::SetResPath(const std::string &path) {
  resPath_ = path;
}

void TqvCustomResSetInfo::SetConnectionString(const std::string &text) {
  connectionString_ = text;
}

void TqvCustomResSetInfo::SetSettingsFile(const std::string &name) {
  if (name == settingsFile_)
    return;
  settingsFile_ = name;
  Changed();
}

void TqvCustomResSetInfo::SetSchemeName(const std::string &name) {
  if (name == schemeName_)
    return;
  schemeName_ = name;
  // A count of zero or less counts as outside an update.
  if (updateCount_ < 1)
    SetSettingsFile(SettingsFileName(schemeName_));
}

// ---- TqvResSetInfo ----

void TqvResSetInfo::Changed() {
  CloseSettings();
  Load();
}

bool TqvResSetInfo::Validate() {
  try {
    // The path is expanded before use, so "$/Defs" becomes the application folder followed by
    // "Defs".
    const std::string folder = Trim(ExpandAppPath(GetWorkPath()));
    if (folder.empty())
      return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories reports no error when the folder already exists. is_directory then
    // rejects a path that names an existing file.
    return !ec && std::filesystem::is_directory(folder, ec);
  } catch (...) {
    return false;
  }
}

std::string TqvResSetInfo::AppResFileName() const {
  return {};
}

void TqvResSetInfo::FillSchemeNames(std::vector<std::string> & /*list*/) {}

void TqvResSetInfo::Load() {}

void TqvResSetInfo::Save() {}

void TqvResSetInfo::CloseSettings() {}

void TqvResSetInfo::ClearSchemeNames() {
  schemeNames_.reset();
}

std::string TqvResSetInfo::AppResFilePath() const {
  const std::string name = AppResFileName();
  if (name.empty())
    return {};
  return AppFolder() + "AppRes" + PathDelim + name;
}

std::string TqvResSetInfo::DefaultSchemeValue() {
  return {};
}

std::string TqvResSetInfo::DefaultSchemeName() {
  return {};
}

// With a work path of "/data" and name "Orders", the result is "/data/Orders.qv".
std::string TqvResSetInfo::TableFileName(const std::string &name) const {
  return IncludeTrailingPathDelimiter(GetWorkPath()) + name + ".qv";
}

void TqvResSetInfo::SetDefaultSchemeName(const std::string & /*name*/) {}

const std::vector<std::string> &TqvResSetInfo::SchemeNames() {
  // FillSchemeNames runs only while the cache is empty, so later scheme changes stay hidden until
  // ClearSchemeNames is called.
  if (!schemeNames_) {
    schemeNames_ = std::make_unique<std::vector<std::string>>();
    FillSchemeNames(*schemeNames_);
  }
  return *schemeNames_;
}

void TqvResSetInfo::BeforeRelease() {
  // For example, scheme "Sales" with default "" and AutoSave set calls
  // SetDefaultSchemeName("Sales"). An empty scheme name, or one already the default, is not passed
  // on.
  if (!SchemeName().empty() && SchemeName() != DefaultSchemeName() && AutoSave)
    SetDefaultSchemeName(SchemeName());
  schemeNames_.reset();
}
