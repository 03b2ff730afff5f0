#pragma once
// The gain-compression (P1dB) dialog without its widgets: the through calibration per
// plan point and level, the level sweep of the amplifier, the 1 dB point by a quadratic
// fit, single-frequency and whole-plan modes, attenuation files, the result file, the
// graphs and printing.
//
// The program's build steps +3 to -20 dBm (24 levels); the remote library's build
// 0 to -20 dBm (21 levels).

#include <array>
#include <string>
#include <vector>

#include "instrument/regression.h"
#include "utilities/amp_test_support.h"

namespace vorn {

inline constexpr int kP1dBLevelsMax = 24;

class GainCompressionController {
public:
  explicit GainCompressionController(const AmpTestPorts& ports);

  // Controls
  std::string Caption = "P1dB Utility";
  std::string Frame2Caption;
  std::string Text7, Text1, Text2, Text3, Text5, Text4, Text6;
  bool Text1Enabled = true, Text2Enabled = true, Text3Enabled = true;
  bool Check1 = false, Check2 = false, Check3 = false;
  std::string Check1Caption, Command2Caption;
  std::string Command5Caption = "Calibrate";
  int ProgressBar1 = 0;
  bool Visible = false;

  // State
  int TestPoint = 0;
  bool CalDone = false;
  int CalPoint = 0;
  double AttIn = 0.0, AttOut = 0.0;
  float CableLoss = 0.0f;
  std::array<double, kP1dBLevelsMax> LevelGain{}, LevelPout{};
  float Gain0 = -99.0f;
  double MeasuredP1dB = 100.0;
  bool P1dBUncertain = false;
  std::vector<double> PointGain, PointP1dB;
  // The attenuations each plan-mode point was measured with.
  std::vector<double> PointAttIn, PointAttOut;
  std::vector<float> AttInTable, AttOutTable;
  bool NoteShown = false;
  std::vector<RxSensEntry> RxSensTable;
  RegressionObject Regression;

  int Levels() const;
  float TopLevel() const;
  float ThruRe(int p, int h) const { return thruRe_[Index(p, h)]; }
  float ThruIm(int p, int h) const { return thruIm_[Index(p, h)]; }
  // A through calibration was completed at the plan index.
  bool ThruCalMade(int p) const;

  // Handlers
  void Form_Load();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Calibrate_Click();
  void Start_Click();
  void Save_Click();
  void Print_Click();
  void Close_Click() { Visible = false; }
  // The graph the dialog draws on (the view's).
  void SetGraph(AuxGraph* graph) { ports_.graph = graph; }
  void SetPrinter(std::function<std::string()> print) { ports_.printDialog = std::move(print); }

  // Operations the remote library calls (point from 1). False when the analyser stopped
  // answering.
  bool MeasureP1dB(int point, double attIn, double attOut, float cableLoss, float& gain, double& p1dB);
  bool CalibrateP1dBPoint(int point, double attIn, double attOut, float cableLoss);

  // The result file's bytes as Save writes them.
  std::string ResultFileText() const;

private:
  static std::size_t Index(int p, int h) { return static_cast<std::size_t>(p) * kP1dBLevelsMax + static_cast<std::size_t>(h); }
  bool Library() const;
  bool EntryChecks(bool calibrate);
  void AttenuationFile(bool input);
  void LevelGraph();
  void FrequencyGraph();

  AmpTestPorts ports_;
  AmpLevelSweep sweep_;
  std::vector<float> thruRe_, thruIm_;
  std::vector<uint8_t> thruMade_;
};

}  // namespace vorn
