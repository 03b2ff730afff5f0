#pragma once
// A Timer on a QTimer. It counts while it is enabled and its interval is not 0, and
// calls the tick handler at each expiry. A tick that comes while the handler is still
// running (the handler yields to the event loop) is dropped, so the handler never runs
// inside itself; it must not destroy the timer. Changing the interval of a running timer starts its count anew.

#include <QTimer>
#include <cstdint>
#include <functional>

#include "platform/timer_host.h"

namespace vorn {

class QtTimer final : public Timer {
public:
  explicit QtTimer(std::function<void()> onTick = {});

  void SetEnabled(bool on) override;
  bool Enabled() const override { return enabled_; }
  void SetInterval(uint32_t ms) override;
  uint32_t Interval() const override { return interval_; }

  void SetTick(std::function<void()> onTick) { onTick_ = std::move(onTick); }
  // The Qt timer is counting.
  bool Running() const { return timer_.isActive(); }

private:
  void Update();
  void Tick();

  QTimer timer_;
  std::function<void()> onTick_;
  bool enabled_ = false;
  bool inTick_ = false;
  uint32_t interval_ = 0;
};

}  // namespace vorn
