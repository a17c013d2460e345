/*
 * Reads and writes whole files as bytes, sets environment variables for a scope, and copies or
 * edits the shop sample for a test.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

std::string readFile(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened streams nothing, so the result is an empty string.
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path &file, const std::string &bytes) {
  if (file.has_parent_path())
    fs::create_directories(file.parent_path());
  // Existing content is truncated, and a failed open or write throws instead of leaving a silent
  // partial file.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

EnvironmentGuard ScopedEnvironment(const char *name, const char *value) {
  const char *old = std::getenv(name);
  std::function<void()> restore = [name = std::string(name), had = old != nullptr,
                                   old = std::string(old ? old : "")] {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  };
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
  return EnvironmentGuard(std::move(restore));
}

fs::path sourceDir() {
  return MORWEN_SOURCE_DIR;
}

fs::path copyOfShop(const TempDir &dir) {
  const fs::path folder = dir / "shop";
  fs::create_directories(folder);
  // Only the folder's direct entries are copied.
  for (const auto &entry : fs::directory_iterator(sourceDir() / "examples" / "shop"))
    fs::copy_file(entry.path(), folder / entry.path().filename());
  return folder;
}

void replaceInFile(const fs::path &file, const std::string &from, const std::string &to) {
  std::string text = readFile(file);
  const auto at = text.find(from);
  if (at == std::string::npos) {
    // The failure is non-fatal: the test goes on and the file is left unchanged.
    ADD_FAILURE() << file << " does not hold " << from;
    return;
  }
  text.replace(at, from.size(), to);
  writeFile(file, text);
}

} // namespace testsupport
