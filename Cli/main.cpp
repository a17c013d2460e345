// morwen-cli: the headless face of the framework.
#include "CliCommon.h"
#include "Commands.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionString.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvLocale.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "qvDB/registry/qvProgramSettings.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <iostream>
#include <iterator>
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
      << "  help         show every command with its options\n"
      << "  --version    show the program's version\n";
  for (const cli::Command &command : cli::Commands()) {
    std::string name = command.name;
    name.resize(std::max<std::size_t>(name.size(), 11), ' ');
    out << "  " << name << "  " << command.summary << "\n";
  }
  out << "\nWith a folder and no connection options, the commands that work on a database use the\n"
      << "embedded one: the SQLite file default.db in the application folder, made on first use.\n";
  out << "\nExit status: 0 done, 1 failed (the message says why), 2 wrong command line,\n"
      << "130 or 143 stopped by SIGINT or SIGTERM (the work in progress undone).\n";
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

// In the commands that check the cancellation request, SIGINT and SIGTERM only ask the command
// to stop: it rolls back, removes its temporary files and ends with 128 + the signal's number
// (130, 143). A second one of the same signal ends the program at once. The other commands keep
// the default handling.
const char *const cancellableCommands[] = {"build", "sync", "export", "import", "install"};

void installCancelHandlers(const cli::Command &command) {
  if (std::any_of(std::begin(cancellableCommands), std::end(cancellableCommands),
                  [&](const char *name) { return command.name == std::string(name); }))
    qvCancelOnSignals();
}

int cancelled(const cli::Command &command) {
  const int signal = qvCancelReason();
  std::cerr << program << " " << command.name << ": stopped by "
            << (signal == SIGINT    ? "SIGINT"
                : signal == SIGTERM ? "SIGTERM"
                                    : "a request")
            << "; the work in progress was undone and its temporary files removed\n";
  return signal > 0 ? 128 + signal : cli::Failed;
}

const cli::Command *findCommand(const std::string &name) {
  for (const cli::Command &command : cli::Commands())
    if (name == command.name)
      return &command;
  return nullptr;
}

} // namespace

namespace {

// The program's work; main ends it.
int runProgram(int argc, char **argv) {
  // Text reaches drivers without wide-character calls (SQLite's) in the character set of LC_CTYPE.
  if (!UseUtf8CharacterType())
    std::cerr << program << ": warning: no UTF-8 locale (C.UTF-8): text outside ASCII may not reach the "
              << "database intact\n";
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
  installCancelHandlers(*command);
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
    const int status = command->run(parsed, std::cout, std::cerr);
    // A failure that a stop caused (a driver call broken off) is the stop.
    return status != cli::Done && qvCancelRequested() ? cancelled(*command) : status;
  } catch (const EqvCancelled &) {
    return cancelled(*command);
  } catch (const cli::UsageError &e) {
    std::cerr << program << " " << command->name << ": " << e.what() << " (see " << program << " "
              << command->name << " --help)\n";
    return cli::BadUsage;
  } catch (const std::exception &e) {
    if (qvCancelRequested())
      return cancelled(*command);
    std::cerr << program << " " << command->name << ": " << oneLine(MaskSecrets(e.what()));
    if (cli::FailuresLogged())
      std::cerr << " (the statement and the whole error are in " << SQLLogFileName() << ")";
    std::cerr << "\n";
    return cli::Failed;
  }
}

} // namespace

int main(int argc, char **argv) {
  return EndProgram(runProgram(argc, argv));
}
