#pragma once
// The simulated analyser's sweeps and single readings: the answers to "F" (forward
// sweep), "A" (both directions), "YE" / "Ye" (receiver path for two-port and one-path
// sweeps) and "YU" (one reading at the point the source rests on), rendered by the
// receiver renderer from what is connected through the error model.
//
// The plan (point frequencies and bandwidth index) and the single-point frequency come
// from the analyser core that holds the plan memory.

#include <functional>
#include <string>
#include <vector>

#include "sim/receiver_renderer.h"

namespace vorn {
class AnalyserSim;
}

namespace vorn::sim {

struct SweepPlanView {
  std::vector<double> freqs;  // Hz, point 1 first
  int bwIndex = 0;
};

// The view of a plan as the program or the library holds it (anything with NumPoints,
// FreqOfPoint(i) from 1 and BandwidthIndex), for a simulator that sweeps the plan the
// software set.
template <class Plan>
SweepPlanView ViewOfPlan(const Plan& p) {
  SweepPlanView v;
  for (int i = 1; i <= p.NumPoints; ++i) v.freqs.push_back(p.FreqOfPoint(i));
  v.bwIndex = p.BandwidthIndex;
  return v;
}

class AnalyserSweep {
public:
  // Where the plan and the tuned single point come from; without them, fixedPlan and
  // its first point. Once attached to an analyser, the bandwidth index is the one of the
  // first segment of the last segment table ("W") the analyser received, if any.
  std::function<SweepPlanView()> plan;
  std::function<double()> singlePointFreq;
  SweepPlanView fixedPlan;

  // What is connected and how the analyser errs: settings of the simulator.
  ReceiverRenderer renderer;

  // Receiver path: true after "YE", false after "Ye".
  bool twoPath = false;
  // Sweeps started so far.
  int sweeps = 0;

  // Handles the commands above; false for any other command. reply gets the bytes the
  // analyser sends back (empty for the path commands).
  bool Handle(const std::string& command, std::string& reply);

  // The byte stream of one sweep of the current plan.
  std::string ForwardSweep() const;
  std::string TwoWaySweep() const;
  // The 32-byte answer to "YU".
  std::string SingleReading() const;

private:
  friend void AttachSweep(AnalyserSim& analyser, AnalyserSweep& sweep);
  SweepPlanView Plan() const;
  const AnalyserSim* analyser_ = nullptr;
};

// Registers "F", "A", "YE", "Ye" and "YU" with the simulated analyser, answered by sweep
// (which must outlive the analyser's use of them).
void AttachSweep(AnalyserSim& analyser, AnalyserSweep& sweep);

}  // namespace vorn::sim
