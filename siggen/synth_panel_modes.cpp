// The control panel's Start and Stop buttons of the hop, level-sweep and complex-sweep
// frames. The boxes are read, brought into range or refused with a message, written
// back, and the same records and run commands as the multi-mode entry's are sent.

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_freq_plan.h"
#include "siggen/synth_modulation.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_plan_sweeps.h"
#include "siggen/synth_settings.h"
#include "siggen/synth_writer.h"

namespace vorn {

namespace {

double Limit(double v, double lo, double hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

}  // namespace

void SynthPanelController::Click(int command) {
  switch (command) {
    case 11: Command11_Click(); break;
    case 12: Command12_Click(); break;
    case 13: Command13_Click(); break;
    case 14: Command14_Click(); break;
    case 15: Command15_Click(); break;
    case 16: Command16_Click(); break;
    case 17: Command17_Click(); break;
    case 18: Command18_Click(); break;
    case 19: Command19_Click(); break;
    case 20: Command20_Click(); break;
    case 21: Command21_Click(); break;
    case 22: Command22_Click(); break;
    default: break;
  }
}

// The hops call this before they check their boxes, so a refused value still leaves the trigger in
// free run. The mode is stored first, as SetTriggerMode takes only the session.
void SynthPanelController::HopStart() {
  s_.state.RequestedTriggerMode = 0;
  SetTriggerMode(s_);
  SelectOption(PanelOption::FreqFree);
}

void SynthPanelController::Command13_Click() {
  HopStart();
  const double f1 = std::fabs(Val(Text12));
  // The fabs above drops a minus sign, and the negated range test refuses a NaN as well.
  if (!(f1 >= 0.3 && f1 <= 8192.0)) return Message("Invalid Frequency 1 value.", {}, MsgIcon::None);
  const double f2 = std::fabs(Val(Text13));
  // The second frequency must be the higher one, so the step passed to WritePlanPoints is
  // positive.
  if (!(f2 >= 0.3 && f2 <= 8192.0) || !(f2 > f1))
    return Message("Invalid Frequency 2 value.", {}, MsgIcon::None);
  const double dwell = RoundHalfEven(std::fabs(Val(Text14)));
  // The run command carries the dwell less 26 us, so 26 is the lowest entry and sends 0; 100 sends
  // 74.
  if (!(dwell >= 26.0 && dwell <= 65500.0))
    return Message("Dwell time must be between 26 and 65500 us.", {}, MsgIcon::None);
  Text12 = FormatMask(f1, "###0.00000");
  Text13 = FormatMask(f2, "###0.00000");
  const double level = Limit(RoundHalfEven(Val(Text5), 1), -25.0, 17.0);
  Text5 = FormatMask(level, "#0.0");
  // The two frequencies take the place of a loaded plan in the session state, before
  // WriteBandChanges, which is given nothing but the session.
  s_.state.PlanFreqs = {f1 * 1e6, f2 * 1e6};
  s_.state.PlanCount = 2;
  WriteBandChanges(s_);
  // One call writes both records from the first frequency and the spacing: 1000 and 1010 MHz give
  // a step of 10 MHz.
  WritePlanPoints(s_.link, s_.state, kSynthPlanBase, 2, f1 * 1e6, (f2 - f1) * 1e6, kSynthOffsetHz,
                  static_cast<float>(level), kSynthLevel2Dbm);
  s_.state.PlanAreaOverwritten = false;
  if (auto cmd = SynthListRunCmd("YB", kSynthPlanBase, 2, static_cast<int32_t>(dwell) - 26))
    s_.link.SendSynth(*cmd);
  Status[1] = "Status: Freq hop";
  StopButtonsPlain(false);
  Command14.Bold = true;
  SetCheck(3, false);
  Command23.Caption = "ON";
}

void SynthPanelController::Command14_Click() {
  StopModulation(s_);
  StopButtonsPlain(false);
  // The output goes back to the CW boxes Text1 and Text5, not to one of the two hop frequencies.
  SetCWFromPanel();
  Status[1] = "Status: CW";
  Command23.Caption = "ON";
}

void SynthPanelController::Command15_Click() {
  Command12.Bold = Command14.Bold = false;
  HopStart();
  const double p1 = std::min(std::fabs(Val(Text3)), 360.0);
  Text3 = FormatMask(p1, "##0.00");
  double p2 = std::min(std::fabs(Val(Text15)), 350.0);
  // A step of zero would be no hop, so it becomes 0.1 degree.
  if (p2 == 0.0) p2 = 0.1;
  Text15 = FormatMask(p2, "##0.00");
  double dwell = RoundHalfEven(std::fabs(Val(Text16)));
  if (!(dwell >= 25.0)) dwell = 25.0;
  if (dwell > 65500.0) dwell = 65000.0;
  Text16 = IntegerText(static_cast<long long>(dwell));
  // Here the command carries the dwell less 7 us, so the lowest dwell of 25 sends 18 and 100 sends
  // 93.
  if (auto cmd = SynthPhaseHopCmd(PhaseWord(p1), PhaseWord(p2), static_cast<int32_t>(dwell) - 7))
    s_.link.SendSynth(*cmd);
  Status[1] = "Status: Phase hop";
  StopButtonsPlain(false);
  Command16.Bold = true;
}

void SynthPanelController::Command16_Click() {
  // The phase hop is ended by the alive command and its read, not by StopModulation, and no CW
  // point is rewritten.
  s_.link.SendSynth(kSynthAliveCmd);
  s_.link.ReadSynth(1);
  Command12.Bold = Command14.Bold = Command16.Bold = false;
  Status[1] = "Status: CW";
}

void SynthPanelController::Command17_Click() {
  HopStart();
  const double f = std::fabs(Val(Text1));
  if (!(f >= 0.3 && f <= 8192.0)) return Message("Invalid set frequency value.", {}, MsgIcon::None);
  Text1 = FormatMask(f, "###0.00000");
  const double dwell = RoundHalfEven(std::fabs(Val(Text19)));
  if (!(dwell >= 26.0 && dwell <= 65500.0))
    return Message("Dwell time must be between 26 and 65500 us.", {}, MsgIcon::None);
  const double l1 = Limit(RoundHalfEven(Val(Text17), 1), -25.0, 17.0);
  Text17 = FormatMask(l1, "#0.0");
  WritePlanPoints(s_.link, s_.state, kSynthPlanBase, 1, f * 1e6, 100.0, kSynthOffsetHz,
                  static_cast<float>(l1), kSynthLevel2Dbm);
  const double l2 = Limit(RoundHalfEven(Val(Text18), 1), -25.0, 17.0);
  Text18 = FormatMask(l2, "#0.0");
  // The second record goes one record size behind the first, because the run command below covers
  // two records from kSynthPlanBase on.
  WritePlanPoints(s_.link, s_.state, kSynthPlanBase + kSynthRecordSize, 1, f * 1e6, 100.0,
                  kSynthOffsetHz, static_cast<float>(l2), kSynthLevel2Dbm);
  // The records no longer match PlanFreqs and PlanCount, which this start leaves unchanged; the
  // frequency hop updates both and clears the flag.
  s_.state.PlanAreaOverwritten = true;
  if (auto cmd = SynthListModeCmd(0x0F)) s_.link.SendSynth(*cmd);
  if (auto cmd = SynthListRunCmd("X", kSynthPlanBase, 2, static_cast<int32_t>(dwell) - 26))
    s_.link.SendSynth(*cmd);
  Status[1] = "Status: Level hop";
  StopButtonsPlain(false);
  Command18.Bold = true;
  SetCheck(3, false);
  Command23.Caption = "ON";
}

void SynthPanelController::Command18_Click() {
  StopModulation(s_);
  StopButtonsPlain(false);
  Status[1] = "Status: CW";
  SetCWFromPanel();
  Command23.Caption = "ON";
}

void SynthPanelController::Command19_Click() {
  const double fMHz = Limit(std::fabs(Val(Text1)), 0.3, 8190.0);
  Text1 = FormatMask(fMHz, "###0.00000");
  const double f = fMHz * 1e6;
  const auto start = static_cast<float>(Limit(RoundHalfEven(Val(Text20), 1), -25.0, 17.0));
  Text20 = FormatMask(start, "#0.0");
  const double dwell = RoundHalfEven(std::fabs(Val(Text23)));
  if (!(dwell >= 26.0 && dwell <= 65500.0))
    return Message("Dwell time must be between 26 and 65500 us.", {}, MsgIcon::None);

  std::vector<float> levels;
  // A plan from file supplies its levels as they are; the start, stop and step boxes then play no
  // part in the list.
  if (CheckValue(2) && s_.state.LevelPlanFromFile) {
    levels = s_.state.LevelPlanLevels;
  } else {
    const auto step = static_cast<float>(Limit(RoundHalfEven(std::fabs(Val(Text22)), 1), 0.1, 17.0));
    Text22 = FormatMask(step, "#0.0");
    // The stop level is kept within the output's range, so the records never reach
    // past the plan area and the count stays small.
    const auto stop = static_cast<float>(Limit(RoundHalfEven(Val(Text21), 1), -25.0, 17.0));
    if (stop == start) return Message("Stop and start levels cannot be the same.", {}, MsgIcon::None);
    // Start 0 and stop -10 with step 1 give floor(10.5) + 1 = 11 levels; with step 3 it is
    // floor(3.83) + 1 = 4, ending at -9. The longest range, 42 dB in 0.1 dB steps, gives 421.
    const int points = static_cast<int>(std::floor(std::fabs(start - stop) / step + 0.5f)) + 1;
    if (points < 2) return Message("Too few sweep points. Check values.", {}, MsgIcon::None);
    const float signedStep = stop < start ? -step : step;
    // Each level is computed from the start, so rounding errors do not add up along the list.
    for (int i = 0; i < points; ++i) levels.push_back(start + static_cast<float>(i) * signedStep);
  }
  // The refusals all lie above, so a refused entry leaves a running mode alone. These selections
  // come before the records because their handlers may send a stop and write the CW point.
  SelectOption(PanelOption::FmOff);
  SelectOption(PanelOption::AmOff);
  SetCheck(3, false);
  const auto count = static_cast<int32_t>(levels.size());
  for (int32_t i = 0; i < count; ++i)
    WritePlanPoints(s_.link, s_.state, kSynthPlanBase + kSynthRecordSize * i, 1, f, 100.0,
                    kSynthOffsetHz, levels[static_cast<size_t>(i)], kSynthLevel2Dbm);
  s_.state.PlanAreaOverwritten = true;
  if (auto cmd = SynthListModeCmd(0x0F)) s_.link.SendSynth(*cmd);
  if (auto cmd = SynthListRunCmd(CheckValue(5) ? "x" : "X", kSynthPlanBase, count,
                                 static_cast<int32_t>(dwell) - 26))
    s_.link.SendSynth(*cmd);
  Status[1] = "Status: Level sweep";
  StopButtonsPlain();
  Command20.Bold = true;
  Command23.Caption = "ON";
}

void SynthPanelController::Command20_Click() {
  // Unticking the level-plan box runs this handler too, so clearing that tick also sends the stop.
  StopModulation(s_);
  StopButtonsPlain();
  SetCWFromPanel();
  Status[1] = "Status: CW";
  Command23.Caption = "ON";
}

void SynthPanelController::Command21_Click() {
  // The flag is set by a successful read through box 3 and cleared when that box is unticked, as
  // the frequency-hop, level-hop and level-sweep starts do.
  if (!s_.state.ComplexPlanLoaded)
    return Message("Please load plan by clicking on 'Get plan from file'", {}, MsgIcon::None);
  StartComplexSweep(s_, CheckValue(6));  // the step-mode box decides the run command
  Command23.Caption = "ON";
}

void SynthPanelController::Command22_Click() {
  StopModulation(s_);
  // Written after the stop, so the run command for the CW point is not followed by "YA" 00.
  SetCWFromPanel();
  Status[1] = "Status: CW";
  Command23.Caption = "ON";
}

}  // namespace vorn
