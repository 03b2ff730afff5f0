/*
 * Starts and stops the level and complex sweeps. A start takes the plan held in the session state,
 * writes its points to device memory from kSynthPlanBase, then sends the list-mode and list-run
 * commands that play them, in that order. Both sweeps use the same plan area and set
 * PlanAreaOverwritten once they have written to it. An onOff text other than exactly "ON" means
 * stop.
 */
#include "siggen/synth_plan_sweeps.h"

#include <cmath>
#include <cstdlib>

#include "base/format_mask.h"
#include "base/text_number.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_modulation.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_settings.h"
#include "siggen/synth_writer.h"

namespace vorn {

namespace {

SynthPanelController* Panel(SynthSession& s) {
  if (s.controller) s.controller->EnsureLoaded();
  return s.controller;
}

// Stepping needs both the step request and a trigger mode other than 0; it selects the lower-case
// form of the run command.
bool Stepped(const SynthState& st) { return st.StepTrigger != 0 && st.TriggerMode != 0; }

}  // namespace

std::string GoSigGenLevSweep(SynthSession& s, const std::string& onOff) {
  SynthPanelController* p = Panel(s);
  if (onOff != "ON") {
    StopModulation(s);
    if (p) {
      p->StopButtonsPlain();
      p->Status[1] = "Status: CW";
    }
    return "True";
  }
  const SynthState& st = s.state;
  const double f = std::fabs(st.LevelPlanFreq);
  // Written as a negated range test so that a NaN is refused too.
  if (!(f >= kSynthMinHz && f <= kSynthMaxHz)) return "Error. Incorrect freq value.";
  if (p) p->Text1 = FormatMask(f / 1e6, "###0.00000");
  // Every level is checked before the first point is written, so one bad level refuses the whole
  // plan. Rounding comes first: 17.04 is tested as 17.0 and passes.
  for (float level : st.LevelPlanLevels) {
    const double l = RoundHalfEven(static_cast<double>(level), 1);
    if (!(l >= -25.0 && l <= 17.0)) return "Error. Incorrect level value.";
  }
  if (st.LevelPlanLevels.empty()) return "Error. Incorrect level value.";
  if (p) p->Text20 = FormatMask(RoundHalfEven(st.LevelPlanLevels.front(), 1), "#0.0");
  // Widening to 64 bits before taking the magnitude keeps the most negative 32-bit value from
  // overflowing.
  const int64_t dwell = std::llabs(static_cast<int64_t>(st.LevelPlanDwell));
  if (dwell < 26 || dwell > 65500) return "Error. Incorrect dwell value.";
  if (p) {
    p->SelectOption(PanelOption::FmOff);
    p->SelectOption(PanelOption::AmOff);
  }
  const auto count = static_cast<int32_t>(st.LevelPlanLevels.size());
  for (int32_t i = 0; i < count; ++i)
    WritePlanPoints(s.link, s.state, kSynthPlanBase + kSynthRecordSize * i, 1, f, 100.0,
                    kSynthOffsetHz, st.LevelPlanLevels[static_cast<size_t>(i)], kSynthLevel2Dbm);
  s.state.PlanAreaOverwritten = true;
  if (auto cmd = SynthListModeCmd(0x0F)) s.link.SendSynth(*cmd);
  // The command carries the dwell less 26, which is why 26 is the smallest accepted: 26 is sent as
  // 0 and 65500 as 65474.
  if (auto cmd = SynthListRunCmd(Stepped(st) ? "x" : "X", kSynthPlanBase, count,
                                 static_cast<int32_t>(dwell) - 26))
    s.link.SendSynth(*cmd);
  if (p) {
    p->Status[1] = "Status: Level sweep";
    p->StopButtonsPlain();
    p->Command20.Bold = true;
  }
  return "True";
}

std::string GoSigGenCplxSweep(SynthSession& s, const std::string& onOff) {
  SynthPanelController* p = Panel(s);
  if (onOff != "ON") {
    StopModulation(s);
    if (p) p->Status[1] = "Status: CW";
    return "OK";
  }
  return StartComplexSweep(s, Stepped(s.state));
}

std::string StartComplexSweep(SynthSession& s, bool stepMode) {
  SynthPanelController* p = Panel(s);
  const SynthState& st = s.state;
  if (!st.ComplexPlanLoaded) return "Error. No plan.";
  const double f = st.ComplexPlanFreq;
  if (p) p->Text1 = FormatMask(f / 1e6, "###0.0000");
  // The list records hold only phase and level, so the frequency is set first by writing and
  // running the CW point.
  WritePlanPoints(s.link, s.state, kSynthCwPoint, 1, f, 1000.0, kSynthOffsetHz, 0.0f,
                  kSynthLevel2Dbm);
  if (auto cmd = SynthRunPointCmd(kSynthCwPoint)) s.link.SendSynth(*cmd);
  int32_t address = kSynthPlanBase;
  for (const auto& [phase, level] : st.ComplexPlanPoints) {
    const double ph = phase > 360.0f ? 360.0 : static_cast<double>(phase);
    // Plans with a negative phase are refused when read; none reaches this point.
    const int32_t w = DividePhaseWord(PhaseWord(ph), f / 1e6, PhaseEdge::Exclusive);
    const int16_t lw = SynthLevelWordAt(s.state.cal, f, level, 1);
    std::string record;
    // Both words go high byte first. A phase of 90 at 300 MHz gives 4096, divided by 12.5 and
    // rounded to 328, so the bytes are 1 and 72.
    record += static_cast<char>(w / 256);
    record += static_cast<char>(w % 256);
    record += static_cast<char>(lw / 256);
    record += static_cast<char>(lw % 256);
    if (auto cmd = SynthMemWriteCmd(address, record)) s.link.SendSynth(*cmd);
    address += 4;
  }
  s.state.PlanAreaOverwritten = true;
  if (auto cmd = SynthListModeCmd(1)) s.link.SendSynth(*cmd);
  // The count is in records, not bytes, and the dwell offset is 15 here against 26 in the level
  // sweep.
  if (auto cmd = SynthListRunCmd(stepMode ? "Yd" : "YD", kSynthPlanBase,
                                 static_cast<int32_t>(st.ComplexPlanPoints.size()),
                                 st.ComplexPlanDwell - 15))
    s.link.SendSynth(*cmd);
  if (p) p->Status[1] = "Status: CPLX";
  return "OK";
}

}  // namespace vorn
