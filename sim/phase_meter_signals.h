#pragma once
// Two external signals on the simulated analyser's ports for its phase-meter mode:
// "YQ" answers whether a signal is present, "Yk" switches the mode, "YU" reads the two
// port receivers (b0 on port 1, b3 on port 2) as they see the signals.

#include <functional>

#include "sim/rf_models.h"

namespace vorn {
class AnalyserSim;
}

namespace vorn::sim {

struct PhaseMeterSignals {
  Cplx port1{0.1, 0.0};
  Cplx port2{0.1, 0.0};
  bool present = true;
  int bwIndex = 6;
  int modeByte = -1;  // last "Yk" byte
  int readings = 0;
  // Fault injection: reply with only this many bytes to "YU" (-1: all 32).
  int shortReply = -1;
  // Runs after each "YU" reply (a test changes the signals there, e.g. for a swap).
  std::function<void(PhaseMeterSignals&)> afterReading;
};

// The signals must outlive the analyser's use of them.
void AttachPhaseMeterSignals(AnalyserSim& analyser, PhaseMeterSignals& inputs);

}  // namespace vorn::sim
