/*
 * Wraps event delivery in a catch-all, so that a throw becomes one reported text and a false
 * result instead of leaving the event loop.
 */
#include "app/gui/guarded_application.h"

#include <exception>

#include "platform/diagnostic_log.h"

namespace vorn {

namespace {

void Report(const UnexpectedErrorReport& report, const std::string& what) {
  try {
    if (report)
      report(what);
    else
      WriteToStderr("Unexpected error: " + what);
  } catch (...) {
    WriteToStderr("Unexpected error: " + what);
  }
}

}  // namespace

bool DeliverGuarded(const std::function<bool()>& deliver, const UnexpectedErrorReport& report) {
  try {
    return deliver();
  } catch (const std::exception& e) {
    Report(report, e.what());
  } catch (...) {
    Report(report, "an exception of unknown type");
  }
  return false;
}

bool NotifyGuarded(QApplication& app, QObject* receiver, QEvent* event, const UnexpectedErrorReport& report) {
  // The qualified name calls the base version; a virtual call would come back through
  // GuardedApplication::notify to this function without end.
  return DeliverGuarded([&] { return app.QApplication::notify(receiver, event); }, report);
}

}  // namespace vorn
