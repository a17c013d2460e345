/*
 * Holds the option specs and the steps shared by the commands that work on a definition folder:
 * picking the message language, resolving a target (a stored scheme, or a folder plus a connection
 * assembled from options), checking the folder's definitions, and opening a controller that is
 * connected to the database. A command calls ResolveTarget, then CheckedTarget, then
 * OpenController, then SelectedTables, and it reports per-table failures through TableFailures and
 * progress through PrintProgress. The one piece of shared state is a flag that the builder's error
 * callback sets and FailuresLogged reads.
 */
#include "CliCommon.h"

#include "DefinitionFolder.h"
#include "qvCore/io/qvPasswordFile.h"

#include "qvADO/qvConnectionString.h"
#include "qvADO/qvTimeouts.h"
#include "qvCore/io/qvApp.h"
#include "qvCore/io/qvPasswordFile.h"
#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/check/qvDefinitionCheck.h"
#include "qvDB/registry/qvConnectionFields.h"
#include "qvDB/registry/qvConnectionValue.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvDBList.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "qvDB/registry/qvEmbeddedDatabase.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/registry/qvProgramSettings.h"
#include "qvDB/schemes/qvDBResSchemeController.h"

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>

namespace cli {

// None of these specs is required or repeatable. Which of them may be combined is decided later,
// by ResolveTarget and ConnectionFromOptions.
const OptionSpec LangOption = {"lang", "NAME", false, false,
                               "language of the messages: a language file Languages/NAME.en shipped with the "
                               "program (default: the language App.xml names, else the locale's: zh* gives "
                               "the built-in Chinese texts, any other English)"};
const OptionSpec SchemeOption = {"scheme", "NAME", false, false,
                                 "a stored scheme: its folder of definition files and its connection"};
const OptionSpec FolderOption = {"folder", "DIR", false, false, "the folder of definition files (*.qv)"};
const OptionSpec ConnectionOption = {"connection", "STRING", false, false,
                                     "connection string, without the password (see --password-file)"};
const OptionSpec EngineOption = {"engine", "NAME", false, false, "{engines} (any letter case)"};
const OptionSpec ServerOption = {
    "server", "HOST[:PORT]", false, false,
    "database server, with its port where the engine takes one ({port-engines})"};
const OptionSpec PortOption = {"port", "N", false, false, "server port ({port-engines})"};
const OptionSpec DatabaseOption = {"database", "NAME", false, false,
                                   "database (for Access and SQLite: the database file)"};
const OptionSpec UserOption = {"user", "NAME", false, false,
                               "user name (default: the engine's administrator)"};
const OptionSpec PasswordFileOption = {"password-file", "FILE", false, false,
                                       "read the password from the first line of FILE (else from the "
                                       "environment variable MORWEN_PASSWORD)"};

const OptionSpec ConnectTimeoutOption = {"connect-timeout", "SECONDS", false, false,
                                         "give up connecting when the server has not answered within SECONDS "
                                         "(default: 15, or [Connection] ConnectTimeout of morwen-cli.ini; 0: "
                                         "as long as the driver waits)"};
const OptionSpec QueryTimeoutOption = {"query-timeout", "SECONDS", false, false,
                                       "end a statement that runs longer than SECONDS (default: no limit, or "
                                       "[Connection] QueryTimeout of morwen-cli.ini)"};

// The twelve shared options come first and the command's own follow, so the help lists them in
// that order. For example, build's --table, --rebuild, --include-not-valid and --allow-destructive
// appear after --query-timeout.
std::vector<OptionSpec> TargetOptions(std::initializer_list<OptionSpec> own) {
  std::vector<OptionSpec> options = {
      LangOption, SchemeOption,   FolderOption, ConnectionOption,   EngineOption,         ServerOption,
      PortOption, DatabaseOption, UserOption,   PasswordFileOption, ConnectTimeoutOption, QueryTimeoutOption};
  options.insert(options.end(), own.begin(), own.end());
  return options;
}

namespace {

// Set by the OnError callback that OpenController installs and read by FailuresLogged; nothing in
// this file clears it once it is set.
bool failuresLogged = false;

// These names both mark a command line as carrying connection options and conflict with
// --connection. --engine and --password-file are not among them, so --engine alone does not count
// as a connection option.
const char *const connectionParts[] = {"server", "port", "database", "user"};

std::string knownEngines() {
  return JoinNames(EngineNames());
}

// Whether the open connection has no database: the server would then answer for all of its
// databases, or for none. Engines that name the database inside the server's name (Oracle) are
// not asked, and neither is a session that cannot tell.
bool namesNoDatabase(const TqvCustomConnectionInfo &info, const std::string &connection, TqvMorwen &builder) {
  // A sample connection string is built with "database" as the database. If the engine's database
  // key does not appear in it, the engine has no separate database and is not asked.
  if (FindText(info.BuildConnectionString("server", "database", "", ""), info.DatabaseKey()) ==
      std::string::npos)
    return false;
  // A connection string that already names a database is taken as it stands, without querying the
  // server.
  if (!Trim(info.ConnectionValue(connection, info.DatabaseKey())).empty())
    return false;
  try {
    // Any failure while obtaining the connection or reading its catalog counts as "cannot tell"
    // and returns false, so it never blocks the command.
    const TqvConnectionPtr open = builder.GetConnection();
    if (!open)
      return false;
    // Without a database the MariaDB driver answers the text "null".
    const std::string catalog = Trim(open->CurrentCatalog());
    return catalog.empty() || SameText(catalog, "null");
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace

// The language is chosen from --lang, else the application's configured language, else the
// locale's.
void ApplyLanguage(const Args &args) {
  TqvAppInfo &info = AppInfo();
  std::string wanted = args.Has("lang") ? args.Value("lang") : info.LanguageName;
  if (wanted.empty())
    wanted = TqvAppInfo::LocaleLanguageName();
  const std::string before = info.LanguageName;
  if (wanted.empty()) { // the locale asks for the built-in Chinese texts
    info.LanguageName.clear();
    return;
  }
  info.LanguageName = wanted;
  info.FillLanguages();
  // A language is accepted only when its name matches a listed language in any letter case and its
  // ".en" file exists. The listed entry's own spelling and display name are then adopted.
  for (const TqvLanguageEntry &entry : info.Languages())
    if (SameText(entry.Name, info.LanguageName) &&
        std::filesystem::exists(info.LanguageFolder() + entry.Name + ".en")) {
      info.LanguageName = entry.Name;
      info.LanguageDisplayName = entry.DisplayName;
      return;
    }
  // The previous name is restored before the throw, so a refused --lang leaves the application's
  // setting unchanged. Without --lang a missing language falls back silently.
  if (args.Has("lang")) {
    std::string names;
    for (const TqvLanguageEntry &entry : info.Languages())
      names += (names.empty() ? "" : ", ") + entry.Name;
    info.LanguageName = before;
    throw UsageError("unknown language '" + wanted + "' (available: " + (names.empty() ? "none" : names) +
                     ")");
  }
  info.LanguageName = before; // nothing better: the built-in texts
}

// Program-settings timeouts are loaded first, and only the options actually given override them,
// since an absent option passes nullopt. Zero is accepted, while a negative or non-numeric value
// such as "-5" or "ten" is a usage error.
void ApplyTimeoutOptions(const Args &args) {
  UseProgramSettingsTimeouts();
  auto seconds = [&args](const char *name) -> std::optional<int> {
    if (!args.Has(name))
      return std::nullopt;
    int value = 0;
    if (!TryStrToInt(args.Value(name), value) || value < 0)
      throw UsageError(std::string("--") + name + " needs a whole number of seconds, not '" +
                       args.Value(name) + "'");
    return value;
  };
  OverrideTimeouts(seconds("connect-timeout"), seconds("query-timeout"));
}

bool HasConnectionOptions(const Args &args) {
  if (args.Has("connection"))
    return true;
  for (const char *name : connectionParts)
    if (args.Has(name))
      return true;
  return false;
}

std::string ConnectionFromOptions(const Args &args) {
  // The password is read before either branch, so both the --connection form and the assembled
  // form receive it.
  const std::string password = ReadPassword(args);
  if (args.Has("connection")) {
    for (const char *name : connectionParts)
      if (args.Has(name))
        throw UsageError("give either --connection or --server/--port/--database/--user, not both");
    std::string text = args.Value("connection");
    // With --connection the string must name an engine that is known. A given --engine must match
    // it in any letter case, and the string itself must not hold a password. The password read
    // above is then written under that engine's own password key.
    const std::string named = TqvDBInfo::EngineNameOf(text);
    if (DBList().Find(named) == nullptr)
      throw UsageError("the connection string names no known engine (" + knownEngines() + ")");
    if (args.Has("engine") && !SameText(args.Value("engine"), named))
      throw UsageError("--engine " + args.Value("engine") +
                       " does not match the connection string's engine " + named);
    if (!TqvDBInfo::PasswordOf(text).empty())
      throw UsageError(
          "the connection string holds a password: give it with --password-file or MORWEN_PASSWORD "
          "instead, the command line is visible to other users");
    if (!password.empty())
      text = SetConnectionValue(text, TqvDBInfo::InfoClassOfName(named).PasswordKey(), password);
    return text;
  }
  // With no connection options at all an empty string is returned, even when --engine is given,
  // and the caller decides whether that is allowed.
  if (!HasConnectionOptions(args))
    return {};
  if (!args.Has("engine"))
    throw UsageError("missing option '--engine' (or '--connection')");
  if (DBList().Find(args.Value("engine")) == nullptr)
    throw UsageError("unknown engine '" + args.Value("engine") + "' (known: " + knownEngines() + ")");
  const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOfName(args.Value("engine"));
  // A database that is a file has no server, and SQLite no users: such an option would be dropped.
  if (args.Has("server") && info.ServerKey().empty())
    throw UsageError("--server does not apply to " + info.EngineName() +
                     ": its database is a file, given with --database FILE");
  if (args.Has("user") && info.UserKey().empty())
    throw UsageError("--user does not apply to " + info.EngineName() + ": it has no users");
  const std::string user = args.Has("user") ? args.Value("user") : info.DefaultUser();
  // "HOST:PORT" gives the port of an engine whose strings carry one; --port wins over it.
  std::string text =
      ConnectionStringOf({info.EngineName(), user, password, args.Value("server"), args.Value("database")});
  if (args.Has("port")) {
    int port = 0;
    // The number is checked before the engine is. For example, "0" or "70000" is reported as a bad
    // port number even for an engine that takes no port.
    if (!TryStrToInt(args.Value("port"), port) || port <= 0 || port > 65535)
      throw UsageError("--port needs a port number, not '" + args.Value("port") + "'");
    if (info.PortKey().empty())
      throw UsageError("--port applies to " + JoinNames(PortEngineNames()) +
                       "; give the port of other engines with --server");
    text = SetConnectionValue(text, info.PortKey(), std::to_string(port));
  }
  return text;
}

// needConnection only decides whether an empty connection is an error; the folder is always
// required unless a scheme is given.
Target ResolveTarget(const Args &args, bool needConnection) {
  Target target;
  // --scheme excludes --folder and the connection parts but not --engine, which the check command
  // still reads alongside a scheme.
  if (args.Has("scheme")) {
    if (args.Has("folder") || HasConnectionOptions(args))
      throw UsageError(
          "--scheme gives the folder and the connection: drop --folder and the connection options");
    target.SchemeName = args.Value("scheme");
    TqvDBResSchemeController schemes;
    const int index = schemes.IndexOf(target.SchemeName);
    if (index < 0)
      throw EqvError("scheme '" + target.SchemeName + "' does not exist (see morwen-cli schemes list)");
    target.WorkPath = schemes.Schemes(index).GetWorkPath();
    target.ConnectionString = schemes.Schemes(index).ConnectionString();
    if (needConnection && target.ConnectionString.empty())
      throw EqvError("scheme '" + target.SchemeName + "' has no connection");
    return target;
  }
  if (!args.Has("folder"))
    throw UsageError("missing option '--folder' (or '--scheme')");
  target.WorkPath = args.Value("folder");
  target.ConnectionString = ConnectionFromOptions(args);
  // Nothing named: the embedded database in the application folder, which needs no server.
  if (needConnection && target.ConnectionString.empty() && !args.Has("engine"))
    target.ConnectionString = EmbeddedDatabaseConnection();
  if (needConnection && target.ConnectionString.empty())
    throw UsageError("missing option '--connection' (or '--engine' with '--server', '--database', '--user')");
  return target;
}

std::unique_ptr<TqvDBResController> OpenController(const Target &target, const Args &args,
                                                   std::ostream &err) {
  // Timeouts are applied before any controller is created or connected, so they govern the connect
  // below.
  ApplyTimeoutOptions(args);
  CheckFolder(ExpandAppPath(target.WorkPath));

  std::unique_ptr<TqvDBResController> controller;
  // A connection string picks the controller from its engine, --engine alone gives an unconnected
  // controller for that engine, and otherwise a default controller is used.
  if (!target.ConnectionString.empty()) {
    controller = CreateControllerForConnection(target.ConnectionString);
    if (!controller)
      throw EqvError("the connection string names no known engine (" + knownEngines() + ")");
  } else if (args.Has("engine")) {
    controller = CreateController(args.Value("engine"));
    if (!controller)
      throw UsageError("unknown engine '" + args.Value("engine") + "' (known: " + knownEngines() + ")");
  } else {
    controller = std::make_unique<TqvDBResController>();
  }
  controller->SetWorkPath(target.WorkPath);
  TqvMorwen &builder = controller->Builder();
  // Announcements are shown as progress lines without a percentage. A refused statement's
  // whole error block (message and statement) is in the SQL log already; standard error gets
  // one line per failure, from the command's own error.
  builder.OnAnnounce = [&err](const std::string &text) { PrintProgress(err, text, -1); };
  // The message and statement are ignored here; the callback only records that some statement
  // failed.
  builder.OnError = [](const std::string &, const std::string &) { failuresLogged = true; };
  if (!target.ConnectionString.empty()) {
    builder.SetConnectionString(target.ConnectionString);
    const TqvCustomConnectionInfo &info = TqvDBInfo::InfoClassOf(target.ConnectionString);

    // The builder's user name is taken from the connection string's user key.
    builder.SetUserName(info.ConnectionValue(target.ConnectionString, info.UserKey()));
    try {
      builder.Connect();
    } catch (const std::exception &e) {
      // The error names the server, else the database (for engines whose database is a file), and
      // the driver's message is passed through MaskSecrets first.
      std::string where = info.ConnectionValue(target.ConnectionString, info.ServerKey());
      if (where.empty())
        where = info.ConnectionValue(target.ConnectionString, info.DatabaseKey());
      throw EqvError("cannot connect to '" + Trim(where) + "': " + MaskSecrets(e.what()));
    }
    // This test needs a live connection, so it runs only after Connect succeeds.
    if (namesNoDatabase(info, target.ConnectionString, builder))
      throw EqvError("the connection names no database: give --database (or " + Trim(info.DatabaseKey()) +
                     " in the connection string)");
  }
  return controller;
}

void RequireTables(TqvDBResController &controller) {
  if (controller.Count() == 0)
    throw EqvError("folder '" + controller.Info().WorkPath() + "' holds no definition files (*.qv)");
}

Target CheckedTarget(Target target, std::ostream &err) {
  // Without a connection the engine is empty and only the rules of every engine are checked.
  const std::string engine =
      target.ConnectionString.empty() ? std::string() : TqvDBInfo::EngineNameOf(target.ConnectionString);
  const std::string folder = ExpandAppPath(target.WorkPath);
  // A folder without definition files is the command's own error, in its words.
  TqvStringArray files;
  std::error_code ec;
  // The error code keeps a missing or unreadable folder from throwing here. An empty file list
  // returns the target unchanged, and RequireTables reports the empty folder later in the
  // command's own words.
  if (std::filesystem::is_directory(folder, ec))
    ListFiles(folder, files, ".qv");
  if (files.empty())
    return target;
  // A file that cannot be read as a definition fails its own table in the command, which names
  // it and goes on with the others; every other problem stops the command before it starts.
  TqvDefinitionProblems problems;
  TqvDefinitionProblems warnings;
  // Only unreadable-file problems are dropped. Warnings are printed whether or not the check
  // fails, and any remaining problem stops the command with a count, for example "(2 problems;
  // ...)".
  for (TqvDefinitionProblem &problem : CheckDefinitionFolder(folder, engine, &warnings))
    if (!problem.Unreadable)
      problems.push_back(std::move(problem));
  for (const TqvDefinitionProblem &warning : warnings)
    err << "warning: " << ProblemLine(warning) << "\n";
  for (const TqvDefinitionProblem &problem : problems)
    err << ProblemLine(problem) << "\n";
  if (!problems.empty())
    throw EqvError("folder '" + folder + "' fails the definition check (" + std::to_string(problems.size()) +
                   (problems.size() == 1 ? " problem" : " problems") +
                   "; see morwen-cli check): nothing was done");
  return target;
}

// RequireTables runs first, so an empty folder fails even when --table names a table.
std::vector<int> SelectedTables(TqvDBResController &controller, const Args &args) {
  RequireTables(controller);
  std::vector<int> indexes;
  if (!args.Has("table")) {
    for (int i = 0; i < controller.Count(); ++i)
      indexes.push_back(i);
    return indexes;
  }
  // Named tables keep the order given, and a name given twice yields its index twice.
  for (const std::string &name : args.Values("table")) {
    const int index = controller.FindTable(name);
    if (index < 0)
      throw EqvError("no table '" + name + "' in folder '" + controller.Info().WorkPath() + "'");
    indexes.push_back(index);
  }
  return indexes;
}

bool FailuresLogged() {
  return failuresLogged;
}

void TableFailures::Add(const std::string &table, const std::string &message) {
  // Each failure is printed at once and flushed, prefixed with the command name, and its table is
  // recorded for Has and ThrowIfAny.
  err_ << "morwen-cli " << command_ << ": " << message << "\n" << std::flush;
  tables_.push_back(table);
}

std::function<void(const std::string &, const std::string &)> TableFailures::Handler() {
  // The handler captures this, so the TableFailures object must outlive every holder of the
  // handler.
  return [this](const std::string &table, const std::string &message) { Add(table, message); };
}

bool TableFailures::Has(const std::string &table) const {
  return ContainsText(tables_, table);
}

void TableFailures::ThrowIfAny(const std::string &what) const {
  // Every recorded table is named in a single error, after the given text.
  if (Any())
    throw EqvError(what + ": " + JoinNames(tables_));
}

// An empty message prints nothing. A negative percent prints the message indented by seven spaces,
// the width of "[ 50%] ". Otherwise the percent is truncated: in a build of three tables over six
// steps, the second table gets 16.67, shown as "[ 16%]".
void PrintProgress(std::ostream &err, const std::string &message, double percent) {
  if (message.empty())
    return;
  if (percent < 0)
    err << "       " << message << "\n" << std::flush;
  else
    err << "[" << std::setw(3) << static_cast<int>(percent) << "%] " << message << "\n" << std::flush;
}

std::string ReadPassword(const Args &args) {
  // The --password-file path is passed when given, else nullopt. A missing result from
  // GivenPassword becomes an empty password, which ConnectionFromOptions then leaves out of a
  // --connection string.
  return GivenPassword(args.Has("password-file") ? std::optional<std::string>(args.Value("password-file"))
                                                 : std::nullopt)
      .value_or("");
}

} // namespace cli
