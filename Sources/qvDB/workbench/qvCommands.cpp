/*
 * Holds the workbench's commands and frame captions as two constant tables. Small builder
 * functions fill in each command's flags. FindCommand and FindFrameCaption scan these tables by
 * exact Id and return pointers into them; since the tables never change, the pointers stay valid
 * for the whole run. Captions and hints come from Lookup, with the built-in Chinese text as the
 * default. A hint's key comes from the command's Id, not from its caption key.
 */
#include "qvDB/workbench/qvCommands.h"

#include "qvCore/text/qvLookup.h"

namespace {

// Fills the first five fields in declaration order and leaves every flag false. An empty shortcut
// means none; a null hint means the command has no hint.
TqvCommand plain(const char *id, const char *key, const char *caption, const char *shortcut,
                 const char *hint) {
  return {id, key, caption, shortcut, hint};
}

// A guarded command is one that the Guarded field marks as doing nothing without a current table.
TqvCommand guarded(const char *id, const char *key, const char *caption, const char *shortcut,
                   const char *hint) {
  TqvCommand command = plain(id, key, caption, shortcut, hint);
  command.Guarded = true;
  return command;
}

// Takes the command by value so it can wrap either builder: hidden(guarded(...)) yields a command
// with both Guarded and Hidden set.
TqvCommand hidden(TqvCommand command) {
  command.Hidden = true;
  return command;
}

// Toggles get no shortcut and no hint, so CommandHint returns an empty string for each of them.
TqvCommand toggle(const char *id, const char *key, const char *caption, bool on) {
  TqvCommand command = plain(id, key, caption, "", nullptr);
  command.Toggle = true;
  command.InitiallyOn = on;
  return command;
}

// This order is the order WorkbenchCommands returns. Ids are searched first-match, so a repeated
// Id would make the later entry unreachable through FindCommand. Caption keys do not always follow
// the Id: MIBuildScript uses RSMICompile, and MIShowColumn shares RSTableStruct with panelColumns.
const std::vector<TqvCommand> commands = {
    plain("MIExit", "RSMIExit", "退出系统", "", nullptr),
    guarded("MISave", "RSMISave", "保存", "Ctrl+S", "保存当前结构至文件"),
    plain("MISaveAll", "RSMISaveAll", "保存所有", "Ctrl+Shift+S", "保存所有结构至文件"),
    plain("MIExportToFile", "RSMIExportToFile", "导出", "Ctrl+E", "导出当前结构至Excel文件"),
    plain("MIExportAllToFile", "RSMIExportAllToFile", "导出所有", "Ctrl+Shift+E", "导出所有结构至Excel文件"),
    plain("MIImportFromFile", "RSMIImportFromFile", "导入", "Ctrl+I", "从Excel文件导入当前结构"),
    plain("MIConnect", "RSMIConnect", "数据库连接", "Ctrl+L", "设置数据库连接"),
    plain("MISetSchemes", "RSMISetSchemes", "设置方案", "Shift+F3", nullptr),
    plain("MIView", "RSMIView", "视图", "", nullptr),
    guarded("MIEditProperty", "RSMITableProperty", "表属性", "", "编辑当前表属性"),
    plain("MITableList", "RSMITableList", "数据表列表", "F3", "显示所有数据表列表"),
    plain("MICreateNewTable", "RSMICreateNewTable", "新建表结构", "Ctrl+N", "新建表结构"),
    guarded("MICreateNewTableFromCurrent", "RSMICreateNewTableFromCurrent", "复制新建结构", "Ctrl+Shift+N",
            "从当前表结构复制新建表结构"),
    hidden(guarded("MISetTableName", "RSMISetTableName", "更改表结构名称", "", nullptr)),
    guarded("MIDeleteCurrentTable", "RSMIDeleteCurrentTable", "删除当前结构", "Ctrl+D", "删除当前表结构"),
    guarded("MIFavorite", "RSMIFavorite", "添加书签", "", nullptr),
    plain("MISynchronizationCurrentColumn", "RSMISynchronizationCurrentColumn", "当前列", "",
          "同步当前列信息至所有表结构"),
    plain("MISynchronizationCurrentTable", "RSMISynchronizationCurrentTable", "当前表", "",
          "同步当前表信息至所有表结构"),
    guarded("MISyncFromDB", "RSMISyncFromDB", "当前从数据库", "", "从数据库同步至当前表结构"),
    plain("MISyncAllFromDB", "RSMISyncAllFromDB", "所有从数据库", "", "从数据库同步至所有表结构"),
    plain("MIBuildScript", "RSMICompile", "输出", "", "输出更新当前数据表SQL脚本"),
    plain("MIBuildAllScript", "RSMIBuildAllScript", "输出所有", "", "输出更新所有数据表SQL脚本"),
    plain("MIRebuildScript", "RSMIRebuildScript", "输出重建脚本", "", "输出重新创建当前数据表SQL脚本"),
    plain("MIRebuildAllScript", "RSMIRebuildAllScript", "重建所有", "", "输出重新创建所有数据表SQL脚本"),
    plain("MIAppendRecord", "RSMIAppendRecord", "新增记录", "Ctrl+Alt+N", "新增记录"),
    plain("MIInsertRecord", "RSMIInsertRecord", "插入记录", "Ctrl+Alt+I", "从当前插入记录"),
    plain("MIDeleteRecord", "RSMIDeleteRecord", "删除记录", "Ctrl+Alt+D", "删除当前记录"),
    plain("MIDeleteSelectedRecords", "RSMIDeleteSelectedRecords", "删除选中", "Ctrl+Alt+M",
          "删除当前选中记录"),
    plain("MIEditRecord", "RSMIEditRecord", "编辑记录", "Ctrl+Alt+E", "编辑当前记录"),
    plain("MISaveRecord", "RSMISaveRecord", "保存记录", "Ctrl+Alt+S", "保存记录"),
    plain("MICopyRecord", "RSMICopyRecord", "复制记录", "Ctrl+Alt+P", "从当前复制新增记录"),
    hidden(plain("MIPasteRecord", "RSMIPasteRecord", "粘贴记录", "Ctrl+Q", nullptr)),
    plain("MIRestNo", "RSMIRestNo", "重设序号", "", "重新自动设置序号"),
    guarded("MIBuildCurrentTable", "RSMIBuildCurrentTable", "当前数据表", "F5", "创建或更新当前数据表"),
    plain("MIBuildAll", "RSMIBuildAll", "所有数据表", "Ctrl+F5", "创建或更新所有数据表"),
    hidden(guarded("MISaveBuildSQLScript", "RSMISaveBuildSQLScript", "保存更新SQL脚本至文件", "", nullptr)),
    guarded("MIReBuildCurrentTable", "RSMIReBuildCurrentTable", "当前数据表", "F7", "重新创建当前数据表"),
    plain("MIReBuildAll", "RSMIReBuildAll", "所有数据表", "Ctrl+F7", "重新创建所有数据表"),
    hidden(
        guarded("MISaveReBuildSQLScript", "RSMISaveReBuildSQLScript", "保存重建SQL脚本至文件", "", nullptr)),
    guarded("MIDeleteTable", "RSMIDeleteTable", "删除数据表", "", "删除当前数据表"),
    plain("MIDataExport", "RSMIDataExport", "导出", "Shift+F7", "导出所有数据表数据"),
    plain("MIExportSelected", "RSMIExportSelected", "导出选中表", "", "导出选中数据表数据"),
    plain("MIDataImport", "RSMIDataImport", "导入", "Shift+F8", "导入数据至数据表"),
    plain("MIFullDataImport", "RSMIFullDataImport", "覆盖导入", "", "删除并重新导入数据至数据表"),
    plain("MIHelpFile", "RSMIHelpFile", "帮助", "F1", nullptr),
    plain("MIVeltHomePage", "RSMIVeltHomePage", "Velt主页", "", nullptr),
    plain("MIAbout", "RSMIAbout", "关于", "", nullptr),
    toggle("MIShowTableList", "RSMIShowTableList", "显示数据表列表", true),
    toggle("MIShowOutput", "RSMIShowOutput", "显示输出", false),
    toggle("MIShowStatusbar", "RSMIShowStatusbar", "状态栏", true),
    toggle("MIShowColumn", "RSTableStruct", "表结构", true),
    toggle("MIShowIndex", "RSTSIndex", "索引", true),
    toggle("MIShowConstraint", "RSTSConstraint", "约束", true),
    toggle("MIShowTableData", "RSTableData", "表数据", true),
    toggle("MIShowQuery", "RSTSQuery", "查询分析", true),
    toggle("MIShowNavigator", "RSMIShowNavigator", "数据导航栏", true),
    toggle("MIStayOnTop", "RSMIStayOnTop", "总在最上", false),
    toggle("MIGridMode", "RSGridMode", "网格模式", false),
    toggle("MILoadFromDB", "RSMILoadFromDB", "载入当前数据库结构", true),
};

// Ids here are the object names of tabs, groups and panels. One key can serve several elements,
// such as RSMIFile for both tabFile and groupFile.
const std::vector<TqvFrameCaption> frameCaptions = {
    {"tabFile", "RSMIFile", "文件"},
    {"tabDBInfo", "RSMIDBInfo", "数据库结构"},
    {"tabTableInfo", "RSMITableInfo", "表结构"},
    {"tabDB", "RSMIDB", "数据库"},
    {"tabHelp", "RSMIHelp", "帮助"},
    {"groupFile", "RSMIFile", "文件"},
    {"groupSchemes", "RSSchemes", "方案"},
    {"groupSetting", "RSMISetting", "设置"},
    {"groupTableInfo", "RSMITableInfo", "表结构"},
    {"groupSynchronization", "RSMISynchronization", "同步"},
    {"groupBuildScript", "RSMIBuildScript", "输出脚本"},
    {"groupTable", "RSMITable", "数据表"},
    {"groupBuild", "RSMIBuild", "创建或更新"},
    {"groupRebuild", "RSMIRebuild", "重新创建"},
    {"groupData", "RSMIData", "数据"},
    {"groupHelp", "RSMIHelp", "帮助"},
    {"quickAccess", "RSMIQuickAccess", "快捷菜单"},
    {"bookmarks", "RSRecentDocuments", "书签"},
    {"panelTables", "RSTable", "数据表"},
    {"panelColumns", "RSTableStruct", "表结构"},
    {"panelIndexes", "RSTSIndex", "索引"},
    {"panelConstraints", "RSTSConstraint", "约束"},
    {"panelTableData", "RSTableData", "表数据"},
    {"panelQuery", "RSTSQuery", "查询分析"},
    {"panelOutput", "RSOutput", "输出"},
};

} // namespace

// Returns the table itself rather than a copy. Both tables are namespace-scope objects built
// during this file's dynamic initialisation.
const std::vector<TqvCommand> &WorkbenchCommands() {
  return commands;
}

// Linear search with exact, case-sensitive comparison. For example, "misave" finds nothing, while
// "MISave" finds the Save command.
const TqvCommand *FindCommand(const std::string &id) {
  for (const TqvCommand &command : commands)
    if (id == command.Id)
      return &command;
  return nullptr;
}

// Looks up the caption key, with the built-in caption passed to Lookup as the default.
std::string CommandCaption(const TqvCommand &command) {
  return Lookup(command.CaptionKey, command.DefaultCaption);
}

// For example, "MISave" gives "RSHint_MISave".
std::string CommandHintKey(const TqvCommand &command) {
  return std::string("RSHint_") + command.Id;
}

// When DefaultHint is null, nothing is looked up: the result is empty even if the language file
// has text under the hint key.
std::string CommandHint(const TqvCommand &command) {
  return command.DefaultHint ? Lookup(CommandHintKey(command), command.DefaultHint) : std::string();
}

const std::vector<TqvFrameCaption> &WorkbenchFrameCaptions() {
  return frameCaptions;
}

// Works the same way as FindCommand: an exact match on Id, and nullptr when there is none.
const TqvFrameCaption *FindFrameCaption(const std::string &id) {
  for (const TqvFrameCaption &caption : frameCaptions)
    if (id == caption.Id)
      return &caption;
  return nullptr;
}
