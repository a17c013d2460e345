#pragma once
// Shared helpers of the test programs.
#include "qvCore/io/qvTempFolder.h"
#include "qvCore/text/qvScopeGuard.h"

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// A fresh, private temporary folder, removed with everything in it when the object dies.
class TempDir {
public:
  TempDir() : path_(folder_.Path()) {}
  const std::filesystem::path &path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
  TqvTempFolder folder_{"morwen-test-"};
  std::filesystem::path path_;
};

// Whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path &file);
// Writes bytes to a file, creating its folder.
void writeFile(const std::filesystem::path &file, const std::string &bytes);

// Sets (or, with value nullptr, removes) an environment variable until the returned guard
// goes; then the variable is as it was.
using EnvironmentGuard = TqvScopeGuard<std::function<void()>>;
[[nodiscard]] EnvironmentGuard ScopedEnvironment(const char *name, const char *value);
inline EnvironmentGuard ScopedEnvironment(const char *name, const std::string &value) {
  return ScopedEnvironment(name, value.c_str());
}

// The repository's source folder (examples/, Languages/ ...).
std::filesystem::path sourceDir();

// A copy of the sample folder examples/shop in dir / "shop", for a test to change.
std::filesystem::path copyOfShop(const TempDir &dir);
// Replaces the first from in file by to; a file without from fails the test.
void replaceInFile(const std::filesystem::path &file, const std::string &from, const std::string &to);

} // namespace testsupport
