/*
 * Resets the shared VnaState in stages, one helper for each group of settings, and builds the
 * texts of the calibration-kit dialog. The order matters: the frequency plan comes before the
 * point arrays because the error terms take its point count and step, and the kits are reset
 * before their form is built from them. A library build drops the window at the start and returns
 * before the status panel and the event pump, which otherwise run once the state is set.
 */
#include "app/default_settings.h"

#include "sweep/enhancements.h"

#include "base/format_mask.h"
#include "instrument/low_freq_demod.h"
#include "sweep/display_channels.h"

namespace vorn {

namespace {

// Measuring and MeasIdle are a pair of opposites, so a change to one default needs the matching
// change to the other.
void RunStateDefaults(RunState& r) {
  r.Measuring = false;
  r.MeasIdle = true;
  r.SweepSet = false;
  r.ExitRequested = false;
  r.SigGenActive = false;
  r.TempReadDue = false;
  r.TimerTicks = 0;
  r.RedrawTick = false;
}

void PlanDefaults(VnaState& s) {
  SweepPlan& p = s.plan;
  p.NumPoints = 101;
  p.StartFreq = 300000.0;
  p.StopFreq = s.IsLibrary() ? 6e9 : 8.5e9;
  // 101 points have 100 intervals between them, hence the minus one: (8.5 GHz - 300 kHz) / 100
  // gives 84.997 MHz, and 59.997 MHz with the library's 6 GHz stop. NumPoints and both ends must
  // be set before this line.
  p.StepFreq = (p.StopFreq - p.StartFreq) / (p.NumPoints - 1);
  p.CentreFreq = 3000150000.0;
  p.SpanFreq = 5999700000.0;
  p.FreqUnit = 1e6;
  p.CWMode = false;
  p.CWTime = 2.0;
  // This value and its partner without "New" start equal, so a comparison of the two finds no
  // change waiting; the bandwidth index below is treated the same way.
  p.CWTimeNew = 2.0;
  p.Port1Level = 0.0;
  s.settings.LevelPlanByte = 1;
  p.NumAverages = 1;
  p.BandwidthIndex = 0;
  p.BandwidthIndexNew = 0;
  p.TrigMode = 0;
  p.TrigModeApplied = 0;
  s.smoothing.SmoothingPercent = 0;
  s.planUpload.PlanModeFlag = 0;
  s.planUpload.ReturnToStart = 0;
  s.settings.ExtraSynthSettling = 0;
  s.enh.EnhFileInt1 = 0;

  // The stored calibration plan: 3 MHz to 3 GHz with the live plan's step.
  s.err.OrigStartFreq = 3e6;
  s.err.OrigStopFreq = 3e9;
  s.err.OrigStepFreq = p.StepFreq;
}

void CalDefaults(VnaState& s) {
  CalFlags& c = s.cal;
  c.CalOn = c.CalS11 = c.CalS21 = c.CalS11S21 = c.Cal12Term = false;
  c.EnhancedIso = 0;
  c.InterpolateCal = false;
  // A type is named here although the flags above say that no calibration is in force.
  c.CalType = "both";
  s.factory.MiscCorrOff = false;
  s.rd.CompTemperature = 36.0f;
  s.data.RawOffsetIm.Fill(0.0);
}

void KitDefaults(KitState& k) {
  for (int port = 0; port < 2; ++port) {
    CalKitDef& d = k.Port[static_cast<size_t>(port)];
    d.Name = "Default";
    // Port 1 starts male and port 2 female.
    d.Male = port == 0;
    d.OpenOffset = 0.0f;
    d.ShortOffset = 0.0f;
    d.OpenDelay = 0.0;
    d.ShortDelay = 0.0;
    d.OpenLoss = 0.0;
    d.ShortLoss = 0.0;
    d.LoadDataAvail = false;
    d.LoadDataRead = false;
    // Assigning a fresh table drops data read for an earlier kit, in step with the two flags just
    // cleared.
    d.LoadData = StandardDataTable{};
  }
  CalKitDef& p1 = k.P1();
  p1.C0 = 2.5e-15;
  p1.C1 = 2.9e-25;
  p1.C2 = -1e-35;
  p1.C3 = 2.4e-46;
  // Port 2's open follows port 1's.
  CalKitDef& p2 = k.P2();
  p2.C0 = p1.C0;
  p2.C1 = p1.C1;
  p2.C2 = p1.C2;
  p2.C3 = p1.C3;
  k.ThruDataAvail = false;
  k.ThruData = ThruDataTable{};
}

void PointArrayDefaults(VnaState& s) {
  PointData& d = s.data;
  // With a zero imaginary part, 1e-6 is -120 dB in log magnitude, whereas an exact zero has no
  // finite logarithm. The memory traces below get the same floor.
  d.CorrS11Re.Fill(1e-6);
  d.CorrS22Re.Fill(1e-6);
  for (PointArray* a : {&d.CorrS11Im, &d.CorrS22Im, &d.CorrS21Re, &d.CorrS21Im, &d.CorrS12Re,
                        &d.CorrS12Im})
    a->Fill(0.0);
  // Needs the point count from PlanDefaults, so that helper has to run first.
  s.err.SetDefaults(s.plan.NumPoints);
  // PlanDefaults stored this step already; writing it again after SetDefaults makes the live
  // plan's step hold whatever that call does.
  s.err.OrigStepFreq = s.plan.StepFreq;

  // De-embedding networks: a perfect thru on both ports.
  EnhancementState& e = s.enh;
  for (PointArray* a : {&e.DeembedP1S11Re, &e.DeembedP1S11Im, &e.DeembedP1S12Im, &e.DeembedP1S21Im,
                        &e.DeembedP1S22Re, &e.DeembedP1S22Im, &e.DeembedP2S11Re, &e.DeembedP2S11Im,
                        &e.DeembedP2S12Im, &e.DeembedP2S21Im, &e.DeembedP2S22Re, &e.DeembedP2S22Im})
    a->Fill(0.0);
  // Transmission of 1 + 0j with the zero reflections above passes a signal unchanged, so
  // de-embedding these networks alters nothing.
  for (PointArray* a : {&e.DeembedP1S12Re, &e.DeembedP1S21Re, &e.DeembedP2S12Re, &e.DeembedP2S21Re})
    a->Fill(1.0);

  MemoryTraces& m = s.mem;
  CalStandards& c = s.calStd;
  ErrorTermSet& t = s.err;
  for (PointArray* a : {&c.CalLoadP1.Re, &c.CalLoadP1.Im, &c.CalLoadP2.Re, &c.CalLoadP2.Im, &t.PortMatchP1Re,
                        &t.PortMatchP1Im, &t.PortMatchP2Re, &t.PortMatchP2Im, &m.MemS11Im, &m.MemS12Im,
                        &m.MemS21Im, &m.MemS22Im})
    a->Fill(0.0);
  for (PointArray* a : {&m.MemS11Re, &m.MemS12Re, &m.MemS21Re, &m.MemS22Re}) a->Fill(1e-6);

  s.arrays.TraceComplex.FillPart(0, 1.0);
  s.arrays.TraceComplex.FillPart(1, 0.0);
  for (PointArray* a : {&s.factory.MiscCorr3Re, &s.factory.MiscCorr3Im, &s.factory.MiscCorr4Re,
                        &s.factory.MiscCorr4Im})
    a->Fill(0.0);
  e.DeembedOn = false;
  // The fixture inverses follow the transparent networks just set.
  PrepareDeembedding(e);
}

void EnhancementDefaults(VnaState& s) {
  EnhancementState& e = s.enh;
  e.SystemZo = 50.0f;
  e.ZoConversionOn = false;
  e.RefPlaneLength = 0.0;
  e.RefPlaneLengthS11 = e.RefPlaneLengthS21 = e.RefPlaneLengthS22 = e.RefPlaneLengthS12 = 0.0;
  e.RefPlaneDelay = 0.0;
  e.RefPlaneDelayS11 = e.RefPlaneDelayS21 = e.RefPlaneDelayS22 = e.RefPlaneDelayS12 = 0.0;
  e.EffDielectric = 1.0;
  e.RefPlaneUnits = "mm";
  TimeDomainState& t = s.td;
  t.TDStartNs = -5.0;
  t.TDStopNs = 57.5;
  // 1023 steps lead from start to stop: 62.5 ns / 1023 is about 0.0611 ns. Both ends must be set
  // before the step.
  t.TDStepNs = (t.TDStopNs - t.TDStartNs) / 1023.0;
  t.TDTermination = "Auto";
  t.TDWindow = "Rect";
}

void DisplayDefaults(VnaState& s) {
  SetDisplayChannelDefaults(s.display);
  s.arrays.LimitValues.FillPart(0, 1000.0f);
  s.arrays.LimitValues.FillPart(1, -1000.0f);
  s.markers.MarkersOn = false;
  for (MarkerSetupEntry& m : s.markers.MarkerSetup) m.Shown = m.Reference = m.Active = false;
  s.limits.LimitsActive = false;
  s.limits.LimitAlarmOn = false;
  s.limits.LimitFailed = false;
  s.limits.ChannelLimitFail.fill(false);
}

}  // namespace

// Takes the kit by non-const reference because it also writes to it: a port whose load data box is
// not ticked has its frequency range reset.
CalKitFormTexts UpdateCalKitForm(KitState& kit) {
  CalKitFormTexts f;
  CalKitDef& p1 = kit.P1();
  CalKitDef& p2 = kit.P2();
  f.Text[1] = p1.Name;
  f.Option[2] = p1.Male;
  f.Option[1] = !p1.Male;
  f.Text[3] = p2.Name;
  f.Option[4] = p2.Male;
  f.Option[3] = !p2.Male;
  // Offsets are shown multiplied by 1000, so a stored 0.005 appears as 5.000.
  f.Text[2] = FormatMask(static_cast<double>(p1.ShortOffset) * 1000.0, "#0.000");
  f.Text[8] = FormatMask(static_cast<double>(p2.ShortOffset) * 1000.0, "#0.000");
  const double c1[] = {p1.C0, p1.C1, p1.C2, p1.C3};
  const double c2[] = {p2.C0, p2.C1, p2.C2, p2.C3};
  // Port 1's coefficients go to Text 4 to 7 and port 2's to 9 to 12, the last index the array has;
  // Text 8 between them is port 2's short offset.
  for (int i = 0; i < 4; ++i) {
    f.Text[static_cast<size_t>(4 + i)] = FormatMask(c1[i], "#0.0E+00");
    f.Text[static_cast<size_t>(9 + i)] = FormatMask(c2[i], "#0.0E+00");
  }
  for (int port = 0; port < 2; ++port) {
    CalKitDef& d = kit.Port[static_cast<size_t>(port)];
    const bool ticked = d.LoadDataRead && d.LoadDataAvail;
    f.Check[static_cast<size_t>(1 + port)] = ticked;
    if (!ticked) {
      d.FMin = 300000.0;
      d.FMax = 8.5e9;
    }
  }
  f.Check[3] = kit.ThruDataAvail;
  f.CalText5 = p2.Name;
  f.CalText4 = p1.Name;
  return f;
}

void SetDefaultVariables(VnaState& s, DefaultsWindow* window, const Services& svc) {
  const bool library = s.IsLibrary();
  // Nulling the pointer once lets the window tests below cover the library as well.
  if (library) window = nullptr;

  RunStateDefaults(s.run);
  PlanDefaults(s);
  CalDefaults(s);
  KitDefaults(s.kit);
  PointArrayDefaults(s);
  if (window) window->SetUpGraphPicture();
  // KitDefaults has just cleared the load flags, so building these texts also sets both ports'
  // FMin and FMax.
  if (window) window->ShowCalKitForm(UpdateCalKitForm(s.kit));
  EnhancementDefaults(s);
  DisplayDefaults(s);

  if (!library) s.colours = ColourRoles{};  // the library keeps its own two button roles
  s.colours.PrintWithDefaultColours = true;
  s.label.LabelHistory.fill(std::string(1, ' '));

  // A target chosen earlier in the run survives a Re-Start of the program.
  if (library || s.sot.SaveonTrigTarget == 0) s.sot.SaveonTrigTarget = 16;
  s.sot.SaveonTrigCount = 0;
  s.sot.SaveOnTrigArmed = 0;

  // The library finishes here with its own two settings.
  if (library) {
    s.settings.TriggerTimeoutMs = 5000;
    InitLowFreqFilter(s.rd.LowFreqFIR);
    return;
  }
  if (window) window->ClearSaveonTrigBox();
  if (svc.status) svc.status->SetPanel(11, "");
  // Events are pumped last, so a handler that runs here finds the complete set of defaults.
  if (svc.pump) svc.pump->ProcessEvents();
}

}  // namespace vorn
