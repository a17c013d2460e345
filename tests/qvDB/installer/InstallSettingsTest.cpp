// The installer's settings file: defaults, paths and the problems that leave defaults in place.
#include "qvDB/installer/qvInstallSettings.h"

#include "qvCore/text/qvSysUtils.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

void write(const std::filesystem::path &file, const std::string &text) {
  // Binary mode keeps "\r\n" exactly as written, so line endings reach the reader unchanged.
  std::ofstream(file, std::ios::binary) << text;
}

TEST(InstallSettings, ReadsTheMasterSectionWithPathsFromTheFilesFolder) {
  testsupport::TempDir dir;
  // The engine name "mysql" is matched without regard to case and comes back as MySQL. Relative
  // paths are taken from the settings file's folder ("defs" gives dir/defs, "../up" gives its
  // parent's up). "$/" is expanded by ExpandAppPath, and an absolute path is kept as it is.
  write(dir / "Morwick.ini",
        "[Master]\r\nDBType=mysql\r\nDBName=shop\r\nServer=db.example.com:3307\r\n"
        "ResPath=defs\r\nDataFile=$/data.qdf\r\nUpdateList=/abs/list.txt\r\nUpdateDir=../up\r\n");
  const TqvInstallSettingsFile read = ReadInstallSettings((dir / "Morwick.ini").string());
  EXPECT_TRUE(read.Problems.empty());
  const TqvInstallSettings &s = read.Settings;
  EXPECT_EQ(s.DBType, "MySQL");
  EXPECT_EQ(s.DBName, "shop");
  EXPECT_EQ(s.Server, "db.example.com:3307");
  EXPECT_EQ(s.Database, ""); // MySQL's master database
  EXPECT_EQ(s.User, "root");
  EXPECT_EQ(s.ResPath, (dir / "defs").string());
  EXPECT_EQ(s.DataFile, ExpandAppPath("$/data.qdf"));
  EXPECT_EQ(s.UpdateList, "/abs/list.txt");
  EXPECT_EQ(s.UpdateDir, (dir.path().parent_path() / "up").string());
  // The size, ImportData and OnlyCreateDB values were not in the file; these are their defaults.
  EXPECT_EQ(s.SizeMB, 5);
  EXPECT_TRUE(s.ImportData);
  EXPECT_FALSE(s.OnlyCreateDB);
}

TEST(InstallSettings, DefaultsFollowTheEngine) {
  testsupport::TempDir dir;
  // Without DBType the engine is SQLServer, with its server, master database and user.
  write(dir / "Morwick.ini", "[Master]\nDBName=x\n");
  const TqvInstallSettings s = ReadInstallSettings((dir / "Morwick.ini").string()).Settings;
  EXPECT_EQ(s.DBType, "SQLServer");
  EXPECT_EQ(s.Server, "localhost");
  EXPECT_EQ(s.Database, "master");
  EXPECT_EQ(s.User, "SA");
  // Default folders are under the program's folder, not the settings file's folder.
  EXPECT_EQ(s.ResPath, ExpandAppPath("$/DBRes"));
  EXPECT_EQ(s.DataPath, ExpandAppPath("$/Data"));
  EXPECT_EQ(s.DataFile, "");
}

// ResPath given empty means: create the database only.
TEST(InstallSettings, AnEmptyResPathStaysEmpty) {
  testsupport::TempDir dir;
  write(dir / "Morwick.ini", "[Master]\nDBType=SQLite\nDBName=x\nResPath=\n");
  // An empty ResPath stays empty instead of taking the default.
  EXPECT_EQ(ReadInstallSettings((dir / "Morwick.ini").string()).Settings.ResPath, "");
}

TEST(InstallSettings, ProblemsNameTheFileAndKeepTheDefaults) {
  testsupport::TempDir dir;
  const std::string missing = (dir / "none.ini").string();
  // A missing file gives one problem that names its path, and all defaults stay.
  const TqvInstallSettingsFile absent = ReadInstallSettings(missing);
  ASSERT_EQ(absent.Problems.size(), 1u);
  EXPECT_NE(absent.Problems[0].find(missing), std::string::npos);
  EXPECT_EQ(absent.Settings.DBType, "SQLServer");

  write(dir / "Morwick.ini", "[Master]\nDBType=Informix\nDBName=x\n");
  // An unknown engine gives one problem naming it. The engine falls back to SQLServer, while keys
  // such as DBName are still read.
  const TqvInstallSettingsFile unknown = ReadInstallSettings((dir / "Morwick.ini").string());
  ASSERT_EQ(unknown.Problems.size(), 1u);
  EXPECT_NE(unknown.Problems[0].find("Informix"), std::string::npos) << unknown.Problems[0];
  EXPECT_EQ(unknown.Settings.DBType, "SQLServer");
  EXPECT_EQ(unknown.Settings.DBName, "x");
}

} // namespace
