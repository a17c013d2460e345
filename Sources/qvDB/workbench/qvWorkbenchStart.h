#pragma once
// What the workbench needs at start-up before its window can work.
#include "qvCore/model/qvDBInfo.h"

#include <string>

// When no scheme exists yet: makes the default scheme ("RSDefaultScheme", settings file
// "default.ini", the default work folder) on the embedded SQLite database, so that a first
// start needs no server and asks nothing, and makes it the default. Its display name; empty
// when schemes existed already.
std::string EnsureDefaultScheme();

// The texts of the status bar for the current table: its display name (else its name), valid
// or not, created in the database or not, and its last update ("最后更新:user time").
struct TqvTableStatus {
  std::string Name;
  std::string Valid;
  std::string Created;
  std::string LastUpdate;
};
TqvTableStatus TableStatusOf(const TqvResTableInfo &definition, const std::string &displayName, bool created);
