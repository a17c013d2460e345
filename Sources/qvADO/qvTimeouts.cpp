/*
 * Keeps the settings source and the command-line overrides process-wide, behind one mutex.
 * CurrentTimeouts starts from TqvTimeouts's defaults, lets the source change them, then applies
 * any override.
 */
#include "qvADO/qvTimeouts.h"

#include <mutex>

namespace {

struct TimeoutsState {
  std::mutex lock;
  std::function<void(TqvTimeouts &)> settings;
  std::optional<int> connect;
  std::optional<int> query;
};

TimeoutsState &state() {
  static TimeoutsState instance;
  return instance;
}

} // namespace

void SetTimeoutsSettings(std::function<void(TqvTimeouts &)> source) {
  std::lock_guard guard(state().lock);
  state().settings = std::move(source);
}

void OverrideTimeouts(std::optional<int> connectSeconds, std::optional<int> querySeconds) {
  std::lock_guard guard(state().lock);
  state().connect = connectSeconds;
  state().query = querySeconds;
}

// The source is copied out and called with the lock released, so a source that calls back into
// these functions cannot deadlock on the non-recursive mutex.
TqvTimeouts CurrentTimeouts() {
  std::function<void(TqvTimeouts &)> settings;
  TqvTimeouts timeouts;
  {
    std::lock_guard guard(state().lock);
    settings = state().settings;
  }
  if (settings)
    settings(timeouts);
  std::lock_guard guard(state().lock);
  if (state().connect)
    timeouts.ConnectSeconds = *state().connect;
  if (state().query)
    timeouts.QuerySeconds = *state().query;
  return timeouts;
}
