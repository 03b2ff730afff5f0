#pragma once
// The AM-to-PM dialog without its widgets: a through and an amplifier level sweep from
// 0 to -20 dBm at one plan point, the phase change per dB of output power over 2 dB
// steps, its graph against the input power, the readout at a chosen input power by a
// quadratic fit, the result file and printing.

#include <array>
#include <string>

#include "instrument/regression.h"
#include "utilities/amp_test_support.h"

namespace vorn {

inline constexpr int kAmPmLevels = 21;

class AmPmController {
public:
  explicit AmPmController(const AmpTestPorts& ports);

  // Controls
  std::string Caption = "AM to PM Utility";
  std::string Frame1Caption = "Enter Values (Port1 Sweeps -20 to 0 dBm)";
  std::string Text7, Text1, Text2, Text3, Text6, Text4;
  std::string Command5Caption = "Calibrate";
  std::string Command4Caption;
  bool Visible = false;

  // State
  int TestPoint = 0;
  bool CalDone = false;
  int CalPoint = -1;
  double AttIn = 0.0, AttOut = 0.0;
  using Levels = std::array<double, kAmPmLevels>;
  Levels AmPmThruGain{}, AmPmThruPhase{}, AmPmGain{}, AmPmPhase{}, AmPmPout{}, AmPmCoeff{};
  double AmPmReadout = 100.0;
  bool AmPmUncertain = false;
  std::vector<RxSensEntry> RxSensTable;
  RegressionObject Regression;

  // Input power at the amplifier for level k.
  double Pin(int k) const;

  void Form_Load();
  void Calibrate_Click();
  void Start_Click();
  void Save_Click();
  void Print_Click();
  void Close_Click() { Visible = false; }
  // The graph the dialog draws on (the view's).
  void SetGraph(AuxGraph* graph) { ports_.graph = graph; }
  void SetPrinter(std::function<std::string()> print) { ports_.printDialog = std::move(print); }

  // The remote library's operation (point from 1); false when the analyser stopped
  // answering (the arrays of the failed sweep are then left as they were).
  bool AMPMPowerSweep(int point, bool isCalibration);

  std::string ResultFileText() const;

  // The readout at the input power in Text6 from the coefficients as they stand.
  void Readout();
  // The same at input power pr (dBm).
  void Readout(double pr);

  // The measurement run at the test point and its readout at input power pr.
  enum class RunResult { Ok, NoResponse, NoSensitivity };
  RunResult MeasureRun(double pr);

private:
  bool Library() const { return ports_.state->IsLibrary(); }
  bool Snap(const std::string& maxTitle, const std::string& rangeTitle);
  void ReadAttenuations();
  void StartBody();
  void Graph();

  AmpTestPorts ports_;
  AmpLevelSweep sweep_;
};

// A phase step folded into (-180, 180].
double WrapPhaseStep(double deg);
// The remote library's step: 360 off above 300, 360 on below -300.
double WrapPhaseStepLibrary(double deg);

// The coefficient of each level against the level 2 dB below it: the amplifier's phase
// step less the through's, per dB of output power (times 10^6 where the two output
// powers are within 1e-6 dB); the last two levels repeat the one before.
void AmPmCoefficients(const AmPmController::Levels& phase, const AmPmController::Levels& thruPhase,
                      const AmPmController::Levels& pout, AmPmController::Levels& coeff,
                      double (*wrap)(double) = WrapPhaseStep);

}  // namespace vorn
