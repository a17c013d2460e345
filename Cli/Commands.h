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
};

// Every command, in the order the help lists them.
std::span<const Command> Commands();

// morwen-cli script: SQL create (or, with a connection, update) scripts of a definition folder.
extern const Command ScriptCommand;
// morwen-cli build: creates or updates the tables of a definition folder in a database.
extern const Command BuildCommand;

} // namespace cli
