#pragma once
// Runs an action when the scope ends, however it ends, unless dismissed first:
//
//   BeginUpdate();
//   TqvScopeGuard endUpdate([&] { EndUpdate(); });
//
// When the scope is left by an exception, an exception out of the action is dropped: the
// error that ended the scope is the one to report. Otherwise it reaches the caller, as it
// would from the action called by hand at the end of the scope. Meant for local variables.
#include <exception>
#include <utility>

template <typename Action> class TqvScopeGuard {
public:
  explicit TqvScopeGuard(Action action)
      : action_(std::move(action)), exceptions_(std::uncaught_exceptions()) {}
  ~TqvScopeGuard() noexcept(false) {
    if (!active_)
      return;
    if (std::uncaught_exceptions() == exceptions_) {
      action_();
      return;
    }
    try {
      action_();
    } catch (...) {
      // The error that is unwinding the scope is the one to report.
    }
  }
  TqvScopeGuard(const TqvScopeGuard &) = delete;
  TqvScopeGuard &operator=(const TqvScopeGuard &) = delete;

  // The action will not run.
  void Dismiss() noexcept { active_ = false; }

private:
  Action action_;
  int exceptions_; // exceptions in flight when the guard was made
  bool active_ = true;
};
