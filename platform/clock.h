#pragma once
// The millisecond clock behind every deadline and wait of the program.
//
// NowMs() is a free-running 32-bit millisecond count that wraps; always compare two
// readings with ElapsedMs(), which is wrap-safe in unsigned 32-bit arithmetic.
// SleepMs() blocks for a while (the driver's read time-out, a wait between polls);
// Spin() is called between readings inside wait loops that count on the clock; Idle()
// by a loop that found nothing to do on its pass and only looks again (a sweep's points
// not yet arrived). On the real clock both give the processor up for a fraction of a
// millisecond, well inside the link's own latency, so that no wait keeps a core busy.
//
// ManualClock is the clock of the tests: time moves only when told (Advance, SleepMs)
// or by one millisecond per Spin(), so a 4 s time-out costs no real time; Idle() leaves
// it where it is.

#include <cstdint>

namespace vorn {

inline uint32_t ElapsedMs(uint32_t start, uint32_t now) { return now - start; }

class Clock {
public:
  virtual ~Clock() = default;
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  virtual void Spin() = 0;
  // A turn of a wait that has `leftMs` milliseconds still to go: the real clock sleeps
  // through them at once, every other clock takes one Spin().
  virtual void SpinFor(uint32_t /*leftMs*/) { Spin(); }
  virtual void Idle() {}
};

// The real clock: monotonic milliseconds since an arbitrary origin.
class SystemClock final : public Clock {
public:
  // How long Spin() and Idle() give the processor up.
  static constexpr uint32_t kIdleSleepUs = 500;
  uint32_t NowMs() override;
  void SleepMs(uint32_t ms) override;
  void Spin() override;
  void SpinFor(uint32_t leftMs) override;
  void Idle() override;
};

class ManualClock final : public Clock {
public:
  explicit ManualClock(uint32_t start = 0) : now_(start) {}
  uint32_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; slept_ += ms; }
  void Spin() override { now_ += 1; }
  void Idle() override { ++idles_; }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t ms) { now_ = ms; }
  uint64_t TotalSleptMs() const { return slept_; }
  uint64_t Idles() const { return idles_; }

private:
  uint32_t now_;
  uint64_t slept_ = 0;
  uint64_t idles_ = 0;
};

}  // namespace vorn
