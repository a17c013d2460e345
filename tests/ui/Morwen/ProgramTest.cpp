// The programs started as a user would.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using testsupport::shellQuote;

// Runs program with args offscreen in the application folder home (through launcher, a command
// prefix such as "timeout 1", when given); its exit status. Its error stream goes to home/err.
int RunProgram(const testsupport::TempDir &home, const std::string &launcher, const std::string &program,
               const std::string &args) {
  const std::string command = "MORWEN_HOME=" + shellQuote(home.str()) + " QT_QPA_PLATFORM=offscreen " +
                              launcher + " " +
                              shellQuote(std::string(MORWEN_BINARY_DIR) + "/bin/" + program) + " " + args +
                              " >/dev/null 2>" + shellQuote((home / "err").string());
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int RunMorwen(const testsupport::TempDir &home, const std::string &args) {
  return RunProgram(home, "", "morwen", args);
}

TEST(Morwen, WritesAScreenshotOfItsWindowAndExits) {
  testsupport::TempDir home;
  const std::string file = (home / "morwen.png").string();
  ASSERT_EQ(RunMorwen(home, "--screenshot " + shellQuote(file)), 0) << testsupport::readFile(home / "err");
  const QImage picture(QString::fromStdString(file), "PNG");
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 400);
  EXPECT_GE(picture.height(), 300);
}

TEST(Morwen, FailsWhenTheScreenshotCannotBeWritten) {
  testsupport::TempDir home;
  EXPECT_EQ(RunMorwen(home, "--screenshot /nonexistent-folder/morwen.png"), 1);
  EXPECT_NE(testsupport::readFile(home / "err").find("/nonexistent-folder/morwen.png"), std::string::npos);
}

// The installer opens its window and runs until it is closed: still running after a second
// (stopped by timeout, status 124), it did not fail on start.
TEST(Morwick, StartsAndRuns) {
  testsupport::TempDir home;
  EXPECT_EQ(RunProgram(home, "timeout 1", "morwick", ""), 124) << testsupport::readFile(home / "err");
}

// Taking a picture is unattended: an error ends the program with a message, no box waits.
TEST(Morwen, ADamagedAppXmlEndsTheScreenshotRunWithItsMessage) {
  testsupport::TempDir home;
  testsupport::writeFile(home / "App.xml", "<Application><language Name=");
  EXPECT_EQ(RunMorwen(home, "--screenshot " + shellQuote((home / "morwen.png").string())), 1);
  EXPECT_NE(testsupport::readFile(home / "err").find("morwen: "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home / "morwen.png"));
}

} // namespace
