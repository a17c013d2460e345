// morwen-cli build and the connection options, without a server: wrong command lines, secrets
// kept off the command line, and a connection that cannot be opened.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::runCli;

namespace {

// Path of the sample definition folder in the source tree, passed to --folder.
std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

// A MySQL connection to a port nobody listens on.
const std::string deadServer =
    "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=shop; UID=root; PWD=; OPTION=3;PORT=1;";

} // namespace

TEST(CliBuild, WrongCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char *message;
  };
  // Each case leaves exactly one thing wrong: a missing or unknown option, a connection string
  // naming no engine, a connection given together with server options, or an --engine that does
  // not match the connection string; the last case shows script checks the same way.
  const Case cases[] = {
      {{"build", "--folder", shop(), "--engine", "MySQL"}, "missing option '--connection'"},
      {{"build", "--connection", deadServer}, "missing option '--folder'"},
      {{"build", "--folder", shop(), "--server", "h", "--database", "d"}, "missing option '--engine'"},
      {{"build", "--folder", shop(), "--engine", "Postgres", "--server", "h"}, "unknown engine 'Postgres'"},
      {{"build", "--folder", shop(), "--connection", "Provider=Nobody;Data Source=x"},
       "names no known engine"},
      {{"build", "--folder", shop(), "--connection", deadServer, "--server", "h"}, "not both"},
      {{"build", "--folder", shop(), "--connection", deadServer, "--engine", "Oracle"}, "does not match"},
      {{"script", "--folder", shop(), "--connection", deadServer, "--engine", "SQLServer"}, "does not match"},
  };
  for (const Case &c : cases) {
    const auto run = runCli(c.args);
    // Status 2 marks a refused command line, unlike the status 1 the later tests expect for
    // failures after the command line was accepted.
    EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Nothing may reach standard output when the command line is refused.
    EXPECT_EQ(run.out, "");
  }
}

TEST(CliBuild, PasswordsNeverComeFromTheCommandLine) {
  const std::string withPassword = "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=shop; "
                                   "UID=root; PWD=Sekr3t; OPTION=3;PORT=1;";
  for (const char *command : {"build", "script"}) {
    // A PWD value inside the connection string is refused with a pointer to --password-file, and
    // the error must not echo the password.
    const auto run = runCli({command, "--folder", shop(), "--connection", withPassword});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("--password-file"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sekr3t"), std::string::npos) << run.err;
  }
  // There is no option for it either.
  EXPECT_EQ(runCli({"build", "--folder", shop(), "--connection", deadServer, "--password", "x"}).status, 2);
}

TEST(CliBuild, AConnectionThatCannotOpenFailsWithoutShowingThePassword) {
  testsupport::TempDir dir;
  testsupport::writeFile(dir / "pw", "Sekr3t\n");
  // The dead server lets the run get past the command line to the connection step, so the status
  // is 1, and the password read from the file must still stay out of the error.
  const auto fromFile = runCli(
      {"build", "--folder", shop(), "--connection", deadServer, "--password-file", (dir / "pw").string()});
  EXPECT_EQ(fromFile.status, 1);
  EXPECT_NE(fromFile.err.find("morwen-cli build: "), std::string::npos);
  EXPECT_EQ(fromFile.err.find("Sekr3t"), std::string::npos) << fromFile.err;
  EXPECT_EQ(fromFile.out, "");

  // The password may also come from the MORWEN_PASSWORD environment variable, and it too must stay
  // out of the error.
  const auto fromEnvironment =
      runCli({"script", "--folder", shop(), "--connection", deadServer}, {{"MORWEN_PASSWORD", "Env$ecret"}});
  EXPECT_EQ(fromEnvironment.status, 1);
  EXPECT_EQ(fromEnvironment.err.find("Env$ecret"), std::string::npos) << fromEnvironment.err;

  // A password file that does not exist is a run-time failure with status 1, not a command-line
  // error.
  const auto noFile = runCli({"build", "--folder", shop(), "--connection", deadServer, "--password-file",
                              (dir / "missing").string()});
  EXPECT_EQ(noFile.status, 1);
  EXPECT_NE(noFile.err.find("cannot be read"), std::string::npos) << noFile.err;
}

TEST(CliBuild, HelpListsTheCommand) {
  const auto help = runCli({"--help"});
  for (const char *text :
       {"build", "--rebuild", "--connection STRING", "--password-file FILE", "MORWEN_PASSWORD"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
}
