#pragma once
// Text readers backed by the language files of the application information.
#include "qvCore/io/qvIniFile.h"
#include "qvCore/text/qvLookup.h"

#include <memory>
#include <mutex>

// A reader that knows the current language file.
class TqvLanResReader : public TqvResReader {
public:
  // The current language file of AppInfo().
  virtual std::string LanguageFileName() const;
};

// Reads texts from the current language file (an ini file): a key without "." from section
// "default", a key "section.ident" from that section under ident (split at the first ".").
// Empty when the key is empty, the file is missing or holds no such entry. The parsed file
// is kept and read again only when it changes on disk.
class TqvIniLanResReader : public TqvLanResReader {
public:
  std::string GetText(const std::string &key) const override;

  static const TqvIniLanResReader &Instance();

private:
  mutable std::mutex mutex_;
  mutable std::unique_ptr<TqvIniFile> file_;
};
