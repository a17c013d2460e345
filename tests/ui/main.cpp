// The test program of the windows: GoogleTest with a Qt application object. The tests run on
// Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include "qvUI/qvUIApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's dialogs keep their state (the file dialog's last folder) in the user's settings: each
  // test process keeps them in a folder of its own, so that tests running side by side do not
  // change each other's dialogs, and the user's settings stay untouched.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  ::testing::InitGoogleTest(&argc, argv);
  TqvUIApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
