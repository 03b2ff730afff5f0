#pragma once
// The millisecond clock behind every deadline and wait of the program.
//
// NowMs() is a free-running 32-bit millisecond count that wraps; always compare two
// readings with ElapsedMs(), which is wrap-safe in unsigned 32-bit arithmetic.
// SleepMs() blocks for a while (the driver's read time-out, a wait between polls);
// Spin() is called between readings inside busy-wait loops.
//
// ManualClock is the clock of the tests: time moves only when told (Advance, SleepMs)
// or by one millisecond per Spin(), so a 4 s time-out costs no real time.

#include <cstdint>

namespace vorn {

inline uint32_t ElapsedMs(uint32_t start, uint32_t now) { return now - start; }

class Clock {
public:
  virtual ~Clock() = default;
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  virtual void Spin() = 0;
};

// The real clock: monotonic milliseconds since an arbitrary origin.
class SystemClock final : public Clock {
public:
  uint32_t NowMs() override;
  void SleepMs(uint32_t ms) override;
  void Spin() override;
};

class ManualClock final : public Clock {
public:
  explicit ManualClock(uint32_t start = 0) : now_(start) {}
  uint32_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; slept_ += ms; }
  void Spin() override { now_ += 1; }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t ms) { now_ = ms; }
  uint64_t TotalSleptMs() const { return slept_; }

private:
  uint32_t now_;
  uint64_t slept_ = 0;
};

}  // namespace vorn
