#include "Commands.h"

namespace cli {

std::span<const Command> Commands() {
  static const Command commands[] = {ScriptCommand, SchemesCommand, ExportCommand, ImportCommand};
  return commands;
}

} // namespace cli
