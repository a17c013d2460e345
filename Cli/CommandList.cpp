/*
 * Keeps the commands in one function-local static array, in help order, so the span returned stays
 * valid for the whole run.
 */
#include "Commands.h"

namespace cli {

std::span<const Command> Commands() {
  static const Command commands[] = {TablesCommand, CheckCommand,   ScriptCommand,     BuildCommand,
                                     DiffCommand,   SyncCommand,    CopyColumnCommand, ExportCommand,
                                     ImportCommand, InstallCommand, SchemesCommand};
  return commands;
}

} // namespace cli
