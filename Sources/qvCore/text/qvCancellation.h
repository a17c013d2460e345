#pragma once
// Cancelling long work: one process-wide request that every long operation (exports, imports,
// builds, synchronisations) checks at its next block of rows or its next table, and then stops
// by raising EqvCancelled, rolling back what it has begun and removing its temporary files.
//
// A request is set by a Cancel button or, in the command-line tool, by a signal handler:
// qvRequestCancel only stores into a lock-free atomic and is safe to call from a signal handler.
#include "qvCore/text/qvErrors.h"

// Asks the running operation to stop. reason is kept for the caller (the command-line tool
// passes the signal number); it must not be 0.
void qvRequestCancel(int reason) noexcept;
// Whether a stop has been asked for since the last qvResetCancel.
bool qvCancelRequested() noexcept;
// The reason given to qvRequestCancel; 0 when nothing was asked.
int qvCancelReason() noexcept;
// Forgets the request, before the next operation starts.
void qvResetCancel() noexcept;

// The operation stopped because it was asked to. Never reported as a failure of the work.
class EqvCancelled : public EqvError {
public:
  explicit EqvCancelled(int reason);
  int Reason() const { return reason_; }

private:
  int reason_;
};

// Raises EqvCancelled when a stop has been asked for.
void qvCheckCancelled();

// Makes SIGINT and SIGTERM ask for a stop (the signal's number as the reason) instead of ending
// the program; a second one of the same signal ends it at once.
void qvCancelOnSignals();
