#pragma once
// "Mixer measurements 1 (conversion loss and RF/IF port return loss)": the dialog of the
// conversion-loss measurement. This file holds the dialog's controls, its load and exit,
// and frame 1: the plan entry, its checks against the LO source and the plan table.

#include <array>
#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "mixer/instrument_lists.h"
#include "mixer/mix_plan.h"
#include "mixer/select_instrument_controller.h"

namespace vorn {

// The calibration steps' flags the plan reads and resets.
struct MixCalFlags {
  bool MixReflCalApplied = false;
  bool MixLevelCalDone = false;
  bool MixShortDone = false;
  bool MixOpenDone = false;
  bool MixLoadDone = false;
  bool MixThruDone = false;
};

// The two graphs' ranges (MHz, dB) and the LO text of the measurement.
struct MixGraphState {
  double MixGraphXMin = 0.3, MixGraphXMax = 6000.3;
  double MixGraph2XMin = 0.3, MixGraph2XMax = 6000.3;
  double MixGraph1YMin = -15, MixGraph1YMax = 10;
  double MixGraph2YMin = -25, MixGraph2YMax = 0;
  std::string MixLOText;
};

struct TextBox {
  std::string Text;
  bool Enabled = true;
};

class ConversionLossController {
public:
  ConversionLossController(VnaState& state, ExtInstrumentState& ext, SelectInstrumentController& instruments,
                           const Services& services);

  void Form_Load();
  // The plan frame's "Help" has its set-up picture in the program; the library's build of
  // the dialog has none.
  bool HasOverviewHelp() const { return !state_.IsLibrary(); }
  void MixerRF_IF_Sweep();
  void Option_Click(int which);  // 1 "Sweep", 2 "Sweep (var RF)", 3 "Sweep (var LO)"
  // Plan "Apply".
  void Command2_Click();
  void Populate_MixMeas1_Form();
  // "Exit": closes the LO source and hides the dialog (the chooser hides itself).
  void Command1_Click();
  // A plan box changed (typed or set): the guard runs.
  void SetBox(int box, const std::string& text);

  // A calibration step, the level calibration or the measurement running: the buttons
  // that would change the plan or start another run are off and refuse a click, and a
  // plan file load is refused, until it ends; RunLockShown tells the view.
  void LockRun(bool on);
  bool RunInProgress() const { return runInProgress_; }
  std::function<void()> RunLockShown;

  std::string Caption = "Mixer measurements 1 (conversion loss and RF/IF port return loss)";
  // Text1..Text15 at [1]..[15].
  std::array<TextBox, 16> Text{};
  std::array<bool, 4> Option{false, true, false, false};  // [1]..[3]
  bool Check1 = true;  // "High side"
  DialogControl Command2{"Apply"};
  DialogControl ShortOpenButton{"Short / Open"}, LoadButton{"Load"}, ThruButton{"Through"},
      CalApplyButton{"Apply"}, LevelCalButton{"Calibrate power level"}, MeasureButton{"Measure"};
  bool Visible = false;

  MixPlanState plan;
  MixCalFlags flags;
  MixGraphState graph;

private:
  void Guard();
  void Message(const std::string& text);
  MixSweepMode Mode() const;
  static std::string Mhz(double hz, int decimals);
  void ShowCalRange(double start, double stop);

  VnaState& state_;
  ExtInstrumentState& ext_;
  SelectInstrumentController& instruments_;
  Services svc_;
  bool runInProgress_ = false;
};

// The run lock held for one run's life.
class ScopedRunLock {
public:
  explicit ScopedRunLock(ConversionLossController& dialog) : dlg_(dialog) { dlg_.LockRun(true); }
  ~ScopedRunLock() { dlg_.LockRun(false); }
  ScopedRunLock(const ScopedRunLock&) = delete;
  ScopedRunLock& operator=(const ScopedRunLock&) = delete;

private:
  ConversionLossController& dlg_;
};

// Whether two plans read at the same points (count, frequencies and bands): a run that
// finds its plan changed under it ends not done.
bool SameMixPoints(const MixPlanState& a, const MixPlanState& b);
inline constexpr const char* kMsgCalNotComplete = "Calibration process not complete.";

// The system's button-shadow colour (index 16), the library build's "on" colour.
inline constexpr int32_t kSystemColourButtonShadow = SystemColour(16);

inline constexpr const char* kMsgNotSelected =
    "LO Source/Power level measurement method not selected or not connected. See Instruments drop down menu.";
inline constexpr const char* kMsgNoExtInstruments =
    "No external instruments (LO source and power meter). Please use the Instruments drop down menu to select "
    "or reconnect.";

}  // namespace vorn
