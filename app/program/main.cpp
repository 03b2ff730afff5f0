#include <QApplication>

#include "app/gui/program.h"
#include "platform/clock.h"
#include "platform/usb/libftdi_driver.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("VornVNA3");
  // The real USB driver and clock live as long as the program; start-up opens the
  // analyser through them.
  vorn::SystemClock clock;
  vorn::LibFtdiDriver driver(clock);
  vorn::Program program(driver, clock);
  if (program.Start() == vorn::StartupOutcome::EndProgram) return 0;
  return QApplication::exec();
}
