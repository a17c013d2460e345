// The private staging folder of data packages: fresh for each operation, owner-only, and gone
// however the operation ends.
#include "support/TestSupport.h"

#include "qvCore/text/qvErrors.h"
#include "qvDB/data/qvDataPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(StagingFolderTest, EachOperationGetsAPrivateFolderRemovedOnEveryPath) {
  testsupport::TempDir root;
  // TMPDIR points at the test's own folder, so both staging folders must appear directly inside it
  // and the root must be empty at the end.
  const auto tmp = testsupport::ScopedEnvironment("TMPDIR", root.str());
  std::string first, second;
  try {
    TqvStagingFolder a, b;
    first = a.Path();
    second = b.Path();
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), root.path());
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    testsupport::writeFile(a.File("ORDERS.qvr"), "rows");
    testsupport::writeFile(fs::path(a.File("sub")) / "deeper.txt", "x");
    // Throwing leaves the try block while folder a still holds a file and a nested folder, so
    // removal has to handle non-empty trees while unwinding.
    throw std::runtime_error("the operation fails");
  } catch (const std::runtime_error &) {
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST(StagingFolderTest, AFolderThatCannotBeCreatedIsAClearError) {
  testsupport::TempDir root;
  // Neither level of this path exists, and the constructor must throw an EqvError naming the path
  // rather than create it.
  const auto tmp = testsupport::ScopedEnvironment("TMPDIR", (root / "missing" / "deeper").string());
  try {
    TqvStagingFolder folder;
    ADD_FAILURE() << "created " << folder.Path();
  } catch (const EqvError &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("temporary folder"), std::string::npos) << message;
    EXPECT_NE(message.find((root / "missing" / "deeper").string()), std::string::npos) << message;
  }
}
