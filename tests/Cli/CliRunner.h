#pragma once
// Runs morwen-cli as a program, with its own environment, and collects what it says.
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace clitest {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string &arg) {
  std::string quoted = "'";
  for (char c : arg)
    quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// env: variables set for this run only. MORWEN_PASSWORD is not passed on unless given here.
// workDir: the folder it runs in (default: the test's).
inline CliRun RunCli(const std::vector<std::string> &args,
                     const std::vector<std::pair<std::string, std::string>> &env = {},
                     const std::string &workDir = {}) {
  testsupport::TempDir dir;
  std::string command = workDir.empty() ? std::string() : "cd " + ShellQuote(workDir) + " && ";
  command += "env -u MORWEN_PASSWORD";
  for (const auto &[name, value] : env)
    command += " " + ShellQuote(name + "=" + value);
  command += " " + ShellQuote(std::string(MORWEN_BINARY_DIR) + "/bin/morwen-cli");
  for (const auto &arg : args)
    command += " " + ShellQuote(arg);
  command +=
      " </dev/null >" + ShellQuote((dir / "out").string()) + " 2>" + ShellQuote((dir / "err").string());
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testsupport::readFile(dir / "out"),
          testsupport::readFile(dir / "err")};
}

// An application folder of its own for the runs of one test, with the shipped languages;
// the runs start in it.
class CliHome {
public:
  CliHome() {
    testsupport::writeFile(dir_ / "Languages" / "English.en",
                           testsupport::readFile(testsupport::sourceDir() / "Languages" / "English.en"));
  }
  std::string str() const { return dir_.str(); }
  std::filesystem::path operator/(const std::string &name) const { return dir_ / name; }
  CliRun Run(const std::vector<std::string> &args,
             std::vector<std::pair<std::string, std::string>> env = {}) const {
    env.emplace_back("MORWEN_HOME", dir_.str());
    return RunCli(args, env, dir_.str());
  }

private:
  testsupport::TempDir dir_;
};

} // namespace clitest
