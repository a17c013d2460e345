// morwen-cli: the headless face of the framework.
#include "Commands.h"

#include "qvDB/qvDBList.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

const char *const program = "morwen-cli";

void printCommandHelp(std::ostream &out, const cli::Command &command) {
  out << "Usage: " << program << " " << command.name << " " << command.synopsis << "\n\n"
      << command.description << "\n";
  if (!command.options.empty())
    out << "\nOptions:\n" << cli::OptionsHelp(command.options);
}

void printUsage(std::ostream &out) {
  out << "Usage: " << program << " COMMAND [OPTIONS]\n"
      << "       " << program << " COMMAND --help\n"
      << "\nCommands:\n"
      << "  help        show this text\n";
  for (const cli::Command &command : cli::Commands()) {
    std::string name = command.name;
    name.resize(std::max<std::size_t>(name.size(), 10), ' ');
    out << "  " << name << "  " << command.summary << "\n";
  }
  out << "\nExit status: 0 done, 1 failed (the message says why), 2 wrong command line.\n";
  for (const cli::Command &command : cli::Commands()) {
    out << "\n";
    printCommandHelp(out, command);
  }
}

const cli::Command *findCommand(const std::string &name) {
  for (const cli::Command &command : cli::Commands())
    if (name == command.name)
      return &command;
  return nullptr;
}

} // namespace

int main(int argc, char **argv) {
  // The engines the program offers; a program with controllers registers those instead.
  RegisterBuilderClasses();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    printUsage(std::cerr);
    return cli::BadUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printUsage(std::cout);
    return cli::Done;
  }
  const cli::Command *command = findCommand(args[0]);
  if (command == nullptr) {
    std::cerr << program << ": unknown command '" << args[0] << "' (see " << program << " --help)\n";
    return cli::BadUsage;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const std::string &arg : rest)
    if (arg == "--help" || arg == "-h") {
      printCommandHelp(std::cout, *command);
      return cli::Done;
    }
  try {
    const cli::Args parsed = cli::Args::Parse(rest, command->options);
    return command->run(parsed, std::cout, std::cerr);
  } catch (const cli::UsageError &e) {
    std::cerr << program << " " << command->name << ": " << e.what() << " (see " << program << " "
              << command->name << " --help)\n";
    return cli::BadUsage;
  } catch (const std::exception &e) {
    std::cerr << program << " " << command->name << ": " << e.what() << "\n";
    return cli::Failed;
  }
}
