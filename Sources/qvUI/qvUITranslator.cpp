#include "qvUI/qvUITranslator.h"

#include "qvCore/io/qvApp.h"
#include "qvCore/text/qvLookup.h"

#include <QLibraryInfo>
#include <cstring>
#include <iostream>

namespace {

const char *const InstalledTranslatorName = "morwen-translator";

} // namespace

std::string TqvLookupTranslator::KeyOf(const char *context, const char *sourceText) {
  if (context == nullptr || sourceText == nullptr || *sourceText == '\0' ||
      std::strpbrk(sourceText, "=\r\n") != nullptr || std::strpbrk(context, "=\r\n") != nullptr)
    return {};
  return std::string("Qt.") + context + "." + sourceText;
}

QString TqvLookupTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
  const std::string key = KeyOf(context, sourceText);
  if (key.empty())
    return {};
  const std::string text = Lookup(key, "");
  // Qt takes any text that is not null, even an empty one: no entry must give a null QString.
  // A reader that answers its keys (TqvResReader itself) holds no translation either.
  if (text.empty() || text == key)
    return QString();
  return QString::fromStdString(text);
}

void InstallTranslators(QCoreApplication &app) {
  for (QTranslator *old :
       app.findChildren<QTranslator *>(InstalledTranslatorName, Qt::FindDirectChildrenOnly))
    delete old; // a translator leaves the application when it is deleted
  if (AppInfo().LanguageName.empty()) {
    auto *qt = new QTranslator(&app);
    qt->setObjectName(InstalledTranslatorName);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), folder))
      QCoreApplication::installTranslator(qt);
    else
      std::cerr << "Qt's Chinese translations (qtbase_zh_CN.qm) are not in " << folder.toStdString()
                << ": Qt's own texts stay in English\n";
  }
  auto *lookup = new TqvLookupTranslator(&app);
  lookup->setObjectName(InstalledTranslatorName);
  QCoreApplication::installTranslator(lookup);
}
