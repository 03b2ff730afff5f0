#pragma once
// A yield that lets the event loop run at most once every few milliseconds of real
// time. The collectors yield once per point; a full pass of the event loop costs about
// as much as the whole per-point pipeline, so the program passes most yields over and
// still answers the user within a few milliseconds.

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/event_pump.h"

namespace vorn {

class ThrottledEventPump final : public EventPump {
public:
  // Microseconds of a monotonic clock.
  using TimeSource = std::function<int64_t()>;
  static int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  ThrottledEventPump(EventPump& inner, int64_t intervalUs, TimeSource now = SteadyMicros)
      : inner_(inner), intervalUs_(intervalUs), now_(std::move(now)) {}

  void ProcessEvents() override {
    const int64_t t = now_();
    if (passed_ && t - last_ < intervalUs_) return;
    passed_ = true;
    last_ = t;
    inner_.ProcessEvents();
  }
  // The next yield runs the event loop whatever the time.
  void Flush() { passed_ = false; }

private:
  EventPump& inner_;
  int64_t intervalUs_;
  TimeSource now_;
  int64_t last_ = 0;
  bool passed_ = false;
};

}  // namespace vorn
