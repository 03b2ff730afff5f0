/*
 * Works the isolation dialog as a user would, by filling its boxes and clicking its buttons,
 * against a simulated mixer setup, and checks the results, messages and graph. The normal order is
 * a plan, both calibrations on the through, then the measurements on the mixer; some tests break
 * that order to see the step refused. Each test builds its own IsoRig, so no state passes between
 * them. Results are indexed from 0, but the points of a plan from 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mixer/tests/mixer_setup_sim.h"

namespace vorn::test {
namespace {

// The dialog holds on to parts of the base class and to the graph, so those must be built first.
// Form_Load runs in the constructor, and boxes a test sets afterwards keep their values.
struct IsoRig : MixerDialogRig {
  IsoRig() : dlg(rig.state, rig.ext, *rig.sel, setup, graph, rig.svc.Get()) { dlg.Form_Load(); }
  void Plan(const std::string& rf1, const std::string& rf2, const std::string& lo1, const std::string& lo2,
            const std::string& points = "11") {
    // Frequencies are typed in MHz. Boxes 6 and 8, the IF of the LO plan and the LO level, are
    // left alone, so a test that needs other values sets them before calling this.
    dlg.Text[1] = rf1, dlg.Text[2] = rf2, dlg.Text[3] = lo1, dlg.Text[4] = lo2, dlg.Text[7] = points;
    dlg.Command3_Click();
  }
  // Plan, both calibrations on the through, both measurements on the mixer.
  void Run(double loToIfDb, double loToRfDb) {
    Plan("100", "3000", "100", "3000");
    setup.link = MixerSetupSim::Link::Thru;
    dlg.Command1_Click();
    dlg.Command2_Click();
    setup.link = MixerSetupSim::Link::Mixer;
    // The simulator has one LO leakage for both paths, so it is set anew before each measurement.
    // Different values show a mix-up of the two results.
    setup.loLeakDb = loToIfDb;
    dlg.Command4_Click();
    setup.loLeakDb = loToRfDb;
    dlg.Command6_Click();
  }
  // Must stay above dlg: members are built in the order they are declared, and the dialog takes
  // the graph in its constructor.
  TraceGraph graph;
  IsolationController dlg;
};

// For amplitude ratios: 0.01 gives -40 dB.
double Db(double m) { return 20 * std::log10(m); }

TEST(Isolation, RecoversTheSimulatedMixersLeakageAtEveryPoint) {
  // Averaging must not change the results, only the number of points plotted.
  for (int averages : {1, 3}) {
    SCOPED_TRACE(averages);
    IsoRig r;
    r.rig.state.plan.NumAverages = averages;
    r.Run(-40.0, -45.0);
    ASSERT_TRUE(r.dlg.iso.ToIFMeasDone && r.dlg.iso.ToRFMeasDone);
    EXPECT_TRUE(r.Messages().empty()) << r.Messages().front();
    for (int k = 0; k < 11; ++k) {
      const Cplx v = r.dlg.iso.RFtoIF.At(k);
      // Run sets only the two LO leakages; the -35 dB is the simulator's own value for this path.
      EXPECT_NEAR(Db(CplxMag(v.re, v.im)), -35.0, 1e-9) << k;
      EXPECT_NEAR(Db(r.dlg.iso.LOtoIF[static_cast<std::size_t>(k)]), -40.0, 1e-9) << k;
      EXPECT_NEAR(Db(r.dlg.iso.LOtoRF[static_cast<std::size_t>(k)]), -45.0, 1e-9) << k;
    }
    // Each pass plots again: the last measurement shows all three traces, n points a pass.
    ASSERT_EQ(r.graph.traces.size(), 3u);
    EXPECT_EQ(r.graph.names, (std::vector<std::string>{"RF to IF", "LO to IF", "LO to RF"}));
    EXPECT_EQ(r.graph.colours, (std::vector<int>{0x0000FF, 0xFF0000, 0x7C7C00}));
    // With three averages each trace holds 33 points, 11 from each pass.
    for (const auto& t : r.graph.traces) EXPECT_EQ(t.size(), 11u * static_cast<unsigned>(averages));
    EXPECT_NEAR(r.graph.traces[2].back().second, -45.0, 1e-9);
  }
}

// The count is held to 2 to 201, and text that is no number ends at the lower limit. Halves round
// to the even neighbour, so "2.5" gives 2 and "3.5" gives 4.
TEST(Isolation, PlanPointCountIsClampedAndWrittenBack) {
  struct Case {
    const char* typed;
    int points;
  } cases[] = {{"1", 2}, {"500", 201}, {"abc", 2}, {"51", 51}, {"2.5", 2}, {"3.5", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    IsoRig r;
    r.Plan("100", "3000", "100", "3000", c.typed);
    ASSERT_TRUE(r.dlg.iso.IsoPlanSet);
    EXPECT_EQ(r.dlg.iso.IsoNumPoints, c.points);
    EXPECT_EQ(r.dlg.Text[7], std::to_string(c.points));
    // Plans count from 1, so index n is the last point and must hit the stop frequency, kept in
    // Hz.
    const auto n = static_cast<std::size_t>(c.points);
    EXPECT_DOUBLE_EQ(r.dlg.iso.IsoRFPlan[n].RFFreq, 3000e6);
    EXPECT_DOUBLE_EQ(r.dlg.iso.IsoLOPlan[n].LOFreq, 3000e6);
  }
}

TEST(Isolation, PlanChecksAcceptTheLimitsAndRefuseBeyond) {
  // Synthesizer LO: 300 kHz .. 8 GHz, -15 .. +17 dBm. IF 10 MHz, low side on both plans.
  struct Case {
    const char *rf1, *rf2, *lo1, *lo2, *level;
    // LO above the RF for the RF plan and for the LO plan. An RF of 7995 MHz with a high-side LO
    // needs 8005 MHz, over the 8000 limit. An LO of 10.2 MHz on the high side leaves an RF of 0.2
    // MHz, below the VNA's range.
    bool hi1, hi2;
    const char* message;  // nullptr: accepted
    // Used by the rows that give no IF. With a low-side LO at 8000 MHz, an IF of 500 puts the RF
    // at 8500 MHz, which is accepted, and 501 is refused.
    const char* loIf = "10";
  } cases[] = {
      {"100", "3000", "100", "3000", "17", false, false, nullptr},
      {"100", "3000", "100", "3000", "-15", false, false, nullptr},
      {"100", "3000", "100", "3000", "17.01", false, false, "LO Level outside capability of source selected."},
      {"100", "3000", "0.3", "3000", "10", false, false, nullptr},
      {"100", "3000", "0.29", "3000", "10", false, false,
       "LO Frequency range outside the capability of the selected LO source."},
      {"10.3", "8000", "100", "3000", "10", false, false, nullptr},
      {"0.29", "3000", "100", "3000", "10", false, false, "RF Frequency range outside the capability of the VNA."},
      {"100", "7995", "100", "3000", "10", true, false,
       "RF Frequency range results in an LO outside the capability of the selected LO source."},
      {"5", "3000", "100", "3000", "10", false, false,
       "RF Frequency range results in an LO outside the capability of the selected LO source."},
      {"100", "3000", "100", "8000", "10", false, false, nullptr, "500"},
      {"100", "3000", "100", "8000", "10", false, false,
       "LO Frequency range results in an RF outside the capability of the VNA.", "501"},
      {"100", "3000", "10.2", "3000", "10", false, true,
       "LO Frequency range results in an RF outside the capability of the VNA."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rf1) + ".." + c.rf2 + " / " + c.lo1 + ".." + c.lo2 + " @ " + c.level);
    IsoRig r;
    r.dlg.Text[8] = c.level;
    r.dlg.Check1 = c.hi1;
    r.dlg.Check2 = c.hi2;
    r.dlg.Text[6] = c.loIf;
    r.Plan(c.rf1, c.rf2, c.lo1, c.lo2);
    EXPECT_EQ(r.dlg.iso.IsoPlanSet, c.message == nullptr);
    if (c.message) {
      // One message exactly, even though a failed plan could break more than one limit.
      EXPECT_EQ(r.Messages(), std::vector<std::string>{c.message});
    }
    else EXPECT_TRUE(r.Messages().empty());
  }
}

TEST(Isolation, TheRemoteLibrarysBuildStopsAt6010MHz) {
  for (BuildVariant v : {BuildVariant::Program, BuildVariant::Library}) {
    for (const char* stop : {"6010", "6011"}) {
      SCOPED_TRACE(std::string(stop) + (v == BuildVariant::Library ? " library" : " program"));
      IsoRig r;
      r.rig.state.Variant = v;
      r.Plan("100", stop, "100", "3000");
      // 6010 MHz passes in both builds, 6011 only in the program's.
      EXPECT_EQ(r.dlg.iso.IsoPlanSet, v == BuildVariant::Program || std::string(stop) == "6010");
    }
  }
}

TEST(Isolation, LowFrequencyPointsFollowTheFrequencyTheReceiverReads) {
  IsoRig r;
  // High-side LO for the RF plan. On the low side an RF of 0.5 MHz would need an LO below zero and
  // the plan would be refused.
  r.dlg.Check1 = true;
  r.Plan("0.5", "3", "0.5", "3", "6");  // 0.5, 1, ... 3 MHz
  const auto& iso = r.dlg.iso;
  EXPECT_EQ(iso.IsoRFPlan[1].LowFreq, 1);
  EXPECT_EQ(iso.IsoRFPlan[2].LowFreq, 0);
  EXPECT_EQ(iso.IsoLOPlan[1].LowFreq, 1);  // LO 0.5 MHz, RF 10.5 MHz: the LO is read
  r.dlg.Command1_Click();
  // Of the six points only the first, at 0.5 MHz, is read the low-frequency way, and "Yu" is sent
  // once for it.
  EXPECT_EQ(r.setup.lowFreqReads, 1);
  EXPECT_EQ(std::count(r.setup.sent.begin(), r.setup.sent.end(), "Yu"), 1);
}

TEST(Isolation, ReplanAnswersNoRestoreTheBoxesYesClearsTheCalibrations) {
  IsoRig r;
  r.Plan("100", "3000", "100", "3000");
  r.dlg.Command1_Click();
  r.dlg.Command2_Click();
  ASSERT_TRUE(r.dlg.iso.RFCalDone && r.dlg.iso.LOCalDone);
  // The answer waits for the question that a new plan asks once calibrations exist.
  r.rig.svc.prompter.answers = {MsgResult::No};
  r.Plan("200", "2000", "100", "3000");
  EXPECT_EQ(r.dlg.Text[1], "100");
  EXPECT_EQ(r.dlg.Text[2], "3000");
  EXPECT_TRUE(r.dlg.iso.RFCalDone && r.dlg.iso.LOCalDone);
  // Yes, then a check fails: the old plan stays, both calibrations are gone.
  r.rig.svc.prompter.answers = {MsgResult::Yes};
  // 0.1 MHz is below the VNA's range. The calibrations are cleared on the Yes, before the checks
  // run, so a refused plan does not bring them back.
  r.Plan("0.1", "2000", "100", "3000");
  EXPECT_FALSE(r.dlg.iso.RFCalDone || r.dlg.iso.LOCalDone);
  EXPECT_DOUBLE_EQ(r.dlg.iso.IsoRFPlan[1].RFFreq, 100e6);
  EXPECT_EQ(r.dlg.Command1.Colour, SchemeColour::Button);
}

// Messages add up over the test, so the one comparison at the end covers all four refusals in
// click order. The third shows that the RF calibration alone is not enough for the LO to RF
// measurement.
TEST(Isolation, StepsRefuseWhatIsMissing) {
  IsoRig r;
  r.dlg.Command1_Click();
  r.dlg.Command4_Click();
  r.Plan("100", "3000", "100", "3000");
  r.dlg.Command1_Click();
  r.dlg.Command6_Click();
  r.rig.ext.ExtInstrReady = 0;
  r.dlg.Command2_Click();
  EXPECT_EQ(r.Messages(), (std::vector<std::string>{"Measurement plan not set.", "Calibration not complete.",
                                                     "Calibration not complete.", kMsgNoExtInstruments}));
  EXPECT_FALSE(r.dlg.iso.LOCalDone);
  EXPECT_FALSE(r.dlg.iso.ToIFMeasDone || r.dlg.iso.ToRFMeasDone);
}

TEST(Isolation, MeasurementGraphSpansBothPlansAndTheScaleReplyIsChecked) {
  IsoRig r;
  r.Plan("100", "3000", "50", "2000");
  r.dlg.Command1_Click();
  // The order is left, right, bottom, top. Each calibration spans its own plan: 100 to 3000 MHz
  // for RF, 50 to 2000 for LO.
  EXPECT_EQ(r.graph.range, (std::array<double, 4>{100, 3000, -40, 10}));
  r.dlg.Command2_Click();
  EXPECT_EQ(r.graph.range, (std::array<double, 4>{50, 2000, -35, 15}));
  struct Case {
    // No value stands for a cancelled box. Two numbers are needed; a third is ignored, and so is
    // text after a number, as in "-80 dB".
    std::optional<std::string> reply;
    bool taken;
    double yMin, yMax;
  } cases[] = {{"-70", false, 0, 0},        {"", false, 0, 0},           {std::nullopt, false, 0, 0},
               {"-70, 0, 5", true, -70, 0}, {" -80 dB ,-20", true, -80, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.value_or("(cancel)"));
    r.rig.svc.prompter.shown.clear();
    // Values that no reply contains, so a refused reply can be seen to leave both limits alone.
    r.dlg.iso.IsoGraphYMin = 1, r.dlg.iso.IsoGraphYMax = 2;
    r.rig.svc.prompter.inputs = {c.reply};
    r.dlg.Set_graph_scale_Click();
    EXPECT_EQ(r.Messages(), c.taken ? std::vector<std::string>{} : std::vector<std::string>{"Input data error."});
    EXPECT_EQ(r.dlg.iso.IsoGraphYMin, c.taken ? c.yMin : 1);
    EXPECT_EQ(r.dlg.iso.IsoGraphYMax, c.taken ? c.yMax : 2);
  }
  r.rig.svc.prompter.inputs = {"-70, 0"};
  r.dlg.Set_graph_scale_Click();
  r.setup.link = MixerSetupSim::Link::Mixer;
  r.dlg.Command4_Click();
  // The measurement graph runs from the lower start to the higher stop of the two plans, on the
  // scale just typed.
  EXPECT_EQ(r.graph.range, (std::array<double, 4>{50, 3000, -70, 0}));
}

TEST(Isolation, ButtonsAreDisabledWhileARunTakesItsPoints) {
  IsoRig r;
  r.Plan("100", "3000", "100", "3000");
  std::vector<bool> enabled;
  r.rig.svc.pump.onYield = [&](long) {
    // True if even one of the four buttons is enabled, so the count of true entries below must be
    // zero.
    enabled.push_back(r.dlg.Command3.Enabled || r.dlg.Command1.Enabled || r.dlg.Command4.Enabled ||
                      r.dlg.Command7.Enabled);
    r.dlg.Command2_Click();  // a click that arrives during the run is not taken
  };
  r.dlg.Command1_Click();
  // The callback writes to a local vector, so it is removed as soon as the run is over.
  r.rig.svc.pump.onYield = nullptr;
  // One yield for each of the 11 points. More would mean that the click made during the run had
  // started a calibration of its own.
  ASSERT_EQ(enabled.size(), 11u);
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), true), 0);
  EXPECT_FALSE(r.dlg.iso.LOCalDone);
  EXPECT_TRUE(r.dlg.Command1.Enabled && r.dlg.Command7.Enabled);
}

}  // namespace
}  // namespace vorn::test
