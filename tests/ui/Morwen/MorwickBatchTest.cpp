// morwick --batch: the installation from its settings file without a window, and without a
// display: no platform plugin is asked for.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::shellQuote;

// Runs morwick with args with no display at all; its exit status, error stream in home/err.
int RunBatch(const testsupport::TempDir &home, const std::string &args) {
  // The command unsets every variable through which a display or platform plugin could be found,
  // so a batch run that asked for one would fail instead of finding one, and it sets
  // MORWEN_PASSWORD empty; the output and error streams go to files in home for the test to read
  // afterwards.
  const std::string command =
      "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; MORWEN_HOME=" + shellQuote(home.str()) +
      " MORWEN_PASSWORD= " + shellQuote(std::string(MORWEN_BINARY_DIR) + "/bin/morwick") + " " + args + " >" +
      shellQuote((home / "out").string()) + " 2>" + shellQuote((home / "err").string());
  const int raw = std::system(command.c_str());
  // std::system gives a wait status, not an exit code: a normal exit yields the program's status,
  // and a death by signal becomes -1, which matches none of the statuses the tests expect (0, 1,
  // 2).
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(MorwickBatch, InstallsWithoutADisplay) {
  testsupport::TempDir home;
  const std::string shop = (testsupport::sourceDir() / "examples" / "shop").string();
  testsupport::writeFile(home / "Morwick.ini",
                         "[Master]\nDBType=SQLite\nDBName=shop\nResPath=" + shop + "\n");
  // ASSERT, so the output and database checks do not run after a failed install; a failure prints
  // the program's error stream.
  ASSERT_EQ(RunBatch(home, "--batch --settings " + shellQuote((home / "Morwick.ini").string())), 0)
      << testsupport::readFile(home / "err");
  EXPECT_EQ(testsupport::readFile(home / "out"), "installed shop\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "Data" / "shop.db"));
}

TEST(MorwickBatch, FailuresAndWrongCommandLines) {
  testsupport::TempDir home;
  // Both a missing settings file and a missing definition folder are expected to end with status 1
  // and a message naming the problem.
  EXPECT_EQ(RunBatch(home, "--batch --settings " + shellQuote((home / "none.ini").string())), 1);
  EXPECT_NE(testsupport::readFile(home / "err").find("none.ini: the settings file does not exist"),
            std::string::npos);
  testsupport::writeFile(home / "Morwick.ini", "[Master]\nDBType=SQLite\nDBName=x\nResPath=nowhere\n");
  EXPECT_EQ(RunBatch(home, "--batch --settings " + shellQuote((home / "Morwick.ini").string())), 1);
  EXPECT_NE(testsupport::readFile(home / "err").find("the definition folder does not exist"),
            std::string::npos);
  // Wrong command lines are expected to give status 2: --batch alone, --settings without its file,
  // and an option the program does not know.
  EXPECT_EQ(RunBatch(home, "--batch"), 2);
  EXPECT_EQ(RunBatch(home, "--batch --settings"), 2);
  EXPECT_EQ(RunBatch(home, "--batch --colour red"), 2);
}

} // namespace
