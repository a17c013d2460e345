// morwen-cli install against the private server, reached as "host:port" the way the installer's
// settings file and its connection page give it: a new database, the shop built in it, a
// package made by morwen-cli export loaded, the update list and then the update folder run.
#include "LiveServer.h"
#include "PackageSupport.h"

#include "support/CliRun.h"
#include "support/RowsText.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::CliHome;
using testsupport::CliRun;
namespace fs = std::filesystem;

namespace {

void write(const fs::path &file, const std::string &text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

void logScript(const fs::path &file, const std::string &what) {
  write(file, "INSERT INTO RUNLOG SELECT COUNT(*) + 1, '" + what + "' FROM RUNLOG;\n");
}

} // namespace

TEST(InstallLive, MakesADatabaseBuildsLoadsAndUpdatesIt) {
  CliHome home;
  const Schema schema = LoadSchema(shop());
  ScratchDatabase source("instsrc");
  ASSERT_EQ(
      testsupport::runCli({"build", "--folder", shop(), "--connection", source.ConnectionString()}).status,
      0);
  FillSchema(*source.Connect(), schema, 20);
  const std::string package = (home / "shop.qdf").string();
  const CliRun exported = testsupport::runCli(
      {"export", "--folder", shop(), "--connection", source.ConnectionString(), "--package", package});
  ASSERT_EQ(exported.status, 0) << exported.err;

  NewDatabase target;
  write(home / "setup" / "updates" / "001.sql",
        "-- the log of the scripts: a script that starts with a comment runs all the same\n"
        "CREATE TABLE IF NOT EXISTS RUNLOG (N INT, SCRIPT VARCHAR(20));\n"
        "INSERT INTO RUNLOG SELECT COUNT(*) + 1, 'list' FROM RUNLOG;\n");
  write(home / "setup" / "list.txt", "updates/001.sql\n");
  logScript(home / "setup" / "more" / "b.sql", "folder-b");
  logScript(home / "setup" / "more" / "a.sql", "folder-a");
  write(home / "setup" / "Morwick.ini", "[Master]\nDBType=MySQL\nDBName=" + target.Name() +
                                            "\nServer=127.0.0.1:" + std::to_string(MariaDBPort()) +
                                            "\nResPath=" + shop() + "\nDataFile=" + package +
                                            "\nUpdateList=list.txt\nUpdateDir=more\n");
  const std::vector<std::string> install = {
      "install", "--settings", (home / "setup" / "Morwick.ini").string(), "--user", "root",
      "--lang",  "English"};
  const CliRun run = home.Run(install);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "installed " + target.Name() + "\n");
  EXPECT_NE(run.err.find("Loading the initial data"), std::string::npos) << run.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), SchemaContents(*source.Connect(), schema));
  EXPECT_EQ(target.Rows("SELECT N, SCRIPT FROM RUNLOG ORDER BY N"), "1|list\n2|folder-a\n3|folder-b\n");

  // A script that fails stops the installation naming it; its earlier statement is undone.
  write(home / "setup" / "more" / "a.sql",
        "INSERT INTO RUNLOG VALUES (100, 'half');\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n");
  const CliRun failed = home.Run(install);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("a.sql: statement 2 failed: INSERT INTO NO_SUCH_TABLE VALUES (1): "),
            std::string::npos)
      << failed.err;
  EXPECT_EQ(target.Rows("SELECT COUNT(*) FROM RUNLOG WHERE N = 100"), "0\n");
  // Mended, the installation completes; the shop's rows are the ones loaded the first time.
  logScript(home / "setup" / "more" / "a.sql", "folder-a");
  const CliRun mended = home.Run(install);
  ASSERT_EQ(mended.status, 0) << mended.err;
  EXPECT_NE(mended.err.find("initial data not loaded"), std::string::npos) << mended.err;
  EXPECT_EQ(SchemaContents(*target.Connect(), schema), SchemaContents(*source.Connect(), schema));
  EXPECT_EQ(target.Rows("SELECT SCRIPT FROM RUNLOG ORDER BY N"),
            "list\nfolder-a\nfolder-b\nlist\nlist\nfolder-a\nfolder-b\n");
}

// A server that refuses the user, and one nobody listens on, stop the installation at its
// first step with the server's own words.
TEST(InstallLive, AServerThatCannotBeReachedStopsItAtOnce) {
  CliHome home;
  NewDatabase target;
  write(home / "Morwick.ini", "[Master]\nDBType=MySQL\nDBName=" + target.Name() + "\nServer=127.0.0.1:" +
                                  std::to_string(MariaDBPort()) + "\nResPath=" + shop() + "\n");
  const CliRun refused =
      home.Run({"install", "--settings", (home / "Morwick.ini").string(), "--user", "nobody"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("nobody"), std::string::npos) << refused.err;
  EXPECT_FALSE(target.Exists());
}
