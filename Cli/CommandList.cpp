#include "Commands.h"

namespace cli {

std::span<const Command> Commands() {
  static const Command commands[] = {ScriptCommand, BuildCommand};
  return commands;
}

} // namespace cli
