// Runs the tests in real windows: a private Xvfb with openbox, Qt on its
// xcb platform, input through xdotool.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "support/x_display.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // gtest_discover_tests lists the tests at build time: no server is needed then.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // ZP_X_SCREEN=WIDTHxHEIGHT runs them on a screen of that size, as a
  // laptop's or a large monitor's.
  int width = 1280, height = 1024;
  if (const char* screen = std::getenv("ZP_X_SCREEN")) std::sscanf(screen, "%dx%d", &width, &height);
  zp::testing::XDisplay display;
  if (!display.Start(width, height)) {
    std::cerr << "no X display: " << display.Error().toStdString() << "\n";
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
