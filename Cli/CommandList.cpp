#include "Commands.h"

namespace cli {

std::span<const Command> Commands() {
  static const Command commands[] = {ScriptCommand};
  return commands;
}

} // namespace cli
