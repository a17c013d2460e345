/*
 * Runs one installation from the command line. It reads the settings file, refuses to start on any
 * problem, applies the overrides, then runs the installer with callbacks that print to err.
 */
#include "qvDB/installer/qvInstallBatch.h"

#include "qvCore/text/qvErrors.h"
#include "qvDB/installer/qvInstaller.h"

#include <iomanip>
#include <ostream>

void RunInstallBatch(const TqvInstallBatch &batch, std::ostream &out, std::ostream &err) {
  TqvInstallSettingsFile read = ReadInstallSettings(batch.SettingsFile);
  if (!read.Problems.empty()) {
    for (const std::string &problem : read.Problems)
      err << problem << "\n";
    // Stops before any installer exists, so no database is touched.
    throw EqvError("nothing was installed: mend the settings file " + batch.SettingsFile);
  }
  TqvInstallSettings &settings = read.Settings;
  if (batch.User)
    settings.User = *batch.User;
  if (batch.Password)
    settings.Password = *batch.Password;
  // Adjust runs after the user and password overrides, so it sees them and may replace them.
  if (batch.Adjust)
    batch.Adjust(settings);

  TqvInstaller installer(settings);
  installer.OnStep = [&err](const std::string &caption) { err << caption << "\n" << std::flush; };
  installer.OnProgress = [&err](const std::string &message, int percent) {
    // The percent is padded to three places: 44 prints as "[ 44%] ".
    if (!message.empty())
      err << "[" << std::setw(3) << percent << "%] " << message << "\n" << std::flush;
  };
  installer.OnMessage = [&err](const std::string &text) {
    if (!text.empty())
      err << "       " << text << "\n" << std::flush;
  };
  installer.Run();
  out << "installed " << settings.DBName << "\n";
}
