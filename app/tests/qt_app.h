#pragma once
// The one QApplication of the app tests, created on first use (offscreen unless the
// environment says otherwise). It lives to the end of the process: Qt's globals are
// gone before static destructors run.

#include <QApplication>
#include <cstdlib>

namespace vorn::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace vorn::test
