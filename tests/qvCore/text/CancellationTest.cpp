// The cancellation request: set from anywhere (a signal handler included), seen by every check
// until it is reset, and raised as an error that carries the reason.
#include "qvCore/text/qvCancellation.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

extern "C" void requestFromSignal(int signal) {
  qvRequestCancel(signal);
}

} // namespace

TEST(Cancellation, ARequestIsRaisedWithItsReasonUntilReset) {
  qvResetCancel();
  EXPECT_FALSE(qvCancelRequested());
  EXPECT_EQ(qvCancelReason(), 0);
  EXPECT_NO_THROW(qvCheckCancelled());

  qvRequestCancel(SIGTERM);
  EXPECT_TRUE(qvCancelRequested());
  for (int check = 0; check < 2; ++check) // every later check sees it too
    try {
      qvCheckCancelled();
      ADD_FAILURE() << "no error after a request";
    } catch (const EqvCancelled &cancelled) {
      EXPECT_EQ(cancelled.Reason(), SIGTERM);
      EXPECT_STRNE(cancelled.what(), "");
    }

  qvResetCancel();
  EXPECT_FALSE(qvCancelRequested());
  EXPECT_NO_THROW(qvCheckCancelled());
  // A request without a reason still counts as one.
  qvRequestCancel(0);
  EXPECT_TRUE(qvCancelRequested());
  EXPECT_THROW(qvCheckCancelled(), EqvCancelled);
  qvResetCancel();
}

TEST(Cancellation, ASignalHandlerCanRequestIt) {
  qvResetCancel();
  struct sigaction action = {}, saved = {};
  action.sa_handler = requestFromSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
  ASSERT_EQ(std::raise(SIGUSR1), 0);
  sigaction(SIGUSR1, &saved, nullptr);
  EXPECT_EQ(qvCancelReason(), SIGUSR1);
  EXPECT_THROW(qvCheckCancelled(), EqvCancelled);
  qvResetCancel();
}
