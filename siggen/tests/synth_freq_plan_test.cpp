/*
 * Drives frequency plans from both the synthesizer calls and the panel, then checks the bytes sent
 * as well as the points the simulator decodes from them. Plan records are 14 bytes each from
 * address 1024, and a separate table from 130080 marks where the band changes. State carries over
 * inside a test, so order matters: the rig is found and the panel loaded first, a plan has to be
 * built before a sweep will run, and Forget empties the logs so that later checks see only newer
 * commands.
 */
#include "siggen/synth_freq_plan.h"

#include <gtest/gtest.h>

#include "siggen/synth_freq_sweep.h"
#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

struct FreqPlanFixture : PanelFixture {
  // The band-change writes ("W" to 130080 and above), as hex.
  std::vector<std::string> TableWrites() const {
    // Each byte takes three characters in the hex text, so the length stands at position 3, the
    // middle address byte at 9 and the low one at 12. "57 04 01 FC 20" passes, while a low byte of
    // 10 under FC fails, because "10" sorts before "20".
    std::vector<std::string> out;
    for (const std::string& c : Received()) {
      // Addresses 130080 (01 FC 20) to 131068 (01 FF FC).
      const bool entry = c.size() > 12 && (c.rfind("57 02 01 F", 0) == 0 || c.rfind("57 04 01 F", 0) == 0) &&
                         c[10] >= 'C' && !(c[10] == 'C' && c.substr(12, 2) < "20");
      if (entry) out.push_back(c);
    }
    return out;
  }
};

TEST_F(FreqPlanFixture, SetFreqPlanWritesTableAndRecords) {
  FindAndLoad();
  // 101 points in steps of 10 MHz end at 2000 MHz. The table gets index 0 and then index 100 (00
  // 64), the point where the band changes. Every entry is sent with the end mark FF FF behind it,
  // and the next entry overwrites that mark, so the table is closed after each write.
  EXPECT_EQ(synth.SetFreqPlan(1000, 10, 101, 100, 0), "OK");
  EXPECT_TRUE(s.state.FreqPlanLoaded);
  EXPECT_EQ(TableWrites(), (std::vector<std::string>{"57 04 01 FC 20 00 00 FF FF",
                                                      "57 04 01 FC 22 00 64 FF FF"}));
  for (int i = 0; i < 101; ++i) {
    const SynthSimPoint p = sim.PointAt(1024 + 14 * i);
    EXPECT_NEAR(p.f1Hz, 1000e6 + i * 10e6, 5.0) << i;
    EXPECT_NEAR(p.level1Dbm, 0.0, 0.05) << i;
    EXPECT_TRUE(p.bandOk) << i;
  }
  // One band for the whole plan: only the end mark.
  Forget();
  EXPECT_EQ(synth.SetFreqPlan(1000, 1, 10, 100, -10), "OK");
  EXPECT_EQ(TableWrites(), (std::vector<std::string>{"57 02 01 FC 20 FF FF"}));
  EXPECT_NEAR(sim.PointAt(1024 + 14 * 9).level1Dbm, -10.0, 0.05);
}

TEST_F(FreqPlanFixture, BuildChecksAndLimits) {
  FindAndLoad();
  struct Case {
    double f1, fs;
    int32_t k, t;
    float p0;
    const char* answer;
    float level;
    int32_t dwell;
  };
  // The end check uses start + points * step, one step past the last point: 193 points from 8000
  // give 8193 and are refused. The count is checked before the end (9002 points would also pass
  // 8192), and so is the start (8192.5). Level and dwell are corrected instead of refused: 20
  // becomes 15, -30 becomes -25, a dwell of -50 becomes 50, and 10 becomes 26.
  const Case cases[] = {
      {8000, 1, 192, 100, 0, "OK", 0, 100},  // 8000 + 192 steps = 8192
      {8000, 1, 193, 100, 0, "Error. End freq > 8192 MHz.", 0, 100},
      {1000, 1, 0, 100, 20, "Error. Invalid # pts.", 15, 100},
      {1000, 1, 9002, -50, -30, "Error. Invalid # pts.", -25, 50},
      {0.29, 1, 10, 10, 0, "Error. Invalid start freq.", 0, 26},
      {8192.5, 0, 1, 70000, 0, "Error. Invalid start freq.", 0, 65500},
      {8192, 0, 1, 100, 0, "OK", 0, 100},
      {1000, -1, 10, 100, 0, "Error. Invalid freq step.", 0, 100},
  };
  for (const Case& c : cases) {
    Forget();
    const std::string answer = synth.SetFreqPlan(c.f1, c.fs, c.k, c.t, c.p0);
    EXPECT_EQ(answer, c.answer) << c.f1 << " " << c.k;
    // The flag must drop as well as rise: the first case loads a plan, and the refused one after
    // it has to clear the flag.
    EXPECT_EQ(s.state.FreqPlanLoaded, answer == "OK");
    EXPECT_EQ(s.state.PlanLevel, c.level);
    EXPECT_EQ(s.state.PlanDwell, c.dwell);
    if (answer != "OK") {
      EXPECT_TRUE(sim.Commands().empty()) << c.answer;
    }
  }
}

TEST_F(FreqPlanFixture, MoreThan494BandChangesAreRefused) {
  FindAndLoad();
  // The plan is put into the state by hand, alternating between 100 MHz and 3 GHz, so that each of
  // the 1000 points is a band change and the table must overflow.
  s.state.PlanFreqs.clear();
  for (int i = 0; i < 1000; ++i) s.state.PlanFreqs.push_back(i % 2 ? 3e9 : 100e6);
  s.state.PlanCount = 1000;
  EXPECT_FALSE(WriteBandChanges(s));
  ASSERT_EQ(prompter.MessageTexts(),
            (std::vector<std::string>{"Error generating sweep plan. Too many band changes."}));
  const std::vector<std::string> writes = TableWrites();
  // Entries are two bytes apart: index 493 goes to 130080 + 2 * 493 = 131066. Index 494 is still
  // written at 131068, then replaced there by the end mark, which makes 496 writes. The size is
  // asserted first because the lines below index into the list.
  ASSERT_EQ(writes.size(), 496u);  // 495 entries and the end mark over the last one
  EXPECT_EQ(writes[493], "57 04 01 FF FA 01 ED FF FF");  // index 493 at 131066
  EXPECT_EQ(writes.back(), "57 02 01 FF FC FF FF");       // end at 131068
  // Through the method: an error, no records written, the plan not loaded.
  ASSERT_EQ(synth.SetFreqPlan(1000, 10, 101, 100, 0), "OK");
  // 100 + 3 * 2900 = 8800 is over the limit, although the third point itself would be at 5900 MHz.
  EXPECT_EQ(synth.SetFreqPlan(100, 2900, 3, 100, 0), "Error. End freq > 8192 MHz.");
  EXPECT_FALSE(s.state.FreqPlanLoaded);  // a refused plan is not loaded
}

TEST_F(FreqPlanFixture, GoFreqSweepRunsThePlanAndRewritesItAfterAModulation) {
  FindAndLoad();
  EXPECT_EQ(synth.GoFreqSweep(), "Error. No freq plan.");
  ASSERT_EQ(synth.SetFreqPlan(1000, 10, 101, 100, 0), "OK");
  Forget();
  EXPECT_EQ(synth.GoFreqSweep(), "OK");
  EXPECT_EQ(Received().back(), "59 42 00 04 00 00 65 00 4A");  // 101 points, 100 us - 26
  EXPECT_EQ(p.Status[1], "Status: Freq sweep");
  EXPECT_TRUE(p.Command12.Bold);

  // FM builds its own table from address 1024, where the plan's records lie. The plan still counts
  // as loaded, so the next sweep must write its records again or it would run over FM points.
  ASSERT_EQ(synth.SetSigGen("FM", 500, 10, 0, "400HZ", "ON"), "OK");
  EXPECT_NEAR(sim.PointAt(1024).f1Hz, 500e6, 5.0);  // the FM table lies over the plan
  EXPECT_EQ(synth.GoFreqSweep(), "OK");
  EXPECT_NEAR(sim.PointAt(1024).f1Hz, 1000e6, 5.0);  // written again before the run
  // Point 100 lies beyond the 72 records of the 400 Hz table, so this line checks the plan's far
  // end, and the line above it the overwritten part.
  EXPECT_NEAR(sim.PointAt(1024 + 14 * 100).f1Hz, 2000e6, 5.0);
  EXPECT_EQ(sim.LastListRun().prefix, "YB");
}

TEST_F(FreqPlanFixture, FreqSweepModeAndStop) {
  FindAndLoad();
  EXPECT_EQ(synth.SetSigGen("FREQSWEEP", "on"), "Error. No freq plan.");
  ASSERT_EQ(synth.SetFreqPlan(1000, 10, 101, 500, -3), "OK");
  ASSERT_EQ(synth.SetSigGen("SETTRIGGER", 1), "OK");
  ASSERT_EQ(synth.SetSigGen("STEPTRIGGER", 1), "OK");
  EXPECT_EQ(synth.SetSigGen("FREQSWEEP", "on"), "OK");
  EXPECT_EQ(sim.LastListRun().prefix, "Yb");  // a step per trigger
  // The dwell goes out less 26 us: 500 - 26 = 474.
  EXPECT_EQ(sim.LastListRun().dwell, 474);
  EXPECT_EQ(p.Text11, "500");
  EXPECT_EQ(p.Text9, "2000.00000");
  EXPECT_NEAR(sim.PointAt(1024).level1Dbm, -3.0, 0.05);

  // Switching on without a plan was refused above. With the flag taken down by hand, OFF must
  // still work and send nothing but list mode 0.
  s.state.FreqPlanLoaded = false;
  Forget();
  EXPECT_EQ(synth.SetSigGen("FREQSWEEP", "OFF"), "OK");
  EXPECT_EQ(Received(), (std::vector<std::string>{"59 41 00"}));
  EXPECT_FALSE(s.state.FreqPlanLoaded);  // the stop leaves the flag as it was
  EXPECT_EQ(p.Status[1], "Status: CW");
}

TEST_F(FreqPlanFixture, ClearFPlanResetsTheBoxesOnly) {
  FindAndLoad();
  ASSERT_EQ(synth.SetFreqPlan(1000, 10, 101, 100, 0), "OK");
  // The plan above has the same values as the box defaults, so two boxes are changed first;
  // otherwise a call that did nothing to them would pass.
  p.Text8 = "1";
  p.Text11 = "999";
  Forget();
  EXPECT_EQ(synth.ClearFPlan(), "OK");
  EXPECT_EQ(p.Text8, "1000.000");
  EXPECT_EQ(p.Text9, "2000.000");
  EXPECT_EQ(p.Text10, "10.00");
  EXPECT_EQ(p.Text11, "100");
  EXPECT_TRUE(sim.Commands().empty());
  EXPECT_TRUE(s.state.FreqPlanLoaded);
  EXPECT_EQ(synth.GoFreqSweep(), "OK");
}

TEST_F(FreqPlanFixture, PanelSweepStart) {
  FindAndLoad();
  struct Case {
    const char *start, *stop, *step;
    const char* message;
    int points;
    const char* shownStop;
  };
  // The stop value follows from whole steps: 995 / 10 = 99.5 becomes 100 steps, so 101 points
  // ending at 2000. With 0.06 MHz, 92 / 0.06 = 1533.3 gives 1533 steps and a stop of 8100 + 91.98
  // = 8191.98, as one more step would pass 8192. A step of 0.000001 MHz is 1 Hz, below the 10 Hz
  // minimum.
  const Case cases[] = {
      {"1000", "2000", "10", nullptr, 101, "2000.00000"},
      {"1000", "1995", "10", nullptr, 101, "2000.00000"},  // rounded to whole steps
      {"8100", "8192", "0.06", nullptr, 1534, "8191.98000"},  // never above 8192 MHz
      {"2000", "1000", "10", "Invalid stop frequency.Check and try again.", 0, nullptr},
      {"1000", "2000", "0.000001", "Frequency step must be 10Hz or greater. Check and try again.",
       0, nullptr},
      {"1000", "1005", "10", "Step size too large for start/stop values given. Check and try again.",
       0, nullptr},
      {"1", "8000", "0.0001",
       "Step size too small resulting in more than 9001 sweep points. Check and try again.", 0,
       nullptr},
  };
  for (const Case& c : cases) {
    Forget();
    p.Text8 = c.start;
    p.Text9 = c.stop;
    p.Text10 = c.step;
    p.Command11_Click();
    if (c.message) {
      EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{c.message})) << c.stop;
      continue;
    }
    EXPECT_TRUE(prompter.shown.empty()) << c.stop;
    EXPECT_EQ(sim.LastListRun().count, c.points) << c.stop;
    EXPECT_EQ(p.Text9, c.shownStop);
    // Checked on the plan itself in Hz, since the box shows a rounded text.
    EXPECT_LE(s.state.PlanFreqs.back(), 8192e6);
    EXPECT_EQ(p.Status[1], "Status: Freq sweep");
  }
  p.Command12_Click();
  EXPECT_EQ(sim.ListMode(), 0);
  EXPECT_EQ(p.Status[1], "Status: CW");
}

}  // namespace
}  // namespace vorn::test
