#pragma once
// Long work without a frozen window: the work runs on a thread of its own while the caller
// waits in an event loop, so the windows repaint, show progress and take a close request.
#include <functional>

// Runs work on a thread of its own and returns when it has ended, handling the application's
// events meanwhile; an exception work raised is raised here. Events posted by work before it
// ended (queued progress, say) have all been handled when this returns. The caller keeps the
// user from starting anything that touches what work uses while it runs.
void RunInBackground(const std::function<void()> &work);
