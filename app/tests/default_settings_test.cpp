// The defaults, checked group by group on a state that held other values, for the
// program and for the remote library.

#include "app/default_settings.h"

#include <gtest/gtest.h>

#include "instrument/low_freq_demod.h"

namespace vorn {
namespace {

// Stands in for the real window: it counts the calls and keeps the last form texts, so a test can
// see whether the defaults touched the window and what they put on the kit form.
class RecordingDefaultsWindow final : public DefaultsWindow {
public:
  void SetUpGraphPicture() override { ++graph; }
  void ShowCalKitForm(const CalKitFormTexts& t) override {
    form = t;
    ++forms;
  }
  void ClearSaveonTrigBox() override { ++boxes; }
  int graph = 0, forms = 0, boxes = 0;
  CalKitFormTexts form;
};

// A state with something else in every group the defaults set.
void Dirty(VnaState& s) {
  // Each value here differs from the default expected later, so a reset that skips a field shows
  // up as a failed check.
  s.run.Measuring = true;
  s.run.MeasIdle = false;
  s.run.ExitRequested = true;
  s.run.TimerTicks = 70;
  s.plan.NumPoints = 2001;
  s.plan.StartFreq = 1e9;
  s.plan.CWMode = true;
  s.plan.TrigMode = 4;
  s.plan.BandwidthIndex = 7;
  s.cal.CalOn = s.cal.Cal12Term = true;
  s.cal.CalType = "All";
  s.rd.CompTemperature = 20.0f;
  s.kit.P1().Name = "N50";
  s.kit.P1().Male = false;
  s.kit.P1().C0 = 1e-14;
  s.kit.P2().C3 = 0.0;
  s.kit.P1().ShortOffset = 0.005f;
  s.kit.P1().ShortL = 1e-12;  // not a default: kept
  s.kit.P2().LoadDataAvail = s.kit.P2().LoadDataRead = true;
  s.kit.P2().FMin = 1e9;
  s.kit.ThruDataAvail = true;
  s.kit.ThruData.S21Re[5] = 1.0f;
  s.data.CorrS11Re[7] = 0.5;
  s.data.CorrS21Im[7] = 0.5;
  s.err.ErrDfRe[3] = 0.1;
  s.err.ErrTfIm[3] = 0.2;
  s.err.ErrBoxA11Re[3] = 0.3;  // not a default: kept
  s.enh.DeembedP1S21Re[9] = 0.5;
  s.enh.DeembedP2S11Im[9] = 0.5;
  s.enh.DeembedOn = true;
  s.enh.RefPlaneLengthS21 = 0.1;
  s.enh.EffDielectric = 2.1;
  s.enh.RefPlaneUnits = "in";
  s.td.TDStartNs = 0;
  s.td.TDWindow = "KaiserB";
  s.mem.MemS21Re[4] = 0.7;
  s.calStd.CalLoadP2.Im[4] = 0.7;
  s.arrays.TraceComplex(2, 10, 0) = 0.3;
  s.factory.MiscCorr4Re[2] = 0.9;
  s.display.DisplayChannels[2].GraphType = "Smith";
  s.display.DisplayChannels[2].IsActive = true;
  s.display.ActiveChannel = 3;
  s.display.TraceDisplayMode = "Memory+";
  s.arrays.LimitValues(4, 100, 0) = 3.0f;
  s.markers.MarkersOn = true;
  // The three flags and the point are set together because the defaults treat them differently:
  // the flags are cleared, the 42 is not.
  s.markers.MarkerSetup[5] = {true, true, true, 42};
  s.limits.LimitsActive = true;
  s.limits.ChannelLimitFail[1] = true;
  // Must differ from the program's default grid colour, since the library is expected to leave
  // this 255 in place.
  s.colours.GridColour = 255;
  s.colours.PrintWithDefaultColours = false;
  s.label.LabelHistory[4] = "DUT 7";
  s.sot.SaveonTrigCount = 9;
  s.sot.SaveOnTrigArmed = 1;
}

// Runs the same dirtied state through the defaults once per build. Values both builds share are
// checked as constants, and the rest choose by the case or by lib.
TEST(DefaultSettings, EveryGroupInBothBuilds) {
  struct Case {
    BuildVariant variant;
    // The step follows from 101 points, which is 100 steps from 300 kHz: (8.5e9 - 300000) / 100 =
    // 84997000 and (6e9 - 300000) / 100 = 59997000.
    double stop, step;
  } cases[] = {{BuildVariant::Program, 8.5e9, 84997000.0}, {BuildVariant::Library, 6e9, 59997000.0}};
  for (const Case& c : cases) {
    const bool lib = c.variant == BuildVariant::Library;
    SCOPED_TRACE(lib ? "library" : "program");
    TestServices ts;
    // A text left by an earlier capture, so that clearing the panel (program) can be told from
    // leaving it alone (library).
    ts.status.SetPanel(11, "Sweeps captured: 9 ");
    VnaState s;
    // The variant has to be in place before the defaults run, because it selects the stop
    // frequency and whether the window is used.
    s.Variant = c.variant;
    Dirty(s);
    RecordingDefaultsWindow w;
    SetDefaultVariables(s, &w, ts.Get());

    // Run state and plan.
    EXPECT_FALSE(s.run.Measuring);
    EXPECT_TRUE(s.run.MeasIdle);
    EXPECT_FALSE(s.run.ExitRequested);
    EXPECT_EQ(s.run.TimerTicks, 0);
    EXPECT_EQ(s.plan.NumPoints, 101);
    EXPECT_EQ(s.plan.StartFreq, 300000.0);
    EXPECT_EQ(s.plan.StopFreq, c.stop);
    EXPECT_DOUBLE_EQ(s.plan.StepFreq, c.step);
    EXPECT_EQ(s.plan.CentreFreq, 3000150000.0);  // a 300 kHz to 6 GHz sweep's
    EXPECT_EQ(s.plan.SpanFreq, 5999700000.0);
    EXPECT_FALSE(s.plan.CWMode);
    EXPECT_EQ(s.plan.TrigMode, 0);
    EXPECT_EQ(s.plan.BandwidthIndex, 0);
    EXPECT_EQ(s.err.OrigStartFreq, 3e6);
    EXPECT_EQ(s.err.OrigStopFreq, 3e9);
    // Compared with the plan's own step, so it holds for both builds.
    EXPECT_EQ(s.err.OrigStepFreq, s.plan.StepFreq);

    // Calibration state and kits.
    EXPECT_FALSE(s.cal.CalOn || s.cal.Cal12Term);
    EXPECT_EQ(s.cal.CalType, "both");
    EXPECT_EQ(s.rd.CompTemperature, 36.0f);
    // Both ports get the same kit values; only the sex differs, and it is checked after the loop.
    for (const CalKitDef* k : {&s.kit.P1(), &s.kit.P2()}) {
      EXPECT_EQ(k->Name, "Default");
      EXPECT_EQ(k->C0, 2.5e-15);
      EXPECT_EQ(k->C1, 2.9e-25);
      EXPECT_EQ(k->C2, -1e-35);
      EXPECT_EQ(k->C3, 2.4e-46);
      EXPECT_EQ(k->ShortOffset, 0.0f);
      EXPECT_FALSE(k->LoadDataAvail || k->LoadDataRead);
      EXPECT_EQ(k->LoadData, StandardDataTable{});
    }
    EXPECT_TRUE(s.kit.P1().Male);
    EXPECT_FALSE(s.kit.P2().Male);
    EXPECT_EQ(s.kit.P1().ShortL, 1e-12);
    EXPECT_FALSE(s.kit.ThruDataAvail);
    EXPECT_EQ(s.kit.ThruData, ThruDataTable{});

    // Per-point arrays.
    EXPECT_EQ(s.data.CorrS11Re[7], 1e-6);
    EXPECT_EQ(s.data.CorrS21Im[7], 0.0);
    EXPECT_EQ(s.err.ErrDfRe[3], 0.0);
    EXPECT_EQ(s.err.ErrTfIm[3], 0.0);
    EXPECT_EQ(s.err.ErrBoxA11Re[3], 0.3);
    // The default de-embedding network is an ideal through: transmission 1, reflection 0, which
    // leaves a measurement unchanged.
    EXPECT_EQ(s.enh.DeembedP1S21Re[9], 1.0);
    EXPECT_EQ(s.enh.DeembedP2S12Re[9], 1.0);
    EXPECT_EQ(s.enh.DeembedP2S11Im[9], 0.0);
    EXPECT_FALSE(s.enh.DeembedOn);
    EXPECT_EQ(s.mem.MemS21Re[4], 1e-6);
    EXPECT_EQ(s.calStd.CalLoadP2.Im[4], 0.0);
    EXPECT_EQ(s.arrays.TraceComplex(2, 10, 0), 1.0);
    EXPECT_EQ(s.factory.MiscCorr4Re[2], 0.0);

    // Enhancement and time domain.
    EXPECT_EQ(s.enh.RefPlaneLengthS21, 0.0);
    EXPECT_EQ(s.enh.EffDielectric, 1.0);
    EXPECT_EQ(s.enh.RefPlaneUnits, "mm");
    EXPECT_EQ(s.td.TDStartNs, -5.0);
    EXPECT_EQ(s.td.TDStopNs, 57.5);
    // The window from -5 to 57.5 ns is 62.5 ns long, and 1023 steps lie between 1024 points.
    EXPECT_DOUBLE_EQ(s.td.TDStepNs, 62.5 / 1023.0);
    EXPECT_EQ(s.td.TDWindow, "Rect");

    // Display, markers and limits.
    const DisplayChannel& ch = s.display.DisplayChannels[2];
    EXPECT_EQ(ch.GraphType, "LogMag");
    EXPECT_FALSE(ch.IsActive);
    EXPECT_EQ(ch.ScalePerDiv, 10.0);
    EXPECT_EQ(s.display.ActiveChannel, 1);
    EXPECT_EQ(s.display.TraceDisplayMode, "Data");
    EXPECT_EQ(s.arrays.LimitValues(4, 100, 0), 1000.0f);
    EXPECT_FALSE(s.markers.MarkersOn);
    EXPECT_FALSE(s.markers.MarkerSetup[5].Shown || s.markers.MarkerSetup[5].Active);
    EXPECT_EQ(s.markers.MarkerSetup[5].Point, 42);  // the point stays
    EXPECT_FALSE(s.limits.LimitsActive || s.limits.ChannelLimitFail[1]);
    EXPECT_EQ(s.label.LabelHistory[4], " ");

    // Colours, save on trigger and windows differ in the library.
    EXPECT_EQ(s.colours.GridColour, lib ? 255 : 0x00808080);
    EXPECT_TRUE(s.colours.PrintWithDefaultColours);
    EXPECT_EQ(s.sot.SaveonTrigCount, 0);
    EXPECT_EQ(s.sot.SaveOnTrigArmed, 0);
    // The library makes none of the three window calls even though it is handed a window here.
    EXPECT_EQ(w.graph + w.forms + w.boxes, lib ? 0 : 3);
    EXPECT_EQ(ts.status.Panel(11), lib ? "Sweeps captured: 9 " : "");
    EXPECT_EQ(ts.pump.count, lib ? 0 : 1);
    EXPECT_EQ(s.settings.TriggerTimeoutMs, lib ? 5000 : 0);
    // A default-constructed filter means none was set up; only the library ends with a filled one.
    EXPECT_EQ(s.rd.LowFreqFIR != LowFreqFilter{}, lib);
  }
}

// In the program a target of 0 is replaced by 16 and a target of 100 is kept; the library writes
// 16 over the 100 as well.
TEST(DefaultSettings, SaveOnTriggerTargetSurvivesARestartOfTheProgramOnly) {
  struct Case {
    BuildVariant variant;
    int before, after;
  } cases[] = {{BuildVariant::Program, 0, 16},
               {BuildVariant::Program, 100, 100},
               {BuildVariant::Library, 100, 16}};
  for (const Case& c : cases) {
    VnaState s;
    s.Variant = c.variant;
    s.sot.SaveonTrigTarget = c.before;
    // A null window and empty Services must be accepted in both builds, so that the state can be
    // reset without any user interface.
    SetDefaultVariables(s, nullptr, Services{});
    EXPECT_EQ(s.sot.SaveonTrigTarget, c.after) << c.before;
  }
}

TEST(DefaultSettings, KitFormShowsTheDefaultKits) {
  VnaState s;
  s.kit.P1().FMin = 1e9;
  // Load data both declared and read is the condition under which UpdateCalKitForm keeps a kit's
  // range, as the second half shows. Kit 2 starts in it to prove that the defaults still bring 2e9
  // back to 300 kHz.
  s.kit.P2().LoadDataAvail = true;
  s.kit.P2().LoadDataRead = true;
  s.kit.P2().FMin = 2e9;
  RecordingDefaultsWindow w;
  SetDefaultVariables(s, &w, Services{});
  const CalKitFormTexts& f = w.form;
  EXPECT_EQ(f.Text[1], "Default");
  EXPECT_EQ(f.Text[3], "Default");
  // The options form two pairs, 1 and 2 for port 1, 3 and 4 for port 2, with female first; one of
  // each pair is set.
  EXPECT_TRUE(f.Option[2]);  // port 1 male
  EXPECT_FALSE(f.Option[1]);
  EXPECT_TRUE(f.Option[3]);  // port 2 female
  EXPECT_FALSE(f.Option[4]);
  EXPECT_EQ(f.Text[2], "0.000");
  EXPECT_EQ(f.Text[8], "0.000");
  // C0 to C3 as the form prints them, with at least one decimal: -1e-35 becomes "-1.0E-35". They
  // fill Text[4] to Text[7] for one kit and Text[9] to Text[12] for the other.
  const char* open[] = {"2.5E-15", "2.9E-25", "-1.0E-35", "2.4E-46"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.Text[static_cast<size_t>(4 + i)], open[i]);
    EXPECT_EQ(f.Text[static_cast<size_t>(9 + i)], open[i]);
  }
  EXPECT_FALSE(f.Check[1] || f.Check[2] || f.Check[3]);
  EXPECT_EQ(f.CalText4, "Default");
  EXPECT_EQ(f.CalText5, "Default");
  // Without load data both kits cover the whole range again.
  EXPECT_EQ(s.kit.P1().FMin, 300000.0);
  EXPECT_EQ(s.kit.P2().FMin, 300000.0);

  // Load data that is both declared and read ticks its box and keeps the kit's range.
  KitState k;
  k.P1().LoadDataAvail = k.P1().LoadDataRead = true;
  k.P1().FMin = 1e9;
  k.P2().LoadDataRead = true;  // read but not declared
  // Must go back to 8.5e9, because data that is read but not declared does not entitle the kit to
  // a narrower range.
  k.P2().FMax = 3e9;
  k.ThruDataAvail = true;
  k.P1().ShortOffset = 0.0125f;
  // The call does more than build texts: it also writes the frequency ranges in k, so k is checked
  // again afterwards.
  const CalKitFormTexts g = UpdateCalKitForm(k);
  EXPECT_TRUE(g.Check[1]);
  EXPECT_FALSE(g.Check[2]);
  // The through box needs only ThruDataAvail; no read flag is set for it here.
  EXPECT_TRUE(g.Check[3]);
  EXPECT_EQ(k.P1().FMin, 1e9);
  EXPECT_EQ(k.P2().FMax, 8.5e9);
  // The offset is shown times 1000 with three decimals, so 0.0125 reads "12.500".
  EXPECT_EQ(g.Text[2], "12.500");
}

}  // namespace
}  // namespace vorn
