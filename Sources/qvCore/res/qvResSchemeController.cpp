#include "qvCore/res/qvResSchemeController.h"

#include "qvCore/text/qvErrors.h"

namespace {
// The unit named by assertion failures.
constexpr const char *kUnit = "qvResSchemeController";
} // namespace

TqvResSchemeController::TqvResSchemeController() = default;

TqvResSchemeController::~TqvResSchemeController() {
  // Entries go last first; Settings was created without AutoSave, so releasing it never
  // changes the default scheme.
  while (!entries_.empty())
    entries_.pop_back();
}

std::unique_ptr<TqvResSetInfo> TqvResSchemeController::CreateSettings() const {
  return std::make_unique<TqvResSetInfo>();
}

std::unique_ptr<TqvResSetInfo> TqvResSchemeController::CreateScheme() const {
  return std::make_unique<TqvResSetInfo>();
}

void TqvResSchemeController::Refresh() {
  Reload();
}

void TqvResSchemeController::Clear() {
  while (!entries_.empty())
    entries_.pop_back();
}

void TqvResSchemeController::Reload() {
  loaded_ = true;
  Clear();
  TqvResSetInfo &settings = Settings();
  settings.ClearSchemeNames();
  const std::vector<std::string> names = settings.SchemeNames();
  defaultSchemeFile_ = settings.DefaultSchemeValue();
  for (const std::string &name : names) {
    // Each scheme starts from empty values, so that a scheme whose file is missing never
    // shows (and later connects with) the connection string of the scheme read before it.
    settings.SetConnectionString("");
    settings.SetWorkPath("");
    settings.SetResFile("");
    settings.SetResPath("");
    const std::string fileBefore = settings.SettingsFile();
    settings.SetSchemeName(name); // loads the scheme's file when it names another file
    if (settings.SettingsFile() == fileBefore) {
      settings.CloseSettings();
      settings.Load();
    }
    auto entry = CreateScheme();
    entry->Assign(settings);
    entry->SetStored(true);
    entries_.push_back(std::move(entry));
  }
}

int TqvResSchemeController::AddScheme() {
  EnsureLoaded();
  entries_.push_back(CreateScheme());
  return static_cast<int>(entries_.size()) - 1;
}

void TqvResSchemeController::ApplyScheme(int index) {
  CheckIndex(index);
  Settings().Assign(*entries_[static_cast<std::size_t>(index)]);
}

void TqvResSchemeController::SaveScheme(int index) {
  CheckIndex(index);
  entries_[static_cast<std::size_t>(index)]->SetStored(true);
}

void TqvResSchemeController::DeleteScheme(int index, bool /*deleteFile*/) {
  CheckIndex(index);
  entries_.erase(entries_.begin() + index);
}

std::string TqvResSchemeController::DefaultSchemeName() {
  return Settings().DefaultSchemeName();
}

int TqvResSchemeController::Count() {
  EnsureLoaded();
  return static_cast<int>(entries_.size());
}

TqvResSetInfo &TqvResSchemeController::Schemes(int index) {
  CheckIndex(index);
  return *entries_[static_cast<std::size_t>(index)];
}

int TqvResSchemeController::IndexOf(const std::string &schemeName) {
  EnsureLoaded();
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->SchemeName() == schemeName)
      return static_cast<int>(i);
  return -1;
}

TqvResSetInfo &TqvResSchemeController::Settings() {
  if (!settings_)
    settings_ = CreateSettings();
  return *settings_;
}

void TqvResSchemeController::CheckIndex(int index) {
  EnsureLoaded();
  qvAssert(index >= 0 && index < static_cast<int>(entries_.size()), kUnit, "no scheme at that position");
}

void TqvResSchemeController::EnsureLoaded() {
  if (!loaded_)
    Refresh();
}
