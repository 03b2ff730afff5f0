#pragma once
// "Mixer measurements 2 (port to port isolation)": how much of a signal at one mixer
// port leaks to another (RF to IF, LO to IF, LO to RF). Frame 1 builds an RF plan (RF
// swept, LO = RF +/- IF) and an LO plan (LO swept); frame 2 takes a through reading on
// each; frame 3 measures with the mixer in place, as ratios to those readings.

#include <array>
#include <functional>
#include <string>

#include "mixer/isolation_and_compression_steps.h"
#include "sweep/moving_average.h"

namespace vorn {

struct IsoPlanPoint {
  double RFFreq = 0.0;
  double LOFreq = 0.0;
  double IFFreq = 0.0;
  int16_t HiSide = 0;
  int16_t LowFreq = 0;  // the frequency the receiver reads is below 900 kHz
  float LOLevel = 0.0f;
};

// Everything the dialog keeps between showings, and what its files carry.
struct IsolationState {
  // Index 0 unused: plan point i is IsoRFPlan[i] / IsoLOPlan[i], i = 1..IsoNumPoints.
  std::array<IsoPlanPoint, kMixMaxPoints + 1> IsoRFPlan{}, IsoLOPlan{};
  int16_t IsoNumPoints = 0;
  double IsoRFStep = 0.0, IsoLOStep = 0.0;
  // Per plan point, point i at index i - 1.
  MixComplexArray RFCal;
  MixArray LOCalMag{};
  MixComplexArray RFtoIF;
  MixArray LOtoIF{}, LOtoRF{};
  bool IsoPlanSet = false, RFCalDone = false, LOCalDone = false;
  bool ToIFMeasDone = false, ToRFMeasDone = false;
  double IsoGraphXMin = 0.0, IsoGraphXMax = 0.0;
  double IsoGraphYMin = -60.0, IsoGraphYMax = -10.0;
};

class IsolationController : private MixStepsBase {
public:
  IsolationController(VnaState& state, ExtInstrumentState& ext, SelectInstrumentController& instruments,
                      MixReadings& readings, MixGraph& graph, const Services& services);

  void Form_Load();
  void MixForm2_Init();
  void Command3_Click();  // plan "Apply"
  void Command1_Click();  // calibration "RF to IF"
  void Command2_Click();  // calibration "LO to IF/RF"
  void Command4_Click();  // measurement "RF to IF and   LO to IF"
  void Command6_Click();  // measurement "LO to RF"
  void Command7_Click();  // "Exit"
  void Help_Click();      // "Help" of frames 2 and 3
  void Set_graph_scale_Click();
  void Populate_MixMeas2_Form();
  // A box typed into (1..9); Text1 runs the instrument guard.
  void SetBox(int box, const std::string& text);
  bool Running() const { return running_; }

  std::string Caption = "Mixer measurements 2 (port to port isolation)";
  // Text1..Text9 at [1]..[9].
  std::array<std::string, 10> Text{};
  bool Check1 = false, Check2 = false;  // "Hi side" of the RF and the LO plan
  DialogControl Command3{"Apply"}, Command1{"RF to IF"}, Command2{"LO to IF/RF"};
  DialogControl Command4{"RF to IF and   LO to IF"}, Command6{"LO to RF"};
  DialogControl Command5{"Help"}, Command8{"Help"}, Command7{"Exit"};
  bool Visible = false;
  // The help window "Mixer isolation measurement basic set up".
  std::function<void()> ShowHelp;

  IsolationState iso;
  // The settings in force before the last plan file load.
  int16_t IsoLoadBwIndex = 0;
  float IsoLoadP1Level = 0.0f;

private:
  void Lock(bool on);
  int Points() const;
  int Averages() const;
  // One through ratio at the RF of the RF plan's point r.
  Cplx ThruRatio(const IsoPlanPoint& r);
  // The port-2 magnitude at the LO of the LO plan's point q, with the LO source set.
  double LoMagnitude(const IsoPlanPoint& q);
  void SetUpMeasurementGraph();
  void CalibrationGraph(double fromHz, double toHz, double yMin, double yMax);
  // Every point of the plan, once per average, with the buttons locked; point(i, average).
  // False, with the failure shown and the results of before kept, when a reading or an
  // LO setting failed.
  template <class Fn>
  bool Passes(Fn&& point);
  // The LO reading at point i, averaged when asked.
  double LoAverage(const IsoPlanPoint& q, int i, bool average, MovingAver& aver);
  // The checks, the prompt and the graph of both measurements.
  bool MeasurementMayStart();
  void PlotStored(int i, bool rfToIf, bool loToIf, bool loToRf);

  MovingAver aver_, aver2_;
};


}  // namespace vorn
