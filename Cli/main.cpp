// morwen-cli: the headless face of the framework.
#include "CliCommon.h"
#include "Commands.h"

#include "qvADO/qvConnectionString.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "qvDB/registry/qvProgramSettings.h"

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

// The command list: what a user needs to find the command they want.
void printShortUsage(std::ostream &out) {
  out << "Usage: " << program << " COMMAND [OPTIONS]\n"
      << "       " << program << " COMMAND --help\n"
      << "\nCommands:\n"
      << "  help        show every command with its options\n"
      << "  --version   show the program's version\n";
  for (const cli::Command &command : cli::Commands()) {
    std::string name = command.name;
    name.resize(std::max<std::size_t>(name.size(), 10), ' ');
    out << "  " << name << "  " << command.summary << "\n";
  }
  out << "\nExit status: 0 done, 1 failed (the message says why), 2 wrong command line.\n";
}

void printUsage(std::ostream &out) {
  printShortUsage(out);
  for (const cli::Command &command : cli::Commands()) {
    out << "\n";
    printCommandHelp(out, command);
  }
}

// A message as one line: line breaks become blanks.
std::string oneLine(std::string text) {
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!line.empty() && line.back() != ' ')
        line += ' ';
    } else {
      line += c;
    }
  }
  return line;
}

const cli::Command *findCommand(const std::string &name) {
  for (const cli::Command &command : cli::Commands())
    if (name == command.name)
      return &command;
  return nullptr;
}

} // namespace

int main(int argc, char **argv) {
  RegisterControllerClasses();
  UseProgramSettingsDrivers();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    printShortUsage(std::cerr);
    return cli::BadUsage;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    std::cout << program << " " << MORWEN_VERSION << "\n";
    return cli::Done;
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
    for (const std::string &arg : rest)
      if (arg == "--password" || arg.rfind("--password=", 0) == 0)
        throw cli::UsageError("passwords are not taken on the command line: use --password-file FILE or the "
                              "environment variable MORWEN_PASSWORD");
    const cli::Args parsed = cli::Args::Parse(rest, command->options, command->positionals);
    cli::ApplyLanguage(parsed);
    return command->run(parsed, std::cout, std::cerr);
  } catch (const cli::UsageError &e) {
    std::cerr << program << " " << command->name << ": " << e.what() << " (see " << program << " "
              << command->name << " --help)\n";
    return cli::BadUsage;
  } catch (const std::exception &e) {
    std::cerr << program << " " << command->name << ": " << oneLine(MaskSecrets(e.what()));
    if (cli::FailuresLogged())
      std::cerr << " (the statement and the whole error are in " << SQLLogFileName() << ")";
    std::cerr << "\n";
    return cli::Failed;
  }
}
