#pragma once
// An installation without a window, as the installer's batch mode and `morwen-cli install` run
// it: the settings file read (its problems stop it before anything is done), the installation
// run, each step printed on a line of its own with progress lines ("[ 44%] Orders") and notes
// ("       database shop exists already ..."), and "installed NAME" at the end.
#include "qvDB/installer/qvInstallSettings.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

struct TqvInstallBatch {
  std::string SettingsFile;
  std::optional<std::string> User;     // none: the engine's administrator
  std::optional<std::string> Password; // none: the engine's default password
  // Changes the settings after they are read (the command line's options).
  std::function<void(TqvInstallSettings &)> Adjust;
};

// Runs the installation (steps and progress on err, the result on out). Failures propagate as
// EqvError naming what failed; a stop asked for as EqvCancelled.
void RunInstallBatch(const TqvInstallBatch &batch, std::ostream &out, std::ostream &err);
