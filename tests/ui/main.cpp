// The test program of the windows: GoogleTest with a Qt application object. The tests run on
// Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include "qvUI/qvUIApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TqvUIApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
