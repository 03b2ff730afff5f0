/*
 * Starts and stops the sweep from three sides: the library's run call, the remote ON/OFF call and
 * the panel's buttons. A start settles the dwell and level, ends the other modes, writes the
 * records where needed and sends one run command, after which the panel shows the sweep. The
 * session state holds the plan shared by all three. The library calls also work without a panel.
 */
#include "siggen/synth_freq_sweep.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_freq_plan.h"
#include "siggen/synth_modulation.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_settings.h"
#include "siggen/sweep_plan_file.h"

namespace vorn {

namespace {

constexpr const char* kFreqMask = "###0.00000";

// Drops the sign and rounds before limiting, so -100 gives 100 and 25.6 gives 26. A NaN fails the
// negated comparison and becomes 26, so the cast sees a value in range.
int32_t LimitDwell(double us) {
  const double d = RoundHalfEven(std::fabs(us));
  if (!(d >= 26.0)) return 26;
  return d > 65500.0 ? 65500 : static_cast<int32_t>(d);
}

// Rounds to a tenth of a dB first; a NaN ends at -25.
double LimitLevel(double level) {
  const double l = RoundHalfEven(level, 1);
  if (!(l >= -25.0)) return -25.0;
  return l > 17.0 ? 17.0 : l;
}

// The dwell field holds the time less 26, so 26 is sent as 0 and 65500 as 65474. The dwell must be
// limited beforehand: a smaller one makes a negative field and no command.
void Run(SynthSession& s, bool stepMode, int32_t dwell) {
  if (auto cmd = SynthListRunCmd(stepMode ? "Yb" : "YB", kSynthPlanBase, s.state.PlanCount,
                                 dwell - 26))
    s.link.SendSynth(*cmd);
}

void ShowSweeping(SynthPanelController* p) {
  if (!p) return;
  p->Status[1] = "Status: Freq sweep";
  p->Command12.Bold = true;
  p->Command14.Bold = p->Command16.Bold = p->Command18.Bold = false;
}

// Every other function ends before the plan's records are written or run.
void EndOtherModes(SynthPanelController* p, bool complexBox) {
  if (!p) return;
  p->SelectOption(PanelOption::FmOff);
  p->SelectOption(PanelOption::AmOff);
  if (complexBox) p->SetCheck(3, false);
}

// Loads the panel before its boxes are read or set; null when the session has no controller.
SynthPanelController* Panel(SynthSession& s) {
  if (s.controller) s.controller->EnsureLoaded();
  return s.controller;
}

}  // namespace

std::string RunFreqSweep(SynthSession& s) {
  SynthPanelController* p = Panel(s);
  EndOtherModes(p, true);
  int32_t dwell = LimitDwell(s.state.PlanDwell);
  if (p) {
    // With a panel, its box decides the dwell instead of PlanDwell, and is rewritten to show the
    // value used.
    dwell = LimitDwell(Val(p->Text11));
    p->Text11 = IntegerText(dwell);
  }
  // Internal modulation and the level hop set this flag when they write over the records. With the
  // flag clear, the records run as they stand, so a changed PlanLevel has no effect here.
  if (s.state.PlanAreaOverwritten) WritePlanRecords(s, static_cast<float>(LimitLevel(s.state.PlanLevel)));
  Run(s, false, dwell);
  ShowSweeping(p);
  return "OK";
}

std::string GoSigGenFreqSweep(SynthSession& s, const std::string& onOff) {
  SynthPanelController* p = Panel(s);
  // The comparison is exact: "on" stops the sweep.
  if (onOff != "ON") {
    StopModulation(s);
    if (p) {
      p->StopButtonsPlain(false);
      p->Status[1] = "Status: CW";
    }
    return "OK";
  }
  // The plan file is read when no plan is loaded yet; later calls reuse the plan in the state.
  if (!s.state.FreqPlanLoaded) {
    if (!ReadFreqSweepPlanFile(s, false, {})) return "Error. No freq plan.";
    s.state.FreqPlanLoaded = true;
  }
  // Must come before front() and the index below, which need at least one point.
  if (s.state.PlanCount < 1) return "Error. No freq plan.";
  const double start = s.state.PlanFreqs.front();
  const double stop = s.state.PlanFreqs[static_cast<size_t>(s.state.PlanCount - 1)];
  // A one-point plan is refused too, since its start equals its stop.
  if (!(stop > start)) return "Error. Incorrect Start/Stop freq values.";
  const double level = LimitLevel(s.state.PlanLevel);
  if (p) {
    p->Text9 = FormatMask(stop / 1e6, kFreqMask);
    p->Text5 = FormatMask(level, "#0.0");
  }
  EndOtherModes(p, false);
  WritePlanRecords(s, static_cast<float>(level));
  const int32_t dwell = LimitDwell(s.state.PlanDwell);
  if (p) p->Text11 = IntegerText(dwell);
  // One point per trigger needs both settings; otherwise the list runs freely.
  Run(s, s.state.StepTrigger != 0 && s.state.TriggerMode != 0, dwell);
  ShowSweeping(p);
  s.state.FreqPlanLoaded = true;
  return "OK";
}

void FreqSweepStart(SynthSession& s, SynthPanelController& p) {
  auto message = [&](const char* text) {
    if (s.prompter) s.prompter->Message(text, {}, MsgButtons::OK, MsgIcon::None);
  };
  double startMHz = std::fabs(Val(p.Text8));
  // The start is held 2 MHz below the top of the stop range, so a stop above it can always be
  // entered.
  startMHz = startMHz < 0.3 ? 0.3 : (startMHz > 8190.0 ? 8190.0 : startMHz);
  p.Text8 = FormatMask(startMHz, kFreqMask);
  const double start = startMHz * 1e6;
  double stopMHz = std::fabs(Val(p.Text9));
  stopMHz = stopMHz < 0.3 ? 0.3 : (stopMHz > 8192.0 ? 8192.0 : stopMHz);
  double stop = stopMHz * 1e6;
  if (!(stop > start)) {
    message("Invalid stop frequency.Check and try again.");
    return;
  }
  p.Text9 = FormatMask(stopMHz, kFreqMask);

  // A plan from a file keeps its own points and the step box is not read, but the start and stop
  // boxes must still pass their check.
  const bool fromFile = p.CheckValue(1) && s.state.FreqPlanFromFile;
  int32_t points = s.state.PlanCount;
  double step = 0.0;
  if (!fromFile) {
    step = std::fabs(Val(p.Text10)) * 1e6;
    if (!(step >= 10.0)) {
      message("Frequency step must be 10Hz or greater. Check and try again.");
      return;
    }
    if (start + step > stop) {
      message("Step size too large for start/stop values given. Check and try again.");
      return;
    }
    // The count is rounded, so the last point may miss the entered stop: 100 to 200 MHz by 30
    // gives 4 points ending at 190, and by 60 gives 3 points ending at 220.
    const double n = RoundHalfEven((stop - start) / step) + 1.0;
    // Compared as a double, before the cast, so a huge count cannot overflow.
    if (n > kMaxPlanPoints) {
      message("Step size too small resulting in more than 9001 sweep points. Check and try again.");
      return;
    }
    points = static_cast<int32_t>(n);
    // Rounding the count up never takes the last point past the top of the range.
    while (points > 1 && start + (points - 1) * step > kSynthMaxHz) --points;
    p.Text10 = FormatMask(step / 1e6, "#0.00000");
    // The stop box then shows where the sweep really ends.
    stop = start + (points - 1) * step;
    p.Text9 = FormatMask(stop / 1e6, kFreqMask);
  }
  const double level = LimitLevel(Val(p.Text5));
  p.Text5 = FormatMask(level, "#0.0");
  // The checks that can refuse the start are done by here; until now the running mode and the
  // stored plan are untouched.
  EndOtherModes(&p, true);
  p.Status[1] = "Status: Loading";
  if (!fromFile) {
    std::vector<double> freqs(static_cast<size_t>(points));
    for (int32_t i = 0; i < points; ++i) freqs[static_cast<size_t>(i)] = start + i * step;
    s.state.PlanFreqs = std::move(freqs);
    s.state.PlanCount = points;
  }
  WritePlanRecords(s, static_cast<float>(level));
  const int32_t dwell = LimitDwell(Val(p.Text11));
  p.Text11 = IntegerText(dwell);
  Run(s, p.CheckValue(4), dwell);
  ShowSweeping(&p);
  s.state.FreqPlanLoaded = true;
  p.Command23.Caption = "ON";
}

void FreqSweepStop(SynthSession& s, SynthPanelController& p) {
  // The list is stopped before the panel's CW settings are applied.
  StopModulation(s);
  p.StopButtonsPlain(false);
  p.SetCWFromPanel();
  p.Status[1] = "Status: CW";
  p.Command23.Caption = "ON";
}

}  // namespace vorn
