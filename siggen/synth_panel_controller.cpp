/*
 * Runs the signal generator's panel logic without a window: clicks and code both change options
 * and check boxes, and a change runs the control's handler, which reads the text boxes, limits the
 * values, writes them back and sends commands over the session's link. The CW buttons send their
 * new setting, then restart the mode that was active, which they recognise by the text in
 * Status[1]. That text and ModulationOn are shared by the handlers, so the order in which they are
 * set matters. Handlers may trigger one another; storing the new state before the handler runs
 * ends these chains.
 */
#include "siggen/synth_panel_controller.h"

#include <algorithm>
#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_freq_sweep.h"
#include "siggen/sweep_plan_file.h"
#include "siggen/synth_settings.h"
#include "siggen/synth_writer.h"

namespace vorn {

namespace {

constexpr const char* kSignalGen = "Signal Gen";
constexpr const char* kFreqMask = "###0.00000";
constexpr const char* kLevelMask = "#0.0";

// v within lo..hi; a value that is no number reads as lo.
double Limit(double v, double lo, double hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

// Option numbers do not run together by group (FmExt is 13, AmExt 14), so the groups are spelled
// out: 0 FM, 1 AM, 2 frequency-sweep trigger and, as the default, 3 level-sweep trigger.
int GroupOf(PanelOption o) {
  switch (o) {
    case PanelOption::FmOff: case PanelOption::Fm400: case PanelOption::Fm1k:
    case PanelOption::FmExt: return 0;
    case PanelOption::AmOff: case PanelOption::Am400: case PanelOption::Am1k:
    case PanelOption::AmExt: return 1;
    case PanelOption::FreqFree: case PanelOption::FreqRise: case PanelOption::FreqFall: return 2;
    default: return 3;
  }
}

}  // namespace

SynthPanelController::SynthPanelController(SynthSession& session) : s_(session) {
  for (int i = 0; i < 14; ++i) {
    const auto id = static_cast<PanelOption>(i + 1);
    options_[static_cast<size_t>(i)] = {id, GroupOf(id), false};
  }
  // The defaults are set directly rather than through SelectOption, so building the panel sends
  // nothing to the synthesizer.
  for (PanelOption o : {PanelOption::FmOff, PanelOption::AmOff, PanelOption::FreqFree,
                        PanelOption::LevelFree})
    Find(o)->value = true;
}

// ---------------------------------------------------------------------------------
// Controls

SynthPanelController::Option* SynthPanelController::Find(PanelOption o) {
  // Options sit in the array at their number less one: FmExt, 13, is at index 12. The number must
  // be 1 to 14, as it is not checked here.
  return &options_[static_cast<size_t>(static_cast<int>(o) - 1)];
}
const SynthPanelController::Option* SynthPanelController::Find(PanelOption o) const {
  return &options_[static_cast<size_t>(static_cast<int>(o) - 1)];
}

bool SynthPanelController::OptionValue(PanelOption o) const { return Find(o)->value; }

void SynthPanelController::SelectOption(PanelOption o) {
  Option* opt = Find(o);
  if (opt->value) return;
  for (Option& other : options_)
    if (other.group == opt->group) other.value = false;
  // Set before the handler runs: a handler that comes back here for the same option then finds it
  // selected and returns, which ends the mirroring between the two trigger frames.
  opt->value = true;
  RunOptionClick(o);
}

// Clears the option alone: no handler runs and no other option of the group takes over, so the
// next SelectOption of it does run its handler.
void SynthPanelController::DeselectOption(PanelOption o) { Find(o)->value = false; }

void SynthPanelController::UserClickOption(PanelOption o) {
  Option* opt = Find(o);
  if (opt->value) {
    RunOptionClick(o);  // a click on the selected option still runs its handling
    return;
  }
  SelectOption(o);
}

void SynthPanelController::SetCheck(int k, bool ticked) {
  if (k < 1 || k > 6) return;
  const bool changed = checks_[static_cast<size_t>(k)] != ticked;
  // CheckClick reads the stored state, so it must be in place first. Numbers outside 1 to 6 were
  // refused above, and slot 0 stays unused.
  checks_[static_cast<size_t>(k)] = ticked;
  if (changed) CheckClick(k);
}

void SynthPanelController::UserClickCheck(int k) {
  if (k < 1 || k > 6) return;
  checks_[static_cast<size_t>(k)] = !checks_[static_cast<size_t>(k)];
  CheckClick(k);
}

// The "Get plan from file" boxes: ticked, a plan is read through the file dialog and
// shown; unticked, the frame's boxes go back to their defaults. The step-mode boxes
// have no handling (the starts read them).
void SynthPanelController::CheckClick(int k) {
  SynthState& st = s_.state;
  const bool ticked = checks_[static_cast<size_t>(k)];
  if (k == 1) {
    if (!ticked) {
      ResetSweepFields();
      Command12_Click();
    } else if (ReadFreqSweepPlanFile(s_, false, {})) {
      ShowPlanInForm();
    } else {
      st.FreqPlanFromFile = false;
      // Unticking changes the box, so CheckClick runs again through its unticked branch: the
      // fields get their defaults and the sweep Stop runs.
      SetCheck(1, false);
      Text8Box.Enabled = Text9Box.Enabled = Text10Box.Enabled = true;
    }
  } else if (k == 2) {
    if (!ticked) {
      st.LevelPlanFromFile = false;
      Text20 = "0.0";
      Text21 = "-10.0  ";
      Text22 = "1.00";
      Text23 = "100";
      Text1 = "1000.00";
      Text20Box.Enabled = Text21Box.Enabled = Text22Box.Enabled = true;
      Command20_Click();
    } else if (ReadPowerPlan(s_)) {
      Text20 = FormatMask(st.LevelPlanLevels.front(), kLevelMask);
      Text21 = FormatMask(st.LevelPlanLevels.back(), kLevelMask);
      Text22 = "-";
      Text1 = FormatMask(st.LevelPlanFreq / 1e6, "###0.0000");
      Text23 = IntegerText(st.LevelPlanDwell);
      // Command19_Click takes the file's levels only when both this flag and the tick are set.
      st.LevelPlanFromFile = true;
      Text20Box.Enabled = Text21Box.Enabled = Text22Box.Enabled = false;
    } else {
      st.LevelPlanFromFile = false;
      SetCheck(2, false);
      Text20Box.Enabled = Text21Box.Enabled = Text22Box.Enabled = true;
    }
  } else if (k == 3) {
    if (ticked && ReadComplexPlan(s_, {})) {
      st.ComplexPlanLoaded = true;
    } else {
      st.ComplexPlanLoaded = false;
      if (ticked) SetCheck(3, false);
    }
  }
}

void SynthPanelController::ResetSweepFields() {
  EnsureLoaded();
  s_.state.FreqPlanFromFile = false;
  Text8 = "1000.000";
  Text9 = "2000.000";
  Text10 = "10.00";
  Text11 = "100";
  Text5 = "0.0";
  Text8Box.Enabled = Text9Box.Enabled = Text10Box.Enabled = true;
  // If the box was still ticked, this runs CheckClick, which resets the fields once more and stops
  // the sweep; on that inner pass the box is already clear and nothing further follows.
  SetCheck(1, false);
}

void SynthPanelController::ShowPlanInForm() {
  // Loading comes first because Form_Load clears FreqPlanFromFile, which is set at the end here.
  EnsureLoaded();
  const SynthState& st = s_.state;
  // PlanCount is held apart from the vector, so it is checked against the size before it picks the
  // last frequency; an empty plan leaves both frequency boxes as they are.
  if (st.PlanCount >= 1 && static_cast<size_t>(st.PlanCount) <= st.PlanFreqs.size()) {
    Text8 = FormatMask(st.PlanFreqs.front() / 1e6, "###0.000");
    Text9 = FormatMask(st.PlanFreqs[static_cast<size_t>(st.PlanCount - 1)] / 1e6, "###0.000");
  }
  Text10 = '-';
  Text5 = GeneralTextSingle(st.PlanLevel);
  Text11 = IntegerText(st.PlanDwell);
  Text8Box.Enabled = Text9Box.Enabled = Text10Box.Enabled = false;
  // Written straight into the array, because SetCheck would run CheckClick and read a plan file
  // again.
  checks_[1] = true;
  s_.state.FreqPlanFromFile = true;
}

void SynthPanelController::Command11_Click() { FreqSweepStart(s_, *this); }
void SynthPanelController::Command12_Click() { FreqSweepStop(s_, *this); }

bool SynthPanelController::CheckValue(int k) const {
  return k >= 1 && k <= 6 && checks_[static_cast<size_t>(k)];
}

DialogControl& SynthPanelController::StopButton(int command) {
  switch (command) {
    case 12: return Command12;
    case 14: return Command14;
    case 16: return Command16;
    case 18: return Command18;
    default: return Command20;
  }
}

void SynthPanelController::StopButtonsPlain(bool includingLevelSweep) {
  for (int c : {12, 14, 16, 18}) StopButton(c).Bold = false;
  if (includingLevelSweep) Command20.Bold = false;
}

void SynthPanelController::Message(const std::string& text, const std::string& title,
                                   MsgIcon icon) {
  if (s_.prompter) s_.prompter->Message(text, title, MsgButtons::OK, icon);
}

void SynthPanelController::RunOptionClick(PanelOption o) {
  switch (o) {
    case PanelOption::FmOff: FmOff_Click(); break;
    case PanelOption::Fm400: FmStart_Click(kRate400Hz); break;
    case PanelOption::Fm1k: FmStart_Click(kRate1kHz); break;
    case PanelOption::FmExt: FmExt_Click(); break;
    case PanelOption::AmOff: AmOff_Click(); break;
    case PanelOption::Am400:
    case PanelOption::Am1k:
    case PanelOption::AmExt: AmStart_Click(o); break;
    default: TriggerOption_Click(o); break;
  }
}

// ---------------------------------------------------------------------------------
// Load, close, Exit, RF off

void SynthPanelController::EnsureLoaded() {
  if (!loaded_) Form_Load();
}

void SynthPanelController::Form_Load() {
  // Set before anything else, so an EnsureLoaded reached while loading, for instance from the
  // event pump, does not start a second load. It also stays set after Cancel, and later calls do
  // not ask again.
  loaded_ = true;
  s_.state.FreqPlanLoaded = false;
  s_.state.ComplexPlanLoaded = false;
  s_.state.FreqPlanFromFile = false;
  s_.state.LevelPlanFromFile = false;
  s_.state.PlanCount = 0;
  ModulationOn = false;
  Status[1] = "Status: CW";
  if (!s_.state.Connected) {
    // Each pass opens the link and loads the calibration tables; only both together leave the loop
    // as connected. Retry starts over with opening, while Cancel or a missing prompter returns
    // with the identity panels unfilled.
    for (;;) {
      if (s_.pump) s_.pump->ProcessEvents();
      s_.state.Connected = s_.link.OpenSynth(kSynthDescription) == "OK";
      if (s_.state.Connected) {
        // The tables must arrive whole, else the synthesizer counts as not found.
        if (s_.pump) s_.pump->ProcessEvents();
        if (LoadCalWithSplash(s_)) break;
        s_.link.CloseSynth();
        s_.state.Connected = false;
      }
      const MsgResult answer =
          s_.prompter ? s_.prompter->Message(
                            "No instrument detected. Check instrument connection and power.",
                            "SigGen Control", MsgButtons::RetryCancel, MsgIcon::None)
                      : MsgResult::Cancel;
      if (answer != MsgResult::Retry) return;
    }
    s_.link.SendSynth(kSynthHelloCmd);
  }
  IdentityRecords records;
  ReadSynthHardwareInfo(s_, records);
  Status[3] = "SN: " + records[2];
  Status[4] = "SW: V" + records[10];
  Status[5] = "HW ID: " + records[15];
  Status[6] = "UI SW: V0.3 May 14";
}

void SynthPanelController::EndModulationAndRunFree() {
  if (ModulationOn) {
    s_.link.SendSynth(kSynthAliveCmd);
    s_.link.ReadSynth(1);
    // This runs FmOff_Click even when AM was active, because AmStart_Click cleared FmOff; that
    // stops the modulation, writes the CW point and clears ModulationOn.
    SelectOption(PanelOption::FmOff);
  }
  // SetTriggerMode takes only the session, so the wanted mode is stored there first.
  s_.state.RequestedTriggerMode = 0;
  SetTriggerMode(s_);
  SelectOption(PanelOption::FreqFree);
}

void SynthPanelController::Form_QueryUnload() {
  EndModulationAndRunFree();
  Status[1] = "Status: CW";
  Command12.Bold = Command14.Bold = Command16.Bold = false;
  s_.state.FreqPlanFromFile = false;
  s_.state.LevelPlanFromFile = false;
  Visible = false;
}

void SynthPanelController::Command10_Click() {
  EndModulationAndRunFree();
  SelectOption(PanelOption::LevelFree);
  Status[1] = "Status: CW";
  StopButtonsPlain();
  SelectOption(PanelOption::FmOff);
  SelectOption(PanelOption::AmOff);
  Visible = false;
}

void SynthPanelController::Command23_Click() { RFOff(s_); }

void SynthPanelController::ShowRfOff() {
  EnsureLoaded();
  Command23.Caption = "OFF";
  // FrequencyLevelButton looks for exactly this text to turn the status back to CW once the output
  // runs again.
  Status[1] = "Status: Off";
  StopButtonsPlain();
}

void SynthPanelController::ShowTriggerMode(int mode) {
  EnsureLoaded();
  if (mode == 0) {
    SelectOption(PanelOption::FreqFree);
    SelectOption(PanelOption::LevelFree);
    return;
  }
  Command12.Bold = false;
  // The handler of the level option selects the matching frequency option, so one selection sets
  // both frames. A mode other than 0 and 1 counts as the falling edge.
  SelectOption(mode == 1 ? PanelOption::LevelRise : PanelOption::LevelFall);
}

void SynthPanelController::TriggerOption_Click(PanelOption o) {
  const bool level = GroupOf(o) == 3;
  // The distance from the frame's free-run option is the trigger mode: FreqFall is 6 and FreqFree
  // 4, so the offset is 2.
  const int offset = static_cast<int>(o) - static_cast<int>(level ? PanelOption::LevelFree
                                                                   : PanelOption::FreqFree);
  if (offset == 0) {
    ResetSigGenTrigger(s_);
    Status[2] = "Trig: Free run";
    return;
  }
  s_.state.RequestedTriggerMode = static_cast<int16_t>(offset);
  SetTriggerMode(s_);
  // The same offset applied to the other frame keeps both in step: FreqRise gives 7 + 1 = 8,
  // LevelRise, whose handler then finds FreqRise already selected and goes no deeper.
  const int mirror = static_cast<int>(level ? PanelOption::FreqFree : PanelOption::LevelFree);
  SelectOption(static_cast<PanelOption>(mirror + offset));
  (level ? Command20 : Command12).Bold = false;
  Status[2] = offset == 1 ? "Trig: Ext +edge" : "Trig: Ext -edge";
}

// ---------------------------------------------------------------------------------
// CW settings

double SynthPanelController::ReadCarrierWithMessages() {
  return LimitCarrierWithMessages(Val(Text1) * 1e6);
}

double SynthPanelController::LimitCarrierWithMessages(double f) {
  if (!(f >= kSynthMinHz)) {
    Message("Value < 0.3MHz not allowed", kSignalGen, MsgIcon::Exclamation);
    f = kSynthMinHz;
  }
  if (f > kSynthMaxHz) {
    Message("Value > 8.192GHz not allowed", kSignalGen, MsgIcon::Exclamation);
    f = kSynthMaxHz;
  }
  Text1 = FormatMask(f / 1e6, kFreqMask);
  return f;
}

void SynthPanelController::CwButton_Click(int command) {
  EnsureLoaded();
  if (command >= 4 && command <= 6)
    PhaseButton(command);
  else if (command >= 1 && command <= 9)
    FrequencyLevelButton(command);
}

void SynthPanelController::FrequencyLevelButton(int c) {
  if (c == 1 || c == 7) StopButtonsPlain();
  if (c == 2 || c == 3) Command12.Bold = false;

  double f = Val(Text1) * 1e6;
  if (c == 2 || c == 3 || c == 8 || c == 9) {
    // Rounds to the nearest 10 Hz, halves upward: 1000000004 / 10 + 0.5 is 100000000.9, whose
    // floor times 10 gives 1000000000. This matches the five decimals of the MHz box, so repeated
    // steps do not collect a hidden remainder.
    auto to10Hz = [](double v) { return std::floor(v / 10.0 + 0.5) * 10.0; };
    f = to10Hz(f);
    const double step = to10Hz(std::fabs(Val(Text2)) * 1e6);
    if (c == 2) f += step;
    if (c == 3) f -= step;
  }
  f = LimitCarrierWithMessages(f);

  double level = RoundHalfEven(Val(Text5), 1);
  if (c == 8 || c == 9) {
    const double step = std::min(std::fabs(Val(Text6)), 17.0);
    Text6 = FormatMask(step, kLevelMask);
    level += c == 8 ? step : -step;
  }
  // Limited after the step: 16.8 dBm plus 0.5 dB would be 17.3 and becomes 17.0.
  level = Limit(level, -25.0, 17.0);
  Text5 = FormatMask(level, kLevelMask);

  if (!WriteAndRunCw(f, level)) return;
  // A copy, because the two selections below may run handlers that overwrite Status[1] with
  // "Status: CW"; without it the active mode could not be recognised and restarted.
  std::string noted = Status[1];
  SelectOption(PanelOption::FmOff);
  SelectOption(PanelOption::AmOff);
  if (c == 8 || c == 9) Command12.Bold = false;
  if (c == 1 || c == 7 || c == 8 || c == 9) {
    ShowLockStatus(PollLockStatus(), f);
    Command23.Caption = "ON";
    if (noted == "Status: Off") {
      Status[1] = "Status: CW";
      noted = Status[1];
    }
  }
  ReapplyActiveMode(noted);
}

void SynthPanelController::PhaseButton(int c) {
  double phi = 0.0;
  if (c == 4) {
    StopButtonsPlain();
    phi = std::min(static_cast<double>(static_cast<float>(std::fabs(Val(Text3)))), 360.0);
  } else {
    // The up and down buttons round phase and step half to even before adding, which the set
    // button does not do.
    phi = std::min(RoundHalfEven(std::fabs(Val(Text3))), 360.0);
    const double step = std::min(RoundHalfEven(std::fabs(Val(Text4))), 180.0);
    Text4 = FormatMask(step, "#0.00");
    if (c == 5) {
      phi += step;
      // It wraps only above 360: 350 plus 20 gives 10, while 350 plus 10 stays at 360. Downward,
      // 10 less 20 gives 350.
      if (phi > 360.0) phi -= 360.0;
    } else {
      phi -= step;
      if (phi < 0.0) phi += 360.0;
    }
  }
  Text3 = FormatMask(phi, "##0.00");
  const int32_t w = DividePhaseWord(PhaseWord(phi), Val(Text1), PhaseEdge::Exclusive);
  const std::string noted = Status[1];
  if (auto cmd = SynthPhaseCmd(w)) s_.link.SendSynth(*cmd);
  SelectOption(PanelOption::FmOff);
  SelectOption(PanelOption::AmOff);
  if (c == 5 || c == 6) Command12.Bold = false;
  ReapplyActiveMode(noted);
}

void SynthPanelController::SetCWFromPanel() {
  // Limits without a message, unlike the set button; Stop handlers and switching a modulation off
  // use this to return to the CW boxes.
  const double f = Limit(Val(Text1) * 1e6, kSynthMinHz, kSynthMaxHz);
  Text1 = FormatMask(f / 1e6, kFreqMask);
  const double level = Limit(RoundHalfEven(Val(Text5), 1), -25.0, 17.0);
  Text5 = FormatMask(level, kLevelMask);
  WriteAndRunCw(f, level);
}

bool SynthPanelController::WriteAndRunCw(double fHz, double level) {
  WritePlanPoints(s_.link, s_.state, kSynthCwPoint, 1, fHz, 1000.0, kSynthOffsetHz,
                  static_cast<float>(level), kSynthLevel2Dbm);
  s_.link.CheckSynth();
  if (s_.link.NoResponse()) {
    Message("No Response", kSignalGen, MsgIcon::Critical);
    return false;  // written, not run
  }
  // The run command goes out only after the synthesizer has answered, so on failure the new point
  // is not started.
  if (auto cmd = SynthRunPointCmd(kSynthCwPoint)) s_.link.SendSynth(*cmd);
  return true;
}

void SynthPanelController::ReapplyActiveMode(const std::string& status) {
  // Compares with the exact texts that the Start handlers put in Status[1], so a change there must
  // be made here too. A text that matches nothing, such as "Status: Phase hop", restarts nothing.
  if (status == "Status: Freq sweep") {
    Command11_Click();
    return;
  }
  if (status == "Status: Level sweep") {
    Command19_Click();
    return;
  }
  struct Restart {
    const char* status;
    PanelOption option;
  };
  static const Restart kRestarts[] = {
      {"Status: FM 400Hz", PanelOption::Fm400}, {"Status: FM 1kHz", PanelOption::Fm1k},
      {"Status: Ext FM", PanelOption::FmExt},   {"Status: AM 400Hz", PanelOption::Am400},
      {"Status: AM 1kHz", PanelOption::Am1k},   {"Status: AM Ext", PanelOption::AmExt}};
  for (const Restart& r : kRestarts) {
    if (status == r.status) {
      RunOptionClick(r.option);
      SelectOption(r.option);
      return;
    }
  }
}

std::optional<int> SynthPanelController::PollLockStatus() { return ReadLockByte(s_); }

void SynthPanelController::ShowLockStatus(std::optional<int> status, double fHz) {
  if (!status) return;
  switch (*status) {
    case 0: Status[7] = "Locked"; break;
    // At or below 125 MHz this code still reads as locked: 100 MHz shows "Locked", 2400 MHz
    // "Unlocked!".
    case 1: Status[7] = fHz <= 125e6 ? "Locked" : "Unlocked!"; break;
    case 4: Status[7] = "AGC unlocked!"; break;
    default: Status[7] = "PLL and AGC Unlocked!"; break;
  }
}

// ---------------------------------------------------------------------------------
// Modulation frames

void SynthPanelController::FmStart_Click(const ModulationRate& rate) {
  const double f = ReadCarrierWithMessages();
  const double level = Limit(RoundHalfEven(Val(Text5), 1), -25.0, 17.0);
  Text5 = FormatMask(level, kLevelMask);
  const double dev = std::min(std::fabs(Val(Text7)), 200.0);
  Text7 = FormatMask(dev, "##0.000");
  // AM is ended before FM starts, because AmOff_Click stops the modulation, may write the CW point
  // and clears ModulationOn, which would undo what follows.
  SelectOption(PanelOption::AmOff);
  // Unticking a ticked plan box runs its Stop handling and can reset text boxes, so this comes
  // before FM is started and after f and level were read.
  for (int k = 1; k <= 3; ++k) SetCheck(k, false);
  RunInternalFM(s_, f, dev * 1000.0, static_cast<float>(level), rate);
  ModulationOn = true;
  Status[1] = rate.fmStatus;
  StopButtonsPlain();
  Command23.Caption = "ON";
}

void SynthPanelController::FmExt_Click() {
  const double f = ReadCarrierWithMessages();
  // The typed value is replaced by an offered one: 14 becomes 10, 15 becomes 20 and 50 becomes 40.
  const double d = SnapExtDeviation(std::fabs(Val(Text7)));
  Text7 = FormatMask(d, "##0.0");
  RunExternalFM(s_, f, d);
  ModulationOn = true;
  Status[1] = "Status: Ext FM";
  Command23.Caption = "ON";
}

void SynthPanelController::FmOff_Click() {
  StopModulation(s_);
  // The CW point is rewritten only while ModulationOn is set; selecting FM off at other times
  // sends just the stop.
  if (ModulationOn) SetCWFromPanel();
  ModulationOn = false;
  StopButtonsPlain(false);
  Status[1] = "Status: CW";
}

void SynthPanelController::AmStart_Click(PanelOption o) {
  const double fMHz = Limit(std::fabs(Val(Text1)), 0.3, 8192.0);
  Text1 = FormatMask(fMHz, kFreqMask);
  double depth = std::fabs(Val(Text24));
  // The sign was dropped above, so -3 reads as 3 and is raised to 5, while 95 is lowered to 90
  // further down.
  if (!(depth >= 5.0)) {
    Message("Minimum modulation depth is 5%. Value reset.", {}, MsgIcon::None);
    depth = 5.0;
  }
  if (depth > 90.0) {
    Message("Maximum modulation depth is 90%. Value reset.", {}, MsgIcon::None);
    depth = 90.0;
  }
  depth = RoundHalfEven(depth, 1);
  Text24 = FormatMask(depth, kLevelMask);
  const auto level = static_cast<float>(Limit(Val(Text5), -25.0, 17.0));
  for (int k = 1; k <= 3; ++k) SetCheck(k, false);
  const double f = fMHz * 1e6;
  if (o == PanelOption::AmExt) {
    RunExternalAM(s_, f, static_cast<float>(depth), level);
    Status[1] = "Status: AM Ext";
  } else {
    const ModulationRate& rate = o == PanelOption::Am400 ? kRate400Hz : kRate1kHz;
    RunInternalAM(s_, f, static_cast<float>(depth), level, rate);
    Status[1] = rate.amStatus;
  }
  ModulationOn = true;
  StopButtonsPlain();
  // With FmOff cleared, a later SelectOption(FmOff), as the CW buttons and Exit make, counts as a
  // change and so ends the AM.
  DeselectOption(PanelOption::FmOff);
  Command23.Caption = "ON";
}

void SynthPanelController::AmOff_Click() {
  StopModulation(s_);
  if (ModulationOn) SetCWFromPanel();
  ModulationOn = false;
  StopButtonsPlain();
  Status[1] = "Status: CW";
}

}  // namespace vorn
