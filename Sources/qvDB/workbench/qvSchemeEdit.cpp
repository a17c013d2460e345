/*
 * Moves the scheme editor's fields between a scheme and plain strings. SchemeFieldsOf reads the
 * fields. CheckSchemeFields tests them against the other schemes of the controller.
 * ApplySchemeFields writes them back and does no checking of its own, so a caller checks first.
 * The check and the apply both trim the same way and add ".ini", so the file name that was checked
 * is the one that gets saved.
 */
#include "qvDB/workbench/qvSchemeEdit.h"

#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "qvDB/schemes/qvUIDBResSet.h"

#include <filesystem>

TqvSchemeFields SchemeFieldsOf(const TqvResSetInfo &scheme) {
  TqvSchemeFields fields;
  // stem drops both the folder and the extension; for example, "schemes/sales.ini" becomes
  // "sales".
  fields.Scheme = std::filesystem::path(scheme.SettingsFile()).stem().string();
  fields.DisplayName = scheme.SchemeName();
  fields.WorkPath = scheme.GetWorkPath();
  fields.Connection = scheme.ConnectionString();
  return fields;
}

std::string CheckSchemeFields(TqvDBResSchemeController &schemes, int index, const TqvSchemeFields &fields) {
  const std::string name = Trim(fields.DisplayName);
  const std::string file = Trim(fields.Scheme) + ".ini";
  if (name.empty())
    return Lookup("RSErrorInvalidScheme", "方案无效，请检查各个输入项");
  // The name is tested only after ".ini" is added, so an empty Scheme field is tested as ".ini".
  if (!TqvUIDBResIniSetInfo::IsPlainFileName(file))
    return Lookup("RSInvalidSchemeFile", "Invalid scheme settings file name") + " \"" + file + "\"";
  // The scheme being edited is skipped so it does not clash with its own name and file. An index
  // outside 0 to Count-1, as for a new scheme, skips none.
  for (int i = 0; i < schemes.Count(); ++i) {
    if (i == index)
      continue;
    // The display name and the settings file are each compared with SameText against every other
    // scheme. The first clash found is the one reported.
    if (SameText(schemes.Schemes(i).SchemeName(), name))
      return Lookup("RSSchemeNameInUse", "另一个方案已使用此名称") + " \"" + name + "\"";
    if (SameText(schemes.Schemes(i).SettingsFile(), file))
      return Lookup("RSSchemeFileInUse", "The settings file belongs to another scheme") + " \"" + file +
             "\" (" + schemes.Schemes(i).SchemeName() + ")";
  }
  return {};
}

void ApplySchemeFields(TqvResSetInfo &scheme, const TqvSchemeFields &fields) {
  scheme.BeginUpdate();
  scheme.SetSchemeName(Trim(fields.DisplayName));
  scheme.EndUpdate();
  scheme.SetSettingsFile(Trim(fields.Scheme) + ".ini");
  scheme.SetWorkPath(Trim(fields.WorkPath));
  // The connection string alone is stored untrimmed.
  scheme.SetConnectionString(fields.Connection);
}

std::string ConnectionShownAs(const std::string &connection) {
  return connection.empty() ? Lookup("RSNullConnection", "<空>") : Lookup("RSNotNullConnection", "<已设置>");
}
