#include "Commands.h"

namespace cli {

std::span<const Command> Commands() {
  static const Command commands[] = {ScriptCommand, SchemesCommand};
  return commands;
}

} // namespace cli
