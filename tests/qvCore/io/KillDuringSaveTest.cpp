// Kill-during-save: a helper process saves a definition file, an XML document and an ini
// setting in a loop and is killed with SIGKILL at random moments, hundreds of times. Every
// file left behind must read without error and hold either the content of the last save
// the helper reported or that of the save it was in (killed after the rename, before the
// report), never a torn or mixed file; and the next run must go on from it.
#include "helpers/SaveContents.h"
#include "qvCore/io/qvFileIO.h"
#include "support/TestSupport.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace savecontents;

namespace {

const std::string helperPath = std::string(MORWEN_BINARY_DIR) + "/bin/morwen_kill_save_helper";

struct HelperRun {
  int status = 0;
  std::string output;
};

// Starts the helper on folder, kills it delay after it said it is ready to save and collects
// what it reported.
HelperRun runAndKill(const std::string &folder, std::chrono::microseconds delay) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0)
    throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execl(helperPath.c_str(), helperPath.c_str(), folder.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  ::close(pipeFds[1]);
  HelperRun run;
  // Its first line, "R 0": the helper has read the files and begins saving.
  for (char c = 0; c != '\n' && ::read(pipeFds[0], &c, 1) == 1;)
    run.output += c;
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  qvio::ReadToEnd(pipeFds[0], run.output);
  ::close(pipeFds[0]);
  ::waitpid(pid, &run.status, 0);
  return run;
}

} // namespace

TEST(KillDuringSave, EveryFileLeftBehindHoldsTheOldOrTheNewContent) {
  ASSERT_TRUE(fs::exists(helperPath)) << helperPath;
  testsupport::TempDir dir;
  const std::string folder = dir.str();
  const std::string ini = folder + "/" + IniFile;
  // Lines of the ini file that no save touches must survive every kill.
  testsupport::writeFile(ini, "; kept comment\n[Other]\nKey=kept\n");

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 40000);

  // Per kind (definition file, document, ini): the round the file holds.
  std::array<long, 3> round = {0, 0, 0};
  const char kinds[] = {'D', 'X', 'I'};
  int trials = 0, killedAfterRename = 0, staleTemporaries = 0;
  long saves = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (trials < 800 && std::chrono::steady_clock::now() < deadline) {
    ++trials;
    const HelperRun run = runAndKill(folder, std::chrono::microseconds(delayUs(random)));
    ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
        << "the helper ended by itself (exit " << (WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1)
        << "): a file left by an earlier kill could not be read";

    // The last round each kind reported in this run (none: the round it started from).
    std::array<long, 3> reported = round;
    char kind;
    long n;
    for (const char *line = run.output.c_str(); std::sscanf(line, "%c %ld", &kind, &n) == 2;) {
      for (int k = 0; k < 3; ++k)
        if (kind == kinds[k]) {
          EXPECT_EQ(n, reported[k] + 1) << "rounds are saved one after another";
          reported[k] = n;
          ++saves;
        }
      const char *next = std::strchr(line, '\n');
      if (!next)
        break;
      line = next + 1;
    }

    const std::array<std::string, 3> paths = {folder + "/" + DefinitionFile, folder + "/" + DocumentFile,
                                              ini};
    for (int k = 0; k < 3; ++k) {
      long found = -1;
      try {
        found = k == 0   ? readDefinitionRound(paths[k])
                : k == 1 ? readDocumentRound(paths[k])
                         : readIniRound(paths[k]);
      } catch (const std::exception &error) {
        FAIL() << paths[k] << " does not read after a kill: " << error.what();
      }
      ASSERT_TRUE(found == reported[k] || found == reported[k] + 1)
          << paths[k] << " holds round " << found << " after round " << reported[k] << " was reported";
      killedAfterRename += found == reported[k] + 1;
      round[k] = found;
      staleTemporaries += fs::exists(paths[k] + ".tmp");
    }
    TqvIniFile settings(ini);
    ASSERT_EQ(settings.ReadString("Other", "Key", ""), "kept");
    ASSERT_EQ(testsupport::readFile(ini).rfind("; kept comment\n", 0), 0u);
  }
  // Enough kills must have landed while files were being written to mean something.
  EXPECT_GE(trials, 100);
  EXPECT_GT(saves, 100);
  std::printf("kill-during-save: %d kills, %ld saves, %d files whose save was cut after the rename, "
              "%d stale temporary files\n",
              trials, saves, killedAfterRename, staleTemporaries);
}
