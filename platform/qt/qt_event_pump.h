#pragma once
#include "platform/event_pump.h"

namespace vorn {

// Lets the Qt event loop process pending events once.
class QtEventPump final : public EventPump {
public:
  void ProcessEvents() override;
};

}  // namespace vorn
