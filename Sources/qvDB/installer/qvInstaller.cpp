/*
 * Runs an installation as a fixed sequence of steps. Run checks the settings and the definition
 * files before anything is created, creates the database through a server connection, and then
 * connects to it. Unless only the database was asked for, it then builds the tables, loads the
 * data package and runs the update scripts. controller_ is created in Run before any other step
 * uses it. updates_ is filled by checkBeforeRunning and consumed later by runUpdates. Every report
 * goes out through the On* callbacks, and step also checks for cancellation, so each new step is a
 * point where a requested stop ends the run.
 */
#include "qvDB/installer/qvInstaller.h"

#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/check/qvDefinitionCheck.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/data/qvFailedLoads.h"
#include "qvDB/data/qvPackageImport.h"
#include "qvDB/installer/qvUpdateScripts.h"
#include "qvDB/registry/qvConnectionFields.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvDBResControllers.h"

#include <filesystem>
#include <map>
#include <numeric>
#include <set>

namespace fs = std::filesystem;

namespace {

// "N problems" / "1 problem"
std::string counted(std::size_t n, const char *one, const char *many) {
  // Zero counts as plural: counted(0, ...) gives "0 problems", counted(1, ...) gives "1 problem"
  // and counted(3, ...) gives "3 problems".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

TqvInstaller::TqvInstaller(TqvInstallSettings settings) : settings_(std::move(settings)) {}

TqvInstaller::~TqvInstaller() = default;

std::string TqvInstaller::ServerConnectionString() const {
  return ConnectionStringOf(
      {settings_.DBType, settings_.User, settings_.Password, settings_.Server, settings_.Database});
}

void TqvInstaller::step(const std::string &caption) {
  // Cancellation is checked before the caption is announced, so a stop requested during one step
  // ends the run before the next step is reported.
  qvCheckCancelled();
  if (OnStep)
    OnStep(caption);
}

void TqvInstaller::message(const std::string &text) {
  if (OnMessage)
    OnMessage(text);
}

bool TqvInstaller::agrees(const std::string &question) {
  // With OnAsk unset the answer is no, so a question the settings leave open is refused.
  return OnAsk && OnAsk(question);
}

void TqvInstaller::Run() {
  // The name is checked first, so an empty name fails before any controller or connection exists.
  if (Trim(settings_.DBName).empty())
    throw EqvError(Lookup("RSSetDBNameFirst", "请输入数据库名称"));
  RegisterControllerClasses();
  controller_ = CreateController(settings_.DBType);
  // A controller reporting a different engine name is treated like a missing one, and the error
  // lists the known engines.
  if (!controller_ || !SameText(controller_->EngineName(), settings_.DBType))
    throw EqvError("'" + settings_.DBType + "' is no engine known here (" + JoinText(DBList().Names(), ", ") +
                   ")");
  TqvMorwen &builder = controller_->Builder();
  // Builder announcements go through message, so they reach OnMessage like the installer's own
  // messages; the lambda captures this, and the builder belongs to controller_, which the
  // installer owns.
  builder.OnAnnounce = [this](const std::string &text) { message(text); };
  // Every check runs before the connection string is set, so a failed check leaves the server
  // untouched.
  checkBeforeRunning();
  builder.SetConnectionString(ServerConnectionString());
  createDatabase();
  // Without a definition path, only the database is created: there is no connection to it and no
  // build.
  if (Trim(settings_.ResPath).empty()) {
    step(Lookup("RSInfoCompleteInstall", "完成安装"));
    return;
  }
  step(Lookup("RSInfoConnectDB", "连接至数据库..."));
  connectDatabase();
  if (!settings_.OnlyCreateDB) {
    buildStructure();
    if (settings_.ImportData && !Trim(settings_.DataFile).empty())
      loadInitialData();
    runUpdates();
  }
  step(Lookup("RSInfoCompleteInstall", "完成安装"));
}

void TqvInstaller::checkBeforeRunning() {
  // Only creating the database needs none of the files.
  if (Trim(settings_.ResPath).empty() || settings_.OnlyCreateDB)
    return;
  // The error_code overloads keep the filesystem queries from throwing; a query that fails reads
  // as "not there".
  std::error_code error;
  const std::string folder = ExpandAppPath(settings_.ResPath);
  if (!fs::is_directory(folder, error))
    throw EqvError(folder + ": the definition folder does not exist; nothing was done");
  TqvDefinitionProblems warnings;
  // Warnings are only reported; any problem stops the installation, listing every problem on its
  // own line.
  const TqvDefinitionProblems problems = CheckDefinitionFolder(folder, settings_.DBType, &warnings);
  for (const TqvDefinitionProblem &warning : warnings)
    message("warning: " + ProblemLine(warning));
  if (!problems.empty()) {
    std::string lines;
    for (const TqvDefinitionProblem &problem : problems)
      lines += "\n" + ProblemLine(problem);
    throw EqvError("the definition folder " + folder + " fails the definition check (" +
                   counted(problems.size(), "problem", "problems") + "); nothing was done:" + lines);
  }
  // The data package is required only when it would actually be loaded.
  if (settings_.ImportData && !Trim(settings_.DataFile).empty() &&
      !fs::is_regular_file(ExpandAppPath(settings_.DataFile), error))
    throw EqvError(ExpandAppPath(settings_.DataFile) +
                   ": the initial data package does not exist; nothing was done");
  // UpdateScripts throws when the list or a listed script is missing, so that failure also comes
  // before the database is created.
  updates_ = UpdateScripts(settings_.UpdateList, settings_.UpdateDir);
}

void TqvInstaller::createDatabase() {
  step(Lookup("RSInfoCreateDB", "创建数据库..."));
  TqvMorwen &builder = controller_->Builder();
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOfName(settings_.DBType);
  const std::string file = info.DatabaseFileName(ExpandAppPath(settings_.DataPath), settings_.DBName);
  // A false result is taken to mean the database already exists; installation then goes on with
  // it.
  if (!builder.CreateDatabase(settings_.DBName, settings_.SizeMB, settings_.DatabasePassword, false, file))
    message("database " + settings_.DBName + " exists already: it is kept and brought up to date");
}

void TqvInstaller::connectDatabase() {
  TqvMorwen &builder = controller_->Builder();
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOfName(settings_.DBType);
  // Engines whose databases carry their own password connect with DatabasePassword; all others
  // reuse the server password.
  const std::string &password =
      info.DatabaseHasOwnPassword() ? settings_.DatabasePassword : settings_.Password;
  builder.UseDatabase(settings_.DBName, password, ExpandAppPath(settings_.DataPath));
  builder.Connect();
}

void TqvInstaller::buildStructure() {
  step(Lookup("RSInfoBuildDBInfo", "更新数据库结构"));
  std::map<std::string, std::string> failed;
  // Failures are collected by table name, so a table that fails twice keeps its last text, and the
  // report lists tables in name order.
  controller_->OnTableFailed = [&failed](const std::string &table, const std::string &text) {
    failed[table] = text;
  };
  controller_->SetWorkPath(ExpandAppPath(settings_.ResPath));
  // Indices of all tables: with 3 tables the vector is {0, 1, 2}.
  std::vector<int> tables(controller_->TableNames().size());
  std::iota(tables.begin(), tables.end(), 0);
  if (!settings_.AllowDestructive) {
    const auto destructive = controller_->DestructiveStatements(tables, false);
    std::string lines;
    for (const TqvDestructiveStatement &statement : destructive)
      lines += "\n" + statement.Table + ": " + statement.Reason;
    // When anything would lose data, the build needs explicit consent; a refusal, or no OnAsk at
    // all, throws before any table is built.
    if (!destructive.empty() && !agrees(Lookup("RSAskBuildDestructive", "按定义修改下列表会丢失数据：") +
                                        lines + "\n\n" + Lookup("RSAskBuildAnyway", "仍然修改这些表吗？")))
      throw EqvError("the database holds tables the definitions would change losing data (" +
                     counted(destructive.size(), "statement", "statements") +
                     "); nothing was built without consent:" + lines);
  }
  // Progress doubles as a cancellation point for each table, and the percentage is truncated to an
  // int.
  controller_->BuildAllTables(false, [this](TqvDBResController &, const std::string &table, double percent) {
    qvCheckCancelled();
    if (OnProgress)
      OnProgress(table, int(percent));
  });
  // Collected failures are reported together in one error, one line per table.
  if (!failed.empty()) {
    std::string lines;
    for (const auto &[table, text] : failed)
      lines += "\n" + table + ": " + text;
    throw EqvError(counted(failed.size(), "table was", "tables were") + " not built:" + lines);
  }
}

void TqvInstaller::loadInitialData() {
  step(Lookup("RSInfoInitData", "载入初始化数据"));
  const std::string package = ExpandAppPath(settings_.DataFile);
  TqvMorwen &builder = controller_->Builder();
  // Rows a table holds already may be the users': the package replaces them only when asked.
  if (!settings_.ReplaceData) {
    TqvStringArray holding;
    for (const std::string &table : qvPackageTables(package)) {
      const std::string live = controller_->LiveTableName(table);
      // Tables of the package with no live name are skipped and not counted as holding rows.
      if (live.empty())
        continue;
      auto rows = builder.Execute("SELECT COUNT(*) FROM " + builder.Info().QuoteName(live));
      // A table counts as holding rows only when the count query returned a row with a value above
      // zero.
      if (rows && rows->RecordCount() > 0 && VarToIntDef(rows->ValueAt(0, 0)) > 0)
        holding.push_back(table);
    }
    // Declining skips the whole package, not just the tables listed; this is reported through
    // message and is not an error.
    if (!holding.empty() &&
        !agrees(Lookup("RSAskReplaceInitData", "下列表中已有数据，用初始化数据替换它们吗？") + "\n" +
                JoinText(holding, ", "))) {
      message("initial data not loaded: " + JoinText(holding, ", ") +
              " hold rows already, which loading it would replace");
      return;
    }
  }
  // The failure record is created before the import so that it can later explain why a table was
  // not loaded.
  const TqvFailedLoads failures(builder);
  TqvStringArray names;
  std::set<std::string> loaded;
  // ImportData fills names with the package's tables; a table counts as loaded once it reports
  // progress, and names are upper-cased so matching ignores case.
  controller_->ImportData(package, &names, false,
                          [this, &loaded](TqvDBResController &, const std::string &table, double percent) {
                            loaded.insert(UpperCase(table));
                            if (OnProgress)
                              OnProgress(table, int(percent));
                          });
  std::string lines;
  // Any package table that never reported progress is listed with the reason the failure record
  // gives.
  for (const std::string &name : names)
    if (!loaded.count(UpperCase(name)))
      lines += "\n" + name + ": " + failures.Why(name);
  if (!lines.empty())
    throw EqvError(package + ": the initial data was not loaded completely:" + lines);
}

void TqvInstaller::runUpdates() {
  step(Lookup("RSInfoUpdateData", "更新数据库"));
  TqvMorwen &builder = controller_->Builder();
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    qvCheckCancelled();
    RunUpdateScript(builder, updates_[i]);
    if (OnProgress)
      OnProgress(updates_[i], int((i + 1) * 100 / updates_.size()));
  }
}
