// Every test process works in its own application folder: MORWEN_HOME points at a
// private temporary folder so that no test touches the build tree or the user's files. Its
// character type is UTF-8, as the programs make theirs (qvLocale.h).
#include "TestSupport.h"

#include "qvCore/text/qvLocale.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

class AppFolderEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!UseUtf8CharacterType())
      GTEST_FAIL() << "No UTF-8 locale (C.UTF-8) on this system: text outside ASCII cannot reach SQLite";
    home_ = std::make_unique<testsupport::TempDir>();
    setenv("MORWEN_HOME", home_->str().c_str(), 1);
  }
  void TearDown() override { home_.reset(); }

private:
  std::unique_ptr<testsupport::TempDir> home_;
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new AppFolderEnvironment);

} // namespace
