#pragma once
// What the two amplifier tests (gain compression and AM-to-PM) share: the receiver-
// sensitivity table and the conversion of a port-2 reading to dBm, the snapping of the
// test frequency to a plan point, the level step at one plan point with its response
// correction, the level sweep, the overload warning and the range rule of their graphs.

#include <functional>
#include <string>
#include <vector>

#include "instrument/point_stream.h"
#include "platform/aux_graph.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;
class SettingsCommands;

struct RxSensEntry {
  float Sensitivity = 0.0f;
  float LevelOffset = 0.0f;
};

inline constexpr int kRxSensRows = 1750;

// Decodes the 1750 rows of the sensitivity data; false (and table untouched) when the
// data is shorter than that.
bool DecodeRxSensTable(const std::string& data, std::vector<RxSensEntry>& table);
// The level in dBm at a receiver for m = 10000 x its magnitude.
double RxLevelToDbm(double m, const RxSensEntry& row);
// The row for a frequency, or nothing when the table has no usable row there (a
// sensitivity of zero or below cannot convert a reading).
const RxSensEntry* SensRowAt(const std::vector<RxSensEntry>& table, double f);

enum class SnapResult { Ok, AboveMaxFreq, OutsidePlan };
// The plan point nearest to fMHz: Int((f - start) / step + 0.5); a plan without a step
// (one point) snaps to point 0.
SnapResult SnapTestPoint(const SweepPlan& plan, double maxFreqHz, double fMHz, int& testPoint);
// The plan frequency of a point in MHz in "###0.0000".
std::string PlanFreqText(const SweepPlan& plan, int point);

// The number of a text box rounded to 2 decimals (halves to even).
double BoxValue2(const std::string& text);

// The range rule of the amplifier graphs: minimum from 100 and maximum from -100 over
// the values, then Int(min - 1) and Int(max + 1), a 0 bound becoming -0.5 / 0.5.
void RangeOver(const std::vector<double>& values, double& lo, double& hi);
double LowBound(double v);
double HighBound(double v);

// The level whose gain drop from gain[n - 1] (the smallest level's) is nearest to 1 dB,
// searched from n - 2 down to 0; a tie keeps the lower level.
int NearestOneDbDrop(const double* gain, int n);

// Everything the amplifier tests drive the analyser with.
struct AmpTestPorts {
  VnaState* state = nullptr;
  UsbLink* link = nullptr;
  SettingsCommands* settings = nullptr;
  PointStream* stream = nullptr;
  Services svc;
  AuxGraph* graph = nullptr;
  std::function<void(bool)> busyPointer;  // hourglass on / restored
  // Prints the dialog; "" when printed, "cancel" when the printer dialog was cancelled,
  // otherwise the error's description.
  std::function<std::string()> printDialog;
  // Date and time texts of a result file's second line.
  std::function<std::pair<std::string, std::string>()> now;
};

// The main window's checks before it opens either amplifier test: no acquisition in
// progress ("Stop Sweep First") and a transmission calibration in force ("No S21
// Calibration"), under title ("P1dB Test" or "AM to PM Test").
bool AmpTestMenuAllowed(const VnaState& state, Prompter& ask, const std::string& title);

// In the program's demo mode: "This function is not available in demo mode." and true.
bool RefusedInDemo(const AmpTestPorts& ports);

// One response-corrected reading at one level.
struct LevelReading {
  double sRe = 0.0, sIm = 0.0;  // response-corrected transmission
  double magnitude = 0.0;       // port-2 receiver magnitude M
};

struct LevelSweepOptions {
  std::string noResponseTitle;   // "P1dB Test" or "AM-PM Test"
  bool waitAfterIdle = true;     // 1 ms after the idle-point command
  bool stopTimerAfterLevel = true;
  bool writeStatus = true;       // status panel 5
};

class AmpLevelSweep {
public:
  explicit AmpLevelSweep(const AmpTestPorts& ports) : p_(ports) {}
  // The ports are held by reference: a temporary is refused.
  explicit AmpLevelSweep(const AmpTestPorts&&) = delete;

  // Runs the levels topLevel, topLevel - 1, ... -20 dBm at plan index p, calling
  // perLevel(index from 0, reading). False on "No Response" (shown), Port1Level then
  // left at the failed step's level.
  bool Run(int p, float topLevel, const LevelSweepOptions& opt,
           const std::function<void(int, const LevelReading&)>& perLevel);
  // The idle-point command for the 1-based point.
  void SendIdlePoint(int point);
  // The alive test; false (after "No Response" under title) when the analyser is silent.
  bool Alive(const std::string& title);
  // "Port 2 Overload!" when 10000 x magnitude exceeds 48000.
  void OverloadWarning(double magnitude);
  void TimerOn(bool on);

private:
  bool Step(int p, float level, const LevelSweepOptions& opt, LevelReading& out);
  const AmpTestPorts& p_;
};

}  // namespace vorn
