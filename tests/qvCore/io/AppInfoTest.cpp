/*
 * Tests how the application-info object gets its data. It reads the program's element and the
 * language element from App.xml in the folder that MORWEN_HOME points to, and writes them back
 * with Save. It also lists language files from the shipped-data folder and serves Lookup texts
 * from the current language file. The fixture points both folders at fresh temporary folders and
 * releases the shared AppInfo() around each test, so files and cached state never cross tests. The
 * locale test saves and restores LC_ALL, LC_MESSAGES and LANG itself.
 */
#include "qvCore/io/qvApp.h"
#include "qvCore/io/qvIniFile.h"
#include "qvCore/text/qvLanResReader.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"

#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Written at the head of each test App.xml; Save is expected to write it back followed by CRLF.
const std::string Declaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// Each test gets its own application folder, its own shipped-data folder and a fresh
// AppInfo().
class AppInfoTest : public ::testing::Test {
protected:
  // The old home value is kept before it is overwritten. Both folders are set before
  // ReleaseAppInfo, so a later AppInfo() does not carry another test's state. Lookup then reads
  // through the ini language reader.
  void SetUp() override {
    if (const char *old = std::getenv("MORWEN_HOME"))
      oldHome_ = old;
    setenv("MORWEN_HOME", home.str().c_str(), 1);
    SetShippedDataFolder(shipped.str());
    ReleaseAppInfo();
    SetTextReader(&TqvIniLanResReader::Instance());
  }
  // Releases the shared object again, clears the shipped folder and puts the saved home value
  // back.
  void TearDown() override {
    ReleaseAppInfo();
    SetShippedDataFolder({});
    setenv("MORWEN_HOME", oldHome_.c_str(), 1);
  }
  fs::path file(const std::string &name) const { return home / name; }
  fs::path shippedFile(const std::string &name) const { return shipped / name; }
  // The shipped file gets a [language] section with Name and DisplayName, followed by any extra
  // sections passed in more, such as "[default]\nRSHint=Hint\n".
  void writeLanguage(const std::string &path, const std::string &name, const std::string &caption,
                     const std::string &more = "") {
    writeFile(shippedFile(path), "[language]\nName=" + name + "\nDisplayName=" + caption + "\n" + more);
  }

  TempDir home;
  TempDir shipped;

private:
  std::string oldHome_;
};

} // namespace

// With no language name, the language file is default.en directly in the shipped folder, not under
// Languages/.
TEST_F(AppInfoTest, WithoutAppXmlEverythingIsEmptyAndTheDefaultLanguageIsUsed) {
  TqvAppInfo info;
  EXPECT_EQ(info.AppName, "");
  EXPECT_EQ(info.LanguageName, "");
  EXPECT_EQ(info.LanguageFolder(), ShippedDataFolder());
  EXPECT_EQ(info.LanguageFileName(), ShippedDataFolder() + "default.en");
  EXPECT_EQ(TqvAppInfo::ConnectionSetFileName(), AppFolder() + "conn.qv");
}

// Only the element whose tag equals ProgramName() is taken as the application, so Other is
// skipped. &#38; is decoded to &. The chosen language maps to Languages/<Name>.en.
TEST_F(AppInfoTest, LoadReadsLanguageAndTheProgramsOwnElement) {
  writeFile(file("App.xml"), Declaration +
                                 "<Application>"
                                 "<Other Name=\"Other\" Version=\"9\"/>"
                                 "<" +
                                 ProgramName() +
                                 " Name=\"Morwen\" DisplayName=\"Schema &#38; more\""
                                 " Version=\"1.2\" Reserved=\"r\"/>"
                                 "<LANGUAGE Name=\"English\" DisplayName=\"English (UK)\"/>"
                                 "</Application>");
  TqvAppInfo info;
  EXPECT_EQ(info.AppName, "Morwen");
  EXPECT_EQ(info.AppDisplayName, "Schema & more");
  EXPECT_EQ(info.AppVersion, "1.2");
  EXPECT_EQ(info.AppReserved, "r");
  EXPECT_EQ(info.LanguageName, "English");
  EXPECT_EQ(info.LanguageDisplayName, "English (UK)");
  EXPECT_EQ(info.LanguageFileName(), ShippedDataFolder() + "Languages/English.en");
}

// Without a language element even the program's own element is not read, so the fields stay empty.
TEST_F(AppInfoTest, WithoutLanguageElementNothingIsRead) {
  writeFile(file("App.xml"), Declaration + "<Application><" + ProgramName() +
                                 " Name=\"Morwen\" Version=\"1.2\"/></Application>");
  TqvAppInfo info;
  EXPECT_EQ(info.AppName, "");
  EXPECT_EQ(info.AppVersion, "");
}

// An unclosed root element makes the constructor throw EqvFormatError.
TEST_F(AppInfoTest, MalformedAppXmlFails) {
  writeFile(file("App.xml"), "<Application>");
  EXPECT_THROW(TqvAppInfo(), EqvFormatError);
}

// Save writes CRLF lines with a two-space indent: the program element, then the language element,
// then other programs' elements unchanged. A quote becomes &#34;, an unset Reserved is written as
// "", and no .tmp file remains.
TEST_F(AppInfoTest, SaveWritesAFileLoadReadsBack) {
  writeFile(file("App.xml"), Declaration + "<Application><Morwick Name=\"Morwick\" Version=\"3\"/>"
                                           "<language Name=\"x\"/></Application>");
  TqvAppInfo info;
  info.AppName = ProgramName();
  info.AppDisplayName = "Work \"bench\"";
  info.AppVersion = "1.0";
  info.LanguageName = "English";
  info.LanguageDisplayName = "English";
  info.Save();
  EXPECT_EQ(readFile(file("App.xml")),
            Declaration +
                "\r\n<Application>\r\n"
                "  <" +
                ProgramName() + " Name=\"" + ProgramName() +
                "\" DisplayName=\"Work &#34;bench&#34;\" Version=\"1.0\" Reserved=\"\"/>\r\n"
                "  <language Name=\"English\" DisplayName=\"English\"/>\r\n"
                "  <Morwick Name=\"Morwick\" Version=\"3\"/>\r\n" // another program's element is kept
                "</Application>\r\n");
  EXPECT_FALSE(fs::exists(file("App.xml.tmp")));
  TqvAppInfo again;
  EXPECT_EQ(again.AppDisplayName, "Work \"bench\"");
  EXPECT_EQ(again.LanguageName, "English");
}

// A name that cannot serve as a tag (empty, leading digit, blank, '<', or the reserved language
// tag) makes ApplicationTag fall back to ProgramName(). The name itself still reads back
// unchanged.
TEST_F(AppInfoTest, UnusableApplicationNamesGetATagLoadStillReads) {
  for (const char *name : {"", "1st", "My App", "a<b", "language"}) {
    TqvAppInfo info;
    info.AppName = name;
    info.AppVersion = "7";
    EXPECT_EQ(info.ApplicationTag(), ProgramName()) << name;
    info.Save();
    TqvAppInfo again;
    EXPECT_EQ(again.AppName, name);
    EXPECT_EQ(again.AppVersion, "7") << name;
  }
}

// Only .en files count, in any letter case, since German.EN is listed. Files without a Name entry
// and other extensions are skipped, and so is the application folder's Languages.
TEST_F(AppInfoTest, LanguageListComesFromTheLanguageFolder) {
  writeLanguage("default.en", "Chinese", "中文");
  writeLanguage("Languages/English.en", "English", "English");
  writeLanguage("Languages/British.en", "english", "Duplicate name"); // listed before English.en
  writeLanguage("Languages/German.EN", "Deutsch", "Deutsch");
  writeFile(shippedFile("Languages/Nameless.en"), "[language]\nDisplayName=none\n");
  writeFile(shippedFile("Languages/notes.txt"), "[language]\nName=Notes\n");
  // The application folder is the user's: languages there are not the program's.
  writeFile(file("Languages/Klingon.en"), "[language]\nName=Klingon\n");

  TqvAppInfo info;
  // No language chosen: the list holds only default.en's language.
  EXPECT_EQ(info.Languages(), (TqvLanguageList{{"Chinese", "中文"}})); // no language chosen
  info.LanguageName = "English";
  // The list is cached, so changing LanguageName alone does not rebuild it.
  EXPECT_EQ(info.Languages().size(), 1u); // built once
  info.FillLanguages();
  // After FillLanguages with English chosen, British.en and German.EN are listed in that order;
  // English.en and default.en are not.
  EXPECT_EQ(info.Languages(), (TqvLanguageList{{"english", "Duplicate name"}, {"Deutsch", "Deutsch"}}));

  info.LanguageName = "Missing";
  fs::remove_all(shippedFile("Languages"));
  info.FillLanguages();
  EXPECT_TRUE(info.Languages().empty());
}

// A key without a dot reads [default]; "Section.Key" splits at the first dot. Names match in any
// case. An empty value, missing key or missing section returns the default text.
TEST_F(AppInfoTest, LookupReadsTheCurrentLanguageFile) {
  writeFile(shippedFile("default.en"),
            "[default]\nRSHint=Default hint\nRSEmpty=\n[Dialog]\nTitle=Dialog title\n"
            "A.B=dotted ident\n");
  writeLanguage("Languages/English.en", "English", "English", "[default]\nRSHint=Hint\n");
  struct Case {
    std::string key, defaultText, expected;
  };
  const Case cases[] = {
      {"RSHint", "提示", "Default hint"},    {"Dialog.Title", "x", "Dialog title"},
      {"dialog.TITLE", "x", "Dialog title"}, {"Dialog.A.B", "x", "dotted ident"}, // split at the first "."
      {"RSEmpty", "默认", "默认"},           {"RSMissing", "默认", "默认"},
      {"Missing.Title", "默认", "默认"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Lookup(c.key, c.defaultText), c.expected) << c.key;

  AppInfo().LanguageName = "English";
  EXPECT_EQ(Lookup("RSHint", "提示"), "Hint");
  // A language whose file does not exist also yields the default text.
  AppInfo().LanguageName = "Missing";
  EXPECT_EQ(Lookup("RSHint", "提示"), "提示");

  // The file is read again when it changes.
  AppInfo().LanguageName = "";
  writeFile(shippedFile("default.en"), "[default]\nRSHint=Changed hint, longer\n");
  EXPECT_EQ(Lookup("RSHint", "提示"), "Changed hint, longer");
}

// The first set, non-empty one of LC_ALL, LC_MESSAGES, LANG decides. A zh value gives "" (the
// default file); anything else, including unset or "C", gives English. For example, row five's
// en_GB in LC_ALL outweighs the zh values below it.
TEST(Languages, TheLocaleChoosesChineseOrEnglish) {
  struct Case {
    const char *lcAll, *lcMessages, *lang, *expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "English"},
      {nullptr, nullptr, "zh_CN.UTF-8", ""},
      {nullptr, nullptr, "de_DE.UTF-8", "English"},
      {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", ""},
      {"en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN", "English"},
      {"", nullptr, "zh", ""}, // empty is unset
      {"C", nullptr, "zh_CN", "English"},
  };
  const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // Presence and value are saved separately so variables that were unset end up unset again.
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i)
    if ((had[i] = std::getenv(names[i]) != nullptr))
      saved[i] = std::getenv(names[i]);
  for (const Case &c : cases) {
    const char *values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int i = 0; i < 3; ++i)
      values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    EXPECT_EQ(TqvAppInfo::LocaleLanguageName(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i)
    had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}

// Checks the English.en in the source tree: it is named English, every [default] value is
// non-empty, and RSHint is "Hint".
TEST(Languages, ShippedEnglishFileIsComplete) {
  TqvIniFile ini((testsupport::sourceDir() / "Languages" / "English.en").string());
  EXPECT_EQ(ini.ReadString("language", "Name", ""), "English");
  EXPECT_EQ(ini.ReadString("language", "DisplayName", ""), "English");
  auto values = ini.ReadSectionValues("default");
  ASSERT_FALSE(values.empty());
  for (const auto &[key, value] : values)
    EXPECT_FALSE(value.empty()) << key;
  EXPECT_EQ(ini.ReadString("default", "RSHint", ""), "Hint");
}
