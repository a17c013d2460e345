#pragma once
// Running morwen-cli and the other programs from tests: exit status, standard output and standard error.
#include "support/TestSupport.h"

#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testsupport {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline std::string shellQuote(const std::string &arg) {
  std::string quoted = "'";
  for (char c : arg)
    quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs program (one of the built programs: "morwen-cli", "morwick") with args; env adds
// variables (an empty value removes one); workDir is the folder it runs in (default: the test's).
inline CliRun runProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::map<std::string, std::string> &env = {},
                         const std::string &workDir = {}) {
  TempDir dir;
  std::string command = workDir.empty() ? std::string() : "cd " + shellQuote(workDir) + " && ";
  for (const auto &[name, value] : env)
    if (value.empty())
      command += "unset " + name + "; ";
  for (const auto &[name, value] : env)
    if (!value.empty())
      command += name + "=" + shellQuote(value) + " ";
  command += shellQuote(std::string(MORWEN_BINARY_DIR) + "/bin/" + program);
  for (const auto &arg : args)
    command += " " + shellQuote(arg);
  command += " >" + shellQuote((dir / "out").string()) + " 2>" + shellQuote((dir / "err").string());
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir / "out"), readFile(dir / "err")};
}

// Runs morwen-cli (see runProgram).
inline CliRun runCli(const std::vector<std::string> &args, const std::map<std::string, std::string> &env = {},
                     const std::string &workDir = {}) {
  return runProgram("morwen-cli", args, env, workDir);
}

// An application folder of its own (MORWEN_HOME) for the runs of one test; the languages are
// the ones shipped beside the program. The runs start in it, in an English locale, and see
// no MORWEN_PASSWORD unless env gives one.
class CliHome {
public:
  std::string str() const { return dir_.str(); }
  std::filesystem::path operator/(const std::string &name) const { return dir_ / name; }
  const TempDir &Dir() const { return dir_; }
  CliRun Run(const std::vector<std::string> &args, std::map<std::string, std::string> env = {}) const {
    env["MORWEN_HOME"] = dir_.str();
    env.try_emplace("MORWEN_PASSWORD", "");
    env.try_emplace("LC_ALL", "C.UTF-8");
    return runCli(args, env, dir_.str());
  }

private:
  TempDir dir_;
};

} // namespace testsupport
