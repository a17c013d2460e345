#pragma once
// The scheme list: one resource set per scheme, read through a settings object.
//
// Settings (of the class CreateSettings chooses) reads and writes the scheme files; every
// entry is a copy of the settings as they were read for one scheme. The entries are read
// on first use and again on Refresh. An index outside 0 .. Count() - 1 given to Schemes,
// ApplyScheme, SaveScheme or DeleteScheme is an assertion error.
#include "qvCore/res/qvResSet.h"

#include <memory>
#include <string>
#include <vector>

class TqvResSchemeController {
public:
  TqvResSchemeController();
  virtual ~TqvResSchemeController();
  TqvResSchemeController(const TqvResSchemeController &) = delete;
  TqvResSchemeController &operator=(const TqvResSchemeController &) = delete;

  // The class of Settings (SettingsClass) and of the entries (SchemeClass).
  virtual std::unique_ptr<TqvResSetInfo> CreateSettings() const;
  virtual std::unique_ptr<TqvResSetInfo> CreateScheme() const;
  // Reads the schemes again.
  virtual void Refresh();
  // Frees every entry, the last first.
  virtual void Clear();
  // Clear, then one entry per name of Settings' SchemeNames, each read from its file.
  virtual void Reload();
  // Appends a new empty, not stored entry and returns its index.
  virtual int AddScheme();
  // Copies the entry into Settings; nothing is written.
  virtual void ApplyScheme(int index);
  // Marks the entry stored (subclasses write it first).
  virtual void SaveScheme(int index);
  // Removes and frees the entry (subclasses remove its key and file first).
  virtual void DeleteScheme(int index, bool deleteFile);
  // Settings' default scheme name.
  virtual std::string DefaultSchemeName();

  int Count();
  TqvResSetInfo &Schemes(int index);
  // The index of the scheme of that display name (case-sensitive), or -1.
  int IndexOf(const std::string &schemeName);
  TqvResSetInfo &Settings();
  // Settings' DefaultSchemeValue at the last Reload.
  const std::string &DefaultSchemeFile() const { return defaultSchemeFile_; }

protected:
  void CheckIndex(int index);
  // Reads the entries when they have not been read yet.
  void EnsureLoaded();

private:
  std::unique_ptr<TqvResSetInfo> settings_;
  std::vector<std::unique_ptr<TqvResSetInfo>> entries_;
  std::string defaultSchemeFile_;
  bool loaded_ = false;
};
