// morwick: the installer.
//   morwick                          opens the installer's wizard, filled from Morwick.ini in the
//                                    application folder
//   morwick --batch --settings FILE  installs without a window (MorwickBatch.h)
//   morwick --screenshot FILE [--page setup]
//                                    writes a picture of the wizard on its connection page (or
//                                    its setup page) to FILE (PNG) and exits: 0 when written
#include "MorwickBatch.h"
#include "MorwickMainWindow.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvConnectionString.h"
#include "qvCore/text/qvLocale.h"
#include "qvUI/qvUIApplication.h"
#include "qvUI/qvUIErrors.h"
#include "qvUI/qvUISetup.h"
#include "qvUIEx/qvWidgetImage.h"

#include <QCommandLineParser>
#include <QTimer>
#include <iostream>

namespace {

// Shows the page the picture is of, writes the picture as soon as the event loop runs and ends
// it. Nothing waits for a click: a failure is printed.
void ScreenshotWhenShown(TqvUIApplication &app, TMorwickMainWindow &window, const QString &fileName,
                         bool setupPage) {
  QTimer::singleShot(0, &window, [&app, &window, fileName, setupPage] {
    try {
      std::string error;
      if (setupPage && !window.GoToPage(TqvInstallWizard::Page::Setup, false, &error))
        throw std::runtime_error(error);
      SaveWidgetImage(window, fileName.toStdString());
      app.exit(0);
    } catch (const std::exception &e) {
      std::cerr << "morwick: " << MaskSecrets(e.what()) << "\n";
      app.exit(1);
    }
  });
}

} // namespace

int main(int argc, char **argv) {
  UseUtf8CharacterType();
  // The batch mode needs no display: it runs before any window exists.
  if (IsBatchRun(argc, argv))
    return EndProgram(RunMorwickBatch(argc, argv));
  TqvUIApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Writes a picture of the wizard to <file> and exits."),
                                      QStringLiteral("file"));
  const QCommandLineOption page(QStringLiteral("page"),
                                QStringLiteral("The page of the picture: connection (default) or setup."),
                                QStringLiteral("page"), QStringLiteral("connection"));
  parser.addOption(screenshot);
  parser.addOption(page);
  parser.process(app);
  const bool unattended = parser.isSet(screenshot);

  try {
    InstallUIHandlers(app); // reads App.xml
  } catch (...) {
    const std::string message = CurrentExceptionMessage();
    std::cerr << "morwick: " << MaskSecrets(message) << "\n";
    if (!unattended)
      ShowErrorMessage(message);
    return 1;
  }
  TMorwickMainWindow window;
  window.show();
  if (unattended)
    ScreenshotWhenShown(app, window, parser.value(screenshot), parser.value(page) == QStringLiteral("setup"));
  else
    QTimer::singleShot(0, &window, [&window] { window.ShowSettingsProblems(); });
  return EndProgram(app.exec());
}
