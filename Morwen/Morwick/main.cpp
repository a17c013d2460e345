// morwick: the installer. For now an empty window under its title; with --batch the
// installation runs without a window (MorwickBatch.h).
#include "MorwickBatch.h"
#include "qvADO/qvConnection.h"
#include "qvCore/text/qvLocale.h"
#include "qvCore/text/qvLookup.h"
#include "qvUI/qvUIApplication.h"
#include "qvUI/qvUIErrors.h"
#include "qvUI/qvUISetup.h"

#include <QWidget>

int main(int argc, char **argv) {
  UseUtf8CharacterType();
  // The batch mode needs no display: it runs before any window exists.
  if (IsBatchRun(argc, argv))
    return EndProgram(RunMorwickBatch(argc, argv));
  TqvUIApplication app(argc, argv);
  if (!RunGuarded([&app] { InstallUIHandlers(app); }))
    return 1;
  QWidget window;
  window.setWindowTitle(QString::fromStdString(Lookup("RSMorwick", "Morwick")));
  window.resize(640, 480);
  window.show();
  return EndProgram(app.exec());
}
