/*
 * Runs level and complex sweeps through the text interface SetSigGen: a plan file is written, read
 * into the session state, then started and stopped by command. The checks cover the bytes sent,
 * the points left in the simulated synthesizer's memory and the panel's status. A plan must be
 * read before its sweep can start.
 */
#include "siggen/synth_plan_sweeps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "siggen/tests/synth_fixture.h"
#include "sim/synth_level_model.h"

namespace vorn::test {
namespace {

using PlanSweepFixture = PlanFolderFixture;

TEST_F(PlanSweepFixture, LevelSweepFromAPlanFile) {
  FindAndLoad();
  EXPECT_EQ(synth.SetSigGen("LEVSWEEP", "on"), "Error. Incorrect freq value.");  // no plan yet
  Write("levels.dat", "[LEVELSWEEP]\n[FREQUENCY]\n2000\n[DWELL]\n100\n[PLAN]\n1, 0\n2, -5\n3, 16\n");
  EXPECT_EQ(synth.SetSigGen("READPOWERPLAN", "levels.dat"), "OK");
  EXPECT_EQ(s.state.LevelPlanLevels, (std::vector<float>{0, -5, 16}));  // by name: up to 17
  Forget();
  EXPECT_EQ(synth.SetSigGen("LEVSWEEP", "on"), "True");
  const std::vector<std::string> sent = Received();
  // Guards the index from the end below; the point writes come first and are checked through the
  // simulator's memory instead.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2], "59 41 0F");
  // Start address 00 04 00 (1024), count 00 03, then the dwell less 26: 100 - 26 = 74, or 4A. That
  // is why 26 is the shortest dwell accepted.
  EXPECT_EQ(sent.back(), "58 00 04 00 00 03 00 4A");
  const double levels[] = {0, -5, 16};
  // Each list point is a 14-byte record, so point 2 starts at 1024 + 28 = 1052.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(sim.PointAt(1024 + 14 * i).f1Hz, 2e9, 5.0);
    EXPECT_NEAR(sim.PointAt(1024 + 14 * i).level1Dbm, levels[i], 0.05);
  }
  EXPECT_EQ(p.Status[1], "Status: Level sweep");
  EXPECT_TRUE(p.Command20.Bold);
  EXPECT_EQ(p.Text1, "2000.00000");
  Forget();
  EXPECT_EQ(synth.SetSigGen("LEVSWEEP", "stop"), "True");
  EXPECT_EQ(Received(), (std::vector<std::string>{"59 41 00"}));

  // A plan with a level outside -25..17 or a dwell outside 26..65500 is refused unsent.
  s.state.LevelPlanLevels = {0, 17.06f};
  Forget();
  EXPECT_EQ(synth.SetSigGen("LEVSWEEP", "ON"), "Error. Incorrect level value.");
  // The levels are made valid again so that the dwell check is the one that answers.
  s.state.LevelPlanLevels = {0, -1};
  s.state.LevelPlanDwell = 70000;
  EXPECT_EQ(synth.SetSigGen("LEVSWEEP", "ON"), "Error. Incorrect dwell value.");
  // Covers both refusals, since nothing was forgotten between them.
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(synth.SetSigGen("READPOWERPLAN", "missing.dat"), "Error");
}

TEST_F(PlanSweepFixture, ComplexSweep) {
  FindAndLoad();
  EXPECT_EQ(synth.SetSigGen("COMPLEXSWEEP", "ON"), "Error. No plan.");
  Write("c.dat", "[COMPLEXSWEEP]\n[FREQUENCY]\n1000\n[DWELL]\n100\n[PLAN]\n1, 90, 0\n2, 400, -10\n3, 0, 5\n");
  EXPECT_EQ(synth.SetSigGen("READCOMPLEXPLAN", "c.dat"), "OK");
  EXPECT_TRUE(s.state.ComplexPlanLoaded);
  Forget();
  EXPECT_EQ(synth.SetSigGen("COMPLEXSWEEP", "on"), "OK");
  const std::vector<std::string> sent = Received();
  // One write and one run of the CW point, three plan points, the list mode and the start. The
  // frequency stays with the CW point; the plan points carry only phase and level, in 4 bytes.
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[0].substr(0, 14), "57 0E 01 FC 10");
  EXPECT_EQ(sent[1], "59 49 01 FC 10");
  EXPECT_EQ(sent[2].substr(0, 20), "57 04 00 04 00 00 52");  // 90 deg at 1 GHz: 82
  EXPECT_EQ(sent[3].substr(0, 20), "57 04 00 04 04 01 48");  // 400 -> 360: 16384 / 50 = 328
  EXPECT_EQ(sent[5], "59 41 01");
  // Same layout as the level sweep's start, but here the dwell is reduced by 15: 100 - 15 = 85, or
  // 55.
  EXPECT_EQ(sent[6], "59 44 00 04 00 00 03 00 55");
  // The level words decode through the synthesizer's table to the plan's levels.
  const std::string rec = sim.PointBytes(1028, 4);
  // The casts keep bytes from 80 up from turning negative where char is signed.
  const int word = static_cast<uint8_t>(rec[2]) * 256 + static_cast<uint8_t>(rec[3]);
  EXPECT_NEAR(SynthSimDecodeLevel(sim.CalTable(1), 1, 1e9, word), -10.0, 0.05);
  EXPECT_NEAR(sim.Output().f1Hz, 1e9, 1.0);
  EXPECT_EQ(p.Status[1], "Status: CPLX");

  Write("neg.dat", "[COMPLEXSWEEP]\n[PLAN]\n1, -90, 0\n2, 10, 0\n");
  EXPECT_EQ(synth.SetSigGen("READCOMPLEXPLAN", "neg.dat"), "Error reading frequency plan.");
  Forget();
  // A word other than on stops the sweep, and this works even after a failed plan read.
  EXPECT_EQ(synth.SetSigGen("COMPLEXSWEEP", "x"), "OK");
  EXPECT_EQ(Received(), (std::vector<std::string>{"59 41 00"}));
}

}  // namespace
}  // namespace vorn::test
