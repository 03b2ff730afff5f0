#pragma once
// The main window's timers as far as the engine sees them: an enabled state and an
// interval. The window owns the real timers and calls the tick handlers; tests tick
// them by hand.

#include <cstdint>

namespace vorn {

class Timer {
public:
  virtual ~Timer() = default;
  virtual void SetEnabled(bool on) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetInterval(uint32_t ms) = 0;
  virtual uint32_t Interval() const = 0;
};

class FakeTimer final : public Timer {
public:
  void SetEnabled(bool on) override {
    enabled_ = on;
    if (on) ++starts;
  }
  bool Enabled() const override { return enabled_; }
  void SetInterval(uint32_t ms) override { interval_ = ms; }
  uint32_t Interval() const override { return interval_; }
  int starts = 0;

private:
  bool enabled_ = false;
  uint32_t interval_ = 0;
};

}  // namespace vorn
