#include "app/gui/guarded_application.h"
#include "app/gui/program.h"
#include "platform/clock.h"
#include "platform/usb/libftdi_driver.h"

int main(int argc, char** argv) {
  // An exception that a window's event handling lets through is caught at the event
  // loop: reported, and the program goes on.
  vorn::GuardedApplication app(argc, argv);
  vorn::GuardedApplication::setApplicationName("VornVNA3");
  // The real USB driver and clock live as long as the program; start-up opens the
  // analyser through them.
  vorn::SystemClock clock;
  vorn::LibFtdiDriver driver(clock);
  vorn::Program program(driver, clock);
  app.SetReport([&program](const std::string& what) { program.ReportUnexpectedError(what); });
  const bool ended = program.Start() == vorn::StartupOutcome::EndProgram;
  // The program's windows are gone before the report could reach them.
  if (ended) {
    app.SetReport({});
    return 0;
  }
  const int code = vorn::GuardedApplication::exec();
  app.SetReport({});
  return code;
}
