/*
 * Tests TqvIniFile, which reads and writes an ini file by path. Every read looks at the file on
 * disk and every write rewrites it, so two objects on one path see each other's writes and outside
 * edits. Section and key names match in any case after trimming, on both reads and writes. Writes
 * keep other lines, comments and CRLF endings, refuse texts that would add lines or brackets, and
 * leave no .tmp file behind.
 */
#include "qvCore/io/qvIniFile.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// dir is declared before file so it is built first, since file is derived from it.
class IniFile : public ::testing::Test {
protected:
  TempDir dir;
  fs::path file = dir / "settings.ini";
};

// A new key goes at the end of its own section, so Conn lands after WorkPath and before [Other]. A
// new section goes at the end of the file.
TEST_F(IniFile, MissingFileReadsAsEmptyAndFirstWriteCreatesIt) {
  TqvIniFile ini(file.string());
  EXPECT_EQ(ini.ReadString("Master", "WorkPath", "def"), "def");
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_FALSE(ini.SectionExists("Master"));
  ini.WriteString("Master", "WorkPath", "/data");
  EXPECT_EQ(readFile(file), "[Master]\nWorkPath=/data\n");
  ini.WriteString("Other", "A", "1");
  ini.WriteString("Master", "Conn", "x");
  EXPECT_EQ(readFile(file), "[Master]\nWorkPath=/data\nConn=x\n[Other]\nA=1\n");
}

// Values are trimmed and a matching pair of double or single quotes is stripped, keeping inner
// blanks; a lone quote stays. With duplicate keys the first wins on read, yet ReadSection lists
// both. Lines starting with ';' are ignored.
TEST_F(IniFile, NamesIgnoreCaseValuesAreTrimmedAndUnquoted) {
  writeFile(file, "[Master]\n"
                  "  WorkPath =  /a b/c  \n"
                  "Quoted=\"  kept  \"\n"
                  "Single='x'\n"
                  "Unbalanced=\"x\n"
                  "Empty=\n"
                  "Dup=first\n"
                  "dup=second\n"
                  "; Commented=1\n"
                  "[ Spaced ]\n"
                  "k=v\n");
  TqvIniFile ini(file.string());
  struct Case {
    std::string section, key, expected;
  };
  const Case cases[] = {
      {"master", "WORKPATH", "/a b/c"},  {"MASTER", "quoted", "  kept  "},
      {"Master", "Single", "x"},         {"Master", "Unbalanced", "\"x"},
      {"Master", "Empty", ""},           {"Master", "Dup", "first"},
      {"Master", "Commented", "<none>"}, {"spaced", "K", "v"},
      {"Missing", "k", "<none>"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.expected) << c.section << "/" << c.key;
  EXPECT_TRUE(ini.ValueExists("MASTER", "empty"));
  EXPECT_FALSE(ini.ValueExists("Master", "Commented"));
  EXPECT_EQ(ini.ReadSection("master"),
            (TqvStringArray{"WorkPath", "Quoted", "Single", "Unbalanced", "Empty", "Dup", "dup"}));
  EXPECT_EQ(ini.ReadSections(), (TqvStringArray{"Master", "Spaced"}));
}

// A new key goes after the section's last key, before the blank line, and uses CRLF like the file.
// An existing key keeps its indent and text up to '=' and gets only a new value. Lines without '='
// survive.
TEST_F(IniFile, RewritingKeepsOrderCommentsAndLineEnds) {
  const std::string original = "; settings of the workbench\r\n"
                               "[Schemes]\r\n"
                               "Default Scheme=default.ini\r\n"
                               "\r\n"
                               "; appearance\r\n"
                               "[default]\r\n"
                               "  Style = Office\r\n"
                               "stray line\r\n";
  writeFile(file, original);
  TqvIniFile ini(file.string());
  ini.WriteString("SCHEMES", "Second", "second.ini");
  ini.WriteString("DEFAULT", "style", "Dark");
  EXPECT_EQ(readFile(file), "; settings of the workbench\r\n"
                            "[Schemes]\r\n"
                            "Default Scheme=default.ini\r\n"
                            "Second=second.ini\r\n"
                            "\r\n"
                            "; appearance\r\n"
                            "[default]\r\n"
                            "  Style =Dark\r\n"
                            "stray line\r\n");
}

// Blanks around requested section and key names are trimmed the same way as names in the file.
TEST_F(IniFile, NamesAskedForAreTrimmedLikeTheNamesInTheFile) {
  writeFile(file, "[ a ]\n x = 1 \n");
  TqvIniFile ini(file.string());
  EXPECT_EQ(ini.ReadString(" a", "x ", "<none>"), "1");
  EXPECT_TRUE(ini.ValueExists("a ", " X"));
  // A write with blanks around the names updates the key instead of adding a second one
  // that no read could find.
  ini.WriteString(" A ", " x ", "2");
  EXPECT_EQ(readFile(file), "[ a ]\n x =2\n");
  EXPECT_EQ(ini.ReadString("a", "x", "<none>"), "2");
  ini.WriteString(" a", " y", "3");
  EXPECT_EQ(ini.ReadString("a", "y", "<none>"), "3");
  ini.DeleteKey("a ", "x ");
  EXPECT_FALSE(ini.ValueExists("a", "x"));
  ini.EraseSection(" a ");
  EXPECT_TRUE(ini.ReadSections().empty());
}

// ReadInteger accepts 0x and $ hex prefixes and surrounding blanks; other text gives the default.
// ReadBool takes any number (non-zero is true) or true/false in any case; other text such as yes
// gives the default. WriteBool stores 0 or 1.
TEST_F(IniFile, NumbersAndBooleans) {
  writeFile(file,
            "[S]\nhex=0x1F\ndollar=$10\nneg= -5 \nbad=abc\nt=True\nf=false\none=1\nzero=0\ntwo=2\nyes=yes\n");
  TqvIniFile ini(file.string());
  EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "dollar", 0), 16);
  EXPECT_EQ(ini.ReadInteger("S", "neg", 0), -5);
  EXPECT_EQ(ini.ReadInteger("S", "bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "missing", 8), 8);
  struct Case {
    const char *key;
    bool defaultValue, expected;
  };
  const Case cases[] = {{"t", false, true},    {"f", true, false},     {"one", false, true},
                        {"zero", true, false}, {"two", false, true},   {"yes", true, true},
                        {"yes", false, false}, {"missing", true, true}};
  for (const auto &c : cases)
    EXPECT_EQ(ini.ReadBool("S", c.key, c.defaultValue), c.expected) << c.key;
  ini.WriteBool("S", "t", false);
  ini.WriteInteger("S", "neg", -6);
  EXPECT_EQ(ini.ReadString("S", "t", ""), "0");
  EXPECT_EQ(ini.ReadString("S", "neg", ""), "-6");
}

// EraseSection removes every section matching in any case, both [A] and [a], with all their lines,
// comments included. SectionExists needs at least one key, even one with an empty value.
TEST_F(IniFile, EraseSectionDeleteKeyAndSectionExists) {
  writeFile(file, "[A]\nk=1\n; about A\n[B]\n[a]\nk=2\n[C]\nx=\n");
  TqvIniFile ini(file.string());
  EXPECT_TRUE(ini.SectionExists("a"));
  EXPECT_FALSE(ini.SectionExists("B")); // no keys
  EXPECT_TRUE(ini.SectionExists("C"));  // a key with an empty value
  ini.EraseSection("A");
  EXPECT_EQ(readFile(file), "[B]\n[C]\nx=\n");
  ini.DeleteKey("c", "X");
  EXPECT_EQ(readFile(file), "[B]\n[C]\n");
  EXPECT_FALSE(ini.ValueExists("C", "x"));
}

// Nothing is cached: each read sees the other object's writes, outside edits and a deleted file,
// which reads as missing.
TEST_F(IniFile, EveryWriteIsSeenAtOnceByOtherObjects) {
  TqvIniFile first(file.string()), second(file.string());
  EXPECT_EQ(second.ReadString("S", "k", "none"), "none");
  first.WriteString("S", "k", "1");
  EXPECT_EQ(second.ReadString("S", "k", ""), "1");
  second.WriteString("S", "j", "2");
  EXPECT_EQ(first.ReadSection("S"), (TqvStringArray{"k", "j"}));
  writeFile(file, "[S]\nk=changed outside\n");
  EXPECT_EQ(first.ReadString("S", "k", ""), "changed outside");
  fs::remove(file);
  EXPECT_EQ(first.ReadString("S", "k", "gone"), "gone");
}

// Rejected are line breaks anywhere, ']' in a section, '=' in a key, a key starting with ';' or
// '[', and a key that is empty after trimming. Each throws EqvError and leaves the file unchanged.
TEST_F(IniFile, RefusesTextsThatWouldBreakTheFile) {
  writeFile(file, "[S]\nk=1\n");
  TqvIniFile ini(file.string());
  struct Case {
    std::string section, key, value;
  };
  const Case cases[] = {{"S", "k", "1\n[Evil]\nx=y"},
                        {"S\n", "k", "1"},
                        {"S]", "k", "1"},
                        {"S", "a=b", "1"},
                        {"S", ";k", "1"},
                        {"S", "[k", "1"},
                        {"S", " ", "1"}};
  for (const auto &c : cases)
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EqvError) << c.section << "/" << c.key;
  EXPECT_EQ(readFile(file), "[S]\nk=1\n");
}

// The mode passed to the constructor becomes the file's permission bits. A write into a missing
// folder throws EqvError.
TEST_F(IniFile, FilePermissionsAndWriteErrors) {
  TqvIniFile secret(file.string(), 0600);
  secret.WriteString("Master", "Conn", "cipher");
  struct stat info {};
  stat(file.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(dir / "settings.ini.tmp"));

  TqvIniFile nowhere((dir / "missing" / "x.ini").string());
  EXPECT_THROW(nowhere.WriteString("S", "k", "v"), EqvError);
}
