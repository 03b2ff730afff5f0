#pragma once
// The signal generator's control panel without its window: the boxes, options, check
// boxes, buttons and status-bar panels as fields, the handlers as methods. One panel
// per session; it is loaded at its first use and then only hidden.
//
// Selecting an option or ticking/unticking a check box from code runs that control's
// Click handling when its value changes, as a user's click does; selecting an option
// already selected, or setting a box to the state it has, runs nothing.

#include <array>
#include <optional>
#include <string>

#include "controls/dialog_control.h"
#include "siggen/synth_modulation.h"
#include "siggen/synth_panel.h"
#include "siggen/synth_session.h"

namespace vorn {

inline constexpr const char* kPanelCaption = "KT52-88-17 Signal generator utility";

// Option buttons of the panel, by their number.
enum class PanelOption {
  FmOff = 1, Fm400 = 2, Fm1k = 3, FreqFree = 4, FreqRise = 5, FreqFall = 6,
  LevelFree = 7, LevelRise = 8, LevelFall = 9, AmOff = 10, Am400 = 11, Am1k = 12,
  FmExt = 13, AmExt = 14,
};

class SynthPanelController final : public SynthPanelHooks {
public:
  explicit SynthPanelController(SynthSession& session);

  // Loads the panel (hidden) when it is not loaded yet.
  void EnsureLoaded();
  bool Loaded() const { return loaded_; }

  void Form_Load();
  void Form_QueryUnload();  // the close box: the panel hides instead
  void Command10_Click();   // Exit
  void Command23_Click();   // RF off
  void Command11_Click();   // frequency sweep Start
  void Command12_Click();   // frequency sweep Stop
  void Command13_Click();   // frequency hop Start
  void Command14_Click();   // frequency hop Stop
  void Command15_Click();   // phase hop Start
  void Command16_Click();   // phase hop Stop
  void Command17_Click();   // level hop Start
  void Command18_Click();   // level hop Stop
  void Command19_Click();   // level sweep Start
  void Command20_Click();   // level sweep Stop
  void Command21_Click();   // complex sweep Start
  void Command22_Click();   // complex sweep Stop
  // The Start / Stop button with that command number (11 to 22).
  void Click(int command);
  // ClearFPlan: the frequency-sweep boxes back to their defaults.
  void ResetSweepFields();
  // A plan read by ReadFplan shown in the frequency-sweep frame ("Get plan from file"
  // ticked without its Click handling).
  void ShowPlanInForm();
  // The CW buttons: 1 set frequency, 2/3 frequency up/down, 4 set phase, 5/6 phase
  // up/down, 7 set level, 8/9 level up/down.
  void CwButton_Click(int command);

  // Options and check boxes. Select/SetCheck from code; UserClick as a click would.
  void SelectOption(PanelOption o);
  void DeselectOption(PanelOption o);
  bool OptionValue(PanelOption o) const;
  void UserClickOption(PanelOption o);
  void SetCheck(int k, bool ticked);  // Check1..Check6
  void UserClickCheck(int k);         // a click toggles the box and runs its handling
  bool CheckValue(int k) const;

  void SetCWFromPanel();
  void ReapplyActiveMode(const std::string& status);
  std::optional<int> PollLockStatus();
  void ShowLockStatus(std::optional<int> status, double fHz);

  // SynthPanelHooks
  void ShowRfOff() override;
  void ShowTriggerMode(int mode) override;

  // Stop buttons Command12, 14, 16, 18, 20 not bold (all five or the four of the
  // sweeps and hops but the level sweep).
  void StopButtonsPlain(bool includingLevelSweep = true);
  DialogControl& StopButton(int command);  // 12, 14, 16, 18 or 20

  // Boxes
  std::string Text1 = "1000.00";  // frequency, MHz
  std::string Text2 = "10.00";    // frequency step, MHz
  std::string Text3 = "0.00";     // phase, deg
  std::string Text4 = "10.00";    // phase step, deg
  std::string Text5 = "0.0";      // output level, dBm
  std::string Text6 = "0.5";      // amplitude step, dB
  std::string Text7 = "10.0";     // FM deviation, kHz
  std::string Text24 = "50";      // AM depth, percent
  std::string Text8 = "1000.000";  // sweep start, MHz
  std::string Text9 = "2000.000";  // sweep stop, MHz
  std::string Text10 = "10.00";    // sweep step, MHz
  std::string Text11 = "100";      // sweep dwell, us
  DialogControl Text8Box, Text9Box, Text10Box;  // enabled states of the sweep boxes
  // Hop frames
  std::string Text12 = "1000.00000";  // frequency 1, MHz
  std::string Text13 = "1010.00000";  // frequency 2, MHz
  std::string Text14 = "100";         // frequency hop dwell, us
  std::string Text15 = "90.00";       // phase step, deg
  std::string Text16 = "100";         // phase hop dwell, us
  std::string Text17 = "0.0";         // level 1, dBm
  std::string Text18 = "-10.0";       // level 2, dBm
  std::string Text19 = "100";         // level hop dwell, us
  // Level sweep frame
  DialogControl Text20Box, Text21Box, Text22Box;
  std::string Text20 = "0.0";    // start level, dBm
  std::string Text21 = "-10.0";  // stop level, dBm
  std::string Text22 = "1.0";    // amplitude step, dB
  std::string Text23 = "100";    // dwell, us

  DialogControl Form{kPanelCaption};
  DialogControl Command12{"Stop"}, Command14{"Stop"}, Command16{"Stop"}, Command18{"Stop"},
      Command20{"Stop"};
  DialogControl Command23{"ON"};
  bool Visible = false;
  bool ModulationOn = false;
  // Status panels 1..7 (index 0 unused).
  std::array<std::string, 8> Status{"",         "Status : CW", "Trg: Free run", "SN: 0000",
                                    "SW: V0.0", "HW ID: 0XJHJ", "UI SW: V0.2", "Unlocked"};

private:
  struct Option {
    PanelOption id;
    int group;
    bool value;
  };
  Option* Find(PanelOption o);
  const Option* Find(PanelOption o) const;
  void RunOptionClick(PanelOption o);
  void CheckClick(int k);
  void TriggerOption_Click(PanelOption o);
  void FmOff_Click();
  void FmStart_Click(const ModulationRate& rate);
  void FmExt_Click();
  void AmOff_Click();
  void AmStart_Click(PanelOption o);
  // The "Frequency set" box, corrected to the range with the two messages.
  double ReadCarrierWithMessages();
  double LimitCarrierWithMessages(double fHz);
  void FrequencyLevelButton(int command);
  // Exit and close: a modulation started here ended, the trigger back to free run.
  void EndModulationAndRunFree();
  // The CW point written, the alive test, "YI": false ("No Response" shown) when the
  // synthesizer did not answer.
  bool WriteAndRunCw(double fHz, double level);
  void PhaseButton(int command);
  void Message(const std::string& text, const std::string& title, MsgIcon icon);
  // The hops' common start: free run, "Free run" selected.
  void HopStart();

  SynthSession& s_;
  bool loaded_ = false;
  std::array<Option, 14> options_;
  std::array<bool, 7> checks_{};
};

}  // namespace vorn
