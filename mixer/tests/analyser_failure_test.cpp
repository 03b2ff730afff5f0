// The analyser's own readings and the LO source in the mixer runs, on the simulated bench
// (the analyser simulator behind the USB link, the real signal-generator library on the
// simulated synthesizer) and through the loaded test GPIB library: an analyser that
// falls silent, a synthesizer lost half-way and GPIB writes that time out each stop the
// run at the first failure with the instrument message and the cause in the log, and
// leave everything the run would have stored as it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mixer/compression_measurement.h"
#include "mixer/isolation_measurement.h"
#include "mixer/mixer_files.h"
#include "mixer/tests/gpib_program_rig.h"
#include "mixer/tests/mixer_bench.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/mixer_setup_sim.h"
#include "mixer/tests/simulated_mixer_rig.h"
#include "mixer/tests/test_libraries.h"

namespace vorn::test {
namespace {

// The simulated bench with all three mixer dialogs, a good calibration and measurement
// done in each.
struct Bench : SimulatedMixerRig {
  Bench() : iso(ir.state, ext, *sel, readings, isoGraph, svc), comp(ir.state, ext, *sel, readings, compGraph, svc) {
    iso.Form_Load();
    comp.Form_Load();
  }
  void Silent(bool on) { ir.driver.SetSilent(ir.sim, on); }
  const std::vector<std::string>& Log() const { return ir.ts.log.lines; }
  void ThroughCables() {
    bench.fitted = sim::MixerSetupSim::Fitted::Cables;
    bench.cables = sim::ConnectDevice([](double) { return sim::Thru(); });
  }
  // Everything the three dialogs keep, as their files write it.
  std::string Stored() const {
    MixerPage1 p1;
    p1.plan = dlg->plan;
    p1.flags = dlg->flags;
    p1.results = meas->results;
    p1.level = level;
    p1.raw = cal->raw;
    p1.terms = cal->terms;
    MixerPage2 p2;
    p2.iso = iso.iso;
    MixerPage3 p3;
    p3.comp = comp.comp;
    return WriteMixerPage(p1) + WriteMixerPage(p2) + WriteMixerPage(p3);
  }
  TraceGraph isoGraph, compGraph;
  IsolationController iso;
  CompressionController comp;
};

TEST(AnalyserFailure, ASilentAnalyserFailsEveryStepAtItsFirstReadingWithNothingStored) {
  Bench r;
  ASSERT_TRUE(r.host.ok());
  ASSERT_EQ(r.ext.ExtInstrReady, -1) << ::testing::PrintToString(r.prompter.shown);
  // Good runs first: the conversion loss with reflection correction, the compression,
  // the isolation.
  r.Run(false);
  ASSERT_TRUE(r.dlg->flags.MixLevelCalDone);
  ASSERT_NEAR(r.cal->terms.MixConvLossDB[10], -7.0, 0.01);
  r.comp.Text[4] = "-17";
  r.comp.Text[5] = "-10";
  r.comp.Command1_Click();
  r.comp.SetSkip(true);
  r.ThroughCables();
  r.comp.Command5_Click();
  r.bench.fitted = sim::MixerSetupSim::Fitted::Mixer;
  r.comp.Command3_Click();
  ASSERT_TRUE(r.comp.comp.CompThruDone);
  r.iso.Text[7] = "11";
  r.iso.Command3_Click();
  r.ThroughCables();
  r.iso.Command1_Click();
  r.iso.Command2_Click();
  r.bench.fitted = sim::MixerSetupSim::Fitted::Mixer;
  r.iso.Command4_Click();
  ASSERT_TRUE(r.iso.iso.RFCalDone && r.iso.iso.LOCalDone && r.iso.iso.ToIFMeasDone);

  // The time one point takes with the analyser silent: its set-up and its reading.
  r.Silent(true);
  uint32_t t0 = r.ir.ts.clock.NowMs();
  r.readings.SetSinglePoint(1e9, 1e9 + kRxOffsetHz, -10.0f);
  r.readings.Send("YU");
  Cplx unused;
  ASSERT_FALSE(r.readings.ReadFwd(r.ir.state.plan.BandwidthIndex, 0, unused));
  const uint32_t onePoint = r.ir.ts.clock.NowMs() - t0;
  r.Silent(false);

  struct Step {
    const char* what;
    std::function<void(Bench&)> run;
    std::function<bool(Bench&)> lit;  // the step's button shown done
  };
  const Step steps[] = {
      {"Short / Open", [](Bench& b) { b.cal->ShortOpen_Click(); },
       [](Bench& b) { return b.dlg->ShortOpenButton.Colour == SchemeColour::ButtonOn; }},
      {"Load", [](Bench& b) { b.cal->Load_Click(); },
       [](Bench& b) { return b.dlg->LoadButton.Colour == SchemeColour::ButtonOn; }},
      {"Through", [](Bench& b) { b.cal->Thru_Click(); },
       [](Bench& b) { return b.dlg->ThruButton.Colour == SchemeColour::ButtonOn; }},
      {"Calibrate power level", [](Bench& b) { b.levelCal->Command11_Click(); }, nullptr},
      {"Measure", [](Bench& b) { b.meas->Command8_Click(); }, nullptr},
      {"compression Measure", [](Bench& b) { b.comp.Command3_Click(); }, nullptr},
      {"isolation RF to IF calibration", [](Bench& b) { b.iso.Command1_Click(); },
       [](Bench& b) { return b.iso.Command1.Colour == SchemeColour::ButtonOn; }},
      {"isolation LO to IF/RF calibration", [](Bench& b) { b.iso.Command2_Click(); },
       [](Bench& b) { return b.iso.Command2.Colour == SchemeColour::ButtonOn; }},
      {"isolation RF to IF and LO to IF", [](Bench& b) { b.iso.Command4_Click(); }, nullptr},
      {"isolation LO to RF", [](Bench& b) { b.iso.Command6_Click(); }, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const std::string before = r.Stored();
    r.prompter.shown.clear();
    r.ir.ts.log.lines.clear();
    r.Silent(true);
    t0 = r.ir.ts.clock.NowMs();
    s.run(r);
    const uint32_t took = r.ir.ts.clock.NowMs() - t0;
    r.Silent(false);
    ASSERT_FALSE(r.prompter.shown.empty());
    EXPECT_EQ(r.prompter.shown.back(), kMsgIoError) << ::testing::PrintToString(r.prompter.shown);
    EXPECT_TRUE(Logged(r.Log(), "Analyser reading failed: the analyser did not answer the "))
        << ::testing::PrintToString(r.Log());
    EXPECT_EQ(r.Stored(), before);
    if (s.lit) {
      EXPECT_FALSE(s.lit(r));
    }
    // The first failed reading ends the run.
    EXPECT_LT(took, 2 * onePoint) << onePoint;
    // Nothing stays locked.
    EXPECT_TRUE(r.dlg->Command2.Enabled && r.dlg->LevelCalButton.Enabled);
    EXPECT_FALSE(r.iso.Running() || r.comp.Running());
  }
  // The calibrations in force still measure right.
  r.bench.fitted = sim::MixerSetupSim::Fitted::Mixer;
  r.meas->Command8_Click();
  EXPECT_NEAR(r.cal->terms.MixConvLossDB[10], -7.0, 0.01);
}

// The synthesizer lost half-way through a measurement: the measurement stops with the
// message, the cause is logged, the later points are neither drawn nor stored.
TEST(AnalyserFailure, ASynthesizerLostHalfWayStopsTheMeasurement) {
  Bench r;
  ASSERT_TRUE(r.host.ok());
  r.Run(true);
  ASSERT_NEAR(r.cal->terms.MixConvLossDB[10], -7.0, 0.5);
  const std::string before = r.Stored();
  int yields = 0;
  r.ir.ts.pump.onYield = [&](long) {
    if (++yields == 5) r.host.Control("unplug");
  };
  r.prompter.shown.clear();
  r.meas->Command8_Click();
  r.ir.ts.pump.onYield = nullptr;
  r.host.Control("plug");  // the simulated synthesizer outlives the test
  ASSERT_FALSE(r.prompter.shown.empty());
  EXPECT_EQ(r.prompter.shown.back(),
            "Error communicating with instrument. Ensure DLL library is installed and instrument connected.");
  EXPECT_TRUE(Logged(r.Log(), "LO source vornsynth: setting ")) << ::testing::PrintToString(r.Log());
  EXPECT_TRUE(Logged(r.Log(), "failed: the synthesizer answered")) << ::testing::PrintToString(r.Log());
  EXPECT_EQ(r.rg1.points.size(), 5u);
  EXPECT_EQ(r.Stored(), before);
  EXPECT_TRUE(r.dlg->Command2.Enabled && r.dlg->LevelCalButton.Enabled);
}

// The GPIB generator as LO source, through the loaded test bus library: writes that time
// out stop the conversion-loss, the compression and the isolation measurements.
TEST(AnalyserFailure, GpibWriteTimeOutsStopTheMeasurements) {
  GpibProgramRig g;
  ASSERT_TRUE(g.lib.ok());
  const TestGpibLibrary& lib = g.lib;
  MixerRig& rig = g.rig;
  rig.receiver.magnitude = 0.05;
  rig.Apply(kGpibLoEntry, kInternalMeter);
  ASSERT_EQ(rig.ext.ExtInstrReady, -1) << ::testing::PrintToString(rig.svc.prompter.MessageTexts());
  MixerBench bench;
  MixLevelCal level;
  RecordingGraph g1, g2;
  ConversionLossController dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get());
  MixerCalibration cal(rig.state, dlg, bench, nullptr, rig.svc.Get());
  ConversionLossMeasurement meas(rig.state, rig.ext, dlg, cal, level, *rig.sel, bench, g1, g2, rig.svc.Get());
  MixerLevelCalibration levelCal(rig.state, rig.ext, dlg, cal, level, meas, *rig.sel, bench, g1, g2, rig.svc.Get());
  TraceGraph graph;
  CompressionController comp(rig.state, rig.ext, *rig.sel, bench, graph, rig.svc.Get());
  IsolationController iso(rig.state, rig.ext, *rig.sel, bench, graph, rig.svc.Get());
  dlg.Form_Load();
  comp.Form_Load();
  iso.Form_Load();
  rig.ext.ExtInstrReady = -1;  // the dialog's load forgets the instruments; they stay found
  dlg.SetBox(2, "3000");
  dlg.SetBox(7, "11");
  dlg.SetBox(12, "5");
  dlg.Command2_Click();
  ASSERT_TRUE(dlg.plan.MixPlanSet) << ::testing::PrintToString(rig.svc.prompter.MessageTexts());
  bench.thru = true;
  cal.Thru_Click();
  cal.Apply_Click();
  levelCal.Command11_Click();
  ASSERT_TRUE(dlg.flags.MixLevelCalDone);
  bench.thru = false;
  meas.Command8_Click();
  const double good = cal.terms.MixConvLossDB[5];
  comp.Text[5] = "-10";
  comp.Text[6] = "5";
  comp.Command1_Click();
  comp.SetSkip(true);
  comp.Command5_Click();
  comp.Command3_Click();
  ASSERT_TRUE(comp.comp.CompThruDone);
  iso.Text[7] = "11";
  iso.Text[8] = "5";
  iso.Command3_Click();
  iso.Command1_Click();
  iso.Command2_Click();
  ASSERT_TRUE(iso.iso.LOCalDone);

  struct Run {
    const char* what;
    std::function<void()> click;
    std::function<std::string()> stored;
  };
  auto page1 = [&] {
    MixerPage1 p;
    p.results = meas.results;
    p.terms = cal.terms;
    return WriteMixerPage(p);
  };
  auto page2 = [&] {
    MixerPage2 p;
    p.iso = iso.iso;
    return WriteMixerPage(p);
  };
  auto page3 = [&] {
    MixerPage3 p;
    p.comp = comp.comp;
    return WriteMixerPage(p);
  };
  const Run runs[] = {
      {"conversion loss", [&] { meas.Command8_Click(); }, page1},
      {"compression", [&] { comp.Command3_Click(); }, page3},
      {"isolation", [&] { iso.Command4_Click(); }, page2},
  };
  for (const Run& c : runs) {
    SCOPED_TRACE(c.what);
    const std::string before = c.stored();
    rig.svc.prompter.shown.clear();
    rig.svc.log.lines.clear();
    // Two points' settings (three writes each) go through, then the bus times out.
    lib.FailWrites(6);
    c.click();
    lib.FailWrites(-1);
    ASSERT_FALSE(rig.svc.prompter.MessageTexts().empty());
    EXPECT_EQ(rig.svc.prompter.MessageTexts().back(), kMsgIoError)
        << ::testing::PrintToString(rig.svc.prompter.MessageTexts());
    EXPECT_TRUE(Logged(rig.svc.log.lines, "LO source TGR6000: setting ")) << ::testing::PrintToString(rig.svc.log.lines);
    EXPECT_TRUE(Logged(rig.svc.log.lines, "failed: ibwrt failed: GPIB")) << ::testing::PrintToString(rig.svc.log.lines);
    EXPECT_EQ(c.stored(), before);
  }
  EXPECT_EQ(g1.points.size(), 2u);
  EXPECT_EQ(cal.terms.MixConvLossDB[5], good);
  EXPECT_TRUE(dlg.Command2.Enabled && dlg.LevelCalButton.Enabled && !comp.Running() && !iso.Running());
}

}  // namespace
}  // namespace vorn::test
