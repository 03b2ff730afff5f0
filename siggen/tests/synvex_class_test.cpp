/*
 * Drives the signal-generator object against a simulated synthesizer and checks two things side by
 * side: the text or number a method answers, and what the simulator received or now puts out. The
 * fixture's driver, simulator, clock and session state are shared by the calls within one test, so
 * order matters: a find comes first, then a frequency, then whatever depends on them. Faults are
 * injected by unplugging the simulator or changing its replies. The last two tests leave the
 * simulator aside and check the method table and the C interface, with no instrument opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "siggen/include/synvex01_vorn.h"
#include "siggen/synth_cal.h"
#include "siggen/synvex_dispatch.h"
#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

using SynvexClass = SynthFixture;

// A find does more than open a handle: it fills the serial number and both calibration tables in
// the session state, which later level calculations read. The tables are compared with the
// simulator's own copies, so swapped or truncated reads would show.
TEST_F(SynvexClass, FindOpensReadsIdentityAndLoadsTables) {
  EXPECT_EQ(synth.FND(), 1234);
  EXPECT_TRUE(s.state.Connected);
  EXPECT_EQ(s.state.SynthSerial, 1234);
  EXPECT_EQ(s.state.cal.CalTableA, sim.CalTable(1));
  EXPECT_EQ(s.state.cal.CalTableB, sim.CalTable(2));
  EXPECT_EQ(progress.values.back(), 100);
  EXPECT_EQ(sim.Commands().front().command, "Q");

  // By USB serial number; an unknown one finds nothing.
  EXPECT_EQ(synth.CloseSigGen(), "OK");
  EXPECT_EQ(synth.FNDSN("VS001234"), 1234);
  EXPECT_EQ(synth.CloseSigGen(), "OK");
  // The state held 1234 from the find before, so the zero checked below shows that an old serial
  // number does not survive an unsuccessful search.
  EXPECT_EQ(synth.FNDSN("XX999"), 0);
  EXPECT_FALSE(s.state.Connected);
  EXPECT_EQ(s.state.SynthSerial, 0);
}

// The handle count is the point here: a second find must not leave the first handle open beside
// the new one.
TEST_F(SynvexClass, FindWhileOpenOpensAgain) {
  Find();
  EXPECT_EQ(synth.FND(), 1234);
  EXPECT_EQ(drv.OpenHandles(), 1u);
}

// The answer of a find and the connected flag are separate results. A serial number of 0 can come
// from a connected synthesizer whose identity has no leading number, so 0 alone does not prove
// that nothing was found. Numbers too large for 16 bits are held at 32767, and "-12 B1" gives -12
// because the text after the number is ignored.
TEST_F(SynvexClass, FindFailures) {
  struct Case {
    const char* what;
    std::function<void(SynthRig&)> arrange;
    int16_t serial;
    bool connected;
  };
  const std::vector<Case> cases = {
      {"no device", [](SynthRig& f) { f.drv.FailNext(SimCall::OpenEx, 2); }, 0, false},
      {"identity unanswered", [](SynthRig& f) { f.sim.SetAliveReply(std::nullopt); }, 0, false},
      {"serial above 32767", [](SynthRig& f) { f.sim.SetSerialNumber(40000); }, 32767, true},
      {"negative serial", [](SynthRig& f) { f.sim.SetIdentityRecord(2, "-12 B1"); }, -12, true},
      {"no serial number", [](SynthRig& f) { f.sim.SetIdentityRecord(2, "B0007"); }, 0, true},
      // Lost after the identity reads (1 + 15 x 12 + 3 bytes): no table arrives.
      {"tables unanswered", [](SynthRig& f) { f.drv.UnplugAfterReading(f.sim, 184); }, 0,
       false},
  };
  for (const Case& c : cases) {
    // A new rig for each case, since an injected fault or changed identity would otherwise carry
    // over into the next one.
    SynthRig f;
    c.arrange(f);
    const uint32_t t0 = f.clock.NowMs();
    EXPECT_EQ(f.synth.FND(), c.serial) << c.what;
    EXPECT_EQ(f.s.state.Connected, c.connected) << c.what;
    EXPECT_EQ(f.s.state.SynthSerial, c.serial) << c.what;
    // A synthesizer that is not connected is not held open either.
    EXPECT_EQ(f.drv.OpenHandles(), c.connected ? 1u : 0u) << c.what;
    // Bounds the time spent on retries and timeouts by the rig's clock, so a find that gets no
    // reply has to give up.
    EXPECT_LT(ElapsedMs(t0, f.clock.NowMs()), 60000u) << c.what;
  }
}

// "B0007" leaves the synthesizer connected with serial number 0. "CW" answers that as no
// instrument, whereas SetFrequency goes ahead, so the two entries do not share one precondition.
TEST_F(SynvexClass, WithoutASerialNumberCwIsRefusedButSetFrequencyWorks) {
  sim.SetIdentityRecord(2, "B0007");
  EXPECT_EQ(synth.FND(), 0);
  EXPECT_EQ(synth.SetSigGen("CW", 1000, 0), "Error. No instrument.");
  EXPECT_EQ(synth.SetFrequency(1000, 0), "OK");
}

// Both ends of each range are allowed: 0.3 to 8192 MHz and -25 to 17 dBm. Numbers may also arrive
// as text, with blanks around them.
TEST_F(SynvexClass, SetFrequencyLimitsAndTheCwFrequency) {
  Find();
  struct Case {
    Synvex01Variant f, p;
    const char* answer;
  };
  const Case cases[] = {
      {0.3, -25, "OK"},
      {8192, 17, "OK"},
      {"1000", " -3.5 ", "OK"},
      {0.2999, 0, "Error. Invalid frequency."},
      {8192.001, 0, "Error. Invalid frequency."},
      {1000, 17.5, "Error. Invalid power."},
      {1000, -25.5, "Error. Invalid power."},
  };
  for (const Case& c : cases) {
    const double before = s.state.CWFrequencyHz;
    const std::string answer = synth.SetFrequency(c.f, c.p);
    EXPECT_EQ(answer, c.answer);
    if (answer != "OK") {
      // A refused call must leave the stored frequency alone, also when the frequency was valid
      // and only the power was wrong.
      EXPECT_EQ(s.state.CWFrequencyHz, before);
    }
  }
  // Depends on the order of the table: the last accepted row is "1000" with " -3.5 ", and the
  // refused rows after it must change nothing. An accepted row added at the end would change both
  // expectations.
  EXPECT_EQ(s.state.CWFrequencyHz, 1000e6);
  EXPECT_NEAR(sim.Output().level1Dbm, -3.5, 0.05);

  // The level is not rounded, unlike "CW".
  ASSERT_EQ(synth.SetFrequency(1000, 3.14159), "OK");
  const int word = sim.Output().level1Word;
  EXPECT_EQ(word, SynthLevelWordAt(s.state.cal, 1e9, 3.14159f, 1));
  // "CW" rounds the level to a tenth of a dB, so 3.14159 is programmed as 3.1, while SetFrequency
  // used 3.14159 itself.
  ASSERT_EQ(synth.SetSigGen("CW", 1000, 3.14159), "OK");
  EXPECT_EQ(sim.Output().level1Word, SynthLevelWordAt(s.state.cal, 1e9, 3.1f, 1));
  // Makes sure the two levels give different words; if they fell on the same one, the checks above
  // could not tell rounding from no rounding.
  EXPECT_NE(sim.Output().level1Word, word);
}

// NaN and infinities as the out-of-range values they are: the method's own answer, and
// nothing reaches the synthesizer's output (its frequency, level and phase).
TEST_F(SynvexClass, NonFiniteArgumentsAreRefusedAsOutOfRange) {
  Find();
  // Sets the known output, 1000 MHz at 0 dBm, against which every refused call is compared.
  ASSERT_EQ(synth.SetFrequency(1000, 0), "OK");
  const int phase = sim.PhaseWord();
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* mode;  // SetSigGen's mode; "" for SetFrequency, "PLAN" for SetFreqPlan,
                       // "SETPHASE" for SetPhase
    std::vector<Synvex01Variant> args;
    const char* answer;
  };
  // The answer depends on which check catches the value first. In a plan, a step of NaN or plus
  // infinity is reported through the end frequency, but minus infinity as an invalid step.
  const Case cases[] = {
      {"", {nan, 0}, "Error. Invalid frequency."},
      {"", {inf, 0}, "Error. Invalid frequency."},
      {"", {1000, nan}, "Error. Invalid power."},
      {"", {1000, -inf}, "Error. Invalid power."},
      {"CW", {nan, 0}, "Error. Invalid frequency."},
      {"CW", {1000, inf}, "Error. Invalid level."},
      {"CW", {1000, nan}, "Error. Invalid level."},
      {"PHASE", {nan, 90}, "Error. Incorrect Freq value."},
      {"FM", {-inf, 10, 0, "", "ON"}, "Error. Freq outside valid range."},
      {"FM", {1000, nan, 0, "", "ON"}, "Error. Deviation exceeds 200kHz."},
      {"FM", {1000, 10, inf, "", "ON"}, "Error. Level outside valid range."},
      {"AM", {1000, nan, 0, "", "ON"}, "Error. Modulation depth is 5-90%."},
      {"AM", {1000, 50, -inf, "", "ON"}, "Error. Output level outside allowed range."},
      {"FREQHOP", {100, nan, 0, 100, "ON"}, "Error. Invalid frequency value."},
      {"FREQHOP", {100, 200, inf, 100, "ON"}, "Error. Invalid Level value."},
      {"LEVELHOP", {inf, 0, 0, 100, "ON"}, "Error. Invalid frequency value."},
      {"PLAN", {nan, 1, 10, 100, 0}, "Error. Invalid start freq."},
      {"PLAN", {100, inf, 10, 100, 0}, "Error. End freq > 8192 MHz."},
      {"PLAN", {100, nan, 10, 100, 0}, "Error. End freq > 8192 MHz."},
      {"PLAN", {100, -inf, 10, 100, 0}, "Error. Invalid freq step."},
      // Where a finite value beyond the range is held at its end, a non-finite one is
      // refused all the same.
      {"PLAN", {100, 1, 10, 100, inf}, "Error. Invalid level."},
      {"PLAN", {100, 1, 10, 100, nan}, "Error. Invalid level."},
      {"SETPHASE", {nan}, "Error. Invalid phase."},
      {"SETPHASE", {-inf}, "Error. Invalid phase."},
      {"PHASE", {1000, nan}, "Error. Incorrect Phase value."},
      {"FMEXT", {1000, nan, 0, "ON"}, "Error. Deviation exceeds 200kHz."},
      {"AMEXT", {nan, 50, 0, "ON"}, "Error. Frequency outside allowed range."},
      {"AMEXT", {1000, 50, inf, "ON"}, "Error. Output level outside allowed range."},
      {"LEVELHOP", {1000, nan, 0, 100, "ON"}, "Error. Invalid Level value."},
      {"LEVELHOP", {1000, 0, -inf, 100, "ON"}, "Error. Invalid Level value."},
  };
  for (const Case& c : cases) {
    const std::string mode = c.mode;
    const auto& a = c.args;
    std::string answer;
    if (mode.empty()) answer = synth.SetFrequency(a[0], a[1]);
    else if (mode == "PLAN") answer = synth.SetFreqPlan(a[0], a[1], a[2], a[3], a[4]);
    else if (mode == "SETPHASE") answer = synth.SetPhase(a[0]);
    else {
      std::vector<Synvex01Variant> p = a;
      // Fills the arguments a row leaves out with default variants, because SetSigGen is called
      // here with five values after the mode. The "PHASE" row, for instance, gives two and gets
      // three more.
      p.resize(5);
      answer = synth.SetSigGen(c.mode, p[0], p[1], p[2], p[3], p[4]);
    }
    EXPECT_EQ(answer, c.answer) << mode << " " << a.size();
    // Checked after each row rather than once at the end, so the first row that lets a value
    // through is the one named.
    EXPECT_NEAR(sim.Output().f1Hz, 1e9, 1.0) << mode;
    EXPECT_NEAR(sim.Output().level1Dbm, 0.0, 0.05) << mode;
    EXPECT_EQ(sim.PhaseWord(), phase) << mode;
  }
}

TEST_F(SynvexClass, SetPhaseNeedsAFrequency) {
  Find();
  // The 0 at the end belongs to the expected answer. The refusal comes before anything is sent, as
  // the empty command log shows.
  EXPECT_EQ(synth.SetPhase(45), "Error. Frequency not set.0");
  EXPECT_TRUE(sim.Commands().empty());
  ASSERT_EQ(synth.SetFrequency(125, 0), "OK");
  // Empties the log of the frequency commands, so that the comparison below sees the phase command
  // alone.
  Forget();
  EXPECT_EQ(synth.SetPhase(90), "OK");
  // 59 and 51 are the letters "YQ" in ASCII; the remaining two bytes carry the phase.
  EXPECT_EQ(Received(), (std::vector<std::string>{"59 51 02 8F"}));
  ASSERT_EQ(synth.SetFrequency(100, 0), "OK");
  EXPECT_EQ(synth.SetPhase(-90), "OK");
  EXPECT_EQ(sim.PhaseWord(), 4096);
}

// Switching off parks the output at 193 MHz instead of leaving the last frequency. Once closed, a
// second close and GenOff are refused, while ClearFPlan and DLLVer still answer normally without
// an instrument.
TEST_F(SynvexClass, CloseAndOff) {
  Find();
  EXPECT_EQ(synth.GenOff(), "OK");
  EXPECT_NEAR(sim.Output().f1Hz, 193e6, 1.0);
  EXPECT_EQ(synth.CloseSigGen(), "OK");
  EXPECT_EQ(drv.OpenHandles(), 0u);
  EXPECT_EQ(synth.CloseSigGen(), "Error. No instrument found.");
  EXPECT_EQ(synth.GenOff(), "Error. No instrument found.");
  EXPECT_EQ(synth.ClearFPlan(), "OK");
  EXPECT_EQ(synth.DLLVer(), "V1.0 Jan 2019");
}

TEST_F(SynvexClass, MultiModeEntry) {
  EXPECT_EQ(synth.SetSigGen("PHASE", 1000, 90), "Error. No instrument found.");
  Find();
  EXPECT_EQ(synth.SetSigGen("cw", 1000, 0), "OK");  // upper-cased
  EXPECT_NEAR(sim.Output().f1Hz, 1e9, 1.0);
  Forget();
  // An unknown mode gives an empty answer, not an error text, and sends nothing.
  EXPECT_EQ(synth.SetSigGen("NOSUCHMODE", 1, 2, 3, 4, 5), "");
  EXPECT_TRUE(sim.Commands().empty());
  // Any nonzero trigger value tried here is stored as 1: 5 becomes 1, and 0 stays 0.
  EXPECT_EQ(synth.SetSigGen("STEPTRIGGER", 5), "OK");
  EXPECT_EQ(s.state.StepTrigger, 1);
  EXPECT_EQ(synth.SetSigGen("StepTrigger", 0), "OK");
  EXPECT_EQ(s.state.StepTrigger, 0);
  EXPECT_EQ(synth.SetSigGen("SETTRIGGER", "2"), "OK");
  EXPECT_EQ(sim.TriggerMode(), 2);
  // Conversion failures leave the method as exceptions, not as answer texts: "two" is no number,
  // and 40000 does not fit a 16-bit integer, whose largest value is 32767. Direct callers have to
  // catch them.
  EXPECT_THROW(synth.SetSigGen("SETTRIGGER", "two"), std::invalid_argument);
  EXPECT_THROW(synth.SetSigGen("SETTRIGGER", 40000), std::overflow_error);
}

TEST_F(SynvexClass, PulledCableNeverHangs) {
  Find();
  // Gives the output a known 1 GHz before the cable is pulled, so the later check can show that
  // the 2000 MHz request never arrived.
  ASSERT_EQ(synth.SetFrequency(1000, 0), "OK");
  drv.Unplug(sim);
  const uint32_t t0 = clock.NowMs();
  EXPECT_EQ(synth.SetFrequency(2000, 0), "Error");  // the write failed, also after the recovery
  EXPECT_EQ(synth.LockStatus(), "Unknown");
  EXPECT_EQ(synth.GenOff(), "Error");
  EXPECT_EQ(synth.SetSigGen("SETTRIGGER", 1), "Error. No Response.");
  // The recoveries let the lost handle go, so the driver has none left to close.
  EXPECT_EQ(synth.CloseSigGen(), "Close Failed");
  EXPECT_FALSE(s.state.Connected);
  EXPECT_LT(ElapsedMs(t0, clock.NowMs()), 30000u);
  EXPECT_NEAR(sim.Output().f1Hz, 1e9, 1.0);  // nothing reached the synthesizer

  drv.Plug(sim);
  // The same object recovers with a new find; neither it nor its session has to be created again.
  EXPECT_EQ(synth.FND(), 1234);
  EXPECT_EQ(synth.SetFrequency(2000, 0), "OK");
  EXPECT_NEAR(sim.Output().f1Hz, 2e9, 5.0);
}

// After the synthesizer is lost every method that writes to it answers the failure of its
// writes, never "OK" (each on a session of its own, so that ShowUI and ClearFPlan load the
// panel, which asks the synthesizer); a plan that did not reach it is not loaded; once the
// synthesizer is found again the methods work.
using LostSynthesizer = PlanFolderFixture;

TEST_F(LostSynthesizer, EveryMethodThatWritesAnswersTheFailure) {
  const std::string plan =
      Write("plan.dat", "[FREQUENCYSWEEP]\r\n[LEVEL]\r\n-10.0\r\n[DWELL]\r\n100\r\n[PLAN]\r\n1, 1000\r\n2, 1500\r\n");
  struct Case {
    const char* what;
    std::function<std::string(Synvex_01_vorn&)> call;
  };
  const std::vector<Case> cases = {
      {"ShowUI", [](Synvex_01_vorn& g) { return g.ShowUI(); }},
      {"ClearFPlan", [](Synvex_01_vorn& g) { return g.ClearFPlan(); }},
      {"SetFrequency", [](Synvex_01_vorn& g) { return g.SetFrequency(2000, 0); }},
      {"SetPhase", [](Synvex_01_vorn& g) { return g.SetPhase(45); }},
      {"GenOff", [](Synvex_01_vorn& g) { return g.GenOff(); }},
      {"GoFreqSweep", [](Synvex_01_vorn& g) { return g.GoFreqSweep(); }},
      {"SetFreqPlan", [](Synvex_01_vorn& g) { return g.SetFreqPlan(1000, 1, 11, 100, -10); }},
      {"ReadFplan", [&](Synvex_01_vorn& g) { return g.ReadFplan(plan); }},
      {"CW", [](Synvex_01_vorn& g) { return g.SetSigGen("CW", 1000, 0); }},
      {"PHASE", [](Synvex_01_vorn& g) { return g.SetSigGen("PHASE", 1000, 90); }},
      {"FM", [](Synvex_01_vorn& g) { return g.SetSigGen("FM", 1000, 10, 0, "1KHZ", "ON"); }},
      {"FMEXT", [](Synvex_01_vorn& g) { return g.SetSigGen("FMEXT", 1000, 10, 0, "ON"); }},
      {"AM", [](Synvex_01_vorn& g) { return g.SetSigGen("AM", 1000, 50, 0, "1KHZ", "ON"); }},
      {"AMEXT", [](Synvex_01_vorn& g) { return g.SetSigGen("AMEXT", 1000, 50, 0, "ON"); }},
      {"FREQHOP", [](Synvex_01_vorn& g) { return g.SetSigGen("FREQHOP", 1000, 1100, 0, 100, "ON"); }},
      {"LEVELHOP", [](Synvex_01_vorn& g) { return g.SetSigGen("LEVELHOP", 1000, 0, -10, 100, "ON"); }},
      {"PHASEHOP", [](Synvex_01_vorn& g) { return g.SetSigGen("PHASEHOP", 0, 90, 100, "ON"); }},
      {"READFREQPLAN", [&](Synvex_01_vorn& g) { return g.SetSigGen("READFREQPLAN", plan); }},
      {"FREQSWEEP", [](Synvex_01_vorn& g) { return g.SetSigGen("FREQSWEEP", "ON"); }},
      {"SETTRIGGER", [](Synvex_01_vorn& g) { return g.SetSigGen("SETTRIGGER", 1); }},
  };
  for (const Case& c : cases) {
    PanelRig r;
    r.Find();
    ASSERT_EQ(r.synth.SetFrequency(1000, 0), "OK");
    // The frequency and the plan are set while the synthesizer is still there. Without them
    // SetPhase would answer that no frequency is set and GoFreqSweep that there is no plan, and
    // both would pass without ever attempting a write.
    ASSERT_EQ(r.synth.SetFreqPlan(1000, 1, 11, 100, -10), "OK");
    r.drv.Unplug(r.sim);
    const std::string answer = c.call(r.synth);
    EXPECT_NE(answer, "OK") << c.what;
    // An unknown mode answers with an empty text, which is also not "OK". This keeps a misspelled
    // mode in the table from passing as a failed write.
    EXPECT_FALSE(answer.empty()) << c.what;
    EXPECT_NEAR(r.sim.Output().f1Hz, 1e9, 1.0) << c.what;
  }

  // A plan written to the lost synthesizer is not loaded.
  Find();
  // A plan has to be loaded first: the failed upload must then discard it, and "No freq plan."
  // below would prove nothing had there never been one.
  ASSERT_EQ(synth.SetFreqPlan(1000, 1, 11, 100, -10), "OK");
  drv.Unplug(sim);
  EXPECT_EQ(synth.SetFreqPlan(1000, 1, 11, 100, -10), "Error");
  EXPECT_EQ(synth.GoFreqSweep(), "Error. No freq plan.");
  EXPECT_EQ(synth.ReadFplan(plan), "Error");
  EXPECT_FALSE(s.state.FreqPlanLoaded);
  drv.Plug(sim);
  EXPECT_EQ(synth.FND(), 1234);
  EXPECT_EQ(synth.SetFrequency(2000, 0), "OK");
  EXPECT_EQ(synth.ReadFplan(plan), "OK");
  EXPECT_EQ(synth.GoFreqSweep(), "OK");
}

// A dispatch id is 0x60030000 plus the method's position, so LockStatus at 12 has 0x6003000C.
// Reordering the methods would change the ids callers hold. SetSigGen counts six arguments: the
// mode and five values.
TEST(SynvexDispatch, NamesIdsAndArgumentCounts) {
  struct Case {
    const char* name;
    int position;
    int args;
  };
  const Case cases[] = {{"FND", 0, 0},        {"FNDSN", 1, 1},       {"CloseSigGen", 2, 0},
                        {"GenOff", 3, 0},     {"ShowUI", 4, 0},      {"SetFrequency", 5, 2},
                        {"SetPhase", 6, 1},   {"ReadFplan", 7, 1},   {"SetFreqPlan", 8, 5},
                        {"GoFreqSweep", 9, 0}, {"ClearFPlan", 10, 0}, {"DLLVer", 11, 0},
                        {"LockStatus", 12, 0}, {"SetSigGen", 13, 6}};
  for (const Case& c : cases) {
    const SynvexMethod* m = FindSynvexMethod(c.name);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(m->position, c.position);
    EXPECT_EQ(m->argCount, c.args);
    EXPECT_EQ(SynvexDispId(*m), 0x60030000L + c.position);
    EXPECT_EQ(SynvexMethodByDispId(0x60030000L + c.position), m);
  }
  EXPECT_EQ(FindSynvexMethod("dllver"), FindSynvexMethod("DLLVer"));
  // Case is ignored, but the whole name must match; a shortened name finds nothing.
  EXPECT_EQ(FindSynvexMethod("DLLVe"), nullptr);
  // Positions run from 0 to 13, so 14 is the first id past the table.
  EXPECT_EQ(SynvexMethodByDispId(0x60030000L + 14), nullptr);
  EXPECT_EQ(Synvex01_GetDispId("LOCKSTATUS"), 0x60030000L + 12);
  EXPECT_EQ(Synvex01_GetDispId(nullptr), -1);
}

TEST(SynvexDispatch, InvokeTurnsFailuresIntoStatuses) {
  Synvex_01_vorn o;  // this thread's state; nothing opened
  const std::vector<Synvex01Variant> none;
  const std::vector<Synvex01Variant> one = {Synvex01Variant("abc")};
  EXPECT_EQ(InvokeSynvex(o, FindSynvexMethod("DLLVer"), none).text, "V1.0 Jan 2019");
  EXPECT_EQ(InvokeSynvex(o, FindSynvexMethod("SetPhase"), none).status, SYNVEX01_E_ARG_COUNT);
  EXPECT_EQ(InvokeSynvex(o, nullptr, none).status, SYNVEX01_E_UNKNOWN_METHOD);
  // Not connected: answered before any argument is looked at.
  EXPECT_EQ(InvokeSynvex(o, FindSynvexMethod("SetPhase"), one).text,
            "Error. No instrument connected.");

  char buf[8];
  Synvex01Object* obj = Synvex01_Create();
  // The return value is the full length of the answer, 13, even when the buffer is smaller. Eight
  // bytes take seven characters and the terminating zero, so a caller detects a cut answer by
  // comparing the result with its buffer size.
  EXPECT_EQ(Synvex01_Invoke(obj, "DLLVer", nullptr, 0, buf, sizeof buf), 13);  // cut to fit
  EXPECT_STREQ(buf, "V1.0 Ja");
  Synvex01Arg bad{99, 0.0, nullptr};
  // An argument of unknown kind is rejected before the method runs, so the missing instrument is
  // not reported here. The text "abc" above was a valid argument and did reach the method.
  EXPECT_EQ(Synvex01_Invoke(obj, "SetPhase", &bad, 1, buf, sizeof buf), SYNVEX01_E_TYPE_MISMATCH);
  // A null argument array is an error only when the count says there is something in it; the
  // DLLVer calls pass null with a count of 0.
  EXPECT_EQ(Synvex01_Invoke(obj, "SetPhase", nullptr, 1, buf, sizeof buf), SYNVEX01_E_NULL);
  EXPECT_EQ(Synvex01_Invoke(obj, nullptr, nullptr, 0, buf, sizeof buf), SYNVEX01_E_NULL);
  // With no buffer and size 0 the call still returns the length, so a caller can ask for the size
  // first.
  EXPECT_EQ(Synvex01_Invoke(obj, "DLLVer", nullptr, 0, nullptr, 0), 13);
  EXPECT_STREQ(Synvex01_StatusText(SYNVEX01_E_TYPE_MISMATCH), "Type mismatch");
  Synvex01_Release(obj);
}

}  // namespace
}  // namespace vorn::test
