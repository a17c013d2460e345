// Work in the background: the window's events go on while it runs, what it posts is handled
// before the caller goes on, and its failure reaches the caller.
#include "qvCore/text/qvCancellation.h"
#include "qvUI/qvUIBackground.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(RunInBackground, TheEventsGoOnWhileTheWorkRuns) {
  std::atomic<bool> timerFired{false};
  QTimer::singleShot(0, [&timerFired] { timerFired = true; });
  bool sawTheTimer = false;
  RunInBackground([&] {
    // Ends as soon as the application's thread has handled the timer: only possible when it
    // handles events meanwhile (else the work gives up after ten seconds).
    for (int i = 0; i < 1000 && !timerFired; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sawTheTimer = timerFired;
  });
  EXPECT_TRUE(sawTheTimer);
}

TEST(RunInBackground, WhatTheWorkPostedIsHandledBeforeItReturns) {
  QObject receiver;
  int handled = 0;
  RunInBackground([&] {
    for (int i = 0; i < 500; ++i)
      QMetaObject::invokeMethod(
          &receiver, [&handled] { ++handled; }, Qt::QueuedConnection);
  });
  EXPECT_EQ(handled, 500);
}

TEST(RunInBackground, TheWorksFailureReachesTheCaller) {
  EXPECT_THROW(RunInBackground([] { throw EqvCancelled(2); }), EqvCancelled);
  try {
    RunInBackground([] { throw EqvError("the server went away"); });
    FAIL() << "no exception";
  } catch (const EqvError &e) {
    EXPECT_STREQ(e.what(), "the server went away");
  }
}

} // namespace
