/*
 * Calls a handler from a QTimer; changes of state or interval all go through Update, which starts
 * or stops it.
 */
#include "platform/qt/qt_timer.h"

#include <algorithm>
#include <climits>

namespace vorn {

QtTimer::QtTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void QtTimer::SetEnabled(bool on) {
  // Repeating the current state leaves a running count undisturbed.
  if (on == enabled_) return;
  enabled_ = on;
  Update();
}

void QtTimer::SetInterval(uint32_t ms) {
  interval_ = ms;
  Update();
}

void QtTimer::Update() {
  if (enabled_ && interval_ > 0)
    timer_.start(static_cast<int>(std::min<uint32_t>(interval_, INT_MAX)));
  else
    timer_.stop();
}

void QtTimer::Tick() {
  if (inTick_ || !onTick_) return;
  inTick_ = true;
  auto tick = onTick_;  // the handler may replace itself
  tick();
  inTick_ = false;
}

}  // namespace vorn
