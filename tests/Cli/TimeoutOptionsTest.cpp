// The timeout options of the commands that connect: a value that is not a whole number of
// seconds is a wrong command line, before anything is opened.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(CliTimeoutOptions, AValueThatIsNoNumberOfSecondsIsAWrongCommandLine) {
  const std::string shop = (testsupport::sourceDir() / "examples" / "shop").string();
  for (const char *option : {"--connect-timeout", "--query-timeout"})
    for (const char *value : {"soon", "-1", "1.5"}) {
      const auto run = testsupport::runCli({"tables", "--folder", shop, option, value});
      EXPECT_EQ(run.status, 2) << option << " " << value;
      EXPECT_NE(run.err.find(std::string(option) + " needs a whole number of seconds, not '" + value + "'"),
                std::string::npos)
          << run.err;
    }
  const auto help = testsupport::runCli({"build", "--help"});
  EXPECT_NE(help.out.find("--connect-timeout SECONDS"), std::string::npos);
  EXPECT_NE(help.out.find("--query-timeout SECONDS"), std::string::npos);
}
