#pragma once
// The measurement loops: one call of a loop is one continuous measurement. It sweeps the
// analyser again and again until it is stopped, hands the bytes that arrive to the
// collector of the calibration in force, and between sweeps sends the settings held
// while sweeping, runs the limit test, redraws and feeds save on trigger. There is one
// loop per family of calibration types:
//
//   SweepLoopS11     S11 calibration            "F" per sweep
//   SweepLoopS11S21  S11+S21 calibration        "F" per sweep
//   SweepLoopS21     S21 calibration            "Ye" once, then "F" per sweep
//   SweepLoopAll     12-term calibration        "YE" once, then "A" per sweep
//
// Everything runs on the caller's thread; the loop polls the receive queue and yields
// to the event pump once per pass, where STOP and the timers run. Each pass also draws
// a sweep whose redraw waited for its frame once the frame is due (LoopGraph). Every exit leaves
// Measuring clear and MeasIdle set, so that START works again.
//
// A time-out in any loop ends the measurement through STOP's handler, so the trigger
// controls are enabled again. A point that came short (the collector says so) ends the
// measurement through the time-out path with its message. A plan of no points ends the
// measurement before the next sweep is started, with "Set Sweep First".

#include <string>

#include "instrument/usb_link.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/loop_ports.h"

namespace vorn {

enum class SweepLoopKind { S11, S11S21, S21, All };

inline constexpr int kSweepStatusPanel = 5;
inline constexpr const char* kSweepOnText = "SWEEP ON";
inline constexpr const char* kSweepOffText = "Sweep Off";
inline constexpr const char* kTrigWaitText = "Trig?";
inline constexpr const char* kNoPlanText = "Set Sweep First";

// The time a sweep may go without data: 250 ms per bandwidth step plus 10 ms per point.
double SweepAllowanceMs(int bandwidthIndex, int numPoints);

class MeasurementLoops {
public:
  MeasurementLoops(VnaState& state, const LoopPorts& ports, const Services& services);

  void SweepLoopS11() { Run(SweepLoopKind::S11); }
  void SweepLoopS11S21() { Run(SweepLoopKind::S11S21); }
  void SweepLoopS21() { Run(SweepLoopKind::S21); }
  void SweepLoopAll() { Run(SweepLoopKind::All); }
  void Run(SweepLoopKind kind);

  // How the four loops differ.
  struct Traits;

private:
  enum class SweepEnd { Complete, Stopped, TimedOut };

  bool Entry(const Traits& t);
  // Sweep after sweep while Measuring; false when the measurement ended on its own (a
  // time-out, a plan of no points), true when it was stopped.
  bool Sweeps(const Traits& t);
  // False, with the measurement ended and the program idle, when the plan has no point.
  bool PlanHasPoints(const Traits& t);
  SweepEnd OneSweep(const Traits& t);
  // The stop handshake once Measuring is clear; true when it has completed.
  bool StopHandshake(int& counter);
  void TimeOut(const Traits& t);
  void PostSweep(const Traits& t);
  void EndOfMeasurement();
  void InitAveragers(const Traits& t);
  int& Counter(const Traits& t);
  CollectorKind Collector(const Traits& t) const;
  void SweepStatus(const std::string& text);
  void Panel5(const std::string& text);
  void TimerEnabled(Timer* timer, bool on);

  VnaState& state_;
  LoopPorts ports_;
  Services svc_;
};

}  // namespace vorn
