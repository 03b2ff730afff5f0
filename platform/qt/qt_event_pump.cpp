/*
 * Handles the Qt events already pending, then returns to the caller.
 */
#include "platform/qt/qt_event_pump.h"

#include <QCoreApplication>

namespace vorn {

void QtEventPump::ProcessEvents() { QCoreApplication::processEvents(); }

}  // namespace vorn
