// The private temporary folder (data packages stage their files in one): fresh for each use,
// owner-only, in the system's temporary folder, and gone with everything in it however the
// work ends.
#include "support/TestSupport.h"

#include "qvCore/io/qvTempFolder.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Keeps the setuid, setgid and sticky bits too, so 0700 also shows none of them is set.
unsigned Permissions(const fs::path &path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

} // namespace

TEST(TempFolderTest, EachUseGetsAPrivateFolderRemovedOnEveryPath) {
  testsupport::TempDir root;
  // TMPDIR points at a fresh folder, so every folder made here can be found and the final
  // emptiness check sees only this test's work.
  const auto tmp = testsupport::ScopedEnvironment("TMPDIR", root.str());
  std::string first, second;
  try {
    // Two folders alive at the same time must get different paths.
    TqvTempFolder a, b;
    first = a.Path();
    second = b.Path();
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), root.path());
    // rfind with position 0 checks that the folder name begins with the prefix.
    EXPECT_EQ(fs::path(first).filename().string().rfind("morwen-", 0), 0u);
    EXPECT_EQ(Permissions(first), 0700u);
    testsupport::writeFile(a.File("ORDERS.qvr"), "rows");
    // A file in a subfolder, so removal must go deeper than one level.
    testsupport::writeFile(fs::path(a.File("sub")) / "deeper.txt", "x");
    // Leaving the scope by an exception runs both destructors, which must remove the folders
    // together with the file and the subfolder written into one of them.
    throw std::runtime_error("the operation fails");
  } catch (const std::runtime_error &) {
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  // Not even an empty folder may remain in the root.
  EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST(TempFolderTest, AFolderThatCannotBeCreatedIsAClearError) {
  testsupport::TempDir root;
  // TMPDIR names a folder two levels deep that does not exist, so the folder cannot be created.
  const auto tmp = testsupport::ScopedEnvironment("TMPDIR", (root / "missing" / "deeper").string());
  try {
    TqvTempFolder folder;
    ADD_FAILURE() << "created " << folder.Path();
  } catch (const EqvError &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("temporary folder"), std::string::npos) << message;
    // The message must name the folder that could not be made.
    EXPECT_NE(message.find((root / "missing" / "deeper").string()), std::string::npos) << message;
  }
}

TEST(TempFolderTest, ReadOnlyEntriesGoTooButWhatLinksPointAtStays) {
  testsupport::TempDir outside;
  const fs::path kept = outside / "kept.txt";
  testsupport::writeFile(kept, "not the folder's");
  fs::permissions(kept, fs::perms(0400));
  std::string path;
  {
    TqvTempFolder folder;
    path = folder.Path();
    testsupport::writeFile(fs::path(folder.File("locked")) / "read-only.txt", "x");
    fs::permissions(folder.File("locked/read-only.txt"), fs::perms(0400));
    fs::permissions(folder.File("locked"), fs::perms(0500)); // nothing can be removed from it as it is
    // Both links point outside the folder; clearing must delete the links themselves and leave
    // their targets, whose contents and permissions are checked at the end.
    fs::create_symlink(kept, folder.File("link"));
    fs::create_directory_symlink(outside.path(), folder.File("folder-link"));

    // Clear empties the folder but keeps it; the destructor then removes the folder itself.
    folder.Clear();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(fs::is_empty(path));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(testsupport::readFile(kept), "not the folder's");
  EXPECT_EQ(Permissions(kept), 0400u);
  // The folder the directory link points at still has 0700 after clearing.
  EXPECT_EQ(Permissions(outside.path()), 0700u);
}

TEST(TempFolderTest, TheSystemsTemporaryFolderIsTMPDIRWhenSet) {
  struct Case {
    const char *tmpdir; // nullptr: not set
    std::string expected;
  };
  // What the platform gives with TMPDIR unset; an empty or unset TMPDIR must give this same
  // folder.
  const std::string platform = [] {
    const auto unset = testsupport::ScopedEnvironment("TMPDIR", nullptr);
    return fs::temp_directory_path().string();
  }();
  const Case cases[] = {
      {"/srv/scratch", "/srv/scratch"},
      {"/no/such/folder", "/no/such/folder"}, // used even so: what is made there fails and says so
      {"", platform},
      {nullptr, platform},
  };
  for (const Case &c : cases) {
    const auto tmp = testsupport::ScopedEnvironment("TMPDIR", c.tmpdir);
    EXPECT_EQ(SystemTempFolder(), c.expected) << (c.tmpdir ? c.tmpdir : "(not set)");
    // TempFilePath joins the same folder and the name with exactly one path delimiter between
    // them.
    EXPECT_EQ(TempFilePath("x.sql"), IncludeTrailingPathDelimiter(c.expected) + "x.sql");
  }
}
