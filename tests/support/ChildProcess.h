#pragma once
// morwen-cli as a child process that a test can signal or kill while it works: started with
// its output in files, waited for with a limit so that a hanging child fails the test instead
// of blocking it.
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Starts morwen-cli with args, env added to the environment, standard output and error into
// the files out and err. SIGINT and SIGTERM start with their default handling, whatever the
// test runner's is.
inline pid_t startCli(const std::vector<std::string> &args, const std::map<std::string, std::string> &env,
                      const std::filesystem::path &out, const std::filesystem::path &err) {
  const std::string program = std::string(MORWEN_BINARY_DIR) + "/bin/morwen-cli";
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto &[name, value] : env)
      ::setenv(name.c_str(), value.c_str(), 1);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, STDOUT_FILENO);
    ::dup2(e, STDERR_FILENO);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const auto &arg : args)
      argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for a child; -1 when it had to be killed after the timeout (it hung), else its status.
inline int waitForChild(pid_t pid, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// The number of lines in a file.
inline std::size_t lineCount(const std::filesystem::path &file) {
  const std::string text = readFile(file);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Waits until the file holds `lines` lines or the child has ended (false then).
inline bool waitForLines(const std::filesystem::path &file, std::size_t lines, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (lineCount(file) >= lines)
      return true;
    // Ended (the child stays to be waited for).
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == pid)
      return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

} // namespace testsupport
