#pragma once
// Qt's own texts (standard buttons, the labels of its dialogs) in the current language.
//
// The language file may translate any of them in its section [Qt], under the key
// "<context>.<source text>": Qt's "Cancel" of context QPlatformTheme is
//   [Qt]
//   QPlatformTheme.Cancel=Abbrechen
// (the lookup key is "Qt.QPlatformTheme.Cancel"). A text the file does not hold falls back
// to Qt's own translations, which are loaded for the built-in Chinese language (qtbase_zh_CN),
// and else stays as Qt wrote it.
#include <QCoreApplication>
#include <QTranslator>
#include <string>

// Answers Qt's texts from Lookup; empty (Qt falls back) when the language file has no entry.
// The disambiguation is not part of the key; source texts holding "=" or line breaks cannot be
// keys of the language file and are never translated by it.
class TqvLookupTranslator : public QTranslator {
public:
  using QTranslator::QTranslator;

  QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }

  // "Qt.<context>.<sourceText>", or empty when the text cannot be a key.
  static std::string KeyOf(const char *context, const char *sourceText);
};

// Installs on app (again, replacing what an earlier call installed, after a change of language)
// Qt's own Chinese translations when the language of AppInfo() is the built-in Chinese one,
// and a TqvLookupTranslator, which Qt asks first.
void InstallTranslators(QCoreApplication &app);
