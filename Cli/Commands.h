#pragma once
// The commands of morwen-cli. Each runs with its own arguments (after the command
// name) and returns the exit status: 0 done, 1 failed, 2 wrong command line.
#include "CliArgs.h"

#include <iosfwd>
#include <span>
#include <string>

namespace cli {

enum ExitStatus { Done = 0, Failed = 1, BadUsage = 2 };

struct Command {
  const char *name;
  const char *synopsis;    // the argument pattern after the command name
  const char *summary;     // one line
  const char *description; // what it does, a few lines
  std::span<const OptionSpec> options;
  int (*run)(const Args &args, std::ostream &out, std::ostream &err);
  std::size_t positionals; // how many arguments that are not options it takes
};

// Every command, in the order the help lists them.
std::span<const Command> Commands();

// morwen-cli script: SQL create scripts of a definition folder.
extern const Command ScriptCommand;
// morwen-cli schemes: the stored schemes.
extern const Command SchemesCommand;
// morwen-cli tables, build, sync, copy-column: the database resource controller.
extern const Command TablesCommand;
extern const Command BuildCommand;
extern const Command SyncCommand;
extern const Command CopyColumnCommand;
// morwen-cli check: the definition check of a folder.
extern const Command CheckCommand;
// morwen-cli diff: a database's tables against the definitions of a folder.
extern const Command DiffCommand;
// morwen-cli export / import: table data through data packages.
extern const Command ExportCommand;
extern const Command ImportCommand;
// morwen-cli install: the installer's work from its settings file.
extern const Command InstallCommand;

} // namespace cli
