// Qt's own texts follow the language file, and Qt's Chinese translations stand behind the
// built-in Chinese language.
#include "qvUI/qvUITranslator.h"
#include "ui/support/UITestLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using uitest::ScopedLanguage;

// Reads the text Qt gives a message box's Cancel button, which passes through the translators
// installed on the application.
QString CancelButtonText() {
  QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  return box.button(QMessageBox::Cancel)->text();
}

TEST(LookupTranslator, TheLanguageFileTranslatesAStandardButton) {
  // The language file's [Qt] section holds Qt texts keyed by context and source text, here
  // QPlatformTheme and Cancel.
  ScopedLanguage language("Deutsch", "[Qt]\nQPlatformTheme.Cancel=Abbrechen\n");
  InstallTranslators(*qApp);
  EXPECT_EQ(CancelButtonText(), QStringLiteral("Abbrechen"));
}

TEST(LookupTranslator, ATextWithoutEntryStaysAsQtWroteIt) {
  ScopedLanguage language("English", "[default]\nRSHint=Hint\n");
  InstallTranslators(*qApp);
  EXPECT_EQ(CancelButtonText(), QStringLiteral("Cancel"));
}

TEST(LookupTranslator, TheBuiltInChineseLanguageUsesQtsChineseTexts) {
  // An empty language name stands for the built-in Chinese, with no language file text.
  ScopedLanguage language("", "");
  InstallTranslators(*qApp);
  EXPECT_EQ(CancelButtonText(), QStringLiteral("取消"));
}

TEST(LookupTranslator, InstallingAgainFollowsTheNewLanguage) {
  ScopedLanguage language("", "");
  InstallTranslators(*qApp);
  // A second install after the language changes must replace the Chinese texts, not stack on them.
  ScopedLanguage english("English", "");
  InstallTranslators(*qApp);
  EXPECT_EQ(CancelButtonText(), QStringLiteral("Cancel"));
}

TEST(LookupTranslator, KeysNameContextAndText) {
  // Keys are Qt.context.text; text holding an equals sign or a line break, empty text, or a null
  // context give no key.
  EXPECT_EQ(TqvLookupTranslator::KeyOf("QPlatformTheme", "&Yes"), "Qt.QPlatformTheme.&Yes");
  EXPECT_EQ(TqvLookupTranslator::KeyOf("QFileDialog", "a=b"), "");
  EXPECT_EQ(TqvLookupTranslator::KeyOf("QFileDialog", "two\nlines"), "");
  EXPECT_EQ(TqvLookupTranslator::KeyOf("QFileDialog", ""), "");
  EXPECT_EQ(TqvLookupTranslator::KeyOf(nullptr, "OK"), "");
}

} // namespace
