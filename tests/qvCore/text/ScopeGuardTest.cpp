// The scope guard runs its action however the scope ends, unless dismissed, and never lets an
// error of the action hide the error that ended the scope.
#include "qvCore/text/qvScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(ScopeGuard, RunsWhenTheScopeEndsNormallyOrByAnError) {
  int runs = 0;
  {
    TqvScopeGuard guard([&] { ++runs; });
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 1);
  try {
    TqvScopeGuard guard([&] { ++runs; });
    throw std::runtime_error("scope failed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(runs, 2);
}

TEST(ScopeGuard, ADismissedGuardDoesNothing) {
  int runs = 0;
  {
    TqvScopeGuard guard([&] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 0);
}

TEST(ScopeGuard, AnErrorOfTheActionReachesTheCallerWhenNothingElseFailed) {
  EXPECT_THROW([] { TqvScopeGuard guard([] { throw std::runtime_error("cleanup failed"); }); }(),
               std::runtime_error);
}

TEST(ScopeGuard, TheErrorThatEndedTheScopeWinsOverOneOfTheAction) {
  int inner = 0;
  try {
    TqvScopeGuard outer([&] { ++inner; }); // still runs after the first guard failed
    TqvScopeGuard guard([] { throw std::logic_error("cleanup failed"); });
    throw std::runtime_error("the real error");
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "the real error");
  } catch (const std::logic_error &error) {
    ADD_FAILURE() << "the cleanup's error hid the real one: " << error.what();
  }
  EXPECT_EQ(inner, 1);
}

namespace {

// Cleans up with a guard of its own in its destructor and keeps what that guard's action threw.
struct CleansUpWithAGuard {
  std::string &caught;
  ~CleansUpWithAGuard() {
    try {
      TqvScopeGuard guard([] { throw std::logic_error("cleanup failed"); });
    } catch (const std::logic_error &error) {
      caught = error.what();
    }
  }
};

} // namespace

TEST(ScopeGuard, AGuardInsideADestructorRunDuringUnwindingStillReportsItsOwnError) {
  // An error is in flight both when that guard is made and when it goes: its own scope ends
  // normally, so the action's error is not dropped.
  std::string caught;
  try {
    CleansUpWithAGuard cleanup{caught};
    throw std::runtime_error("unwinding");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(caught, "cleanup failed");
}
