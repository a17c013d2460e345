// The process-wide cancellation request.
#include "qvCore/text/qvCancellation.h"

#include "qvCore/text/qvLookup.h"

#include <atomic>
#include <csignal>

namespace {

// Lock-free, so that a signal handler may store into it.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void qvRequestCancel(int reason) noexcept {
  // A reason of 0 is stored as -1, so the request still reads as nonzero and qvCancelRequested
  // reports it.
  requested.store(reason == 0 ? -1 : reason);
}

bool qvCancelRequested() noexcept {
  return requested.load() != 0;
}

int qvCancelReason() noexcept {
  return requested.load();
}

void qvResetCancel() noexcept {
  requested.store(0);
}

EqvCancelled::EqvCancelled(int reason)
    : EqvError(Lookup("RSCancelled", "The operation was cancelled")), reason_(reason) {}

void qvCheckCancelled() {
  // The value is loaded once, so the reason thrown is the same value that was tested.
  if (const int reason = requested.load(); reason != 0)
    throw EqvCancelled(reason);
}

namespace {

// C linkage, because the handler is passed to sigaction.
extern "C" void cancelOnSignal(int signal) {
  qvRequestCancel(signal);
}

} // namespace

void qvCancelOnSignals() {
  struct sigaction action = {};
  action.sa_handler = cancelOnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART resumes interrupted system calls. SA_RESETHAND restores the default action after
  // the first delivery, so a second signal ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM})
    sigaction(signal, &action, nullptr);
}
