/*
 * Runs the installation without a window from command-line options. It fills a TqvInstallBatch
 * with the settings file and user, and passes the password file, if given, to GivenPassword.
 * RunInstallBatch then writes to standard output and error. A bad command line returns 2 before
 * signal handling is installed. A cancellation returns 128 plus the reason qvCancelReason
 * recorded. Any other exception returns 1, with its text passed through MaskSecrets.
 */
#include "MorwickBatch.h"

#include "qvADO/qvConnectionString.h"
#include "qvCore/io/qvPasswordFile.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvDB/installer/qvInstallBatch.h"

#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

const char *const usage = "usage: morwick --batch --settings FILE [--user NAME] [--password-file FILE]\n";

} // namespace

// The scan starts at 1 to skip the program name, and "--batch" counts wherever it appears, even as
// the value of another option, as in "--user --batch".
bool IsBatchRun(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--batch") == 0)
      return true;
  return false;
}

int RunMorwickBatch(int argc, char **argv) {
  TqvInstallBatch batch;
  std::optional<std::string> passwordFile;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool takesValue = option == "--settings" || option == "--user" || option == "--password-file";
    if (option == "--batch")
      continue;
    // Apart from "--batch", each argument must be one of the three value options and must have a
    // following argument. For example, a trailing "--user" prints "--user needs a value".
    if (!takesValue || i + 1 >= argc) {
      std::cerr << "morwick: " << (takesValue ? option + " needs a value" : "unknown option " + option)
                << "\n"
                << usage;
      return 2;
    }
    // The pre-increment consumes the value so it is not read as an option; a repeated option keeps
    // its last value.
    const std::string value = argv[++i];
    if (option == "--settings")
      batch.SettingsFile = value;
    else if (option == "--user")
      batch.User = value;
    else
      passwordFile = value;
  }
  if (batch.SettingsFile.empty()) {
    std::cerr << "morwick: --batch needs --settings FILE\n" << usage;
    return 2;
  }
  // SIGINT and SIGTERM stop the installation at its next table, statement or script.
  qvCancelOnSignals();
  try {
    batch.Password = GivenPassword(passwordFile);
    RunInstallBatch(batch, std::cout, std::cerr);
    return 0;
  } catch (const EqvCancelled &) {
    std::cerr << "morwick: stopped; the step in progress was undone\n";
    // SIGINT (2) gives 130 and SIGTERM (15) gives 143; a reason of zero or less gives 1.
    return qvCancelReason() > 0 ? 128 + qvCancelReason() : 1;
  } catch (const std::exception &error) {
    std::cerr << "morwick: " << MaskSecrets(error.what()) << "\n";
    return 1;
  }
}
