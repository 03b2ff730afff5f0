// The acquisitions of the reflection standards against the simulated analyser: each
// member's readings land in the arrays its row names and nowhere else; averaging gives
// the mean of the sweeps; an abort stops the sweep with "O" and keeps the earlier
// values; progress ends where the sequence puts it; a short point is a comms error.

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <functional>

#include "calibration/tests/cal_rig.h"

namespace vorn {
namespace {

using cal_test::CalRig;

// Runs the reflection steps of the controller on a simulated analyser whose device has a different
// value for each S-parameter, so a reading put in the wrong array shows by its value. The fixture
// fills the watched arrays with a sentinel, the test runs a member, and Holds then looks for the
// tag within the plan's 51 points and the sentinel elsewhere. A test keeps one rig for its whole
// length, so those that loop over cases call SetUp again to refill the arrays and drop old
// messages and commands. Where a case needs AbortCal cleared, the test does it itself.
struct Pair {
  PointArray* re;
  PointArray* im;
};

// Indexes kTags, so the two lists must keep the same order: T12 is 2 and picks {0.12, 0.03}.
enum Tag { T11, T21, T12, T22 };
const sim::Cplx kTags[] = {{0.11, 0.01}, {0.21, -0.02}, {0.12, 0.03}, {0.22, -0.04}};
constexpr double kSentinel = 9.0;

// Every array a reflection acquisition may write.
std::vector<std::pair<std::string, Pair>> AllTargets(VnaState& s) {
  std::vector<std::pair<std::string, Pair>> v;
// The list macro hands over the name of each calibration standard; #n turns it into the text that
// MemberCase::dest is matched with, so a standard added to the list is watched without a change
// here.
#define VORN_TARGET(n) v.push_back({#n, {&s.calStd.n.Re, &s.calStd.n.Im}});
  VORN_CAL_STANDARDS(VORN_TARGET)
#undef VORN_TARGET
  v.push_back({"RawS21", {&s.data.RawS21Re, &s.data.RawS21Im}});
  // No row of Members names these two as a destination, so they must keep the sentinel in each
  // run.
  v.push_back({"ErrIf0", {&s.err.ErrIf0Re, &s.err.ErrIf0Im}});
  v.push_back({"ErrIr0", {&s.err.ErrIr0Re, &s.err.ErrIr0Im}});
  return v;
}

class Acquisition : public ::testing::Test {
protected:
  void SetUp() override {
    rig.ir.StartUp();
    rig.ApplyPlan("10", "1000", 0);  // 51 points, 10 MHz to 1 GHz
    ASSERT_TRUE(rig.ir.state.run.SweepSet);
    ASSERT_EQ(rig.ir.state.plan.NumPoints, 51);
    rig.ConnectTagged(kTags[T11], kTags[T21], kTags[T12], kTags[T22]);
    // The whole arrays are filled, past the 51 points of the plan too, so that a write beyond the
    // plan shows.
    for (auto& [name, t] : AllTargets(rig.ir.state)) {
      t.re->Fill(kSentinel);
      t.im->Fill(kSentinel);
    }
    rig.ClearMessages();
    // Called for its effect of emptying the record, so that the counts in the tests see only what
    // the member sent.
    rig.ir.TakeCommands();
  }
  // Compares real and imaginary parts to 1e-6 over the half-open range [from, to), so 0 to 51
  // covers the plan and 51 to kMaxPoints the rest.
  static bool Holds(const Pair& p, sim::Cplx v, int from, int to) {
    for (int j = from; j < to; ++j)
      if (std::abs((*p.re)[j] - v.real()) > 1e-6 || std::abs((*p.im)[j] - v.imag()) > 1e-6) return false;
    return true;
  }
  CalRig rig;
};

struct MemberCase {
  const char* name;
  std::function<void(CalibrationController&)> run;
  // Name of each array that must be written, with the tag it must hold; an array left out of this
  // list must stay untouched.
  std::vector<std::pair<std::string, Tag>> dest;
  const char* prompt;
  const char* title;
  // Must be among the commands sent, at any place; the sweep command must be sent exactly once.
  const char* setup;
  const char* sweepCommand;
  bool idle;
};

std::vector<MemberCase> Members() {
  using C = CalibrationController;
  // A reading the step does not keep is left out of its row: Match_Cal4(true) has a short on port
  // 2 and no T22 destination, so CalShortP2 must stay at the sentinel. Open_Cal4 sends the "A"
  // sweep and keeps just one port's pair.
  return {
      {"Match_Cal", [](C& c) { c.Match_Cal(); }, {{"CalLoadP1", T11}, {"RawS21", T21}},
       "Matched Load on Port 1", "Load Cal", "Ye", "F", true},
      {"Short_Cal", [](C& c) { c.Short_Cal(); }, {{"CalShortP1", T11}, {"RawS21", T21}},
       "Short Circuit on Port 1 (12.50mm)", "Short Cal", "Ye", "F", false},
      {"Open_Cal", [](C& c) { c.Open_Cal(); }, {{"CalOpenP1", T11}, {"RawS21", T21}},
       "Open Circuit on Port 1 (3.00mm)", "Open Cal", "Ye", "F", true},
      {"Match_Cal3", [](C& c) { c.Match_Cal3(); }, {{"CalLoadP1", T11}, {"CalIsoBaseS21", T21}},
       "Matched Load on Port 1", "Load Cal", "Ye", "F", true},
      {"Short_Cal3", [](C& c) { c.Short_Cal3(); }, {{"CalShortP1", T11}, {"CalIsoSSS21", T21}},
       "Short Circuit on Port 1 (12.50mm)", "Short Cal", "Ye", "F", true},
      {"Open_Cal3", [](C& c) { c.Open_Cal3(); }, {{"CalOpenP1", T11}, {"CalIsoOOS21", T21}},
       "Open Circuit on Port 1 (3.00mm)", "Open Cal", "Ye", "F", true},
      {"Match_Cal2", [](C& c) { c.Match_Cal2(); },
       {{"CalLoadP1", T11}, {"CalIsoBaseS21", T21}, {"CalLoadP2", T22}, {"CalIsoBaseS12", T12}},
       "Matched Load on Ports 1 & 2", "Load Cal", "YE", "A", true},
      {"Short_Cal2", [](C& c) { c.Short_Cal2(); },
       {{"CalShortP1", T11}, {"CalIsoSSS21", T21}, {"CalShortP2", T22}, {"CalIsoSSS12", T12}},
       "Short Circuit on Ports 1 and 2 (12.50 / 1.25mm)", "Short Cal", "YE", "A", true},
      {"Open_Cal2", [](C& c) { c.Open_Cal2(); },
       {{"CalOpenP1", T11}, {"CalIsoOOS21", T21}, {"CalOpenP2", T22}, {"CalIsoOOS12", T12}},
       "Open Circuit on Ports 1 and 2 (3.00 / 0.00mm)", "Open Cal", "YE", "A", true},
      {"Match_Cal4 True", [](C& c) { c.Match_Cal4(true); },
       {{"CalLoadP1", T11}, {"CalIsoLSS21", T21}, {"CalIsoLSS12", T12}},
       "Matched Load on Port 1 / Short on Port 2", "Load Cal", "YE", "A", false},
      {"Match_Cal4 False", [](C& c) { c.Match_Cal4(false); },
       {{"CalIsoSLS21", T21}, {"CalLoadP2", T22}, {"CalIsoSLS12", T12}},
       "Matched Load on Port 2 / Short on Port 1", "Load Cal", "YE", "A", false},
      {"Match_Cal5 True", [](C& c) { c.Match_Cal5(true); },
       {{"CalLoadP1", T11}, {"CalIsoLSS21", T21}, {"CalIsoLSS12", T12}},
       "Matched Load on Port 1 / Short on Port 2", "Load Cal", "YE", "A", false},
      {"ShortOpen_Cal True", [](C& c) { c.ShortOpen_Cal(true); },
       {{"CalShortP1", T11}, {"CalIsoSOS21", T21}, {"CalOpenP2", T22}, {"CalIsoSOS12", T12}},
       "Short on Port 1 / Open on Port 2", "Short/Open Cal", "YE", "A", false},
      {"ShortOpen_Cal2 False", [](C& c) { c.ShortOpen_Cal2(false); },
       {{"CalOpenP1", T11}, {"CalIsoOSS21", T21}, {"CalShortP2", T22}, {"CalIsoOSS12", T12}},
       "Open on Port 1 / Short on Port 2", "Short/Open Cal", "YE", "A", false},
      {"Open_Cal4 True", [](C& c) { c.Open_Cal4(true); }, {{"CalOpenP1", T11}, {"CalIsoOOS21", T21}},
       "Open Circuit on Port 1  (3.00mm)", "Open Cal", "YE", "A", true},
      {"Open_Cal4 False", [](C& c) { c.Open_Cal4(false); }, {{"CalOpenP2", T22}, {"CalIsoOOS12", T12}},
       "Open Circuit on Port 2  (3.00mm)", "Open Cal", "YE", "A", true},
  };
}

TEST_F(Acquisition, EachMemberFillsItsDestinationsAndNothingElse) {
  for (const MemberCase& m : Members()) {
    SetUp();
    // Offsets are in metres and the prompts show millimetres: 0.0125 gives "12.50mm" and 0.00125
    // gives "1.25mm". Different values per port show that a two-port prompt lists port 1 first.
    rig.ir.state.kit.P1().ShortOffset = 0.0125f;
    rig.ir.state.kit.P2().ShortOffset = 0.00125f;
    rig.ir.state.kit.P1().OpenOffset = 0.003f;
    rig.ir.state.kit.P2().OpenOffset = 0.0f;
    m.run(*rig.cal);
    for (auto& [name, t] : AllTargets(rig.ir.state)) {
      // The init capture is needed because C++17 does not let a lambda capture a structured
      // binding by its plain name.
      const auto it = std::find_if(m.dest.begin(), m.dest.end(), [&name = name](const auto& d) { return d.first == name; });
      if (it == m.dest.end()) {
        EXPECT_TRUE(Holds(t, {kSentinel, kSentinel}, 0, kMaxPoints)) << m.name << " wrote " << name;
      } else {
        EXPECT_TRUE(Holds(t, kTags[it->second], 0, 51)) << m.name << " -> " << name;
        EXPECT_TRUE(Holds(t, {kSentinel, kSentinel}, 51, kMaxPoints)) << m.name << " beyond the plan " << name;
      }
    }
    const auto& shown = rig.ir.ts.prompter.shown;
    ASSERT_EQ(shown.size(), 1u) << m.name;
    EXPECT_EQ(shown[0].text, m.prompt) << m.name;
    EXPECT_EQ(shown[0].title, m.title) << m.name;
    EXPECT_EQ(shown[0].icon, MsgIcon::Information);
    const auto cmds = rig.ir.TakeCommands();
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), m.setup), cmds.end()) << m.name;
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), m.sweepCommand), 1) << m.name;
    EXPECT_EQ(std::find(cmds.begin(), cmds.end(), "YN") != cmds.end(), m.idle) << m.name;
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "O"), 0) << m.name;
    EXPECT_EQ(rig.ir.link->USBQueueCount(), 0) << m.name;
    // One sweep: the bar ends at the last point's share.
    EXPECT_FLOAT_EQ(rig.cal->ProgressBar1.Exact(), 50.0f / 51.0f * 100.0f) << m.name;
  }
}

TEST_F(Acquisition, AveragesGiveTheMeanOfTheSweeps) {
  rig.ir.state.plan.NumAverages = 3;
  std::vector<std::string> panel9;
  int sweepsSeen = 0;
  // Each sweep sees another port-1 reflection: 0.1, 0.2, 0.6 (mean 0.3); the
  // transmission is stored unaveraged (the last sweep's 0.6 / 10).
  rig.ir.sim.ClearCommands();
  const double gammas[] = {0.1, 0.2, 0.6};
  // The device's reflection follows the sweep counter, which must be at least 1 when the device is
  // sampled: sweep 2 picks gammas[1] = 0.2. The limit of 2 keeps a surplus sweep inside the array.
  rig.sweep.renderer.connection = sim::ConnectDevice([&](double) {
    const double g = gammas[std::min(rig.sweep.sweeps - 1, 2)];
    sim::SMatrix m;
    m.s11 = {g, 0.0};
    m.s21 = {g / 10, 0.0};
    m.s12 = {0.0, 0.0};
    m.s22 = {0.0, 0.0};
    return m;
  });
  // Counted from here, so that Match_Cal's first sweep is number 1.
  rig.sweep.sweeps = 0;
  rig.cal->Match_Cal();
  sweepsSeen = rig.sweep.sweeps;
  EXPECT_EQ(sweepsSeen, 3);
  for (int j = 0; j < 51; ++j) {
    // Each quantity has its own outcome: a mean of the transmission would be 0.03, and an
    // unaveraged reflection 0.6.
    ASSERT_NEAR(rig.ir.state.calStd.CalLoadP1.Re[j], 0.3, 1e-6) << j;
    ASSERT_NEAR(rig.ir.state.data.RawS21Re[j], 0.06, 1e-6) << j;
  }
  for (const auto& w : rig.ir.ts.status.writes)
    if (w.panel == 9) panel9.push_back(w.text);
  EXPECT_EQ(panel9, (std::vector<std::string>{"Averages: 1", "Averages: 2", "Averages: 3"}));
  EXPECT_EQ(rig.ir.state.calStep.CalNumAverages, 3);
  // Each of the three sweeps has a third of the bar. The last starts at 2/3 and ends at its 51st
  // point, index 50: 32.68 + 66.67 = 99.35 percent.
  EXPECT_FLOAT_EQ(rig.cal->ProgressBar1.Exact(), (50.0f / 51.0f / 3.0f + 2.0f / 3.0f) * 100.0f);
}

TEST_F(Acquisition, OneAverageWritesNoAveragesText) {
  rig.cal->Open_Cal4(false);
  for (const auto& w : rig.ir.ts.status.writes) EXPECT_NE(w.panel, 9) << w.text;
  rig.ir.ts.status.writes.clear();
  rig.ir.state.plan.NumAverages = 2;
  rig.cal->Open_Cal4(false);
  std::vector<std::string> panel9;
  for (const auto& w : rig.ir.ts.status.writes)
    if (w.panel == 9) panel9.push_back(w.text);
  EXPECT_EQ(panel9, (std::vector<std::string>{"Averages: 1", "Averages: 2"}));
}

TEST_F(Acquisition, AbortStopsTheSweepAndKeepsTheEarlierValues) {
  struct Case {
    const char* name;
    std::function<void(CalibrationController&)> run;
    // One array the step fills, of which point 0 must be stored and the rest not. It points into
    // the rig's state, which SetUp changes in place.
    PointArray* keptRe;
    bool idle;
  };
  VnaState& s = rig.ir.state;
  const Case cases[] = {
      {"Match_Cal2", [](CalibrationController& c) { c.Match_Cal2(); }, &s.calStd.CalLoadP2.Re, true},
      {"Short_Cal", [](CalibrationController& c) { c.Short_Cal(); }, &s.calStd.CalShortP1.Re, false},
      {"ShortOpen_Cal2", [](CalibrationController& c) { c.ShortOpen_Cal2(true); }, &s.calStd.CalOpenP2.Re, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // Taken after SetUp, so yields during the set-up do not count and the click comes at the
    // member's first yield.
    const long start = rig.ir.ts.pump.count;
    // "Abort Cal" clicked while the first point is being shown.
    rig.onYield = [&](long count) {
      if (count == start + 1) rig.cal->App_Cal_Click();
    };
    // App_Cal_Click asks a step to stop only while this is set; without it the click would be
    // taken as an Apply.
    s.calStep.CalStepRunning = true;  // as the step button leaves it
    c.run(*rig.cal);
    s.calStep.CalStepRunning = false;
    // The hook refers to start, which ends with this pass of the loop.
    rig.onYield = nullptr;
    EXPECT_TRUE(s.calStep.AbortCal) << c.name;
    EXPECT_NEAR((*c.keptRe)[0], c.name == std::string("Short_Cal") ? kTags[T11].real()
                                : c.name == std::string("Match_Cal2") ? kTags[T22].real()
                                                                       : kTags[T22].real(),
                1e-6)
        << c.name;
    // Point 0 was stored before the click took effect; from index 1 on nothing may be.
    for (int j = 1; j < 51; ++j) ASSERT_EQ((*c.keptRe)[j], kSentinel) << c.name << " point " << j;
    const auto cmds = rig.ir.TakeCommands();
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "O"), 1) << c.name;
    EXPECT_EQ(std::find(cmds.begin(), cmds.end(), "YN") != cmds.end(), c.idle) << c.name;
    // The rest of the sweep and the "XX" were drained: the link is quiet again.
    EXPECT_EQ(rig.ir.link->USBQueueCount(), 0) << c.name;
    s.calStep.AbortCal = false;
  }
}

TEST_F(Acquisition, RefusalsSendNothing) {
  rig.ir.state.run.SweepSet = false;
  rig.cal->Match_Cal2();
  EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"Sweep Not Set"}));
  EXPECT_EQ(rig.ir.TakeCommands(), std::vector<std::string>{});
  rig.ir.state.run.SweepSet = true;
  rig.ClearMessages();
  // Unplugged analyser: the alive test fails before the set-up.
  rig.ir.sim.SetAliveReply('X');
  rig.cal->Open_Cal2();
  ASSERT_FALSE(rig.ir.ts.prompter.shown.empty());
  EXPECT_EQ(rig.ir.ts.prompter.shown.back().text, "No Response");
  EXPECT_EQ(rig.ir.ts.prompter.shown.back().title, "Open Cal");
  EXPECT_EQ(rig.ir.ts.prompter.shown.back().icon, MsgIcon::Critical);
  EXPECT_EQ(rig.ir.state.calStd.CalOpenP1.Re[0], kSentinel);
}

TEST_F(Acquisition, AShortPointIsACommsErrorAndNothingOfItIsStored) {
  // The analyser's sweep stops after 20 points.
  rig.ir.sim.ClearCommands();
  rig.cal->Short_Cal3();
  ASSERT_FALSE(rig.cal->CalCommsError);
  SetUp();
  const auto full = rig.sweep.ForwardSweep();
  // Replies with 20 * 32 + 7 = 647 bytes: 20 whole points of 32 bytes and 7 bytes of the next.
  // Indexes 0 to 19 must be stored and 20 must not.
  rig.ir.sim.AddCommand({"F", 0, {}, [full](AnalyserSim& a, std::string_view) { a.Reply(full.substr(0, 20 * 32 + 7)); }});
  rig.cal->Short_Cal3();
  EXPECT_TRUE(rig.cal->CalCommsError);
  EXPECT_TRUE(rig.ir.state.calStep.AbortCal);
  EXPECT_NEAR(rig.ir.state.calStd.CalShortP1.Re[19], kTags[T11].real(), 1e-6);
  EXPECT_EQ(rig.ir.state.calStd.CalShortP1.Re[20], kSentinel);
  const auto& last = rig.ir.ts.prompter.shown.back();
  EXPECT_EQ(last.text, "Comms error, repeat cal step");
  EXPECT_EQ(last.title, "Short Cal");
}

// The rig's analyser with one reading of one point spoilt.
struct SpoiltInstrument final : CalInstrument {
  // Held by reference, so the wrapped instrument must outlive this one.
  CalInstrument& in;
  int point;     // 0-based
  double value;  // the port-1 reflection's real part there
  // Counts the readings of ReadPointFwd and ReadPointBoth together and never starts again, so one
  // reading is spoilt in the object's life.
  int seen = 0;
  SpoiltInstrument(CalInstrument& i, int p, double v) : in(i), point(p), value(v) {}
  void SendUSB(const std::string& c) override { in.SendUSB(c); }
  bool CheckInstrument() override { return in.CheckInstrument(); }
  void WaitMs(int32_t ms) override { in.WaitMs(ms); }
  void StopCalSweep() override { in.StopCalSweep(); }
  void LoadFreqSweep() override { in.LoadFreqSweep(); }
  void SetIdlePoint() override { in.SetIdlePoint(); }
  void SetIFBandwidth() override { in.SetIFBandwidth(); }
  void SetIFBandwidth(int index) override { in.SetIFBandwidth(index); }
  void SetCWTime(bool on, float ms) override { in.SetCWTime(on, ms); }
  void ForceCalCWTime() override { in.ForceCalCWTime(); }
  void RestoreCWTime() override { in.RestoreCWTime(); }
  void RestartAveraging() override { in.RestartAveraging(); }
  bool ReadPointFwd(double& a, double& b, double& c, double& d, int bw, int lf) override {
    const bool ok = in.ReadPointFwd(a, b, c, d, bw, lf);
    // Only the number is changed; ok still tells how the real read went, so the controller has to
    // find the fault in the value itself.
    if (seen++ == point) a = value;
    return ok;
  }
  bool ReadPointRev(double& a, double& b, double& c, double& d, int bw, int lf) override {
    return in.ReadPointRev(a, b, c, d, bw, lf);
  }
  bool ReadPointBoth(double& a, double& b, double& c, double& d, double& e, double& f, double& g,
                     double& h, int bw, int lf, int pt) override {
    const bool ok = in.ReadPointBoth(a, b, c, d, e, f, g, h, bw, lf, pt);
    if (seen++ == point) a = value;
    return ok;
  }
};

TEST_F(Acquisition, AReadingThatIsNotANumberIsACommsError) {
  // Before, the value was stored and the step ended as measured.
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    SetUp();
    rig.ir.state.calStep.AbortCal = false;  // the last round's comms error
    SpoiltInstrument spoilt(*rig.inst, 20, bad);
    // A second controller on the same state, with the spoilt instrument in place of the rig's. It
    // has controls of its own, so the range and points are entered again before the step.
    CalibrationController cal(rig.ir.state, rig.ir.svc, spoilt, rig.terms);
    cal.Text1.Caption = "10";
    cal.Text2.Caption = "1000";
    cal.SelectPoints(0);
    cal.Command1_Click();
    rig.ClearMessages();
    cal.Short_Cal3();
    EXPECT_TRUE(cal.CalCommsError);
    EXPECT_NEAR(rig.ir.state.calStd.CalShortP1.Re[19], kTags[T11].real(), 1e-6);
    EXPECT_EQ(rig.ir.state.calStd.CalShortP1.Re[20], kSentinel);
    ASSERT_FALSE(rig.ir.ts.prompter.shown.empty());
    EXPECT_EQ(rig.ir.ts.prompter.shown.back().text, "Comms error, repeat cal step");
  }
}

TEST_F(Acquisition, TheModuleSkipsThePromptsItSwitchesItself) {
  struct Case {
    // The prompt is left out only when the module is both in use and loaded; in use but not
    // loaded, the user is still asked.
    bool useEcal, loaded;
    bool prompted;
  } cases[] = {{true, true, false}, {true, false, true}, {false, false, true}};
  for (const Case& c : cases) {
    for (int member = 0; member < 2; ++member) {
      SetUp();
      rig.ir.state.ecal.UseEcal = c.useEcal;
      rig.ir.state.ecal.EcalLoaded = c.loaded;
      if (member == 0) rig.cal->Match_Cal5(true);
      else rig.cal->ShortOpen_Cal2(false);
      EXPECT_EQ(!rig.ir.ts.prompter.shown.empty(), c.prompted) << c.useEcal << c.loaded << member;
    }
  }
}

}  // namespace
}  // namespace vorn
