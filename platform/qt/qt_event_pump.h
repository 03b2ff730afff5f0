#pragma once
// The program's event pump: the yield of measurement loops and calibration steps runs
// the Qt event loop once, so that STOP, timers and dialogs keep working.
#include "platform/event_pump.h"

namespace vorn {

// Lets the Qt event loop process pending events once.
class QtEventPump final : public EventPump {
public:
  void ProcessEvents() override;
};

}  // namespace vorn
