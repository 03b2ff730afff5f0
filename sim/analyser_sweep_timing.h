#pragma once
// The simulated analyser's sweeps in time: the bytes of a sweep appear point by point on
// the clock instead of all at once.
//
// SweepTiming is the timing model on its own, fed with the commands the analyser
// received and the bytes its core answered:
// - "F" and "A" start a sweep. Its bytes are the core's answer, or, when the core
//   rendered nothing, fixed point records (32 bytes a point for "F", 64 for "A") of a
//   plan of `points` points. Point i (from 0) is ready msPerPoint x (i + 1) after the
//   sweep began, whole records at a time (SweepBytesDue, platform/usb/sweep_timing.h,
//   which also gives the time per point of a plan).
// - In a triggered mode ("YT" with a mode above 0) a sweep begins only when the test
//   fires a trigger; a trigger with no sweep waiting is lost.
// - "O" ends the sweep at once: what it had not sent yet is dropped and "XX" follows
//   (unless the analyser is set not to answer it).
// - A stall makes the analyser stop sending after a number of points of the next sweep
//   (the point after them comes short by `stallShortBytes`).
// - Any other answer is ready at once.
//
// TimedAnalyserDevice puts the model between an AnalyserSim and the simulator driver.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/usb/sim_usb_device.h"

namespace vorn {

class AnalyserSim;

class SweepTiming {
public:
  explicit SweepTiming(Clock& clock) : clock_(clock) {}

  // Settings.
  double msPerPoint = 1.0;
  int points = 101;        // plan size for the fixed records
  bool answersAbort = true;  // "O" is answered with "XX"

  // The analyser received a command (prefix and argument bytes) and its core answered.
  void OnCommand(std::string_view command, std::string_view args, std::string reply);
  // A trigger edge: starts a sweep that waits for it.
  void FireTrigger();
  bool Triggered() const { return triggered_; }
  void SetTriggered(bool on) { triggered_ = on; }
  // The next sweep sends `whole` points, then `shortBytes` bytes of the next one, then
  // nothing more (a device that stops answering mid-sweep).
  void StallNextSweep(int whole, int shortBytes = 0);

  // Bytes ready for the host now.
  size_t Available() const;
  size_t Read(char* buf, size_t n);
  // The host purged its receive buffer: what is ready is dropped; a running sweep goes on.
  void Purge();
  // USB reset: everything is dropped and the analyser is idle; its trigger mode stays.
  void Reset();

  // Sweeps begun (a triggered sweep counts when its trigger came), and ended by "O".
  int sweepsBegun = 0;
  int sweepsAborted = 0;
  bool SweepRunning() const { return sweep_.active; }
  bool WaitingForTrigger() const { return sweep_.active && sweep_.waiting; }

  // Fixed records: each receiver word of point record k is a small constant pattern
  // (a0 = 1, b0 = 0.5, b3 = 0.25, a3 = 0.1 in volts at bandwidth index 0).
  static std::string FixedRecords(int points, bool twoPort);

private:
  struct Sweep {
    bool active = false;
    bool waiting = false;  // for its trigger
    std::string bytes;
    size_t record = 32;
    size_t released = 0;   // bytes moved to the ready queue
    size_t limit = 0;      // bytes it will ever send
    uint32_t beganAt = 0;
  };
  // Moves the bytes that are due into the ready queue.
  void Release() const;

  Clock& clock_;
  bool triggered_ = false;
  int stallWhole_ = -1;
  int stallShort_ = 0;
  mutable Sweep sweep_;
  mutable std::deque<char> ready_;
};

// An AnalyserSim whose sweeps take time; everything else passes through.
class TimedAnalyserDevice final : public SimUsbDevice {
public:
  TimedAnalyserDevice(AnalyserSim& sim, Clock& clock);

  SweepTiming& Timing() { return timing_; }
  AnalyserSim& Sim() { return sim_; }

  std::string Description() const override;
  std::string SerialNumber() const override;
  bool AnswersTo(const std::string& description) const override;
  void HostWrite(const uint8_t* data, size_t n) override;
  size_t Available() const override { return timing_.Available(); }
  size_t HostRead(uint8_t* buf, size_t n) override;
  void Purge(uint32_t mask) override;
  void Reset() override;

private:
  AnalyserSim& sim_;
  SweepTiming timing_;
};

}  // namespace vorn
