/*
 * Swaps in a test language for an object's lifetime: the constructor writes its file into a
 * temporary folder and points shipped data there, and the destructor reverts both.
 */
#include "ui/support/UITestLanguage.h"

#include "qvCore/io/qvApp.h"
#include "qvCore/text/qvSysUtils.h"

#include <QCoreApplication>
#include <QTranslator>

namespace uitest {

namespace {

// Removes every translator the tests' application holds.
void RemoveTranslators() {
  for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>())
    delete translator;
}

} // namespace

ScopedLanguage::ScopedLanguage(const std::string &name, const std::string &fileText)
    : previousName_(AppInfo().LanguageName) {
  // An empty name writes no file, leaving the folder without languages.
  if (!name.empty())
    testsupport::writeFile(dir_ / "Languages" / (name + ".en"),
                           "[language]\nName=" + name + "\nDisplayName=" + name + "\n\n" + fileText);
  SetShippedDataFolder(dir_.str() + "/");
  AppInfo().LanguageName = name;
}

ScopedLanguage::~ScopedLanguage() {
  // Deletes all application translators before restoring the language name.
  RemoveTranslators();
  AppInfo().LanguageName = previousName_;
  SetShippedDataFolder("");
}

} // namespace uitest
