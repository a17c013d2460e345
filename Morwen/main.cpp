// morwen: the schema workbench.
//   morwen [--folder DIR] [--scheme NAME] [--lang NAME] [--screenshot FILE]
//     --folder DIR       opens the definition folder DIR (the scheme keeps its own folder)
//     --scheme NAME      opens the scheme NAME instead of the default one
//     --lang NAME        shows the texts of the language NAME ("English"; "" the built-in
//                        Chinese) for this run
//     --screenshot FILE  writes a picture of the window, once it is ready, to FILE (PNG) and
//                        exits: 0 when written, 1 otherwise
// A failure before the window opens (a damaged App.xml) is shown and ends the program.
#include "MorwenMainWindow.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionString.h"
#include "qvCore/io/qvApp.h"
#include "qvCore/text/qvLocale.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "qvUI/qvUIApplication.h"
#include "qvUI/qvUIErrors.h"
#include "qvUI/qvUISetup.h"
#include "qvUI/qvUITranslator.h"
#include "qvUIEx/qvWidgetImage.h"

#include <QCommandLineParser>
#include <QTimer>
#include <filesystem>
#include <iostream>

namespace {

// Makes the language named current for this run; false when no language file has that name.
bool UseLanguage(const std::string &name) {
  if (name.empty()) {
    AppInfo().LanguageName.clear();
    AppInfo().LanguageDisplayName.clear();
    return true;
  }
  for (const TqvLanguageEntry &language : TqvAppInfo::ShippedLanguages())
    if (language.Name == name) {
      AppInfo().LanguageName = language.Name;
      AppInfo().LanguageDisplayName = language.DisplayName;
      return true;
    }
  return false;
}

} // namespace

int main(int argc, char **argv) {
  UseUtf8CharacterType();
  TqvUIApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption folder(
      QStringLiteral("folder"), QStringLiteral("Opens the definition folder <dir>."), QStringLiteral("dir"));
  const QCommandLineOption scheme(QStringLiteral("scheme"), QStringLiteral("Opens the scheme <name>."),
                                  QStringLiteral("name"));
  const QCommandLineOption lang(QStringLiteral("lang"),
                                QStringLiteral("Shows the texts of the language <name>."),
                                QStringLiteral("name"));
  const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Writes a picture of the window to <file> and exits."),
                                      QStringLiteral("file"));
  parser.addOptions({folder, scheme, lang, screenshot});
  parser.process(app);
  const bool unattended = parser.isSet(screenshot);

  try {
    InstallUIHandlers(app); // reads App.xml
    if (parser.isSet(lang)) {
      if (!UseLanguage(parser.value(lang).toStdString()))
        throw std::runtime_error("--lang: no language file is named '" + parser.value(lang).toStdString() +
                                 "'");
      InstallTranslators(app);
    }
  } catch (...) {
    const std::string message = CurrentExceptionMessage();
    std::cerr << "morwen: " << MaskSecrets(message) << "\n";
    if (!unattended) // a picture is taken unattended: no box waits for a click
      ShowErrorMessage(message);
    return 1;
  }

  if (parser.isSet(scheme) && TqvDBResSchemeController().IndexOf(parser.value(scheme).toStdString()) < 0) {
    const std::string message = "--scheme: no scheme is named '" + parser.value(scheme).toStdString() + "'";
    std::cerr << "morwen: " << message << "\n";
    if (!unattended)
      ShowErrorMessage(message);
    return 1;
  }
  TMorwenMainWindow::Options options;
  // A folder given relative to where the program was started.
  if (parser.isSet(folder))
    options.Folder =
        std::filesystem::absolute(parser.value(folder).toStdString()).lexically_normal().string();
  options.Scheme = parser.value(scheme).toStdString();
  TMorwenMainWindow window(options);
  window.show();
  QTimer::singleShot(0, &window, [&app, &window, unattended, fileName = parser.value(screenshot)] {
    const bool started = RunGuarded([&window] { window.Start(); });
    if (!unattended)
      return;
    try {
      if (!started)
        throw std::runtime_error("the window could not start");
      SaveWidgetImage(window, fileName.toStdString());
      app.exit(0);
    } catch (const std::exception &e) {
      std::cerr << "morwen: " << e.what() << "\n";
      app.exit(1);
    }
  });
  const int status = app.exec();
  return EndProgram(status);
}
