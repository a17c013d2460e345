// morwen: the schema workbench.
//   morwen                    opens the main window
//   morwen --screenshot FILE  writes a picture of the main window, once shown, to FILE (PNG)
//                             and exits: 0 when written, 1 otherwise
// A failure before the window opens (a damaged App.xml) is shown and ends the program.
#include "MorwenMainWindow.h"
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

// Writes the picture of window as soon as the event loop runs, then ends it.
void ScreenshotWhenShown(TqvUIApplication &app, QWidget &window, const QString &fileName) {
  QTimer::singleShot(0, &window, [&app, &window, fileName] {
    try {
      SaveWidgetImage(window, fileName.toStdString());
      app.exit(0);
    } catch (const std::exception &e) {
      std::cerr << "morwen: " << e.what() << "\n";
      app.exit(1);
    }
  });
}

} // namespace

int main(int argc, char **argv) {
  UseUtf8CharacterType();
  TqvUIApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Writes a picture of the main window to <file> and exits."), QStringLiteral("file"));
  parser.addOption(screenshot);
  parser.process(app);

  try {
    InstallUIHandlers(app); // reads App.xml
  } catch (...) {
    const std::string message = CurrentExceptionMessage();
    std::cerr << "morwen: " << MaskSecrets(message) << "\n";
    if (!parser.isSet(screenshot)) // a picture is taken unattended: no box waits for a click
      ShowErrorMessage(message);
    return 1;
  }
  TMorwenMainWindow window;
  window.show();
  if (parser.isSet(screenshot))
    ScreenshotWhenShown(app, window, parser.value(screenshot));
  return EndProgram(app.exec());
}
