// The shipped English language file has a text for every key the framework, the command-line
// tool and the windows look up, also the keys kept in tables (commands, grid fields, captions).
#include "qvCore/io/qvIniFile.h"
#include "qvDB/workbench/qvCommands.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace fs = std::filesystem;

TEST(Languages, EnglishHasEveryKeyTheCodeLooksUp) {
  const std::regex lookup(R"re(Lookup\(\s*"([A-Za-z_.0-9]+)")re");
  // Keys kept in tables (commands, grid fields, captions): every literal that looks like one.
  const std::regex keyLiteral(R"re("(RS[A-Z][A-Za-z_.0-9]*[A-Za-z0-9])")re");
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
      for (const std::regex *pattern : {&lookup, &keyLiteral})
        for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
          keys.insert((*it)[1].str());
    }
  }
  // The hint keys are made from the commands' identifiers.
  for (const TqvCommand &command : WorkbenchCommands())
    if (command.DefaultHint)
      keys.insert(CommandHintKey(command));
  ASSERT_GT(keys.size(), 10u);
  TqvIniFile english((testsupport::sourceDir() / "Languages" / "English.en").string());
  for (const std::string &key : keys) {
    const auto dot = key.find('.');
    const std::string section = dot == std::string::npos ? "default" : key.substr(0, dot);
    const std::string ident = dot == std::string::npos ? key : key.substr(dot + 1);
    EXPECT_FALSE(english.ReadString(section, ident, "").empty()) << key;
  }
}
