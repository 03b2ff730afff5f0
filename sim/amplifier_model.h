#pragma once
// An amplifier under test on the simulated analyser, driven at the port-1 level that
// the host sets point by point ("YK") and parked on one point ("YN"), read with "YU".
//
// The amplifier follows the Rapp model (a smooth limiter of output voltage, Psat and
// smoothness p) with an AM-to-PM term linear in its output power, so both its 1 dB
// compression point and its AM-to-PM coefficient are known in closed form. An input and
// an output pad may sit around it; a through replaces all three when the host
// calibrates.
//
// The receivers are scaled so that the host's sensitivity table (written with
// SensitivityTableBytes from the same numbers) turns the port-2 reading back into the
// power at port 2 in dBm.

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/analyser_plan_commands.h"
#include "sim/rf_models.h"

namespace vorn {
class AnalyserSim;
}

namespace vorn::sim {

struct RappAmplifier {
  double gainDb = 15.0;      // small-signal gain
  double psatDbm = 4.0;      // saturated output power
  double smoothness = 2.0;   // Rapp p
  double phaseDeg = 30.0;    // small-signal transmission phase
  double amPmDegPerDb = 0.0; // phase change per dB of output power

  double OutputDbm(double pinDbm) const;
  // Complex voltage gain at that input power.
  Cplx Gain(double pinDbm) const;
  // Closed forms: output power at 1 dB compression, and the input power there.
  double OutputP1dBDbm() const;
  double InputP1dBDbm() const { return OutputP1dBDbm() - gainDb + 1.0; }
};

// 7000 bytes of a receiver-sensitivity table whose every row holds the given sensitivity
// and level offset, in the analyser's layout (offset x 1000, sensitivity x 10, 16-bit
// words high byte first).
std::string SensitivityTableBytes(double sensitivity, double levelOffsetDb);

struct AmplifierBench {
  RappAmplifier amp;
  double padInDb = 0.0;
  double padOutDb = 0.0;
  bool throughConnected = false;  // a through in place of pads and amplifier
  // The receiver calibration the sensitivity table describes.
  double sensitivity = 100.0;
  double levelOffsetDb = 0.0;
  int bwIndex = 0;
  // The port-1 level (dBm) that three "YK" level bytes program; nothing: source off.
  std::function<std::optional<double>(const std::array<uint8_t, 3>&)> levelOfBytes;
  // Frequency of a plan point (from 1).
  std::function<double(int point)> pointFreq;
  // Fault injection: after this many readings the analyser stops answering "Q".
  int silentAfterReadings = -1;

  // What the readings were taken at: point and port-1 level, in order.
  std::vector<std::pair<int, double>> readings;

  // The device between the ports at a port-1 level.
  SMatrix DeviceAt(double levelDbm) const;
  // The receivers for a port-1 level (0 drive for a switched-off source).
  std::string Reading(int point, std::optional<double> levelDbm) const;
};

// Answers "YU" from the bench at the parked point and the level last set for it. The
// bench and the plan side must outlive the analyser's use of them.
void AttachAmplifierBench(AnalyserSim& analyser, const AnalyserPlanSide& side, AmplifierBench& bench);

}  // namespace vorn::sim
