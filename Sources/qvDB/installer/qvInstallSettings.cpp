/*
 * Builds installation settings from the engine's default connection fields and the application's
 * DBRes and Data folders, then overlays the "Master" section of the settings file. Paths in the
 * file are resolved against the file's own folder. A missing file or an unknown engine goes into
 * Problems instead of throwing, and the defaults stand.
 */
#include "qvDB/installer/qvInstallSettings.h"

#include "qvCore/io/qvIniFile.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvConnectionFields.h"
#include "qvDB/registry/qvEngineTable.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A path of the settings file: "$/..." in the application folder, a relative one from the
// folder of the file; empty stays empty.
std::string resolved(const std::string &value, const fs::path &folder) {
  // Expanded first, so a "$/" path is absolute and skips the join; "scripts/a.txt" in a file under
  // /opt/inst becomes /opt/inst/scripts/a.txt.
  const std::string path = ExpandAppPath(value);
  if (path.empty() || fs::path(path).is_absolute())
    return path;
  return (folder / path).lexically_normal().string();
}

} // namespace

TqvInstallSettings DefaultInstallSettings(const std::string &engine) {
  TqvInstallSettings settings;
  const TqvConnectionFields fields = EngineDefaultFields(engine);
  // Keeps the requested name when the engine table gives none.
  settings.DBType = fields.Engine.empty() ? engine : fields.Engine;
  settings.Server = fields.Server;
  settings.Database = fields.Database;
  settings.User = fields.User;
  settings.Password = fields.Password;
  settings.ResPath = ExpandAppPath("$/DBRes");
  settings.DataPath = ExpandAppPath("$/Data");
  return settings;
}

TqvInstallSettingsFile ReadInstallSettings(const std::string &fileName) {
  TqvInstallSettingsFile result;
  std::error_code error;
  // The error_code overload makes an unreadable path count as missing instead of throwing.
  if (!fs::is_regular_file(fileName, error)) {
    result.Settings = DefaultInstallSettings();
    result.Problems.push_back(fileName + ": the settings file does not exist; the defaults are used");
    return result;
  }
  const TqvIniFile ini(fileName);
  // Made absolute first, so a bare file name still has a folder to resolve against.
  const fs::path folder = fs::absolute(fs::path(fileName), error).parent_path();
  const std::string section = "Master";
  std::string engine = Trim(ini.ReadString(section, "DBType", "SQLServer"));
  if (!FindEngine(engine)) {
    result.Problems.push_back(fileName + ": DBType '" + engine + "' is no engine known here (" +
                              JoinText(EngineNames(), ", ") + "); SQLServer is used");
    // Reading continues with SQLServer's defaults.
    engine = "SQLServer";
  }
  TqvInstallSettings &s = result.Settings = DefaultInstallSettings(engine);
  // DBName has no default; an absent key leaves it empty.
  s.DBName = Trim(ini.ReadString(section, "DBName", ""));
  s.Server = Trim(ini.ReadString(section, "Server", s.Server));
  s.Database = Trim(ini.ReadString(section, "Database", s.Database));
  // Only a present key replaces ResPath's default, which an empty read would otherwise erase.
  if (ini.ValueExists(section, "ResPath"))
    s.ResPath = resolved(ini.ReadString(section, "ResPath", ""), folder);
  s.DataFile = resolved(ini.ReadString(section, "DataFile", ""), folder);
  s.UpdateList = resolved(ini.ReadString(section, "UpdateList", ""), folder);
  s.UpdateDir = resolved(ini.ReadString(section, "UpdateDir", ""), folder);
  return result;
}

std::string InstallSettingsFileName() {
  return AppFolder() + "Morwick.ini";
}
