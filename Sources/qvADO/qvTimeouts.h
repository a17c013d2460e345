#pragma once
// How long a connection waits for its server: while it opens (the login timeout) and for each
// statement (the query timeout). A server that never answers must not hang the program.
//
// New connections take the built-in timeouts, changed by the settings source when one is set
// (the program settings file, read at each connection so a change applies to the next one),
// then by the overrides of the command line.
#include <functional>
#include <optional>

struct TqvTimeouts {
  int ConnectSeconds = 15; // 0: as long as the driver waits
  int QuerySeconds = 0;    // 0: no limit
};

// Changes the built-in timeouts from the program's settings (may be empty: none).
void SetTimeoutsSettings(std::function<void(TqvTimeouts &)> source);
// Overrides applied after the settings (a value left empty keeps the setting).
void OverrideTimeouts(std::optional<int> connectSeconds, std::optional<int> querySeconds);
// The timeouts a connection opened now takes.
TqvTimeouts CurrentTimeouts();
