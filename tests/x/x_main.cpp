// Runs the tests in real windows: a private Xvfb with openbox, Qt on its
// xcb platform, input through xdotool.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "support/x_display.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // gtest_discover_tests lists the tests at build time: no server is needed then.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  zp::testing::XDisplay display;
  if (!display.Start()) {
    std::cerr << "no X display: " << display.Error().toStdString() << "\n";
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
