/*
 * Calibrates the levels of a mixer plan by stepping through its points and reading the power at
 * the RF and IF. Results go to two places that belong together: volts and references in the plan's
 * points, and meter reflections in level_. Command11_Click saves both before the run and writes
 * into the live data as it goes. On failure it restores both, or only level_ if the plan has
 * changed, and ShowLevelsInForce redraws the calibration that still stands.
 */
#include "mixer/level_calibration.h"

#include "instrument/numeric.h"

namespace vorn {

MixerLevelCalibration::MixerLevelCalibration(VnaState& state, ExtInstrumentState& ext,
                                             ConversionLossController& dialog, MixerCalibration& cal,
                                             MixLevelCal& level, ConversionLossMeasurement& meas,
                                             SelectInstrumentController& instruments, MixReadings& readings,
                                             MixGraph& graph1, MixGraph& graph2, const Services& services)
    : state_(state), ext_(ext), dlg_(dialog), cal_(cal), level_(level), meas_(meas), instruments_(instruments),
      rd_(readings), g1_(graph1), g2_(graph2), svc_(services) {}

void MixerLevelCalibration::Message(const std::string& text) {
  if (svc_.prompter) svc_.prompter->Message(text, {}, MsgButtons::OK);
}

// Sets the analyser to the point, reads the reflection unless ignored, then the power, which is
// returned in dBm and stored as volts. With ignore the stored reflection is zero and the point's
// LevelRef values keep their old contents. Here k counts from 1, the reflection arrays from 0.
float MixerLevelCalibration::RfReading(int k, bool ignore) {
  MixPlanPoint& p = dlg_.plan.MixPlan[static_cast<std::size_t>(k)];
  rd_.SetSinglePoint(p.MeasRFFreq, p.MeasRFFreq + kRxOffsetHz, static_cast<float>(state_.plan.Port1Level));
  if (!ignore) {
    Cplx ref;
    level_.MixMeterReflRF.Set(k - 1, meas_.Meas_Refl_Coeff(1, p.RFLowFreq, k, ref));
    p.LevelRefRe = ref.re;
    p.LevelRefIm = ref.im;
  } else {
    level_.MixMeterReflRF.Set(k - 1, {});
  }
  const float P = instruments_.GetPowerLev(p.MeasRFFreq, p.RFLowFreq);
  p.RFVolts = DBmToVolts(state_.enh.SystemZo, P);
  return P;
}

float MixerLevelCalibration::IfReading(int k, bool ignore) {
  MixPlanPoint& p = dlg_.plan.MixPlan[static_cast<std::size_t>(k)];
  rd_.SetSinglePoint(p.IFFreq, p.IFFreq + kRxOffsetHz, static_cast<float>(state_.plan.Port1Level));
  // An ignored reflection is stored as zero, so no value from an earlier run remains at this
  // point.
  level_.MixMeterReflIF.Set(k - 1, ignore ? Cplx{} : meas_.Meas_IF_Refl_Coeff(p.IFLowFreq, k));
  const float P = instruments_.GetPowerLev(p.IFFreq, p.IFLowFreq);
  p.IFVolts = DBmToVolts(state_.enh.SystemZo, P);
  return P;
}

void MixerLevelCalibration::Command11_Click() {
  // One run at a time: a second click while this one reads is refused.
  if (dlg_.RunInProgress()) return;
  rd_.Send("YL");
  if (ext_.ExtInstrReady == 0 || ext_.ExtInstrFound[0] == 0) {
    Message("No external instruments (LO source and power meter). Please use the Instruments drop down menu to select or reconnect.");
    return;
  }
  // A level calibration belongs to a plan: without one there is nothing to calibrate.
  if (!dlg_.plan.MixPlanSet) {
    Message("Please set the measurement plan first.");
    return;
  }
  const bool internal = instruments_.Get_PwrMeter_adrs() == "Internal";
  const char* prompt = internal
      ? "Connect cable that connects to the RF port of the mixer to cable that connects the IF port to port 2 of the VNA."
      : "Connect cable that connects to the RF port of the mixer to the power meter.";
  if (svc_.prompter && svc_.prompter->Message(prompt, {}, MsgButtons::OKCancel) != MsgResult::OK) return;

  // Read once, so every point is taken the same way even if the box changes during the run;
  // TakenWithIgnore records it at the end.
  const bool ignore = cal_.Check2;
  const int n = std::clamp<int>(dlg_.plan.MixNumPoints, 0, kMixMaxPoints);
  // A reference, like first below: both see what RfReading and IfReading write into dlg_.plan, and
  // the copy loops rely on that.
  const MixPlanState& plan = dlg_.plan;
  MixGraphState& g = dlg_.graph;
  const MixPlanPoint& first = plan.MixPlan[1];
  const bool ifVaries = !plan.MixModeSweep;
  g.MixGraph2XMin = first.MeasRFFreq / 1e6;
  // The last frequency is the first plus n - 1 steps: 100 MHz with 11 points of 10 MHz ends at 200
  // MHz.
  g.MixGraph2XMax = ((n - 1) * plan.MixStep + first.MeasRFFreq) / 1e6;
  if (ifVaries) {
    g.MixGraphXMin = first.IFFreq / 1e6;
    g.MixGraphXMax = ((n - 1) * plan.MixStep + first.IFFreq) / 1e6;
  }
  // These windows serve as graph range and as warning limits. A port 1 level of exactly -5 takes
  // the lower one, -25 to 0 dBm.
  const bool high = state_.plan.Port1Level > -5.0;
  g.MixGraph1YMin = g.MixGraph2YMin = high ? -15 : -25;
  g.MixGraph1YMax = g.MixGraph2YMax = high ? 10 : 0;
  ClearGraphs(ifVaries);

  // A reading that fails (a time-out, a lost sensor, a reply with no level, an analyser
  // that does not answer) stops the calibration with the instrument message; the levels
  // of the last calibration stay as they were. The plan cannot be applied meanwhile; a
  // plan changed anyway ends the calibration not done, and keeps its own frequencies.
  const SavedLevels saved = Save();
  // A copy, unlike plan, so the two can be compared to detect a change during the run.
  const MixPlanState planAtStart = plan;
  auto planKept = [&] {
    if (!SameMixPoints(plan, planAtStart))
      throw MixInstrumentError("Level calibration ended: the plan changed while it measured", kMsgCalNotComplete);
  };
  // Lives until the method returns, so the failure path and the closing warning also run under it.
  ScopedRunLock lock(dlg_);
  bool warn = false;
  float last = 0.0f;
  try {
    for (int k = 1; k <= n; ++k) {
      const MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(k)];
      last = RfReading(k, ignore);
      g2_.Plot(p.MeasRFFreq / 1e6, last);
      // Adds a second plot point 0.5 % higher, 1000 MHz also at 1005, so a reading at a single RF
      // still shows as a short line.
      if (plan.MixModeVarLO) g2_.Plot(1.005 * p.MeasRFFreq / 1e6, last);
      if (last < g.MixGraph2YMin || last > g.MixGraph2YMax) warn = true;
      if (ifVaries) g1_.Plot(p.IFFreq / 1e6, IfReading(k, ignore));
      if (svc_.pump) svc_.pump->ProcessEvents();
      // Checked right after events were processed, since that is where a plan can change. The
      // throw lands in the catch below.
      planKept();
    }
    if (n >= 1 && plan.MixModeSweep) {
      // The IF is treated as constant in this mode: it is read once at point 1, and its volts and
      // reflection are copied to the others.
      IfReading(1, ignore);
      for (int k = 2; k <= n; ++k) {
        dlg_.plan.MixPlan[static_cast<std::size_t>(k)].IFVolts = first.IFVolts;
        level_.MixMeterReflIF.Set(k - 1, level_.MixMeterReflIF.At(0));
      }
    }
    if (n >= 1 && plan.MixModeVarLO) {
      // RfReading overwrites the references of point 1, so they are kept here and put back after
      // the extra reading. Only its volts and reflection are then shared by all points.
      const double ref1Re = first.LevelRefRe, ref1Im = first.LevelRefIm;
      last = RfReading(1, ignore);
      // The per-point references of the sweep stay.
      dlg_.plan.MixPlan[1].LevelRefRe = ref1Re;
      dlg_.plan.MixPlan[1].LevelRefIm = ref1Im;
      for (int k = 2; k <= n; ++k) {
        dlg_.plan.MixPlan[static_cast<std::size_t>(k)].RFVolts = first.RFVolts;
        level_.MixMeterReflRF.Set(k - 1, level_.MixMeterReflRF.At(0));
      }
    }
  } catch (const std::exception& e) {
    // Tested again here because a failed reading can also coincide with a changed plan, and old
    // levels must not be written into new points.
    if (SameMixPoints(plan, planAtStart)) {
      Restore(saved);
    } else {
      // The new plan's points hold none of this run's levels, and no calibration.
      level_ = saved.level;
      dlg_.flags.MixLevelCalDone = false;
      dlg_.LevelCalButton.Colour = SchemeColour::Button;
    }
    ShowLevelsInForce();
    instruments_.ReadingFailed(e);
    return;
  }
  // Tests last once more because the extra RF reading comes after the loop. With no points it is
  // still 0, which lies inside both windows.
  if (warn || last < g.MixGraph2YMin || last > g.MixGraph2YMax)
    Message("Warning, at least one measured level outside expected limits.");
  dlg_.LevelCalButton.Colour = SchemeColour::ButtonOn;
  dlg_.flags.MixLevelCalDone = true;
  level_.TakenWithIgnore = ignore;
}

// The IF graph is touched only when the IF varies; otherwise it keeps what it shows.
void MixerLevelCalibration::ClearGraphs(bool ifVaries) {
  const MixGraphState& g = dlg_.graph;
  if (ifVaries) {
    g1_.Clear();
    g1_.Captions("Freq (MHz)", "Meas pwr (dBm)");
    g1_.Ranges(g.MixGraphXMin, g.MixGraphXMax, g.MixGraph1YMin, g.MixGraph1YMax);
    dlg_.graph.MixLOText = '-';
    g1_.TraceLabel(g.MixLOText);
  }
  g2_.Clear();
  g2_.Captions("Freq (MHz)", "Meas pwr (dBm)");
  g2_.Ranges(g.MixGraph2XMin, g.MixGraph2XMax, g.MixGraph2YMin, g.MixGraph2YMax);
}

void MixerLevelCalibration::ShowLevelsInForce() {
  const MixPlanState& plan = dlg_.plan;
  const bool ifVaries = !plan.MixModeSweep;
  ClearGraphs(ifVaries);
  // The graphs are already cleared, so without a calibration they stay as empty axes.
  if (!dlg_.flags.MixLevelCalDone) return;
  const float zo = state_.enh.SystemZo;
  const int n = std::clamp<int>(plan.MixNumPoints, 0, kMixMaxPoints);
  for (int k = 1; k <= n; ++k) {
    const MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(k)];
    // The plan keeps volts, so they are converted back to dBm with the same impedance setting used
    // to store them.
    const double rf = VoltsToDBm(zo, p.RFVolts);
    g2_.Plot(p.MeasRFFreq / 1e6, rf);
    if (plan.MixModeVarLO) g2_.Plot(1.005 * p.MeasRFFreq / 1e6, rf);
    if (ifVaries) g1_.Plot(p.IFFreq / 1e6, VoltsToDBm(zo, p.IFVolts));
  }
}

MixerLevelCalibration::SavedLevels MixerLevelCalibration::Save() const {
  SavedLevels s;
  // Copies the whole point array, not just the points in use, so Restore does not depend on the
  // count.
  for (std::size_t k = 0; k < s.points.size(); ++k) {
    const MixPlanPoint& p = dlg_.plan.MixPlan[k];
    s.points[k] = {p.RFVolts, p.IFVolts, p.LevelRefRe, p.LevelRefIm};
  }
  s.level = level_;
  return s;
}

void MixerLevelCalibration::Restore(const SavedLevels& s) {
  for (std::size_t k = 0; k < s.points.size(); ++k) {
    // Only the four level fields are written back; frequencies and other plan settings are left
    // alone.
    MixPlanPoint& p = dlg_.plan.MixPlan[k];
    p.RFVolts = s.points[k].rfVolts;
    p.IFVolts = s.points[k].ifVolts;
    p.LevelRefRe = s.points[k].refRe;
    p.LevelRefIm = s.points[k].refIm;
  }
  level_ = s.level;
}

}  // namespace vorn
