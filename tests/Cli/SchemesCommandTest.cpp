// morwen-cli schemes: schemes stored by one process are read by another, with the
// connection string encrypted in an owner-only file; mistakes give one line and a status.
#include "support/CliRun.h"

#include "qvCore/io/qvIniFile.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/schemes/qvDBResSchemeController.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::CliHome;
using testsupport::CliRun;

namespace {

// Counts newlines, so a single-line message with its trailing newline gives 1.
std::size_t Lines(const std::string &text) {
  return std::count(text.begin(), text.end(), '\n');
}

// Reads the schemes of home in this process, as the workbench would.
struct SchemesOf {
  // Points MORWEN_HOME at the home folder so that the controller in List reads that home's
  // schemes.
  explicit SchemesOf(const CliHome &home)
      : homeVariable(testsupport::ScopedEnvironment("MORWEN_HOME", home.str())) {}
  // Must stay declared before List: members are built in declaration order, so the variable is set
  // before the controller reads the list.
  testsupport::EnvironmentGuard homeVariable; // first: the list is read with it set
  TqvDBResSchemeController List;
};

} // namespace

TEST(CliSchemes, AddedSchemeIsReadBackByAnotherProcess) {
  CliHome home;
  // A password holding a semicolon, both quote marks and a space, which must survive the round
  // trip through the settings file intact.
  const std::string password = "p;w\"d 'x";
  testsupport::writeFile(home / "pw.txt", password + "\n");
  // --password-file is the only password source here; --default makes this the default scheme,
  // which is checked below.
  const CliRun add = home.Run({"schemes", "add", "Shop DB", "--folder", "$/shop", "--engine", "mysql",
                               "--server", "db.example", "--port", "3307", "--database", "shop", "--user",
                               "app", "--password-file", (home / "pw.txt").string(), "--default"});
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(add.out, "Shop DB\n");

  const fs::path file = home / "Schemes" / "Shop DB.ini";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The settings file must be readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string stored = TqvIniFile(file.string()).ReadString("Master", "ConnectionString", "");
  // The stored value must be uppercase hex whose length is a multiple of 16, and the raw file must
  // not contain the plain password.
  EXPECT_EQ(stored.size() % 16, 0u);
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(testsupport::readFile(file).find("p;w"), std::string::npos);

  {
    // A second reader in this process reads the scheme back and must recover the password, user,
    // server and engine exactly.
    SchemesOf schemes(home);
    ASSERT_EQ(schemes.List.Count(), 1);
    const std::string connection = schemes.List.Schemes(0).ConnectionString();
    EXPECT_EQ(TqvDBInfo::PasswordOf(connection), password);
    EXPECT_EQ(TqvDBInfo::UserOf(connection), "app");
    EXPECT_EQ(TqvDBInfo::ServerOf(connection), "db.example");
    EXPECT_EQ(TqvDBInfo::EngineNameOf(connection), "MySQL");
    EXPECT_EQ(schemes.List.DefaultSchemeName(), "Shop DB");
  }

  const CliRun list = home.Run({"schemes"});
  EXPECT_EQ(list.status, 0);
  // Each list line is tab-separated: name, settings file, folder, engine and a default mark.
  EXPECT_EQ(list.out, "Shop DB\tShop DB.ini\t$/shop\tMySQL\tdefault\n");
  const CliRun show = home.Run({"schemes", "show", "Shop DB"});
  EXPECT_EQ(show.status, 0);
  // show masks the password as ***.
  EXPECT_NE(show.out.find("PWD=***"), std::string::npos);
  EXPECT_EQ(show.out.find("p;w"), std::string::npos);

  // The password may also come from the environment; a scheme name is taken once.
  const CliRun again = home.Run({"schemes", "add", "Shop DB", "--folder", "x", "--connection",
                                 "Provider=SQLOLEDB;User ID=sa;Data Source=h;Initial Catalog=d"},
                                {{"MORWEN_PASSWORD", "env secret"}});
  // Adding under an existing name fails with status 1 even though the command line itself is
  // valid.
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "morwen-cli schemes: scheme 'Shop DB' exists already\n");
  const CliRun second = home.Run({"schemes", "add", "Other", "--folder", "x", "--connection",
                                  "Provider=SQLOLEDB;User ID=sa;Data Source=h;Initial Catalog=d"},
                                 {{"MORWEN_PASSWORD", "env secret"}});
  ASSERT_EQ(second.status, 0) << second.err;
  {
    SchemesOf schemes(home);
    ASSERT_EQ(schemes.List.Count(), 2);
    EXPECT_EQ(TqvDBInfo::PasswordOf(schemes.List.Schemes(1).ConnectionString()), "env secret");
    // The relative folder x reads back as x under the home folder, the folder the run started in.
    EXPECT_EQ(schemes.List.Schemes(1).GetWorkPath(), (home / "x").string());
  }

  // --delete-file removes the settings file as well as the list entry.
  const CliRun remove = home.Run({"schemes", "remove", "Shop DB", "--delete-file"});
  EXPECT_EQ(remove.status, 0) << remove.err;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(home.Run({"schemes", "list"}).out.find("Shop DB"), std::string::npos);
}

TEST(CliSchemes, MistakesGiveOneLineAndAStatus) {
  CliHome home;
  const std::string plainFile = (home / "plain.txt").string();
  testsupport::writeFile(plainFile, "x");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *says;
  };
  // Status 2 marks a refused command line; status 1 marks a well-formed request that fails on its
  // values: a file name leading out of the schemes folder, a folder that is a plain file, or a
  // scheme that does not exist.
  const Case cases[] = {
      {{"schemes", "add", "X", "--folder", "d", "--password", "secret"}, 2, "passwords are not taken"},
      {{"schemes", "add", "X", "--folder", "d", "--connection", "Provider=SQLOLEDB;Password=abc;"},
       2,
       "holds a password"},
      {{"schemes", "add", "X", "--folder", "d", "--engine", "Postgres", "--server", "h"},
       2,
       "unknown engine"},
      {{"schemes", "add", "X", "--folder", "d", "--engine", "Oracle", "--port", "1521"}, 2, "--port applies"},
      {{"schemes", "add", "X", "--folder", "d", "--engine", "MySQL", "--port", "ab"}, 2, "port number"},
      {{"schemes", "add", "X", "--folder", "d", "--file", "../escape.ini", "--engine", "MySQL", "--server",
        "h"},
       1,
       "Invalid scheme settings file name"},
      {{"schemes", "add", "X", "--folder", plainFile, "--engine", "MySQL", "--server", "h"},
       1,
       "is a file, not a folder of definition files"},
      {{"schemes", "add", "X"}, 2, "missing option '--folder'"},
      {{"schemes", "remove", "Nope"}, 1, "scheme 'Nope' does not exist"},
      {{"schemes", "frob"}, 2, "unknown action"},
      {{"schemes", "list", "--delete-file"}, 2, "--delete-file applies"},
      {{"schemes", "--bogus"}, 2, "unknown option '--bogus'"},
      {{"schemes", "list", "--lang", "Klingon"}, 2, "unknown language 'Klingon' (available: English)"},
  };
  for (const Case &c : cases) {
    const CliRun run = home.Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // None of the failed adds may leave a settings file behind, either in the schemes folder or, for
  // ../escape.ini, one level above it.
  EXPECT_FALSE(fs::exists(home / "Schemes" / "X.ini"));
  EXPECT_FALSE(fs::exists(home / "escape.ini"));
}

// A scheme that cannot be saved leaves the list and the other schemes as they were.
TEST(CliSchemes, AFailedAddLeavesNothingBehindAndNeverTakesAnotherSchemesFile) {
  CliHome home;
  ASSERT_EQ(home.Run({"schemes", "add", "Kept", "--folder", "/kept"}).status, 0);
  // Snapshots of the system settings and of the kept scheme's file, compared byte for byte after
  // the failed adds.
  const std::string systemBefore = testsupport::readFile(home / "dbsys.ini");
  const std::string keptBefore = testsupport::readFile(home / "Schemes" / "Kept.ini");

  // Its settings file cannot be written: a folder stands in its place.
  fs::create_directories(home / "Schemes" / "Blocked.ini");
  // A directory at the settings file's path makes the write fail, so the add must fail with a
  // single line.
  const CliRun blocked = home.Run({"schemes", "add", "Blocked", "--folder", "/x"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(Lines(blocked.err), 1u) << blocked.err;
  // Another scheme's settings file is not taken over.
  const CliRun shared = home.Run({"schemes", "add", "Thief", "--folder", "/x", "--file", "Kept.ini"});
  // Passing --file Kept.ini, a file already owned by Kept, is refused rather than overwritten.
  EXPECT_EQ(shared.status, 1);
  EXPECT_NE(shared.err.find("belongs to another scheme \"Kept.ini\" (Kept)"), std::string::npos)
      << shared.err;

  EXPECT_EQ(testsupport::readFile(home / "dbsys.ini"), systemBefore);
  EXPECT_EQ(testsupport::readFile(home / "Schemes" / "Kept.ini"), keptBefore);
  const CliRun list = home.Run({"schemes", "list"});
  // Only Kept is listed, with a dash in the engine place since none was given, and no default
  // mark.
  EXPECT_EQ(list.out, "Kept\tKept.ini\t/kept\t-\n");
}
