/*
 * Tests of the text, number, file and folder helpers. Most tests are tables of Case entries with
 * an input and its expected result, looped over with the input printed on failure. They cover
 * splitting and joining text, converting variants and strings to numbers and truth values,
 * comparisons and list lookups that ignore case, parts of file names, the application folder and
 * its paths, listing and deleting files, and the user name. Tests that touch the disk or the
 * environment use TempDir and ScopedEnvironment.
 */
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include "support/TestSupport.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

TEST(SysUtils, SplitText) {
  struct Case {
    std::string text, delimiters;
    TqvStringArray expected;
  };
  // Any character of the delimiter text splits, but delimiters inside single or double quotes do
  // not; a trailing delimiter adds no empty item, so "a;b;" gives {"a","b"} and ";" gives {""}.
  const Case cases[] = {
      {"a;b;;c", ";", {"a", "b", "", "c"}},
      {"a;b;", ";", {"a", "b"}},
      {"Data Source='x;y';User ID=u", ";", {"Data Source='x;y'", "User ID=u"}},
      {"", ";", {""}},
      {"\r\n", ";", {"\r\n"}},                 // nothing but line breaks: the whole text
      {"a;\r\nb;\n\nc", ";", {"a", "b", "c"}}, // line breaks at an item's start are skipped
      {"a\r\nb", ";", {"a\r\nb"}},             // ... but not inside an item
      {";", ";", {""}},
      {"\"x;'y\";z", ";", {"\"x;'y\"", "z"}}, // the other quote is ordinary inside quotes
      {"'open;quote", ";", {"'open;quote"}},  // an unclosed quote runs to the end
      {"a,b;c", ",;", {"a", "b", "c"}},
      {"é;日本;x", ";", {"é", "日本", "x"}},
      {"a;\xE6", ";", {"a", "\xE6"}}, // a truncated sequence at the end
  };
  for (const auto &c : cases)
    EXPECT_EQ(SplitText(c.text, c.delimiters), c.expected) << "text: " << c.text;
}

TEST(SysUtils, AppendAndJoinText) {
  struct Case {
    std::string text, part, separator;
    bool atFront;
    std::string expected;
  };
  // Text that is only blanks is replaced by the part; otherwise the separator and the part go
  // after it, or before it when atFront is set ("a", "b" gives "b, a"). An empty part still adds
  // the separator, as in "a+".
  const Case cases[] = {
      {"", "x", ", ", false, "x"},    {"  \t", "x", ", ", false, "x"}, {"a", "b", ", ", false, "a, b"},
      {"a", "b", ", ", true, "b, a"}, {"a", "", "+", false, "a+"},     {" a", "b", "", false, " ab"},
  };
  for (const auto &c : cases) {
    std::string text = c.text;
    AppendText(text, c.part, c.separator, c.atFront);
    EXPECT_EQ(text, c.expected) << "text: '" << c.text << "'";
  }
  EXPECT_EQ(JoinText({}, ";"), "");
  EXPECT_EQ(JoinText({"a"}, ";"), "a");
  // Empty items are kept, so two separators stand side by side.
  EXPECT_EQ(JoinText({"a", "", "c"}, ";\n"), "a;\n;\nc");
}

TEST(SysUtils, VarToIntDef) {
  struct Case {
    TqvVariant value;
    int expected;
  };
  // Anything that is null, does not fit an int or is not a number gives 0. Floats round half to
  // even, so 2.5 gives 2 and 3.5 gives 4. Strings are trimmed, "$1F" and "0x10" are read as hex,
  // and "12.7" rounds to 13.
  const Case cases[] = {
      {TqvVariant::Null(), 0},
      {true, 1},
      {false, 0},
      {std::int64_t(-42), -42},
      {std::int64_t(1) << 40, 0}, // does not fit
      {2.5, 2},                   // half to even
      {3.5, 4},
      {-2.7, -3},
      {1e20, 0},
      {"17", 17},
      {" 17 ", 17},
      {"-5", -5},
      {"12.7", 13},
      {"$1F", 31},
      {"0x10", 16},
      {"abc", 0},
      {"", 0},
      {"99999999999", 0},
      {TqvBytes{'1'}, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(VarToIntDef(c.value), c.expected) << "value: " << c.value.ToString();
}

TEST(SysUtils, VarToBoolDef) {
  struct Case {
    TqvVariant value;
    bool expected;
  };
  // Numbers are true when not zero; strings are true or false without regard to case and after
  // trimming, or else are read as numbers; other text such as "yes", and bytes, give false.
  const Case cases[] = {
      {TqvVariant::Null(), false},
      {true, true},
      {std::int64_t(0), false},
      {std::int64_t(5), true},
      {0.0, false},
      {0.5, true},
      {"1", true},
      {"0", false},
      {"2", true},
      {"True", true},
      {"FALSE", false},
      {" true ", true},
      {"yes", false},
      {"", false},
      {"0.0", false},
      {TqvBytes{1}, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(VarToBoolDef(c.value), c.expected) << "value: " << c.value.ToString();
}

TEST(SysUtils, TryStrToInt) {
  struct Case {
    std::string text;
    bool ok;
    int value;
  };
  // Decimal overflow fails, but "$FFFFFFFF" is accepted and gives -1; a sign may not follow "$",
  // and "0x" without digits fails.
  const Case cases[] = {
      {"0", true, 0},           {"+7", true, 7},         {"-2147483648", true, INT_MIN},
      {"2147483648", false, 0}, {"$FFFFFFFF", true, -1}, {"0x", false, 0},
      {"1 2", false, 0},        {"--1", false, 0},       {"$-1", false, 0},
  };
  for (const auto &c : cases) {
    int value = 0;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
    // The value is checked only on success, since nothing is expected of it after a failure.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(SysUtils, TextComparisons) {
  EXPECT_TRUE(SameText("Name", "nAME"));
  EXPECT_FALSE(SameText("Name", "Names"));
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  // The result is the zero-based position of a match that ignores case: "name=" starts at 3.
  EXPECT_EQ(FindText("xx NAME=\"", "name="), 3u);
  // The suffix comes first and the text second.
  EXPECT_TRUE(EndsText(".EN", "German.en"));
}

TEST(SysUtils, ListLookupIgnoresCase) {
  const TqvStringArray list{"Orders", "ORDER_LINES", "Customers", "orders", "", "Straße"};
  struct Case {
    std::string text;
    int expected;
  };
  // Only whole names match, the first equal name wins ("oRdErS" gives 0, not 3), and only ASCII
  // letters are folded.
  const Case cases[] = {
      {"Orders", 0},      {"oRdErS", 0}, // the first of equal names
      {"order_lines", 1}, {"CUSTOMERS", 2}, {"", 4},
      {"Order", -1},      {"Orders ", -1}, // no prefixes, no trimming
      {"STRASSE", -1},    {"STRAßE", 5},   // ASCII letters only are folded
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IndexOfText(list, c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ContainsText(list, c.text), c.expected >= 0) << '"' << c.text << '"';
  }
  EXPECT_EQ(IndexOfText(TqvStringArray{}, ""), -1);

  struct Field {
    std::string Name;
    int Size;
  };
  const std::vector<Field> fields{{"Id", 4}, {"Name", 40}};
  // This overload compares the named member of each element.
  EXPECT_EQ(IndexOfText(fields, "NAME", &Field::Name), 1);
  EXPECT_FALSE(ContainsText(fields, "Size", &Field::Name));
}

TEST(SysUtils, FileNames) {
  struct Case {
    std::string path, base;
  };
  // Only the last extension is dropped ("c.tar.gz" gives "c.tar"), a dot in a folder name does not
  // count, and a trailing slash gives "".
  const Case cases[] = {
      {"/a/b/c.txt", "c"}, {"c.tar.gz", "c.tar"}, {"/a/b/", ""}, {"noext", "noext"}, {"/a.b/c", "c"}};
  for (const auto &c : cases)
    EXPECT_EQ(FileBaseName(c.path), c.base) << c.path;
  EXPECT_EQ(TempFilePath("x.sql"), (fs::temp_directory_path() / "x.sql").string());
}

TEST(SysUtils, AppFolderFollowsMorwenHome) {
  TempDir dir;
  std::string home = (dir.path() / "new" / "home").string();
  const auto env = testsupport::ScopedEnvironment("MORWEN_HOME", home);
  EXPECT_EQ(AppFolder(), home + "/");
  EXPECT_TRUE(fs::is_directory(home)); // created on demand

  struct Case {
    std::string path, expected;
  };
  // A leading "$" followed by "/", by "\" or by nothing becomes the application folder plus "/";
  // any other path is only trimmed.
  const Case cases[] = {
      {"$/DBRes", home + "/DBRes"},
      {"  $\\DBRes  ", home + "/DBRes"}, // stored on Windows
      {"$", home + "/"},
      {"$DBRes", home + "/DBRes"},
      {" /abs/x ", "/abs/x"},
      {"rel/x", "rel/x"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ExpandAppPath(c.path), c.expected) << c.path;
}

TEST(SysUtils, AppFolderWithoutMorwenHomeIsTheProgramFolderOrUserData) {
  TempDir dir;
  const auto env = testsupport::ScopedEnvironment("MORWEN_HOME", "");
  const auto xdg = testsupport::ScopedEnvironment("XDG_DATA_HOME", dir.str());
  std::string folder = AppFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  std::string programFolder = fs::path(ProgramFileName()).parent_path().string() + "/";
  // Either the program's folder or "morwen" under XDG_DATA_HOME is accepted.
  EXPECT_TRUE(folder == programFolder || folder == (dir.path() / "morwen").string() + "/") << folder;
}

TEST(SysUtils, ListFilesSortsAndKeepsTheCurrentFolder) {
  TempDir dir;
  for (const char *name : {"b.en", "a.en", "c.EN", "d.txt", ".en"})
    writeFile(dir / name, "x");
  fs::create_directory(dir / "e.en");
  fs::path before = fs::current_path();

  // ListFiles replaces the list's contents. It matches the extension without regard to case
  // (c.EN), skips folders (e.en), includes ".en", sorts by name and gives full paths.
  TqvStringArray list{"stale"};
  ListFiles(dir.str(), list, ".en");
  std::string prefix = dir.str() + "/";
  EXPECT_EQ(list, (TqvStringArray{prefix + ".en", prefix + "a.en", prefix + "b.en", prefix + "c.EN"}));
  EXPECT_EQ(fs::current_path(), before);

  ListFiles(dir.str() + "/", list, ".txt"); // a trailing delimiter is not doubled
  EXPECT_EQ(list, TqvStringArray{prefix + "d.txt"});

  // A missing folder raises EqvError and still leaves the current folder unchanged.
  EXPECT_THROW(ListFiles((dir / "missing").string(), list, ".en"), EqvError);
  EXPECT_EQ(fs::current_path(), before);
}

TEST(SysUtils, DeleteTree) {
  TempDir dir;
  writeFile(dir / "tree" / "sub" / "f.txt", "x");
  // DeleteTree removes a folder with its contents, returns false when nothing is there, and also
  // deletes a single file.
  EXPECT_TRUE(DeleteTree((dir / "tree").string()));
  EXPECT_FALSE(fs::exists(dir / "tree"));
  EXPECT_FALSE(DeleteTree((dir / "tree").string()));
  writeFile(dir / "single", "x");
  EXPECT_TRUE(DeleteTree((dir / "single").string()));
}

TEST(SysUtils, CurrentUserName) {
  std::string name = CurrentUserName();
  EXPECT_FALSE(name.empty());
  // The name must not be empty and must be at most 256 bytes long.
  EXPECT_LE(name.size(), 256u);
}
