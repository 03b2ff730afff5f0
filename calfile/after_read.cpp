/*
 * Brings the program into line with a state that has just been filled from a calibration file.
 * AfterCalFileRead recomputes the derived values, resets smoothing and averaging, and has the host
 * act through optional callbacks, in an order where later steps rely on earlier ones. Near its end
 * it hands the host a snapshot from ComputeLoadedControls, which only reads the state and turns it
 * into texts, ticks and list positions. A stored value with no matching list entry leaves its
 * control's field unset or at its default.
 */
#include "calfile/after_read.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"

namespace vorn {

namespace {

// A callback the host has not set is skipped, so a host supplies just the ones it needs.
template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// Converts one port's kit from SI units to the units shown: an offset of 0.005 m becomes 5.000 mm,
// and a C0 of 50e-15 becomes 50.00.
KitPortControls PortControls(const CalKitDef& k) {
  KitPortControls c;
  c.Name = k.Name;
  c.Male = k.Male;
  c.ShortMm = FormatMask(static_cast<double>(k.ShortOffset) * 1000, "#0.000");
  c.OpenMm = FormatMask(static_cast<double>(k.OpenOffset) * 1000, "#0.000");
  c.OpenLoss = FormatMask(k.OpenLoss, "#0.00");
  c.ShortLoss = FormatMask(k.ShortLoss, "#0.00");
  c.C[0] = FormatMask(k.C0 / 1e-15, "#0.00");
  c.C[1] = FormatMask(k.C1 / 1e-27, "#0.00");
  c.C[2] = FormatMask(k.C2 / 1e-36, "#0.00");
  c.C[3] = FormatMask(k.C3 / 1e-45, "#0.00");
  c.ShortLpH = FormatMask(k.ShortL / 1e-12, "#0.00");
  c.LoadDataCheck = k.LoadDataRead && k.LoadDataAvail;
  c.ShortOpenCheck = k.ShortOpenDataAvail && k.ShortOpenByData;
  return c;
}

// Zero-based position of an exact, case-sensitive match. The order of the names passed in is
// therefore the order of the entries in the control.
std::optional<int> IndexOf(std::string_view s, std::initializer_list<std::string_view> names) {
  int i = 0;
  for (std::string_view n : names) {
    if (s == n) return i;
    ++i;
  }
  return std::nullopt;
}

// Only an exact count matches: 201 gives 2, while 200 gives no index. The loop bound must follow
// the length of the table.
std::optional<int> PointsListIndex(int points) {
  static constexpr int kEntries[] = {51,   101,  201,  401,  512,  801,  1001, 1024, 2001, 2048,
                                     3001, 4001, 4096, 5001, 6001, 7001, 8001, 9001, 10001};
  for (int i = 0; i < 19; ++i)
    if (kEntries[i] == points) return i;
  return std::nullopt;
}

}  // namespace

// Smoothing width in points, at least 1, with even widths above 3 lowered to the next odd one. 5 %
// of 201 is 10.05, floored to 10, then made 9; 1 % of 201 gives 2, which stays 2.
int SmoothAperture(int percent, int points) {
  int a = static_cast<int>(std::floor(static_cast<double>(percent) * points / 100));
  if (a < 1) a = 1;
  if (a > 3 && a % 2 == 0) a -= 1;
  return a;
}

// The channel counts from 1, while DisplayChannels is indexed from 0.
DisplayParaLists SetDisplayParaLists(const VnaState& s, int channel) {
  const DisplayChannel& ch = s.display.DisplayChannels[static_cast<size_t>(channel - 1)];
  DisplayParaLists l;
  l.UnitsIndex = IndexOf(ch.Units, {"ps", "ns", "us", "U", "mU", "dB", "deg"});
  l.ParameterIndex = IndexOf(ch.Parameter, {"S11", "S21", "S12", "S22"});
  l.GraphTypeIndex = IndexOf(ch.GraphType, {"LogMag", "Phase", "Smith", "SWR", "Group Delay", "LinMag", "Real",
                                            "Imag", "TD", "Polar linear"});
  l.RefText = ShortText(ch.RefValue);
  l.ScaleText = ShortText(ch.ScalePerDiv);
  // A reference dragged to the bottom lines (10, 11) has no list entry of its own.
  l.RefPositionIndex = ch.RefPosition < 0 ? 0 : (ch.RefPosition > 9 ? 9 : ch.RefPosition);
  auto layout = IndexOf(s.display.ChannelLayout, {"all", "one", "one-two", "three-four"});
  // Layout options count from 1: "one-two" is at index 2 and selects option 3.
  if (layout) l.LayoutOption = *layout + 1;
  return l;
}

LoadedControls ComputeLoadedControls(const VnaState& s) {
  LoadedControls c;
  const auto& p = s.plan;
  c.EnhancedIsoCheck = s.cal.EnhancedIso == 1;
  c.KitBoxP1 = s.kit.P1().Name;
  c.KitBoxP2 = s.kit.P2().Name;
  // The two-port types of their own: the others are chosen after the load.
  if (const CalInForce k = CalInForceOf(s.cal); k == CalInForce::UnknownThru || k == CalInForce::TRL)
    c.CalTypeOption = CalTypeOptionOf(k);
  c.LevelText = FormatMask(p.Port1Level, "#0.0");
  c.PointsListIndex = PointsListIndex(p.NumPoints);
  // Texts are made for units of exactly 1000 or 1000000 only; with another unit FreqTexts stays
  // unset. A start of 300000 at unit 1000 is shown as 300.0.
  if (p.FreqUnit == 1000) {
    c.FreqTexts = std::array<std::string, 3>{FormatMask(p.StartFreq / p.FreqUnit, "#######.0"),
                                             FormatMask(p.StopFreq / p.FreqUnit, "#######.0"),
                                             FormatMask(p.StepFreq / p.FreqUnit, "#######0.0")};
  } else if (p.FreqUnit == 1000000) {
    c.FreqTexts = std::array<std::string, 3>{FormatMask(p.StartFreq / p.FreqUnit, "###0.0000"),
                                             FormatMask(p.StopFreq / p.FreqUnit, "###0.0000"),
                                             FormatMask(p.StepFreq / p.FreqUnit, "###0.0000")};
  }
  c.CWCheck = p.CWMode;

  c.Port1 = PortControls(s.kit.P1());
  c.Port2 = PortControls(s.kit.P2());
  c.ThruDataCheck = s.kit.ThruDataAvail;
  const auto& b = s.kitLines;
  // One line with both limits above zero is enough to fill all four texts, so the other line may
  // show as 0.00.
  if ((b.KitLine1FMin > 0 && b.KitLine1FMax > 0) || (b.KitLine2FMin > 0 && b.KitLine2FMax > 0)) {
    c.TrlBandTexts = std::array<std::string, 4>{
        FormatMask(b.KitLine1FMin / 1e9, "#0.00"), FormatMask(b.KitLine1FMax / 1e9, "#0.00"),
        FormatMask(b.KitLine2FMin / 1e9, "#0.00"), FormatMask(b.KitLine2FMax / 1e9, "#0.00")};
    c.TrlReflect = s.kit.TRLReflectType;
  }
  c.EcalOrientationOption = s.ecal.EcalMode;

  const auto& e = s.enh;
  c.EnhancedRefPlaneCheck = e.EnhancedRefPlane;
  c.RefPlaneLossText = FormatMask(e.RefPlaneLossDb, "#0.00");
  c.SmoothingText = FormatMask(s.smoothing.SmoothingPercent, "#0");
  c.AveragesText = FormatMask(p.NumAverages, "##0");
  c.BandwidthListIndex = p.BandwidthIndex;
  c.SmoothApertureText = FormatMask(SmoothAperture(s.smoothing.SmoothingPercent, p.NumPoints), "##0");
  // Metres per unit, in the same order as the names on the next line; the last two are the
  // distance light travels in vacuum in 1 ns and 1 ps.
  static constexpr double kUnitLength[] = {0.01, 0.001, 0.299792458, 0.000299792458};
  c.RefPlaneUnitsIndex = IndexOf(e.RefPlaneUnits, {"cm", "mm", "ns", "ps"});
  if (c.RefPlaneUnitsIndex) {
    const std::string shown = FormatMask(e.RefPlaneLength / kUnitLength[*c.RefPlaneUnitsIndex], "###0.000");
    // The length is rounded to three decimals before the dielectric is applied. For 0.1 m in cm
    // with EffDielectric 4, the rounded 10.000 is divided by 2, giving 5.
    c.RefPlaneValueText = GeneralText(Val(shown) / std::sqrt(static_cast<double>(e.EffDielectric)));
  }
  c.EffDielectricText = FormatMask(e.EffDielectric, "#0.00");
  c.VelocityFactorText = FormatMask(1 / std::sqrt(static_cast<double>(e.EffDielectric)), "#0.00");
  c.SystemZoText = FormatMask(e.SystemZo, "##0");
  c.ConvertZoCheck = e.ZoConversionOn;
  c.ExternalZoCheck = e.ExternalZoMatch;

  c.ActiveChannelIndex = s.display.ActiveChannel - 1;
  for (int ch = 1; ch <= 4; ++ch) c.ChannelLists[static_cast<size_t>(ch - 1)] = SetDisplayParaLists(s, ch);
  c.ShowGraphValuesTick = s.display.ShowGraphValues;

  const auto& t = s.td;
  if (t.TDTermination == "Short") c.TDTerminationOption = 8;
  else if (t.TDTermination == "Open") c.TDTerminationOption = 7;
  else if (t.TDTermination == "Auto") c.TDTerminationOption = 6;
  if (t.TDWindow == "Rect") c.TDWindowOption = 1;
  else if (t.TDWindow == "RaisedCos") c.TDWindowOption = 2;
  else if (t.TDWindow == "KaiserB") {
    c.TDWindowOption = 3;
    // The order text is filled for the Kaiser window alone; the other windows leave it untouched.
    c.KaiserOrderText = FormatMask(t.KaiserOrder, "##");
  }
  c.T1Text = GeneralText(t.TDStartNs);
  c.T2Text = GeneralText(t.TDStopNs);
  return c;
}

// Call this once the file's values are in the state. svc.prompter must be set, since messages go
// straight to it; svc.status may be null.
void AfterCalFileRead(VnaState& s, CalFileHost& host, const Services& svc, bool pointCountWarning) {
  auto& p = s.plan;
  auto& cal = s.cal;
  const CalInForce inForce = CalInForceOf(cal);
  // With the calibration off, ThruCalDone keeps the value it had.
  if (cal.CalOn) cal.ThruCalDone = MeasuredBy(inForce).S21;
  // The delays are derived from the offsets, so they are refreshed for both ports before any
  // callback can use them: 0.0299792458 m gives 0.1 ns.
  for (CalKitDef& k : s.kit.Port) {
    k.ShortDelay = k.ShortOffset / kSpeedOfLight;
    k.OpenDelay = k.OpenOffset / kSpeedOfLight;
  }
  // These two types work with factory terms, which are requested on the grid of the plan just
  // loaded.
  if (inForce == CalInForce::UnknownThru || inForce == CalInForce::TRL) Call(host.InterpolateFactoryTerms, p.StartFreq, p.StepFreq, p.NumPoints);

  if (s.ecal.UseEcal) {
    // A host without LoadEcal counts as a failed load. Failure only shows the message and skips
    // CalKitApply; the steps below still run.
    const std::string r = host.LoadEcal ? host.LoadEcal(s.ecal.EcalMode) : std::string();
    if (r != "OK") {
      svc.prompter->Message(
          "E-Cal module not found. Ensure it is connected and try loading it via the Calibration Kit utility.", "",
          MsgButtons::OK, MsgIcon::None);
    } else {
      Call(host.CalKitApply);
    }
  }

  // Smoothing is off after a load, but the percentage is kept and still appears in the controls.
  s.smoothing.SmoothOff = true;
  s.smoothing.SmoothOn = false;
  p.BandwidthIndexNew = p.BandwidthIndex;
  Call(host.SetIFBandwidth);

  // The new count and the pending flag are in place before RestartAveraging runs. AveragingOn is
  // set only afterwards, and only for more than one average.
  s.settings.NumAveragesSet = p.NumAverages;
  s.settings.AveragingOff = true;
  s.settings.AverChangePending = true;
  Call(host.RestartAveraging);
  if (p.NumAverages > 1) s.settings.AveragingOn = true;

  Call(host.UpdateDisplayButtons);
  // The marker points are saved around UpdateActiveChannelLabels and put back, so whatever that
  // callback writes to them does not replace the loaded positions.
  std::array<int16_t, kMarkersPerChannel> points{};
  for (int m = 0; m < kMarkersPerChannel; ++m) points[m] = s.markers.MarkerSetup[m].Point;
  Call(host.UpdateActiveChannelLabels);
  for (int m = 0; m < kMarkersPerChannel; ++m) s.markers.MarkerSetup[m].Point = points[m];

  // The span is the inverse of the frequency step, in ns: 201 points over 200 MHz give 200 / 200e6
  // s, or 1000 ns. Equal start and stop would divide by zero, so the old span is kept then, as the
  // old time step is for a single point.
  if (p.StopFreq != p.StartFreq) s.td.TDMaxSpanNs = static_cast<float>((p.NumPoints - 1) / (p.StopFreq - p.StartFreq) / 1e-9);
  if (p.NumPoints != 1) s.td.TDStepNs = (s.td.TDStopNs - s.td.TDStartNs) / (p.NumPoints - 1);

  Call(host.LimitsReLoad);

  Call(host.SetCWTime, p.CWMode, p.CWMode ? static_cast<float>(p.CWTime) : 10.0f);
  if (p.CWMode && svc.status) svc.status->SetPanel(6, " CW");
  if (svc.status) svc.status->SetPanel(7, "Pts: " + std::to_string(p.NumPoints));

  auto& e = s.enh;
  // Accepts whole numbers from 10 to 200 and replaces everything else with 50, so 75.5 becomes 50.
  // The negated range test also catches NaN, which fails both comparisons.
  if (!(e.SystemZo >= 10 && e.SystemZo <= 200) || e.SystemZo != std::floor(e.SystemZo)) e.SystemZo = 50.0f;
  // Derived from the impedance, overriding the flag's earlier value: conversion is on for anything
  // but 50.
  e.ZoConversionOn = e.SystemZo != 50.0f;
  p.SpanFreq = p.StopFreq - p.StartFreq;
  p.CentreFreq = p.StartFreq + (p.StopFreq - p.StartFreq) / 2;

  // Must follow the changes above, so that the controls show the corrected impedance and
  // conversion flag. The snapshot is computed even when the callback is unset.
  Call(host.ShowLoadedControls, ComputeLoadedControls(s));

  // Shown last, when the state and controls are already up to date, so the warning does not hold
  // up the load.
  if (pointCountWarning)
    svc.prompter->Message(
        "Status file from set up with a different number of sweep points. Limit line data may not be correct.", "",
        MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace vorn
