// Runs every stored fuzz input (fuzz/corpus/<target> and fuzz/regressions/<target>) through
// the check of its target, so the inputs that once broke a reader are checked by every
// build, with or without clang.
#include "FuzzChecks.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsOf(const std::string &target) {
  std::vector<fs::path> files;
  for (const char *kind : {"corpus", "regressions"}) {
    const fs::path folder = testsupport::sourceDir() / "fuzz" / kind / target;
    if (fs::is_directory(folder))
      for (const auto &entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
          files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzRegressionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegressionTest, EveryStoredInputKeepsTheInvariants) {
  const fuzzchecks::FuzzTarget *target = fuzzchecks::FindTarget(GetParam());
  ASSERT_NE(target, nullptr);
  const auto files = inputsOf(GetParam());
  EXPECT_FALSE(files.empty()) << "no corpus for " << GetParam();
  for (const fs::path &file : files) {
    SCOPED_TRACE(file.string());
    try {
      target->check(testsupport::readFile(file));
    } catch (const fuzzchecks::FuzzInvariantFailure &failure) {
      ADD_FAILURE() << failure.what();
    }
  }
}

std::vector<std::string> targetNames() {
  std::vector<std::string> names;
  for (const auto &target : fuzzchecks::AllTargets())
    names.push_back(target.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, ::testing::ValuesIn(targetNames()),
                         [](const auto &info) { return info.param; });

} // namespace
