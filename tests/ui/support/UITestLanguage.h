#pragma once
// A language of the tests' own: a language file in a private shipped-data folder, chosen in
// AppInfo() for the life of the object; afterwards the earlier language, shipped-data folder and
// translators are back.
#include "support/TestSupport.h"

#include <string>

namespace uitest {

class ScopedLanguage {
public:
  // name empty: the built-in Chinese language (no default.en in the folder). fileText: the
  // language file's text, without its [language] section.
  ScopedLanguage(const std::string &name, const std::string &fileText);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage &) = delete;
  ScopedLanguage &operator=(const ScopedLanguage &) = delete;

private:
  testsupport::TempDir dir_;
  std::string previousName_;
};

} // namespace uitest
