// The shipped English language file has a text for every key the framework, the command-line
// tool and the windows look up.
#include "qvCore/io/qvIniFile.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace fs = std::filesystem;

TEST(Languages, EnglishHasEveryKeyTheCodeLooksUp) {
  const std::regex lookup(R"re(Lookup\(\s*"([A-Za-z_.0-9]+)")re");
  std::set<std::string> keys;
  for (const char *folder : {"Sources", "Cli", "Morwen"}) {
    const fs::path root = testsupport::sourceDir() / folder;
    if (!fs::exists(root))
      continue;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h")
        continue;
      const std::string text = testsupport::readFile(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it)
        keys.insert((*it)[1].str());
    }
  }
  ASSERT_GT(keys.size(), 10u);
  TqvIniFile english((testsupport::sourceDir() / "Languages" / "English.en").string());
  for (const std::string &key : keys) {
    const auto dot = key.find('.');
    const std::string section = dot == std::string::npos ? "default" : key.substr(0, dot);
    const std::string ident = dot == std::string::npos ? key : key.substr(dot + 1);
    EXPECT_FALSE(english.ReadString(section, ident, "").empty()) << key;
  }
}
