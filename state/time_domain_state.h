#pragma once
// Time-domain settings, the transform's arrays and the formatting's recompute flags.

#include <string>
#include <vector>

namespace vorn {

inline constexpr int kTDInputSize = 4097;    // indices 0..4096
inline constexpr int kTDWorkSize = 8193;     // indices 0..8192
inline constexpr int kTDMaxKnots = 8192;

struct TimeDomainState {
  // Settings of the time-domain options.
  std::string TDWindow = "Rect";        // "Rect", "RaisedCos", "KaiserB"
  std::string TDTermination = "Auto";   // "Auto", "Open", "Short", "Res"
  int KaiserOrder = 0;                  // 1..10 once the options dialog has set it
  float TDTermOhms = 0.0f;
  double TDStartNs = -5.0;              // time of the first display point
  double TDStopNs = 57.5;
  double TDStepNs = 62.5 / 1023.0;      // step between display points
  float TDMaxSpanNs = 0.0f;             // span of the 2 x NumPoints response samples; 0 means 10

  // The spectrum to transform, at index = point number, already delayed by 5 ns.
  std::vector<double> TDInputRe = std::vector<double>(kTDInputSize, 0.0);
  std::vector<double> TDInputIm = std::vector<double>(kTDInputSize, 0.0);
  // Work spectrum of the transform.
  std::vector<double> FFTWorkRe = std::vector<double>(kTDWorkSize, 0.0);
  std::vector<double> FFTWorkIm = std::vector<double>(kTDWorkSize, 0.0);
  // Step response, elements 0..N of the latest transform.
  std::vector<double> TDStepResponse = std::vector<double>(kTDWorkSize, 0.0);
  // Second derivatives of the spline through the step response (knot j at j - 1).
  std::vector<double> TDSecondDerivs = std::vector<double>(kTDMaxKnots, 0.0);

  // The reflection formatting ran the transform on its previous pass.
  bool TDComputedLastSweep = false;
  // The transmission formatting is to run the transform on its next pass (set by START
  // and by the tick of Timer6).
  bool TDRecompute = false;
};

}  // namespace vorn
