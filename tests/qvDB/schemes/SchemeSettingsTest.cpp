// Scheme and settings files: the system file, one settings file per scheme, the program
// settings file, the encrypted connection string and the scheme list.
#include "qvCore/cipher/qvCipher.h"
#include "qvCore/io/qvIniFile.h"
#include "qvCore/res/qvResIniSet.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "qvDB/schemes/qvUIDBResSet.h"

#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The value contains "=" inside the password and a distinctive password "s3cr=t". The round trip
// must keep the "=", and a search of the raw file can show the password never lands there in plain
// text.
const std::string Secret = "DRIVER={MariaDB Unicode};SERVER=db1;UID=admin;PWD=s3cr=t;DATABASE=shop;";

// Each test gets an application folder of its own.
class SchemeSettings : public ::testing::Test {
protected:
  // The previous MORWEN_HOME is kept and the variable is pointed at a fresh temporary folder.
  // dbsys.ini, the Schemes folder and the program settings file of each test then all live there.
  void SetUp() override {
    if (const char *home = std::getenv("MORWEN_HOME"))
      savedHome_ = home;
    home_ = std::make_unique<testsupport::TempDir>();
    setenv("MORWEN_HOME", home_->str().c_str(), 1);
  }
  void TearDown() override { setenv("MORWEN_HOME", savedHome_.c_str(), 1); }

  fs::path Home() const { return home_->path(); }
  fs::path SystemFile() const { return Home() / "dbsys.ini"; }
  fs::path SchemeFile(const std::string &name) const { return Home() / "Schemes" / name; }
  static std::string Read(const fs::path &file, const char *section, const char *key) {
    return TqvIniFile(file.string()).ReadString(section, key, "<none>");
  }
  // Only the permission bits are returned (masked with 0777), or 0 when stat fails, so a missing
  // file can never pass a 0600 check.
  static unsigned Mode(const fs::path &file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
  }

  // Adds a scheme through the list and saves it.
  static int AddSaved(TqvDBResSchemeController &list, const std::string &name, const std::string &work,
                      const std::string &connection) {
    // Returns the index AddScheme gave, so callers can reach the same entry through Schemes.
    int i = list.AddScheme();
    TqvResSetInfo &entry = list.Schemes(i);
    entry.SetSchemeName(name); // the file name follows: name + ".ini"
    entry.SetWorkPath(work);
    entry.SetConnectionString(connection);
    list.SaveScheme(i);
    return i;
  }

private:
  std::string savedHome_;
  std::unique_ptr<testsupport::TempDir> home_;
};

} // namespace

// With an empty system file there are no schemes and no default. Settings therefore go to the
// program settings file, named ProgramName() + ".ini" in the home folder. It is saved with mode
// 0600, and on a fresh Load missing keys such as ResPath take their defaults.
TEST_F(SchemeSettings, EmptySystemFileUsesTheProgramSettingsFile) {
  writeFile(SystemFile(), "");
  TqvUIDBResIniSetInfo set;
  EXPECT_TRUE(set.SchemeNames().empty());
  EXPECT_EQ(set.DefaultSchemeName(), "");
  EXPECT_EQ(set.DefaultSchemeValue(), "");
  EXPECT_EQ(set.SettingsFilePath(), ProgramSettingsFileName());
  EXPECT_EQ(ProgramSettingsFileName(), (Home() / (ProgramName() + ".ini")).string());

  set.SetWorkPath("$/Work");
  set.SetConnectionString(Secret);
  set.Save();
  const fs::path program = ProgramSettingsFileName();
  EXPECT_EQ(Read(program, "Master", "WorkPath"), "$/Work");
  EXPECT_EQ(Mode(program), 0600u);

  TqvUIDBResIniSetInfo again;
  again.Load();
  EXPECT_EQ(again.ConnectionString(), Secret);
  EXPECT_EQ(again.WorkPath(), "$/Work");
  EXPECT_EQ(again.ResPath(), again.DefaultResPath()); // missing keys take the defaults
}

// The inner block drops the first controller, so the second one below has to read everything back
// from dbsys.ini and the scheme file. Stored turns true only once SaveScheme has written both
// files.
TEST_F(SchemeSettings, SavedSchemeIsListedAndItsFileHoldsTheEncryptedConnection) {
  {
    TqvDBResSchemeController list;
    EXPECT_EQ(list.Count(), 0);
    int i = list.AddScheme();
    TqvResSetInfo &entry = list.Schemes(i);
    entry.SetSchemeName("Shop DB");
    entry.SetSettingsFile("default.ini");
    entry.SetWorkPath("$/shop");
    entry.SetConnectionString(Secret);
    EXPECT_FALSE(entry.Stored());
    list.SaveScheme(i);
    EXPECT_TRUE(entry.Stored());
  }
  EXPECT_EQ(Read(SystemFile(), "Schemes", "Shop DB"), "default.ini");
  EXPECT_EQ(Read(SystemFile(), "default", "Scheme"), "<none>"); // the list never sets the default
  const fs::path file = SchemeFile("default.ini");
  EXPECT_EQ(Read(file, "Master", "WorkPath"), "$/shop");
  // ResPath, never set here, is written as the home folder's DBRes with a trailing slash.
  EXPECT_EQ(Read(file, "Master", "ResPath"), (Home() / "DBRes").string() + "/");
  EXPECT_EQ(Mode(file), 0600u);

  // On disk only upper-case hexadecimal digits, a multiple of 16 of them.
  const std::string stored = Read(file, "Master", "ConnectionString");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.size() % 16, 0u);
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // The plain password must not appear anywhere in the scheme file.
  EXPECT_EQ(readFile(file).find("s3cr=t"), std::string::npos);

  TqvDBResSchemeController again;
  ASSERT_EQ(again.Count(), 1);
  EXPECT_TRUE(again.Schemes(0).Stored());
  EXPECT_EQ(again.Schemes(0).SchemeName(), "Shop DB");
  EXPECT_EQ(again.Schemes(0).SettingsFile(), "default.ini");
  EXPECT_EQ(again.Schemes(0).ConnectionString(), Secret);
  EXPECT_EQ(again.Schemes(0).WorkPath(), "$/shop");
}

// Renaming B moves its key in [Schemes] to "B renamed" while keeping A first. The file stays
// B.ini, and its stored connection still decrypts to "two" with CipherKeyText().
TEST_F(SchemeSettings, RenamingAStoredSchemeMovesItsKeyAndKeepsItsFile) {
  {
    TqvDBResSchemeController list;
    AddSaved(list, "A", "$/a", "one");
    AddSaved(list, "B", "$/b", "two");
  }
  TqvDBResSchemeController list;
  ASSERT_EQ(list.Count(), 2);
  list.ApplyScheme(0); // the last scheme copied into Settings is A, but B is edited
  list.Schemes(1).BeginUpdate();
  list.Schemes(1).SetSchemeName("B renamed");
  list.Schemes(1).EndUpdate();
  list.SaveScheme(1);

  TqvIniFile system(SystemFile().string());
  EXPECT_EQ(system.ReadSection("Schemes"), (TqvStringArray{"A", "B renamed"}));
  EXPECT_EQ(system.ReadString("Schemes", "B renamed", ""), "B.ini");
  EXPECT_TRUE(fs::exists(SchemeFile("A.ini")));
  EXPECT_TRUE(fs::exists(SchemeFile("B.ini")));
  EXPECT_EQ(DecryptText(Read(SchemeFile("B.ini"), "Master", "ConnectionString"), CipherKeyText()), "two");
}

// Saving a stored scheme under a new file name writes the new file with mode 0600, deletes its old
// file and leaves the other scheme's file alone.
TEST_F(SchemeSettings, ChangingTheFileOfAStoredSchemeDeletesTheOldFile) {
  {
    TqvDBResSchemeController list;
    AddSaved(list, "A", "$/a", "one");
    AddSaved(list, "B", "$/b", "two");
  }
  TqvDBResSchemeController list;
  list.ApplyScheme(0);
  list.Schemes(1).SetSettingsFile("b-new.ini");
  list.SaveScheme(1);
  EXPECT_FALSE(fs::exists(SchemeFile("B.ini")));
  EXPECT_TRUE(fs::exists(SchemeFile("A.ini")));
  EXPECT_EQ(Read(SystemFile(), "Schemes", "B"), "b-new.ini");
  EXPECT_EQ(Read(SchemeFile("b-new.ini"), "Master", "WorkPath"), "$/b");
  EXPECT_EQ(Mode(SchemeFile("b-new.ini")), 0600u);

  // A file another scheme still names is kept.
  list.Schemes(0).SetSettingsFile("b-new.ini");
  // A now names the same file as B; moving A on to a2.ini below must then leave b-new.ini in place
  // for B.
  list.SaveScheme(0);
  list.Schemes(0).SetSettingsFile("a2.ini");
  list.SaveScheme(0);
  EXPECT_TRUE(fs::exists(SchemeFile("b-new.ini")));
}

// A file already on disk under the new scheme's name is overwritten, so both WorkPath and the
// connection read "new", not the old values.
TEST_F(SchemeSettings, SavingANewSchemeOverAnExistingFileWritesTheNewValues) {
  writeFile(SchemeFile("C.ini"),
            "[Master]\nWorkPath=$/old\nConnectionString=" + EncryptText("old", CipherKeyText()) + "\n");
  TqvDBResSchemeController list;
  AddSaved(list, "C", "$/new", "new");
  EXPECT_EQ(Read(SchemeFile("C.ini"), "Master", "WorkPath"), "$/new");
  TqvDBResSchemeController again;
  EXPECT_EQ(again.Schemes(0).ConnectionString(), "new");
}

// DeleteScheme removes the [Schemes] key and, only when its second argument is true, the file. The
// [default] Scheme entry still names the deleted "A". Once the list is empty, index 0 and -1 throw
// EqvAssertionError.
TEST_F(SchemeSettings, DeletingASchemeRemovesKeyAndOptionallyItsFile) {
  {
    TqvDBResSchemeController list;
    AddSaved(list, "A", "$/a", "one");
    AddSaved(list, "B", "$/b", "two");
    list.IniSettings().SetDefaultSchemeName("A");
  }
  TqvDBResSchemeController list;
  list.DeleteScheme(0, true);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(fs::exists(SchemeFile("A.ini")));
  EXPECT_EQ(Read(SystemFile(), "Schemes", "A"), "<none>");
  EXPECT_EQ(Read(SystemFile(), "default", "Scheme"), "A");

  list.DeleteScheme(0, false);
  EXPECT_TRUE(fs::exists(SchemeFile("B.ini")));
  EXPECT_EQ(Read(SystemFile(), "Schemes", "B"), "<none>");
  EXPECT_THROW(list.DeleteScheme(0, true), EqvAssertionError);
  EXPECT_THROW(list.Schemes(-1), EqvAssertionError);
}

// An unnamed scheme is refused, and so is a file name that is empty, "..", absolute or climbs out
// of the Schemes folder. Each refusal throws before anything is written, so dbsys.ini is never
// created.
TEST_F(SchemeSettings, SchemesWithoutANameOrWithAFileOutsideTheFolderAreRefused) {
  TqvDBResSchemeController list;
  int i = list.AddScheme();
  EXPECT_THROW(list.SaveScheme(i), EqvError);
  list.Schemes(i).SetSchemeName("X");
  for (const char *file : {"../x.ini", "/tmp/x.ini", "", ".."}) {
    list.Schemes(i).SetSettingsFile(file);
    EXPECT_THROW(list.SaveScheme(i), EqvError) << file;
  }
  EXPECT_FALSE(fs::exists(SystemFile()));
}

// Without a scheme name the set reads the default scheme's file. SetSchemeName looks the name up
// and loads that scheme's file, and an unknown name clears SettingsFile and reloads from the
// default file.
TEST_F(SchemeSettings, ASchemeNameLooksUpAndLoadsItsFile) {
  {
    TqvDBResSchemeController list;
    AddSaved(list, "A", "$/a", "one");
    AddSaved(list, "B", "$/b", "two");
    list.IniSettings().SetDefaultSchemeName("B");
  }
  TqvUIDBResIniSetInfo set;
  EXPECT_EQ(set.SettingsFilePath(), SchemeFile("B.ini").string()); // the default scheme's file
  set.SetSchemeName("A");
  EXPECT_EQ(set.SettingsFile(), "A.ini");
  EXPECT_EQ(set.ConnectionString(), "one");
  EXPECT_EQ(set.WorkPath(), "$/a");
  set.SetSchemeName("unknown"); // not listed: no file name, back to the default scheme's file
  EXPECT_EQ(set.SettingsFile(), "");
  EXPECT_EQ(set.ConnectionString(), "two");
}

// Loading A before B must not leave A's connection in B: B's missing file gives an empty
// connection, not "one".
TEST_F(SchemeSettings, ASchemeWhoseFileIsMissingDoesNotInheritAnotherConnection) {
  {
    TqvDBResSchemeController list;
    AddSaved(list, "A", "$/a", "one");
    AddSaved(list, "B", "$/b", "two");
  }
  fs::remove(SchemeFile("B.ini"));
  TqvDBResSchemeController list;
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Schemes(0).ConnectionString(), "one");
  EXPECT_EQ(list.Schemes(1).ConnectionString(), "");
}

// A stored value that DecryptText cannot turn back replaces the earlier "before" with an empty
// connection instead of keeping it.
TEST_F(SchemeSettings, ConnectionThatDoesNotDecryptBecomesEmpty) {
  writeFile(ProgramSettingsFileName(), "[Master]\nConnectionString=12XY\n");
  TqvDBResIniSetInfo set;
  set.SetConnectionString("before");
  set.Load();
  EXPECT_EQ(set.ConnectionString(), "");
}

// CipherKeyText uses the program settings' [Security] CipherKey once present, otherwise the
// default. The scheme is then encrypted with that key: it decrypts with it, not with the default,
// and a fresh controller reads it back through the same lookup.
TEST_F(SchemeSettings, CipherKeyComesFromTheProgramSettingsWhenSet) {
  EXPECT_EQ(CipherKeyText(), DefaultCipherKeyText());
  writeFile(ProgramSettingsFileName(), "[Security]\nCipherKey=another key text of ours 27\n");
  EXPECT_EQ(CipherKeyText(), "another key text of ours 27");

  TqvDBResSchemeController list;
  AddSaved(list, "A", "$/a", Secret);
  const std::string stored = Read(SchemeFile("A.ini"), "Master", "ConnectionString");
  EXPECT_EQ(DecryptText(stored, "another key text of ours 27"), Secret);
  EXPECT_NE(DecryptText(stored, DefaultCipherKeyText()), Secret);
  TqvDBResSchemeController again;
  EXPECT_EQ(again.Schemes(0).ConnectionString(), Secret);
}
