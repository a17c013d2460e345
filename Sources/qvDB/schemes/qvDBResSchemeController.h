#pragma once
// The scheme list of the workbench and the command-line tool: schemes listed in the system
// file, each in its own settings file in the schemes folder (see qvUIDBResSet.h).
//
// Saving a stored scheme under another display name removes its old key; saving it under
// another file name deletes its old file. Both compare against the name and file the entry
// had when it was last read or saved, so editing one scheme never touches another's key or
// file, whatever scheme was last copied into Settings. A file that another scheme still
// names is never deleted.
#include "qvCore/res/qvResSchemeController.h"
#include "qvDB/schemes/qvUIDBResSet.h"

#include <map>
#include <string>

class TqvDBResSchemeController : public TqvResSchemeController {
public:
  // TqvUIDBResIniSetInfo and TqvDBResSetInfo.
  std::unique_ptr<TqvResSetInfo> CreateSettings() const override;
  std::unique_ptr<TqvResSetInfo> CreateScheme() const override;
  void Clear() override;
  void Reload() override;
  // Lists the scheme in the system file and writes its settings file (0600). A scheme
  // without a display name, or whose file name is empty or leaves the schemes folder,
  // fails with EqvError before anything is written.
  void SaveScheme(int index) override;
  // Removes the scheme's key from the system file and, with deleteFile, its settings file
  // (a missing file is no error). The default scheme entry is left as it is.
  void DeleteScheme(int index, bool deleteFile) override;

  TqvUIDBResIniSetInfo &IniSettings() { return static_cast<TqvUIDBResIniSetInfo &>(Settings()); }

private:
  struct StoredName {
    std::string SchemeName;
    std::string SettingsFile;
  };
  // Whether an entry other than except names file in its stored state.
  bool FileInUse(const std::string &file, const TqvResSetInfo *except) const;
  void DeleteSchemeFile(const std::string &file, const TqvResSetInfo *except);

  std::map<const TqvResSetInfo *, StoredName> stored_;
};
