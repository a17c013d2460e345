/*
 * Two start-up helpers. One creates a default scheme on the embedded database when none exists
 * yet. The other builds the localised status-bar texts for a table definition.
 */
#include "qvDB/workbench/qvWorkbenchStart.h"

#include "qvCore/text/qvLookup.h"
#include "qvDB/registry/qvEmbeddedDatabase.h"
#include "qvDB/schemes/qvDBResSchemeController.h"

std::string EnsureDefaultScheme() {
  TqvDBResSchemeController schemes;
  // An empty result tells the caller that nothing was created.
  if (schemes.Count() > 0)
    return {};
  const std::string name = Lookup("RSDefaultScheme", "默认方案");
  const int index = schemes.AddScheme();
  TqvResSetInfo &scheme = schemes.Schemes(index);
  scheme.BeginUpdate();
  scheme.SetSchemeName(name);
  scheme.EndUpdate();
  scheme.SetSettingsFile("default.ini");
  scheme.SetConnectionString(EmbeddedDatabaseConnection());
  schemes.SaveScheme(index);
  // The name recorded as the default is the same localised text just set as the scheme's name, so
  // the two match whatever the current language is.
  schemes.IniSettings().SetDefaultSchemeName(name);
  return name;
}

TqvTableStatus TableStatusOf(const TqvResTableInfo &definition, const std::string &displayName,
                             bool created) {
  TqvTableStatus status;
  status.Name = displayName.empty() ? definition.Header().Name : displayName;
  status.Valid = definition.Header().Valid ? Lookup("RSValid", "有效") : Lookup("RSInValid", "无效");
  status.Created = created ? Lookup("RSCreated", "已创建") : Lookup("RSNotCreated", "未创建");
  // The sign and time are joined with a space after the colon. For example, both empty give "最后更新:
  // ".
  status.LastUpdate = Lookup("RSLastUpdate", "最后更新") + ":" + definition.Header().LastUpdateSign + " " +
                      definition.Header().LastUpdateTime;
  return status;
}
