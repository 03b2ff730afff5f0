// The sweep frame of the calibration dialog: units, centre/span, the CW box, "TDR Opts"
// and "Apply", which checks and rounds the entry, builds the grid, keeps, restores,
// interpolates or deletes the calibration in force and loads the plan.

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "calibration/calibration_controller.h"
#include "calibration/stored_terms.h"
#include "state/cal_in_force.h"
#include "sweep/graph_port.h"

namespace vorn {

namespace {

constexpr const char* kSweepFreqSet = "Sweep Freq Set";
constexpr const char* kTestSignals = "Test Signals";

double Int(double x) { return std::floor(x); }

}  // namespace

void CalibrationController::ShowFrequencies(bool applyFormats) {
  const SweepPlan& p = state_.plan;
  const double u = p.FreqUnit > 0.0 ? p.FreqUnit : 1e6;
  const bool cs = Check1.Value;
  const double a = cs ? p.CentreFreq : p.StartFreq;
  const double b = cs ? p.SpanFreq : p.StopFreq;
  if (applyFormats && u == 1e6 && !cs) {
    Text1.Caption = FormatMask(a / u, "###0.00000");
    Text2.Caption = FormatMask(b / u, "###0.00000");
    Text3.Caption = FormatMask(p.StepFreq / u, "###0.00000");
    return;
  }
  const bool khz = u == 1e3;
  Text1.Caption = FormatMask(a / u, khz ? "#######.0" : "###0.0000");
  Text2.Caption = FormatMask(b / u, khz ? "#######.0" : "###0.0000");
  Text3.Caption = FormatMask(p.StepFreq / u, khz ? "#######0.0" : "###0.0000");
}

void CalibrationController::Option1_Click() {
  state_.plan.FreqUnit = 1e6;
  ShowFrequencies(false);
}
void CalibrationController::Option2_Click() {
  state_.plan.FreqUnit = 1e3;
  ShowFrequencies(false);
}
void CalibrationController::Option8_Click() {
  state_.plan.FreqUnit = 1e9;
  ShowFrequencies(false);
}

void CalibrationController::Check1_Click() {
  Label1.Caption = Check1.Value ? "Centre" : "Start";
  Label2.Caption = Check1.Value ? "Span" : "Stop";
  ShowFrequencies(false);
}

void CalibrationController::Check2_Click() {
  const bool calInForce = AnyCalInForce(state_.cal);
  if (Check2.Value) {
    Text7.Enabled = true;
    if (cwWarnArmed_ && !state_.plan.CWMode && calInForce)
      Say("Warning: Selecting CW mode will delete existing calibration");
  } else {
    Text7.Enabled = false;
    if (cwWarnArmed_ && state_.plan.CWMode && calInForce)
      Say("Warning: De-selecting CW mode will delete existing calibration");
  }
  cwWarnArmed_ = true;
  state_.calStep.CalCWChanged = true;
}

void CalibrationController::Command2_Click() {
  if (Lib()) return;
  if (hooks_.ShowTdrSettings) hooks_.ShowTdrSettings();
}

void CalibrationController::EnterFrequencies() {
  SweepPlan& p = state_.plan;
  const double maxF = state_.run.MaxFreq;
  const double minF = 300000.0;
  const bool lib = Lib();
  auto warn = [this](const char* text) {
    Say(text, kSweepFreqSet, MsgButtons::OK, MsgIcon::Exclamation);
  };
  if (Check1.Value) {
    auto round = [](double x) { return x > 1.25e8 ? Int(x / 10 + 0.5) * 10 : Int(x + 0.5); };
    p.CentreFreq = round(Val(Text1.Caption) * p.FreqUnit);
    p.SpanFreq = round(Val(Text2.Caption) * p.FreqUnit);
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
  p.StartFreq = Int(Val(Text1.Caption) * p.FreqUnit / 10 + 0.5) * 10;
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
  p.StopFreq = Int(Val(Text2.Caption) * p.FreqUnit / 10 + 0.5) * 10;
  if (p.StopFreq <= p.StartFreq) {
    warn("Stop Frequency < Start Frequency");
    p.StopFreq = maxF;
  }
  if (p.StopFreq > maxF) {
    warn("Stop Freq > maximum allowed");
    p.StopFreq = maxF;
  }
}

void CalibrationController::Command1_Click() {
  SweepPlan& p = state_.plan;
  CalFlags& c = state_.cal;
  const bool lib = Lib();
  if (state_.calStep.CalStepRunning) return;  // locked while a step measures
  // 1. Demo mode.
  if (!lib && state_.run.InDemoMode) {
    Say("This function is not available in demo mode. Using default sweep plan.");
    UpdateCalFreqParameters();
    return;
  }
  // 3, 4. Unit and the count of the selected entry.
  p.FreqUnit = Option1.Value ? 1e6 : Option2.Value ? 1e3 : 1e9;
  const int oldPoints = p.NumPoints;
  const bool oldInterpolate = c.InterpolateCal;
  auto selectedCount = [&] {
    return PntsComboIndex >= 0 && PntsComboIndex < kNumPointsChoices
               ? kPointsChoiceCounts[static_cast<std::size_t>(PntsComboIndex)]
               : p.NumPoints;
  };
  const int newPoints = selectedCount();
  // 5 (first half), before anything is deleted: a count a time-domain display cannot
  // take refuses the Apply.
  int tdChannel = 0;
  if (!lib)
    for (int ch = 0; ch < 4 && tdChannel == 0; ++ch)
      if (state_.display.DisplayChannels[static_cast<std::size_t>(ch)].GraphType == "TD") tdChannel = ch + 1;
  if (tdChannel != 0 && !IsTimeDomainCount(newPoints)) {
    Say("Invalid number of sweep points for display #" + std::to_string(tdChannel) +
        ". Use even number when a graph is set to time domain or change display type.");
    return;
  }
  // 2. The calibration in force.
  c.InterpolateCal = false;
  if (AnyCalInForce(c)) {
    if (Check2.Value == p.CWMode) {
      if (Say("Keep existing Cal (interpolate new points)?", kTestSignals, MsgButtons::YesNo) ==
          MsgResult::No) {
        state_.run.Measuring = false;
        DelCal();
      } else {
        c.InterpolateCal = true;
      }
    } else {
      state_.run.Measuring = false;
      DelCal();
    }
  }
  p.NumPoints = newPoints;
  // 5 (second half): interpolating a time-domain calibration onto more points.
  if (tdChannel != 0 && oldPoints < p.NumPoints && c.InterpolateCal) {
    Say("Interpolating from a TD calibration (even number of sweep points) to another with a higher "
        "number of points is not supported. Change any TD display and try again. ");
    p.NumPoints = oldPoints;
    c.InterpolateCal = oldInterpolate;
    return;
  }
  // 6. Level.
  {
    double lvl = RoundHalfEven(Val(Text6.Caption) * 10.0) / 10.0;
    lvl = std::clamp(lvl, -20.0, 10.0);
    p.Port1Level = static_cast<float>(lvl);
  }
  // 7. Frequencies.
  EnterFrequencies();
  // 8. Step check.
  const double minStep = lib ? 100.0 : 10.0;
  bool increaseSpan = false;
  p.StepFreq = p.NumPoints > 1 ? (p.StopFreq - p.StartFreq) / (p.NumPoints - 1) : 0.0;
  if (p.NumPoints > 1 && p.StepFreq < minStep && p.NumPoints != 1024 && p.NumPoints != 2048 &&
      p.NumPoints != 4096) {
    const MsgResult r = Say(
        "The freq step required is too small. Click YES to increase the span or NO to reduce number of "
        "sweep points.",
        kTestSignals, MsgButtons::YesNo);
    if (r == MsgResult::No && p.StepFreq > 0.0) {
      const int k = static_cast<int>(Int(std::sqrt(100.0 / p.StepFreq) + 0.5));
      if (PntsComboIndex >= 0) PntsComboIndex = std::max(0, PntsComboIndex - k);
    } else {
      increaseSpan = true;  // Yes, or No with no step to reduce by
    }
  }
  // 9. The selected point count.
  const double enteredStop = p.StopFreq;
  if (hooks_.Repaint) hooks_.Repaint();
  p.NumPoints = selectedCount();
  // 10. A wider span.
  if (increaseSpan) {
    const double mid = (p.StopFreq + p.StartFreq) / 2;
    p.StartFreq = RoundHalfEven((mid - Int(p.NumPoints * 0.5) * minStep) / minStep) * minStep;
    if (p.StartFreq < 300000.0) p.StartFreq = 300000.0;
    p.StopFreq = p.StartFreq + p.NumPoints * minStep;
    if (p.StopFreq > state_.run.MaxFreq) {
      p.StopFreq = state_.run.MaxFreq;
      p.StartFreq = state_.run.MaxFreq - p.NumPoints * minStep;
    }
  }
  // 11. Grid.
  if (IsTimeDomainCount(p.NumPoints)) {
    p.StepFreq = p.StartFreq;
    if (p.NumPoints * p.StartFreq > state_.run.MaxFreq) {
      const bool high = p.NumPoints == 512 ? state_.run.MaxFreq > 8e9 : state_.run.MaxFreq > 3e9;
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
    p.StepFreq = Int(step / minStep + 0.5) * minStep;
  } else {
    p.StepFreq = 0.0;
  }
  p.StopFreq = (p.NumPoints - 1) * p.StepFreq + p.StartFreq;
  p.SpanFreq = (p.NumPoints - 1) * p.StepFreq;
  p.CentreFreq = Int(p.NumPoints * 0.5 - 0.5) * p.StepFreq + p.StartFreq;
  // 12. The frequency boxes.
  ShowFrequencies(true);
  // 13. Steps and display start again.
  SetStepCaptionsPlain();
  ClearStepFlags();
  SetCalTypeButtons();
  state_.display.MemoryPresent = false;
  if (!lib) {
    state_.display.TraceDisplayMode = "Data";
    if (hooks_.UpdateDisplayButtons) hooks_.UpdateDisplayButtons();
    if (hooks_.MemoryOff) hooks_.MemoryOff();
    for (DisplayChannel& ch : state_.display.DisplayChannels) ch.MemoryStored = false;
    state_.limits.LimitsActive = false;
    if (hooks_.LimitsCheckOff) hooks_.LimitsCheckOff();
  }
  // 14. Keep or restore.
  if (c.InterpolateCal) {
    HeadlessPrompter quiet;
    Prompter& pr = svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(quiet);
    ErrorTermSet& e = state_.err;
    const double startTol = lib ? 1.0 : 0.999;
    const double stopTol = lib ? 1.0 : 1.001;
    bool restored = false;
    if (p.StartFreq < startTol * e.OrigStartFreq) {
      Say("Start frequency outside existing calibration span. Calibration values will be restored");
      c.InterpolateCal = false;
      RestoreTerms(state_, pr);
      restored = true;
    }
    if (p.StopFreq > stopTol * e.OrigStopFreq && enteredStop != e.OrigStopFreq) {
      Say("Stop frequency outside existing calibration span. Calibration values will be restored");
      c.InterpolateCal = false;
      RestoreTerms(state_, pr);
      restored = true;
    }
    if (c.InterpolateCal) {
      if (e.OrigNumPoints != p.NumPoints || p.StartFreq != e.OrigStartFreq || p.StopFreq != e.OrigStopFreq) {
        AllNewTerms(state_, pr, &ProgressBar1);
      } else {
        c.InterpolateCal = false;
        RestoreTerms(state_, pr);
      }
    }
    if (restored) {
      p.StartFreq = e.OrigStartFreq;
      p.StopFreq = e.OrigStopFreq;
      p.StepFreq = e.OrigStepFreq;
      p.NumPoints = e.OrigNumPoints;
      p.FreqUnit = 1e6;
      Option1.Value = true;
      Option2.Value = Option8.Value = false;
      Text1.Caption = FormatMask(p.StartFreq / 1e6, "###0.0000");
      Text2.Caption = FormatMask(p.StopFreq / 1e6, "###0.0000");
      Text3.Caption = FormatMask(p.StepFreq / 1e6, "###0.0000");
      const int k = PointsChoiceIndex(p.NumPoints);
      if (k >= 0) PntsComboIndex = k;
    }
  }
  // 15. Status panel 6, by the CW mode this Apply puts in force.
  if (Check2.Value) {
    Panel(6, " CW");
  } else if (p.StepFreq > 100000.0) {
    Panel(6, FormatMask(p.StepFreq / 1e6, "###0.0000") + " MHz");
  } else {
    Panel(6, FormatMask(p.StepFreq / 1e3, "###0.0000") + " kHz");
  }
  // 16. CW mode.
  if (Check2.Value) {
    double t = RoundHalfEven(Val(Text7.Caption) * 10.0) / 10.0;
    t = std::clamp(t, 0.5, 220.0);
    inst_.SetCWTime(true, static_cast<float>(t));
    p.CWMode = true;
    const std::string tt = GeneralText(t);
    if (!lib && hooks_.EnhanceCWTimeText) hooks_.EnhanceCWTimeText(tt);
    Text7.Caption = tt;
  } else {
    inst_.SetCWTime(false, 10.0f);
    p.CWMode = false;
  }
  if (p.CWMode) {
    Panel(6, " CW");
    p.StepFreq = 0.0;
  }
  // 17. Level above 6 GHz.
  {
    const double f = p.CWMode ? p.StartFreq : p.StopFreq;
    if (p.Port1Level > 6.0 && f > 6e9) Say("Note! above 6GHz a test level of +6dBm will be used.");
    if (p.Port1Level > 6.0 && p.StartFreq > 6e9) p.Port1Level = 6.0;
  }
  // 18. Time domain.
  if (IsTimeDomainCount(p.NumPoints) && !p.CWMode) {
    TimeDomainState& td = state_.td;
    td.TDStartNs = -5.0;
    td.TDStopNs = 50.0;
    const double span = p.StopFreq - p.StartFreq;
    td.TDMaxSpanNs = span > 0.0 ? static_cast<float>((p.NumPoints - 1) / span / 1e-9) : 0.0f;
    td.TDStepNs = 55.0 / (p.NumPoints - 1);
    if (!lib && hooks_.TdrOptsTimes)
      hooks_.TdrOptsTimes(FormatMask(td.TDStartNs, "0.00"), FormatMask(td.TDStopNs, "0.00"));
  }
  // 19. Load the plan.
  Timer* t1 = lib ? nullptr : svc_.timers.Timer1;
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
  Text6.Caption = level;
  if (!lib) {
    Panel(4, "P1 Level: " + level + "dBm");
    Panel(7, "Pts: " + std::to_string(p.NumPoints));
    InterpolateFactory();
  }
}

}  // namespace vorn
