/*
 * Runs the frequency, phase and level hops through SetSigGen and compares the commands that reach
 * the simulator with fixed byte strings. Frequency and level hops are lists of two records at 1024
 * and 1038 followed by a run command, while a phase hop is a single command carrying both phases.
 * Each start first goes through common steps that end with setting the trigger, and refusals come
 * after those steps, so the tests look at what follows the trigger.
 */
#include "siggen/synth_hops.h"

#include <gtest/gtest.h>

#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

struct HopFixture : PanelFixture {
  // Commands after the common start (purge, "Q", "YT" 00).
  std::vector<std::string> AfterTrigger() const {
    // The push comes before the comparison, so the trigger command itself is left out. The result
    // is also empty when no trigger was sent at all.
    const std::vector<std::string> all = Received();
    std::vector<std::string> out;
    bool seen = false;
    for (const std::string& c : all) {
      if (seen) out.push_back(c);
      if (c == "59 54 00") seen = true;
    }
    return out;
  }
};

TEST_F(HopFixture, FrequencyHop) {
  FindAndLoad();
  EXPECT_EQ(synth.SetSigGen("FREQHOP", 1000, 1010, 0, 100, "on"), "OK");
  std::vector<std::string> sent = AfterTrigger();
  ASSERT_EQ(sent.size(), 4u);
  // The four commands are the band table, two records and the run. In the run, 00 04 00 is address
  // 1024, 00 02 the number of points and 00 4A the dwell, 100 - 26 = 74.
  EXPECT_EQ(sent[0], "57 02 01 FC 20 FF FF");  // one band: the end mark only
  EXPECT_EQ(sent[3], "59 42 00 04 00 00 02 00 4A");
  EXPECT_NEAR(sim.PointAt(1024).f1Hz, 1000e6, 5.0);
  EXPECT_NEAR(sim.PointAt(1038).f1Hz, 1010e6, 5.0);
  EXPECT_EQ(p.Status[1], "Status: Freq hop");
  EXPECT_TRUE(p.Command14.Bold);
  EXPECT_EQ(s.state.PlanCount, 2);

  Forget();
  // 1990 and 2010 MHz lie in different bands, so the table now holds an entry for point 0 and one
  // for point 1.
  EXPECT_EQ(synth.SetSigGen("FREQHOP", 1990, 2010, 0, 100, "ON"), "OK");
  sent = AfterTrigger();
  EXPECT_EQ(sent[0], "57 04 01 FC 20 00 00 FF FF");
  EXPECT_EQ(sent[1], "57 04 01 FC 22 00 01 FF FF");

  struct Case {
    double f1, f2;
    float level;
    int dwell;
    const char* answer;
  };
  // The limits are 8192 MHz and a dwell of at least 26 us. A level of 17.5 is refused here,
  // whereas the level hop below limits its levels to the range.
  const Case refusals[] = {{1000, 1000, 0, 100, "Error. Invalid frequency value."},
                           {1000, 8192.1, 0, 100, "Error. Invalid frequency value."},
                           {1000, 1010, 0, 25, "Error. Invalid dwell time."},
                           {1000, 1010, 17.5f, 100, "Error. Invalid Level value."}};
  for (const Case& c : refusals) {
    Forget();
    EXPECT_EQ(synth.SetSigGen("FREQHOP", c.f1, c.f2, c.level, c.dwell, "ON"), c.answer);
    EXPECT_TRUE(AfterTrigger().empty()) << c.answer;  // only the trigger was set
    EXPECT_EQ(sim.TriggerMode(), 0);
  }
}

TEST_F(HopFixture, PhaseHop) {
  FindAndLoad();
  ASSERT_EQ(synth.SetFrequency(1000, 0), "OK");
  Forget();
  EXPECT_EQ(synth.SetSigGen("PHASEHOP", 0, 90, 100, "ON"), "OK");
  // After "YR" (59 52) come the two phase words, 0 and 82, then the dwell less 7 us: 100 - 7 = 93
  // (5D).
  EXPECT_EQ(AfterTrigger(), (std::vector<std::string>{"59 52 00 00 00 52 00 5D"}));
  EXPECT_EQ(p.Status[1], "Status: Phase hop");
  EXPECT_TRUE(p.Command16.Bold);
  struct Case {
    int p1, p2, dwell;
    const char* answer;
  };
  const Case refusals[] = {{0, 355, 100, "Error. Incorret phasae value."},
                           {-361, 10, 100, "Error. Incorret phasae value."},
                           {10, 10, 100, "Error. Phase values cannot be the same."},
                           {0, 90, 24, "Error. Incorrect Dwell time."}};
  for (const Case& c : refusals) {
    Forget();
    EXPECT_EQ(synth.SetSigGen("PHASEHOP", c.p1, c.p2, c.dwell, "ON"), c.answer);
    EXPECT_TRUE(AfterTrigger().empty()) << c.answer;
  }
  Forget();
  // An empty switch text means off. Only the list mode command goes out, without the common start.
  EXPECT_EQ(synth.SetSigGen("PHASEHOP", 0, 90, 100, ""), "OK");
  EXPECT_EQ(Received(), (std::vector<std::string>{"59 41 00"}));
}

TEST_F(HopFixture, LevelHop) {
  FindAndLoad();
  EXPECT_EQ(synth.SetSigGen("LEVELHOP", 1000, 20, -30, 100, "On"), "OK");
  const std::vector<std::string> sent = AfterTrigger();
  ASSERT_EQ(sent.size(), 4u);
  // List mode 0F follows the two records and has to come before the run command.
  EXPECT_EQ(sent[2], "59 41 0F");
  EXPECT_EQ(sent[3], "58 00 04 00 00 02 00 4A");
  // 20 and -30 dBm are limited to 17 and -25, and the boxes are rewritten to show the levels
  // really used.
  EXPECT_NEAR(sim.PointAt(1024).level1Dbm, 17.0, 0.05);
  EXPECT_NEAR(sim.PointAt(1038).level1Dbm, -25.0, 0.05);
  EXPECT_EQ(p.Text17, "17.0");
  EXPECT_EQ(p.Text18, "-25.0");
  EXPECT_EQ(p.Status[1], "Status: Level hop");

  Forget();
  // A bad dwell is reported twice, as the answer and as a message to the operator.
  EXPECT_EQ(synth.SetSigGen("LEVELHOP", 1000, 0, -10, 20, "ON"), "Error. Invalid dwell time.");
  EXPECT_EQ(prompter.MessageTexts(),
            (std::vector<std::string>{"Dwell time must be between 26 and 65500 us."}));
  EXPECT_TRUE(AfterTrigger().empty());
  EXPECT_EQ(synth.SetSigGen("LEVELHOP", 9000, 0, -10, 100, "ON"), "Error. Invalid frequency value.");

  Forget();
  // The zeros would be refused when switching on; off does not check its values.
  EXPECT_EQ(synth.SetSigGen("LEVELHOP", 0, 0, 0, 0, "off"), "OK");
  EXPECT_EQ(Received(), (std::vector<std::string>{"59 41 00"}));
  EXPECT_EQ(p.Status[1], "Status: CW");
}

}  // namespace
}  // namespace vorn::test
