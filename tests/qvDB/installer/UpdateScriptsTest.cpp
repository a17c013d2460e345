// Which update scripts an installation runs, and in which order.
#include "qvDB/installer/qvUpdateScripts.h"

#include "qvCore/text/qvErrors.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

void write(const std::filesystem::path &file, const std::string &text) {
  // Parent folders are created first so nested names such as list/z.sql can be written.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(UpdateScripts, TheListInItsOrderThenTheFolderByName) {
  testsupport::TempDir dir;
  for (const char *name : {"b.sql", "a.sql", "list/z.sql", "list/y.sql", "folder/2.sql", "folder/10.sql"})
    write(dir / name, "SELECT 1;");
  std::filesystem::create_directories(dir / "folder" / "sub");
  // The list starts with a byte-order mark and uses "\r\n" line endings. It has a blank line, a
  // '#' comment line and a name padded with spaces. Each is skipped or trimmed, and names are
  // taken from the list's folder, so "../b.sql" gives dir/b.sql. The absolute path is kept as it
  // is.
  write(dir / "list" / "updates.txt",
        "\xEF\xBB\xBFz.sql\r\n\r\n# a comment line\r\n  y.sql  \r\n../b.sql\r\n" + (dir / "a.sql").string() +
            "\n");
  const std::vector<std::string> scripts =
      UpdateScripts((dir / "list" / "updates.txt").string(), (dir / "folder").string());
  // Listed scripts come first in list order. Then come the folder's scripts sorted as text, which
  // puts 10.sql before 2.sql; the subfolder adds nothing.
  const std::vector<std::string> expected = {(dir / "list" / "z.sql").string(),
                                             (dir / "list" / "y.sql").string(),
                                             (dir / "b.sql").string(),
                                             (dir / "a.sql").string(),
                                             (dir / "folder" / "10.sql").string(),
                                             (dir / "folder" / "2.sql").string()};
  EXPECT_EQ(scripts, expected);
  // No list and no folder give no scripts.
  EXPECT_TRUE(UpdateScripts("", "").empty());
}

// A script the list names but that is not there would be work reported as done.
TEST(UpdateScripts, AMissingScriptOrFolderStopsBeforeAnyRuns) {
  testsupport::TempDir dir;
  write(dir / "one.sql", "SELECT 1;");
  write(dir / "list.txt", "one.sql\ntwo.sql\n");
  try {
    UpdateScripts((dir / "list.txt").string(), "");
    FAIL() << "a missing script was accepted";
  } catch (const EqvError &error) {
    const std::string text = error.what();
    // The error names the list file with the line, and the missing script.
    EXPECT_NE(text.find("list.txt, line 2"), std::string::npos) << text;
    EXPECT_NE(text.find("two.sql"), std::string::npos) << text;
  }
  // A missing list file or folder also throws, before any script runs.
  EXPECT_THROW(UpdateScripts((dir / "nolist.txt").string(), ""), EqvError);
  EXPECT_THROW(UpdateScripts("", (dir / "nofolder").string()), EqvError);
}

} // namespace
