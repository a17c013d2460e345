/*
 * Reads localised texts from the language file named by the application information. The parsed
 * file is kept and replaced only when that name changes.
 */
#include "qvCore/text/qvLanResReader.h"

#include "qvCore/io/qvApp.h"

std::string TqvLanResReader::LanguageFileName() const {
  return AppInfo().LanguageFileName();
}

std::string TqvIniLanResReader::GetText(const std::string &key) const {
  if (key.empty())
    return {};
  std::string fileName = LanguageFileName();
  // GetText is const and the instance is shared, so the mutex guards the cached file across
  // threads.
  std::lock_guard lock(mutex_);
  if (!file_ || file_->FileName() != fileName)
    file_ = std::make_unique<TqvIniFile>(fileName);
  // The split is at the first dot: "a.b.c" reads ident "b.c" from section "a".
  auto dot = key.find('.');
  if (dot == std::string::npos)
    return file_->ReadString("default", key, "");
  return file_->ReadString(key.substr(0, dot), key.substr(dot + 1), "");
}

const TqvIniLanResReader &TqvIniLanResReader::Instance() {
  static const TqvIniLanResReader instance;
  return instance;
}
