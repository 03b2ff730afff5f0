/*
 * Makes a QGuiApplication unless a Qt application exists; the platform variable must be set before
 * the constructor, which reads it.
 */
#include "graph/gui_application.h"

#include <QGuiApplication>
#include <cstdlib>

namespace vorn {

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "vorn_graph";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace vorn
