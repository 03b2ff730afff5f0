#pragma once
// "Mixer measurements 3 (output compression)": the mixer's conversion gain against a
// stepped RF input level at one RF, IF and LO frequency, and the input levels where the
// gain has fallen by 0.1 dB and by 1 dB. The steps' RF levels come from a through
// calibration read on the analyser's own receiver, optionally corrected once against an
// external power meter.

#include <array>
#include <cmath>
#include <string>

#include "mixer/isolation_and_compression_steps.h"

namespace vorn {

inline constexpr double kCompNotFound = 1000.0;  // a compression point that was not found

// Everything the dialog keeps between showings, and what its files carry.
struct CompressionState {
  int16_t CompNumLevels = 0;
  // Step i (1-based) in entry i.
  std::array<double, kMixMaxPoints + 1> CompLevels{};
  std::array<MixPlanPoint, kMixMaxPoints + 1> CompPlan{};
  float CompLOLevel = 0.0f;
  // Per step, step i at index i - 1.
  MixArray IFAmp{}, CompLoss{};
  double RefGain = 0.0;
  double MeterVolts = 0.0;
  int16_t PowerCalIndex = 0;
  double MeterCorrection = 0.0;
  double Comp01In = 0.0, Comp1In = 0.0;
  bool CompPlanSet = false, CompPowerDone = false, CompThruDone = false;
  double CompGraphXMin = 0.0, CompGraphXMax = 0.0, CompGraphYMin = 0.0, CompGraphYMax = 0.0;
};

// The -0.1 dB and -1 dB points of a compression curve sampled by `curve` on a 0.1 dB
// grid from x0 to x1: the grid point nearest each target within 0.025 dB (0.1 dB for
// -1 dB), the lowest on a tie; kCompNotFound when none is that near.
struct CompressionPoints {
  double at01 = kCompNotFound, at1 = kCompNotFound;
};
template <class Curve>
CompressionPoints FindCompressionPoints(double x0, double x1, Curve&& curve) {
  CompressionPoints r;
  double d01 = 0.025, d1 = 0.1;
  // The grid is added up, as the user's scale of 0.1 dB steps is.
  for (double x = x0; x <= x1; x += 0.1) {
    const double y = curve(x);
    if (std::abs(y + 0.1) < d01) r.at01 = x, d01 = std::abs(y + 0.1);
    if (std::abs(y + 1.0) < d1) r.at1 = x, d1 = std::abs(y + 1.0);
  }
  return r;
}

class CompressionController : private MixStepsBase {
public:
  CompressionController(VnaState& state, ExtInstrumentState& ext, SelectInstrumentController& instruments,
                        MixReadings& readings, MixGraph& graph, const Services& services);

  void Form_Load();
  void Command1_Click();  // plan "Apply"
  void Command2_Click();  // power calibration "Calibrate"
  // "Skip this step" clicked, or its state changed by the program.
  void Check2_Click();
  void SetSkip(bool ticked);
  void Command5_Click();  // through calibration "Calibrate"
  void Command3_Click();  // "Measure"
  void Command4_Click();  // "Exit"
  void Populate_MixMeas3_Form();
  // A box typed into (1..8); Text1..Text6 run the instrument guard.
  void SetBox(int box, const std::string& text);
  bool Running() const { return running_; }

  std::string Caption = "Mixer measurements 3 (output compression)";
  // Text1..Text8 at [1]..[8].
  std::array<std::string, 9> Text{};
  bool Check1 = false;  // "Hi side LO"
  bool Check2 = true;   // "Skip this step"
  DialogControl Command1{"Apply"}, Command2{"Calibrate"}, Command5{"Calibrate"}, Command3{"Measure"};
  DialogControl Command4{"Exit"};
  bool Visible = false;

  CompressionState comp;
  // The settings in force before the last plan file load.
  int16_t CompLoadBwIndex = 0;
  float CompLoadP1Level = 0.0f;

private:
  void Lock(bool on);
  // The checks and the prompt of both calibrations (the through also needs step 1 or its skip).
  bool CalibrationMayStart(bool through);
  int Levels() const;

};

inline constexpr const char* kMsgCompNoIfSignal =
    "No IF signal at the first test level, so there is no reference gain. Check connections/set up.";

}  // namespace vorn
