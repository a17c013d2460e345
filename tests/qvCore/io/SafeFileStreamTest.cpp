// Replacing a file atomically: the old file stays whole when the new one cannot be written, a
// new file's permissions follow the umask, and two saves of one file never mix their bytes.
#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvScopeGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

unsigned Permissions(const fs::path &file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode & 07777;
}

// The names in folder, space separated and sorted.
std::string Listing(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto &name : names)
    text += (text.empty() ? "" : " ") + name;
  return text;
}

} // namespace

TEST(SafeFileStream, ANewFilesPermissionsFollowTheUmask) {
  struct Case {
    mode_t umask;
    unsigned expected;
  };
  const Case cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}, {0222, 0444}};
  TempDir dir;
  for (const Case &c : cases) {
    const mode_t saved = ::umask(c.umask);
    TqvScopeGuard restoreUmask([saved] { ::umask(saved); });
    const fs::path file = dir / ("new-" + std::to_string(c.umask));
    SaveFileBytes(file.string(), "x");
    EXPECT_EQ(Permissions(file), c.expected) << "umask " << std::oct << c.umask;
  }
}

TEST(SafeFileStream, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const fs::path target = dir / "Orders.qv";
  writeFile(target, "old contents");
  // Files may not grow beyond 4 KiB while the save runs: the write fails part way (EFBIG).
  struct sigaction ignore {
  }, savedAction{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &savedAction);
  rlimit savedLimit{};
  getrlimit(RLIMIT_FSIZE, &savedLimit);
  TqvScopeGuard restore([&] {
    setrlimit(RLIMIT_FSIZE, &savedLimit);
    sigaction(SIGXFSZ, &savedAction, nullptr);
  });
  const rlimit small{4096, savedLimit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  try {
    SaveFileBytes(target.string(), std::string(64 * 1024, 'n'));
    ADD_FAILURE() << "a write beyond the limit succeeded";
  } catch (const EqvStreamError &error) {
    EXPECT_EQ(error.SystemError(), EFBIG) << error.what();
  }
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_EQ(Listing(dir.path()), "Orders.qv");
}

TEST(SafeFileStream, TwoSavesOfOneFileNeverRenameEachOthersBytes) {
  TempDir dir;
  const fs::path target = dir / "settings.ini";
  writeFile(target, "old");
  {
    TqvSafeFileStream first(target.string());
    first.Write("first, half written");
    TqvSafeFileStream second(target.string()); // takes the temporary file's name over
    second.Write("second");
    EXPECT_THROW(first.Commit(), EqvStreamError);
    EXPECT_EQ(readFile(target), "old"); // not the second save's unfinished bytes
    second.Write(", complete");
    second.Commit();
  }
  EXPECT_EQ(readFile(target), "second, complete");
  EXPECT_EQ(Listing(dir.path()), "settings.ini");

  // A save given up while another is under way leaves the other's temporary file alone.
  {
    std::optional<TqvSafeFileStream> givenUp(std::in_place, target.string());
    givenUp->Write("given up");
    TqvSafeFileStream next(target.string());
    next.Write("next");
    givenUp.reset();
    next.Commit();
  }
  EXPECT_EQ(readFile(target), "next");
  EXPECT_EQ(Listing(dir.path()), "settings.ini");
}
