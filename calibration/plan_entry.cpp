/*
 * Turns the sweep frame's boxes into a sweep plan and sends it to the instrument. Apply runs the
 * helpers in a fixed order on the shared state_.plan, and later ones build on what earlier ones
 * left there: unit and count, the decision on the calibration, frequencies, grid, and finally the
 * upload. A refusal returns before anything is uploaded. Whether a calibration is kept travels in
 * InterpolateCal, which is set early and acted on once the grid is final.
 */
#include "calibration/plan_entry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "calibration/calibration_controller.h"
#include "instrument/factory_terms.h"
#include "state/cal_in_force.h"
#include "sweep/graph_port.h"

namespace vorn {

namespace {

constexpr const char* kSweepFreqSet = "Sweep Freq Set";
constexpr const char* kTestSignals = "Test Signals";

// Rounds down, also below zero, so Int(x + 0.5) gives the nearest whole number with halves going
// up.
double Int(double x) { return std::floor(x); }

}  // namespace

PlanEntry::PlanEntry(VnaState& state, const Services& services, CalInstrument& instrument,
                     const CalWindowHooks& hooks, GraphPort* graph, SweepFrameBoxes boxes,
                     PlanCalibrationPort calibration)
    : state_(state), svc_(services), inst_(instrument), hooks_(hooks), graph_(graph), box_(boxes),
      cal_(std::move(calibration)) {}

MsgResult PlanEntry::Say(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) {
  // Without a prompter the default answer for the buttons stands in, so code that asks a question
  // still gets a decision.
  if (!svc_.prompter) return DefaultAnswer(buttons);
  return svc_.prompter->Message(text, title, buttons, icon);
}

void PlanEntry::Panel(int panel, const std::string& text) {
  if (!Lib() && svc_.status) svc_.status->SetPanel(panel, text);
}

void PlanEntry::Apply() {
  if (state_.calStep.CalStepRunning) return;  // locked while a step measures
  if (RefusedInDemoMode()) return;
  TakeUnit();
  // Both old values are saved now because the steps below overwrite them, and
  // RefusedTimeDomainInterpolation may have to put them back.
  const int oldPoints = state_.plan.NumPoints;
  const bool oldInterpolate = state_.cal.InterpolateCal;
  const int newPoints = SelectedCount();
  const int tdChannel = TimeDomainChannel();
  if (RefusedCount(tdChannel, newPoints)) return;
  DecideOnCalibration();
  state_.plan.NumPoints = newPoints;
  if (RefusedTimeDomainInterpolation(tdChannel, oldPoints, oldInterpolate)) return;
  TakeLevel();
  EnterFrequencies();
  // StepTooSmall may move the list selection, so the count is taken again before the span is
  // widened or the grid built.
  const bool widen = StepTooSmall();
  const double enteredStop = RetakeCount();
  if (widen) WidenSpan();
  BuildGrid();
  ShowFrequencies(true);  // 12.
  RestartStepsAndDisplay();
  // Needs the final grid, since it compares the plan's start, stop and count with those of the
  // stored calibration.
  if (state_.cal.InterpolateCal) KeepOrRestore(enteredStop);
  ShowStepPanel();
  TakeCWMode();
  LimitLevelAbove6GHz();
  SetTimeDomainTimes();
  LoadPlan();
}

bool PlanEntry::RefusedInDemoMode() {
  if (Lib() || !state_.run.InDemoMode) return false;
  Say("This function is not available in demo mode. Using default sweep plan.");
  Call(cal_.ShowPlanInForce);
  return true;
}

void PlanEntry::TakeUnit() {
  // GHz is what remains when neither MHz nor kHz is chosen.
  state_.plan.FreqUnit = box_.Option1.Value ? 1e6 : box_.Option2.Value ? 1e3 : 1e9;
}

int PlanEntry::SelectedCount() const {
  const int k = box_.PntsComboIndex;
  return k >= 0 && k < kNumPointsChoices ? kPointsChoiceCounts[static_cast<std::size_t>(k)]
                                         : state_.plan.NumPoints;
}

int PlanEntry::TimeDomainChannel() const {
  // With 0 both time-domain refusals let the entry pass, so neither applies in the library.
  if (Lib()) return 0;
  for (int ch = 0; ch < 4; ++ch)
    if (state_.display.DisplayChannels[static_cast<std::size_t>(ch)].GraphType == "TD") return ch + 1;
  return 0;
}

bool PlanEntry::RefusedCount(int tdChannel, int count) {
  if (tdChannel == 0 || IsTimeDomainCount(count)) return false;
  Say("Invalid number of sweep points for display #" + std::to_string(tdChannel) +
      ". Use even number when a graph is set to time domain or change display type.");
  return true;
}

void PlanEntry::DecideOnCalibration() {
  CalFlags& c = state_.cal;
  c.InterpolateCal = false;
  if (!AnyCalInForce(c)) return;
  // The question is asked only when the CW box agrees with the mode in force. Switching CW on or
  // off deletes the calibration without asking. Any answer but No keeps it.
  if (box_.Check2.Value == state_.plan.CWMode &&
      Say("Keep existing Cal (interpolate new points)?", kTestSignals, MsgButtons::YesNo) != MsgResult::No) {
    c.InterpolateCal = true;
    return;
  }
  state_.run.Measuring = false;
  Call(cal_.Delete);
}

bool PlanEntry::RefusedTimeDomainInterpolation(int tdChannel, int oldPoints, bool oldInterpolate) {
  SweepPlan& p = state_.plan;
  // The plan already holds the new count here. Going from 512 to 1024 points is refused while
  // interpolating; going from 1024 to 512 passes.
  if (tdChannel == 0 || oldPoints >= p.NumPoints || !state_.cal.InterpolateCal) return false;
  Say("Interpolating from a TD calibration (even number of sweep points) to another with a higher "
      "number of points is not supported. Change any TD display and try again. ");
  p.NumPoints = oldPoints;
  state_.cal.InterpolateCal = oldInterpolate;
  return true;
}

void PlanEntry::TakeLevel() {
  // Rounded to a tenth first and limited afterwards: 12.34 becomes 12.3 and then 10.
  const double lvl = RoundHalfEven(Val(box_.Text6.Caption) * 10.0) / 10.0;
  state_.plan.Port1Level = static_cast<float>(std::clamp(lvl, -20.0, 10.0));
}

void PlanEntry::EnterFrequencies() {
  SweepPlan& p = state_.plan;
  const double maxF = state_.run.MaxFreq;
  const double minF = 300000.0;
  const bool lib = Lib();
  auto warn = [this](const char* text) {
    Say(text, kSweepFreqSet, MsgButtons::OK, MsgIcon::Exclamation);
  };
  if (box_.Check1.Value) {
    // Above 125 MHz the value goes to the nearest 10 Hz, otherwise to the nearest 1 Hz: 200000016
    // becomes 200000020.
    auto round = [](double x) { return x > 1.25e8 ? Int(x / 10 + 0.5) * 10 : Int(x + 0.5); };
    p.CentreFreq = round(Val(box_.Text1.Caption) * p.FreqUnit);
    p.SpanFreq = round(Val(box_.Text2.Caption) * p.FreqUnit);
    // A centre of 100 MHz with a span of 40 MHz gives 80 to 120 MHz. If an end is corrected below,
    // centre and span no longer match it until BuildGrid derives them again.
    p.StartFreq = p.CentreFreq - p.SpanFreq / 2;
    p.StopFreq = p.StartFreq + p.SpanFreq;
    if (p.StartFreq < minF) {
      warn("Resulting start Freq < 300KHz");
      p.StartFreq = minF;
    }
    if (p.StartFreq > maxF) {
      warn(lib ? "Resulting start exceeds maximum allowed" : "Resulting start freq exceeds maximum allowed");
      p.StartFreq = lib ? maxF : 8e9;
    }
    if (p.StopFreq > maxF) {
      warn(lib ? "Resulting stop exceed maximum allowed" : "Resulting stop Freq > maximum allowed");
      p.StopFreq = maxF;
    }
    if (p.StartFreq >= p.StopFreq) {
      warn("Start frequency must be greater than stop frequency");
      p.StopFreq = maxF;
    }
    return;
  }
  p.StartFreq = Int(Val(box_.Text1.Caption) * p.FreqUnit / 10 + 0.5) * 10;
  if (lib) {
    if (p.StartFreq < minF) {
      warn("Start Freq < minimum allowed");
      p.StartFreq = minF;
    }
    if (p.StartFreq > maxF) {
      warn("Start Freq > Stop Freq");
      p.StartFreq = minF;
    }
  } else {
    if (p.StartFreq < minF) {
      warn("Start Freq < 300kHz");
      p.StartFreq = 3000000.0;
    }
    if (p.StartFreq > maxF) {
      warn("Start Freq > maximum allowed");
      p.StartFreq = maxF;
    }
  }
  p.StopFreq = Int(Val(box_.Text2.Caption) * p.FreqUnit / 10 + 0.5) * 10;
  // Compared with the start as already corrected above. A stop equal to the start also counts as
  // too low and becomes the maximum.
  if (p.StopFreq <= p.StartFreq) {
    warn("Stop Frequency < Start Frequency");
    p.StopFreq = maxF;
  }
  if (p.StopFreq > maxF) {
    warn("Stop Freq > maximum allowed");
    p.StopFreq = maxF;
  }
}

bool PlanEntry::StepTooSmall() {
  SweepPlan& p = state_.plan;
  // A provisional step, used for the check only; BuildGrid sets the final one. For example, 1000
  // Hz over 201 points gives 5 Hz, below the 10 Hz minimum outside the library.
  p.StepFreq = p.NumPoints > 1 ? (p.StopFreq - p.StartFreq) / (p.NumPoints - 1) : 0.0;
  if (p.NumPoints <= 1 || p.StepFreq >= MinStep() || p.NumPoints == 1024 || p.NumPoints == 2048 ||
      p.NumPoints == 4096)
    return false;
  const MsgResult r = Say(
      "The freq step required is too small. Click YES to increase the span or NO to reduce number of "
      "sweep points.",
      kTestSignals, MsgButtons::YesNo);
  if (r != MsgResult::No || p.StepFreq <= 0.0) return true;  // Yes, or No with no step to reduce by
  // The smaller the step, the further the selection moves down: 5 Hz gives sqrt(20) = 4.47, so 4
  // entries, stopping at the first. The plan's own count follows in RetakeCount.
  const int k = static_cast<int>(Int(std::sqrt(100.0 / p.StepFreq) + 0.5));
  if (box_.PntsComboIndex >= 0) box_.PntsComboIndex = std::max(0, box_.PntsComboIndex - k);
  return false;
}

double PlanEntry::RetakeCount() {
  // Remembered before widening and rounding move the stop, because KeepOrRestore needs the value
  // as it stood after entry.
  const double enteredStop = state_.plan.StopFreq;
  Call(hooks_.Repaint);
  state_.plan.NumPoints = SelectedCount();
  return enteredStop;
}

void PlanEntry::WidenSpan() {
  SweepPlan& p = state_.plan;
  const double minStep = MinStep();
  const double mid = (p.StopFreq + p.StartFreq) / 2;
  // With 201 points, a 10 Hz step and a middle of 100 MHz, the start is 99999000 and the stop
  // 100001010. BuildGrid then rounds the step to 10 Hz and puts the stop at 100001000.
  p.StartFreq = RoundHalfEven((mid - Int(p.NumPoints * 0.5) * minStep) / minStep) * minStep;
  if (p.StartFreq < 300000.0) p.StartFreq = 300000.0;
  p.StopFreq = p.StartFreq + p.NumPoints * minStep;
  if (p.StopFreq > state_.run.MaxFreq) {
    p.StopFreq = state_.run.MaxFreq;
    // At the top of the range the span keeps its width and slides down instead of being cut.
    p.StartFreq = state_.run.MaxFreq - p.NumPoints * minStep;
  }
}

void PlanEntry::BuildGrid() {
  SweepPlan& p = state_.plan;
  const double maxF = state_.run.MaxFreq;
  if (IsTimeDomainCount(p.NumPoints)) {
    // With the step equal to the start, each point is a whole multiple of the start, and the
    // entered stop is replaced: 1024 points from 1 MHz end at 1024 MHz.
    p.StepFreq = p.StartFreq;
    // The product is the last point's frequency. With a maximum of 6 GHz, 1024 points from 7 MHz
    // would end at 7.168 GHz, so start and step both become 5859370 Hz.
    if (p.NumPoints * p.StartFreq > maxF) {
      const bool high = p.NumPoints == 512 ? maxF > 8e9 : maxF > 3e9;
      double forced = 0.0;
      switch (p.NumPoints) {
        case 512: forced = high ? 11718750.0 : 6250000.0; break;
        case 1024: forced = high ? 5859370.0 : 3125000.0; break;
        case 2048: forced = high ? 2929680.0 : 1250500.0; break;
        default: forced = high ? 1464840.0 : 781250.0; break;
      }
      p.StartFreq = p.StepFreq = forced;
    }
  } else if (p.NumPoints > 1) {
    const double step = (p.StopFreq - p.StartFreq) / (p.NumPoints - 1);
    // Rounded to the nearest multiple of the smallest step: 1 MHz over 301 points gives 3333.3 Hz,
    // stored as 3330 outside the library.
    p.StepFreq = Int(step / MinStep() + 0.5) * MinStep();
  } else {
    p.StepFreq = 0.0;
  }
  // The stop follows from the rounded step and may differ from the entry: 300 steps of 3330 Hz
  // cover 999 kHz, not 1 MHz.
  p.StopFreq = (p.NumPoints - 1) * p.StepFreq + p.StartFreq;
  p.SpanFreq = (p.NumPoints - 1) * p.StepFreq;
  // The centre is always a grid point: number 100 of 201, counted from 0, but 255 of 512, half a
  // step below the true middle.
  p.CentreFreq = Int(p.NumPoints * 0.5 - 0.5) * p.StepFreq + p.StartFreq;
}

void PlanEntry::ShowFrequencies(bool applyFormats) {
  const SweepPlan& p = state_.plan;
  // A unit of zero would divide by zero below, so MHz is assumed.
  const double u = p.FreqUnit > 0.0 ? p.FreqUnit : 1e6;
  const bool cs = box_.Check1.Value;
  const double a = cs ? p.CentreFreq : p.StartFreq;
  const double b = cs ? p.SpanFreq : p.StopFreq;
  // Five decimals of a MHz are enough to show a 10 Hz step.
  if (applyFormats && u == 1e6 && !cs) {
    box_.Text1.Caption = FormatMask(a / u, "###0.00000");
    box_.Text2.Caption = FormatMask(b / u, "###0.00000");
    box_.Text3.Caption = FormatMask(p.StepFreq / u, "###0.00000");
    return;
  }
  const bool khz = u == 1e3;
  box_.Text1.Caption = FormatMask(a / u, khz ? "#######.0" : "###0.0000");
  box_.Text2.Caption = FormatMask(b / u, khz ? "#######.0" : "###0.0000");
  box_.Text3.Caption = FormatMask(p.StepFreq / u, khz ? "#######0.0" : "###0.0000");
}

void PlanEntry::RestartStepsAndDisplay() {
  Call(cal_.RestartSteps);
  state_.display.MemoryPresent = false;
  // The library stops here: the display mode, the channels' stored memory and the limits are reset
  // only outside it.
  if (Lib()) return;
  state_.display.TraceDisplayMode = "Data";
  Call(hooks_.UpdateDisplayButtons);
  Call(hooks_.MemoryOff);
  for (DisplayChannel& ch : state_.display.DisplayChannels) ch.MemoryStored = false;
  state_.limits.LimitsActive = false;
  Call(hooks_.LimitsCheckOff);
}

void PlanEntry::KeepOrRestore(double enteredStop) {
  const SweepPlan& p = state_.plan;
  CalFlags& c = state_.cal;
  const ErrorTermSet& e = state_.err;
  // Outside the library 0.1 percent is tolerated at either end: a calibration up to 3 GHz still
  // accepts a stop of 3.003 GHz.
  const double startTol = Lib() ? 1.0 : 0.999;
  const double stopTol = Lib() ? 1.0 : 1.001;
  bool restored = false;
  if (p.StartFreq < startTol * e.OrigStartFreq) {
    Say("Start frequency outside existing calibration span. Calibration values will be restored");
    c.InterpolateCal = false;
    Call(cal_.Restore);
    restored = true;
  }
  // A stop entered exactly as the calibration's own is let through, even if the grid has since
  // moved it past the limit.
  if (p.StopFreq > stopTol * e.OrigStopFreq && enteredStop != e.OrigStopFreq) {
    Say("Stop frequency outside existing calibration span. Calibration values will be restored");
    c.InterpolateCal = false;
    Call(cal_.Restore);
    restored = true;
  }
  if (c.InterpolateCal) {
    // Only an exact match of count, start and stop avoids interpolation; the stored calibration is
    // then put back as it was.
    if (e.OrigNumPoints != p.NumPoints || p.StartFreq != e.OrigStartFreq || p.StopFreq != e.OrigStopFreq) {
      Call(cal_.Interpolate);
    } else {
      c.InterpolateCal = false;
      Call(cal_.Restore);
    }
  }
  if (restored) ShowRestoredPlan();
}

void PlanEntry::ShowRestoredPlan() {
  SweepPlan& p = state_.plan;
  const ErrorTermSet& e = state_.err;
  p.StartFreq = e.OrigStartFreq;
  p.StopFreq = e.OrigStopFreq;
  p.StepFreq = e.OrigStepFreq;
  p.NumPoints = e.OrigNumPoints;
  // The restored plan is shown in MHz whatever unit was chosen, so the unit and its option buttons
  // change along with the texts.
  p.FreqUnit = 1e6;
  box_.Option1.Value = true;
  box_.Option2.Value = box_.Option8.Value = false;
  box_.Text1.Caption = FormatMask(p.StartFreq / 1e6, "###0.0000");
  box_.Text2.Caption = FormatMask(p.StopFreq / 1e6, "###0.0000");
  box_.Text3.Caption = FormatMask(p.StepFreq / 1e6, "###0.0000");
  const int k = PointsChoiceIndex(p.NumPoints);
  if (k >= 0) box_.PntsComboIndex = k;
}

void PlanEntry::ShowStepPanel() {
  const double step = state_.plan.StepFreq;
  if (box_.Check2.Value) {
    Panel(6, " CW");
  } else if (step > 100000.0) {
    Panel(6, FormatMask(step / 1e6, "###0.0000") + " MHz");
  } else {
    Panel(6, FormatMask(step / 1e3, "###0.0000") + " kHz");
  }
}

void PlanEntry::TakeCWMode() {
  SweepPlan& p = state_.plan;
  if (box_.Check2.Value) {
    // An entry of 0 becomes 0.5 and one of 300 becomes 220; the limited value is written back to
    // the box.
    const double t = std::clamp(RoundHalfEven(Val(box_.Text7.Caption) * 10.0) / 10.0, 0.5, 220.0);
    inst_.SetCWTime(true, static_cast<float>(t));
    p.CWMode = true;
    const std::string tt = GeneralText(t);
    if (!Lib() && hooks_.EnhanceCWTimeText) hooks_.EnhanceCWTimeText(tt);
    box_.Text7.Caption = tt;
  } else {
    inst_.SetCWTime(false, 10.0f);
    p.CWMode = false;
  }
  if (p.CWMode) {
    Panel(6, " CW");
    // Cleared only now, since the grid and the calibration check above worked with the real step.
    // LoadPlan hands this 0 on to InterpolateFactoryTerms.
    p.StepFreq = 0.0;
  }
}

void PlanEntry::LimitLevelAbove6GHz() {
  SweepPlan& p = state_.plan;
  // In CW mode only the start counts. A sweep from 5 to 7 GHz at +10 dBm brings the note but
  // leaves Port1Level at 10; it drops to 6 once the start itself is above 6 GHz.
  const double f = p.CWMode ? p.StartFreq : p.StopFreq;
  if (p.Port1Level > 6.0 && f > 6e9) Say("Note! above 6GHz a test level of +6dBm will be used.");
  if (p.Port1Level > 6.0 && p.StartFreq > 6e9) p.Port1Level = 6.0;
}

void PlanEntry::SetTimeDomainTimes() {
  const SweepPlan& p = state_.plan;
  if (!IsTimeDomainCount(p.NumPoints) || p.CWMode) return;
  TimeDomainState& td = state_.td;
  td.TDStartNs = -5.0;
  td.TDStopNs = 50.0;
  const double span = p.StopFreq - p.StartFreq;
  // This is the inverse of the step in nanoseconds: a 1 MHz step gives 1000 ns.
  td.TDMaxSpanNs = span > 0.0 ? static_cast<float>((p.NumPoints - 1) / span / 1e-9) : 0.0f;
  // 55 is the width of the window set above, from -5 to 50 ns.
  td.TDStepNs = 55.0 / (p.NumPoints - 1);
  if (!Lib() && hooks_.TdrOptsTimes)
    hooks_.TdrOptsTimes(FormatMask(td.TDStartNs, "0.00"), FormatMask(td.TDStopNs, "0.00"));
}

void PlanEntry::LoadPlan() {
  const SweepPlan& p = state_.plan;
  const bool lib = Lib();
  Timer* t1 = lib ? nullptr : svc_.timers.Timer1;
  // Timer1 stays off until the plan is sent and the idle point set, so its ticks cannot come in
  // between.
  if (t1) t1->SetEnabled(false);
  inst_.LoadFreqSweep();
  state_.run.SweepSet = true;
  inst_.SetIdlePoint();
  if (t1) t1->SetEnabled(true);
  if (lib) {
    inst_.SetIFBandwidth(p.BandwidthIndex);
  } else {
    inst_.SetIFBandwidth();
    if (graph_) graph_->RedrawGraph(true);
  }
  const std::string level = FormatMask(p.Port1Level, "#0.0");
  if (!lib && hooks_.EnhanceLevelText) hooks_.EnhanceLevelText(level);
  box_.Text6.Caption = level;
  if (lib) return;
  Panel(4, "P1 Level: " + level + "dBm");
  Panel(7, "Pts: " + std::to_string(p.NumPoints));
  // InterpolateFactoryTerms takes a reference, so a local prompter fills in when the services have
  // none.
  HeadlessPrompter quiet;
  Prompter& pr = svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(quiet);
  InterpolateFactoryTerms(state_, pr, p.StartFreq, p.StepFreq, p.NumPoints);
}

}  // namespace vorn
