#pragma once
// The message-loop yield of the single-threaded program: measurement loops and
// calibration steps call ProcessEvents() between transfers so that STOP, timers and
// dialogs keep working.

#include <functional>

namespace vorn {

class EventPump {
public:
  virtual ~EventPump() = default;
  virtual void ProcessEvents() = 0;
};

// Does nothing: for the remote library's hidden dialogs and simple tests.
class NullEventPump final : public EventPump {
public:
  void ProcessEvents() override {}
};

// For tests: counts the yields and runs a hook at each, so a test can press STOP,
// fire a trigger or advance the manual clock "while the loop waits".
class ScriptedEventPump final : public EventPump {
public:
  void ProcessEvents() override {
    ++count;
    if (onYield) onYield(count);
  }
  long count = 0;
  std::function<void(long)> onYield;
};

}  // namespace vorn
