// morwen-cli install: what the installer does, from its settings file, without a window: creates
// the database, builds the definition folder's tables, loads the initial data and runs the
// update scripts. Steps and progress go to standard error.
#include "CliCommon.h"
#include "Commands.h"

#include "qvCore/io/qvPasswordFile.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/installer/qvInstallBatch.h"

#include <ostream>

namespace cli {

namespace {

// The settings file supplies the engine, database and folder, so the scheme, folder and connection
// options are absent; only the password and language options are shared with the other commands.
const OptionSpec options[] = {
    {"settings", "FILE", false, true,
     "the installer's settings file (Morwick.ini: section Master with DBType, DBName, Server, Database, "
     "ResPath, DataFile, UpdateList, UpdateDir)"},
    {"user", "NAME", false, false,
     "the server user that creates the database (default: the engine's administrator)"},
    PasswordFileOption,
    {"data-path", "DIR", false, false,
     "the folder of new database files (default: Data in the application folder)"},
    {"size", "MB", false, false, "the size of the new database, where the engine takes one (default: 5)"},
    {"database-password-file", "FILE", false, false,
     "read the new database's own password (Oracle, Access) from the first line of FILE"},
    {"only-create", nullptr, false, false, "create the database and connect to it, nothing more"},
    {"no-data", nullptr, false, false, "do not load the initial data"},
    {"replace-data", nullptr, false, false,
     "load the initial data also into tables holding rows already, replacing those rows"},
    {"allow-destructive", nullptr, false, false,
     "run build statements that may lose data (an existing database the definitions narrow)"},
    LangOption,
};

// Checks --size, fills a TqvInstallBatch from the options and runs it; every failure leaves as an
// exception.
int runInstall(const Args &args, std::ostream &out, std::ostream &err) {
  // 0 means no --size was given; the Adjust callback tests for that below.
  int size = 0;
  // Checked before anything runs: "0", "abc" or "2000000" are all a UsageError.
  if (args.Has("size") && (!TryStrToInt(args.Value("size"), size) || size < 1 || size > 1000000))
    throw UsageError("--size needs a number of megabytes from 1 to 1000000, not '" + args.Value("size") +
                     "'");
  TqvInstallBatch batch;
  batch.SettingsFile = args.Value("settings");
  // Without --user the batch keeps its own default user.
  if (args.Has("user"))
    batch.User = args.Value("user");
  // GivenPassword gets the --password-file path, or nullopt when the option is absent.
  batch.Password = GivenPassword(
      args.Has("password-file") ? std::optional<std::string>(args.Value("password-file")) : std::nullopt);
  // Changes the loaded settings: args is captured by reference and size by value.
  batch.Adjust = [&args, size](TqvInstallSettings &settings) {
    if (args.Has("data-path"))
      settings.DataPath = args.Value("data-path");
    // A size from the settings is kept unless --size gave one.
    if (size > 0)
      settings.SizeMB = size;
    if (args.Has("database-password-file"))
      settings.DatabasePassword = ReadPasswordFile(args.Value("database-password-file"));
    // These four are set whether or not their flags are given, so they follow the command line
    // over whatever the settings held.
    settings.OnlyCreateDB = args.Has("only-create");
    settings.ImportData = !args.Has("no-data");
    settings.ReplaceData = args.Has("replace-data");
    settings.AllowDestructive = args.Has("allow-destructive");
  };
  // Done is returned only when RunInstallBatch returns; a failed step leaves as an exception.
  RunInstallBatch(batch, out, err);
  return Done;
}

} // namespace

const Command InstallCommand = {
    "install",
    "--settings FILE [--user NAME] [--password-file FILE] [--only-create] [--no-data] [--replace-data]",
    "create a database, build its tables, load its initial data and run its update scripts",
    "Does what the installer does, from its settings file: creates the database DBName (one that\n"
    "exists is kept), builds every table of the definition folder ResPath in it (an empty ResPath\n"
    "creates the database only), loads the data package DataFile, and runs the update scripts the\n"
    "UpdateList file names and then those of the UpdateDir folder, statement by statement. The\n"
    "definition folder, the package and the scripts are checked before anything runs. Tables\n"
    "holding rows already keep them unless --replace-data. The password comes from\n"
    "--password-file or MORWEN_PASSWORD. Steps and progress go to standard error. Exit status 0\n"
    "when everything was done, 1 when a step failed (the message names the file or statement),\n"
    "2 for a wrong command line; SIGINT or SIGTERM stop it (130, 143). See docs/installer.md.",
    options,
    &runInstall,
    0,
};

} // namespace cli
