/*
 * Manages the entry side of the conversion loss dialog: which boxes a sweep mode opens, how typed
 * text becomes a frequency plan, and how a stored plan is shown again. Applying builds the plan in
 * a copy and takes it over only on success, then clears the calibration flags. Button colours
 * mirror these flags, and a run in progress blocks a new plan. Most box writes go through SetBox,
 * which may bring up the instrument message.
 */
#include "mixer/conversion_loss_controller.h"

#include <algorithm>

#include "base/number_text.h"
#include "base/text_number.h"

namespace vorn {

ConversionLossController::ConversionLossController(VnaState& state, ExtInstrumentState& ext,
                                                   SelectInstrumentController& instruments,
                                                   const Services& services)
    : state_(state), ext_(ext), instruments_(instruments), svc_(services) {
  Text[1].Text = "50";
  Text[2].Text = "6000";
  Text[3].Enabled = Text[4].Enabled = false;
  Text[5].Text = "10.0";
  Text[6].Enabled = false;
  Text[7].Text = "51";
  // Boxes 10 and 13 show the start of the calibration range and 11 and 14 its stop. They are
  // filled by the program and closed to typing.
  Text[10] = {"10", false};
  Text[11] = {"6000", false};
  Text[12].Text = "10.0";
  Text[13] = {"10", false};
  Text[14] = {"6000", false};
  Text[8].Enabled = false;
  Text[15].Text = " -";
}

void ConversionLossController::Message(const std::string& text) {
  if (svc_.prompter) svc_.prompter->Message(text, {}, MsgButtons::OK);
}

// Only warns; the caller goes on and the typed text stays.
void ConversionLossController::Guard() {
  if (ext_.ExtInstrReady == 0 || ext_.ExtInstrFound[0] == 0) Message(kMsgNotSelected);
}

void ConversionLossController::SetBox(int box, const std::string& text) {
  if (box < 1 || box > 15) return;
  if (Text[static_cast<std::size_t>(box)].Text == text) return;
  Text[static_cast<std::size_t>(box)].Text = text;
  if ((box >= 1 && box <= 7) || box == 12) Guard();
}

// Sweep is also the answer when no option is set.
MixSweepMode ConversionLossController::Mode() const {
  if (Option[2]) return MixSweepMode::VarRF;
  if (Option[3]) return MixSweepMode::VarLO;
  return MixSweepMode::Sweep;
}

std::string ConversionLossController::Mhz(double hz, int decimals) {
  return RoundedText(hz / 1e6, decimals);
}

void ConversionLossController::Form_Load() {
  if (state_.IsLibrary()) {
    // The library's own build of the dialog paints with the system's button colours.
    state_.colours.ButtonColour = kSystemColourButtonFace;
    state_.colours.ButtonOnColour = kSystemColourButtonShadow;
  }
  MixerRF_IF_Sweep();
  Text[8].Text = state_.kit.P1().Name;
  graph = MixGraphState{};
  for (DialogControl* b : {&ShortOpenButton, &LoadButton, &ThruButton, &CalApplyButton, &Command2})
    b->Colour = SchemeColour::Button;
  // Instruments must be made ready again after each load: until then Command2_Click refuses and
  // changed entry boxes bring up the message.
  ext_.ExtInstrReady = 0;
  // Only the flag is cleared. The old points stay in the plan but no longer cause the question
  // about deleting them.
  plan.MixPlanSet = false;
  flags.MixReflCalApplied = false;
}

// Open frequency boxes are 1, 2 and 5 for a sweep, 1, 5 and 6 for a variable RF, and 3, 5 and 6
// for a variable LO. Box 4 is always worked out from the plan. The box a mode has no use for is
// emptied so that no value of an earlier plan lingers.
void ConversionLossController::MixerRF_IF_Sweep() {
  const MixSweepMode m = Mode();
  Text[1].Enabled = m != MixSweepMode::VarLO;
  Text[2].Enabled = m == MixSweepMode::Sweep;
  Text[3].Enabled = m == MixSweepMode::VarLO;
  Text[4].Enabled = false;
  Text[5].Enabled = true;
  Text[6].Enabled = m != MixSweepMode::Sweep;
  if (m == MixSweepMode::VarRF) SetBox(4, "");
  if (m == MixSweepMode::VarLO) SetBox(2, "");
}

void ConversionLossController::Option_Click(int which) {
  if (which < 1 || which > 3) return;
  // Clears all before setting one, so exactly one mode holds. Entry 0 is unused.
  Option = {false, false, false, false};
  Option[static_cast<std::size_t>(which)] = true;
  MixerRF_IF_Sweep();
}

void ConversionLossController::ShowCalRange(double start, double stop) {
  Text[10].Text = Text[13].Text = Mhz(start, 4);
  Text[11].Text = Text[14].Text = Mhz(stop, 4);
}

void ConversionLossController::LockRun(bool on) {
  runInProgress_ = on;
  for (DialogControl* b : {&ShortOpenButton, &LoadButton, &ThruButton, &CalApplyButton, &LevelCalButton, &Command2,
                           &MeasureButton})
    b->Enabled = !on;
  // Called last, so the listener finds the flag and the buttons already in their new state.
  if (RunLockShown) RunLockShown();
}

// Compares exactly, without tolerance, and only the points in use: leftovers beyond the count do
// not matter. The entry values, such as the start frequencies and step, are not compared.
bool SameMixPoints(const MixPlanState& a, const MixPlanState& b) {
  if (a.MixNumPoints != b.MixNumPoints || a.MixPlanSet != b.MixPlanSet || a.MixLOLevel != b.MixLOLevel) return false;
  const int n = std::clamp<int>(a.MixNumPoints, 0, kMixMaxPoints);
  for (int k = 1; k <= n; ++k) {
    const MixPlanPoint& p = a.MixPlan[static_cast<std::size_t>(k)];
    const MixPlanPoint& q = b.MixPlan[static_cast<std::size_t>(k)];
    if (p.RFFreq != q.RFFreq || p.LOFreq != q.LOFreq || p.MeasRFFreq != q.MeasRFFreq || p.IFFreq != q.IFFreq ||
        p.RxIFFreq != q.RxIFFreq || p.RFLowFreq != q.RFLowFreq || p.IFLowFreq != q.IFLowFreq)
      return false;
  }
  return true;
}

void ConversionLossController::Command2_Click() {
  // Refused while a run reads the plan.
  if (runInProgress_) return;
  if (ext_.ExtInstrReady == 0 || ext_.ExtInstrFound[0] == 0) {
    Message(kMsgNotSelected);
    return;
  }
  if (plan.MixPlanSet) {
    const char* q = flags.MixThruDone ? "This will delete the current calibration. Do you wish to continue?"
                                      : "This will delete the current frequency plan. Do you wish to continue?";
    // Without a prompter the answer counts as yes and the plan is replaced.
    const MsgResult r = svc_.prompter ? svc_.prompter->Message(q, {}, MsgButtons::YesNo) : MsgResult::Yes;
    if (r != MsgResult::Yes) {
      // Declining puts the boxes back to the plan that stays in force, undoing what was typed
      // since.
      Populate_MixMeas1_Form();
      return;
    }
    for (DialogControl* b : {&CalApplyButton, &ThruButton, &ShortOpenButton, &LoadButton, &LevelCalButton})
      b->Colour = SchemeColour::Button;
  }
  MixPlanEntry e;
  e.mode = Mode();
  e.highSide = Check1;
  e.rfStart = Text[1].Text;
  e.rfStop = Text[2].Text;
  e.loStart = Text[3].Text;
  e.ifStart = Text[5].Text;
  e.ifStop = Text[6].Text;
  e.loLevel = Text[12].Text;
  e.points = Text[7].Text;
  MixPlanLimits lim;
  lim.loFreq = ext_.LOFreqLimits;
  lim.loLevel = ext_.LOLevelLimits;
  lim.rfMaxMHz = state_.IsLibrary() ? 6010.0 : 8500.0;
  // The build works on a copy, so an entry it refuses leaves the current plan and its points
  // intact.
  MixPlanState staged = plan;
  const MixPlanOutcome out = BuildMixPlan(e, lim, staged);
  if (!out.message.empty()) {
    Message(out.message);
    return;
  }
  plan = staged;
  const auto& first = plan.MixPlan[1];
  const auto& last = plan.MixPlan[static_cast<std::size_t>(plan.MixNumPoints)];
  // In the two variable modes the RF boxes take the plan's first and last RF. A sweep keeps them
  // as typed.
  if (e.mode != MixSweepMode::Sweep) {
    SetBox(1, Mhz(first.RFFreq, 4));
    SetBox(2, Mhz(last.RFFreq, 4));
  }
  SetBox(3, Mhz(first.LOFreq, 3));
  SetBox(4, Mhz(last.LOFreq, 3));
  // The calibration range has to cover the IF as well as the RF. With measured RF from 50 to 6000
  // MHz and an IF of 10 MHz it runs from 10 to 6000 MHz. With a variable LO the IF moves too, so
  // its stop is included.
  double stop = std::max(last.MeasRFFreq, plan.MixIFStart);
  if (e.mode == MixSweepMode::VarLO) stop = std::max(stop, plan.MixIFStop);
  ShowCalRange(std::min(first.MeasRFFreq, plan.MixIFStart), stop);
  plan.MixPlanSet = true;
  // The calibrations were taken at the old plan's points and cannot be applied to the new ones.
  flags.MixOpenDone = flags.MixLoadDone = flags.MixThruDone = false;
  // A new plan needs a new level calibration: the old one was taken on other points.
  flags.MixLevelCalDone = false;
  Command2.Colour = SchemeColour::ButtonOn;
  Text[8].Text = state_.kit.P1().Name;
}

void ConversionLossController::Populate_MixMeas1_Form() {
  SetBox(7, std::to_string(plan.MixNumPoints));
  SetBox(12, GeneralText(plan.MixLOLevel));
  SetBox(1, Mhz(plan.MixRFStart, 4));
  // The stop is derived, not stored: 50 MHz with 51 points 119 MHz apart gives 50 + 50 x 119 =
  // 6000 MHz. With a variable LO the RF does not move, so the box is empty.
  SetBox(2, plan.MixModeVarLO ? std::string{} : Mhz(plan.MixRFStart + (plan.MixNumPoints - 1) * plan.MixStep, 4));
  SetBox(5, Mhz(plan.MixIFStart, 4));
  if (plan.MixModeSweep) SetBox(6, "");
  // The lower limit of 1 keeps the index of the last point valid when the plan is empty.
  const int n = std::clamp<int>(plan.MixNumPoints, 1, kMixMaxPoints);
  const auto& first = plan.MixPlan[1];
  const auto& last = plan.MixPlan[static_cast<std::size_t>(n)];
  SetBox(3, Mhz(first.LOFreq, 3));
  Text[10].Text = Text[13].Text = Mhz(std::min(first.MeasRFFreq, plan.MixIFStart), 4);
  SetBox(4, Mhz(last.LOFreq, 3));
  Text[11].Text = Text[14].Text = Mhz(std::max(last.MeasRFFreq, plan.MixIFStart), 4);
  SetBox(6, Option[1] ? std::string{} : Mhz(last.IFFreq, 4));
  Command2.Colour = plan.MixPlanSet ? SchemeColour::ButtonOn : SchemeColour::Button;
  CalApplyButton.Colour = flags.MixReflCalApplied ? SchemeColour::ButtonOn : SchemeColour::Button;
  LevelCalButton.Colour = flags.MixLevelCalDone ? SchemeColour::ButtonOn : SchemeColour::Button;
}

void ConversionLossController::Command1_Click() {
  instruments_.CloseLOSigGen();
  Visible = false;
}

}  // namespace vorn
