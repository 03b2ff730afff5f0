/*
 * Runs the three hops on a common pattern: any text but "ON", in either case, stops; otherwise the
 * trigger is set to free run, the values are checked, the commands are sent and the panel is
 * updated. Frequency and level hops use the first two records of the plan area, while the phase
 * hop carries both words in its command. The trigger is reset before the checks, so a refused
 * start has already changed it.
 */
#include "siggen/synth_hops.h"

#include <cmath>
#include <cstdlib>

#include "base/format_mask.h"
#include "base/text_number.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_freq_plan.h"
#include "siggen/synth_modulation.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_remote_modes.h"
#include "siggen/synth_settings.h"
#include "siggen/synth_writer.h"

namespace vorn {

namespace {

SynthPanelController* Panel(SynthSession& s) {
  if (s.controller) s.controller->EnsureLoaded();
  return s.controller;
}

void CommonStart(SynthSession& s, SynthPanelController* p) {
  // SetTriggerMode takes no mode argument, so the request is put in the state first.
  s.state.RequestedTriggerMode = 0;
  SetTriggerMode(s);
  if (p) p->SelectOption(PanelOption::FreqFree);
}

std::string Stop(SynthSession& s, SynthPanelController* p, bool showCw) {
  StopModulation(s);
  if (p) {
    p->StopButtonsPlain(false);
    if (showCw) p->Status[1] = "Status: CW";
  }
  return "OK";
}

void ShowRunning(SynthPanelController* p, const char* status, int stop) {
  if (!p) return;
  p->Status[1] = status;
  p->StopButtonsPlain(false);
  p->StopButton(stop).Bold = true;
}

// False for a NaN, so the range checks refuse it.
bool In(double v, double lo, double hi) { return v >= lo && v <= hi; }

float LimitLevel(float level) {
  const double l = RoundHalfEven(static_cast<double>(level), 1);
  if (!(l >= -25.0)) return -25.0f;
  return static_cast<float>(l > 17.0 ? 17.0 : l);
}

}  // namespace

// An out-of-range level is refused here, whereas the level hop limits it.
std::string GoSigGenFHop(SynthSession& s, double f1MHz, double f2MHz, float level, int32_t dwell,
                         const std::string& onOff) {
  SynthPanelController* p = Panel(s);
  if (UpperText(onOff) != "ON") return Stop(s, p, false);
  CommonStart(s, p);
  if (!In(f1MHz, 0.3, 8192.0) || !In(f2MHz, 0.3, 8192.0) || !(f2MHz > f1MHz))
    return "Error. Invalid frequency value.";
  if (dwell < 26 || dwell > 65500) return "Error. Invalid dwell time.";
  if (!In(level, -25.0, 17.0)) return "Error. Invalid Level value.";
  // The pair replaces the stored plan, and must do so before WriteBandChanges, which reads it. For
  // 900 and 1100 MHz the table becomes 00 00, 00 01, FF FF: a change on the way back and one on
  // the way up.
  s.state.PlanFreqs = {f1MHz * 1e6, f2MHz * 1e6};
  s.state.PlanCount = 2;
  WriteBandChanges(s);
  // With two points, a step of f2 - f1 puts the second record exactly on f2.
  WritePlanPoints(s.link, s.state, kSynthPlanBase, 2, f1MHz * 1e6, (f2MHz - f1MHz) * 1e6,
                  kSynthOffsetHz, level, kSynthLevel2Dbm);
  // The records match PlanFreqs again, so RunFreqSweep need not rewrite them.
  s.state.PlanAreaOverwritten = false;
  if (auto cmd = SynthListRunCmd("YB", kSynthPlanBase, 2, dwell - 26)) s.link.SendSynth(*cmd);
  ShowRunning(p, "Status: Freq hop", 14);
  return "OK";
}

std::string GoSigGenPhHop(SynthSession& s, int32_t phase1, int32_t phase2, int32_t dwell,
                          const std::string& onOff) {
  SynthPanelController* p = Panel(s);
  if (UpperText(onOff) != "ON") return Stop(s, p, false);
  CommonStart(s, p);
  if (p) p->Command12.Bold = p->Command14.Bold = false;
  // The sign is dropped, so -90 counts as 90; 64 bits keep the lowest int32_t from overflowing.
  const int64_t a1 = std::llabs(static_cast<int64_t>(phase1));
  const int64_t a2 = std::llabs(static_cast<int64_t>(phase2));
  if (a1 > 360) return "Error. Incorret phasae value.";
  const int32_t w1 = PhaseWordScale(s.state.CWFrequencyHz, PhaseWord(static_cast<double>(a1)));
  if (a2 > 350) return "Error. Incorret phasae value.";
  const int32_t w2 = PhaseWordScale(s.state.CWFrequencyHz, PhaseWord(static_cast<double>(a2)));
  // The scaled words are compared, not the degrees, so different angles that end in the same word
  // are refused as well.
  if (w1 == w2) return "Error. Phase values cannot be the same.";
  if (dwell < 25 || dwell > 65500) return "Error. Incorrect Dwell time.";
  // This command takes the dwell less 7, not less 26 as the list runs do: 100 is sent as 93.
  if (auto cmd = SynthPhaseHopCmd(w1, w2, dwell - 7)) s.link.SendSynth(*cmd);
  ShowRunning(p, "Status: Phase hop", 16);
  return "OK";
}

std::string GoSigGenLevelHop(SynthSession& s, double fMHz, float level1, float level2,
                             int32_t dwell, const std::string& onOff) {
  SynthPanelController* p = Panel(s);
  if (UpperText(onOff) != "ON") return Stop(s, p, true);
  CommonStart(s, p);
  if (!In(fMHz, 0.3, 8192.0)) return "Error. Invalid frequency value.";
  if (dwell < 26 || dwell > 65500) {
    if (s.prompter)
      s.prompter->Message("Dwell time must be between 26 and 65500 us.", {}, MsgButtons::OK,
                          MsgIcon::None);
    return "Error. Invalid dwell time.";
  }
  // Levels beyond the range are held at its ends; a NaN or an infinity is none.
  if (!std::isfinite(level1) || !std::isfinite(level2)) return "Error. Invalid Level value.";
  const float l1 = LimitLevel(level1);
  const float l2 = LimitLevel(level2);
  if (p) {
    p->Text17 = FormatMask(l1, "#0.0");
    p->Text18 = FormatMask(l2, "#0.0");
  }
  // Both records hold the same frequency and differ in level; the second starts at 1024 + 14 =
  // 1038.
  WritePlanPoints(s.link, s.state, kSynthPlanBase, 1, fMHz * 1e6, 100.0, kSynthOffsetHz, l1,
                  kSynthLevel2Dbm);
  WritePlanPoints(s.link, s.state, kSynthPlanBase + kSynthRecordSize, 1, fMHz * 1e6, 100.0,
                  kSynthOffsetHz, l2, kSynthLevel2Dbm);
  // PlanFreqs still holds the earlier plan while its first two records are gone, so the next
  // RunFreqSweep must write it again.
  s.state.PlanAreaOverwritten = true;
  // The level-list mode is selected before the list is run.
  if (auto cmd = SynthListModeCmd(0x0F)) s.link.SendSynth(*cmd);
  if (auto cmd = SynthListRunCmd("X", kSynthPlanBase, 2, dwell - 26)) s.link.SendSynth(*cmd);
  ShowRunning(p, "Status: Level hop", 18);
  return "OK";
}

}  // namespace vorn
