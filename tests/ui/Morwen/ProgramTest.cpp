// The programs started as a user would: morwen writes a picture of its window.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using testsupport::shellQuote;

// Runs morwen with args offscreen in a private application folder; its exit status.
int RunMorwen(const testsupport::TempDir &home, const std::string &args) {
  const std::string command = "MORWEN_HOME=" + shellQuote(home.str()) + " QT_QPA_PLATFORM=offscreen " +
                              shellQuote(std::string(MORWEN_BINARY_DIR) + "/bin/morwen") + " " + args +
                              " >/dev/null 2>" + shellQuote((home / "err").string());
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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

// Taking a picture is unattended: an error ends the program with a message, no box waits.
TEST(Morwen, ADamagedAppXmlEndsTheScreenshotRunWithItsMessage) {
  testsupport::TempDir home;
  testsupport::writeFile(home / "App.xml", "<Application><language Name=");
  EXPECT_EQ(RunMorwen(home, "--screenshot " + shellQuote((home / "morwen.png").string())), 1);
  EXPECT_NE(testsupport::readFile(home / "err").find("morwen: "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home / "morwen.png"));
}

} // namespace
