/*
 * Creates the application before any widget, then runs its event loop.
 */
#include <QApplication>

#include "app/gui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("VornVNA3");
  vorn::MainWindow w;
  w.show();
  return QApplication::exec();
}
