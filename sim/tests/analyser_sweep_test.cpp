/*
 * Attaches a simulated sweep to the simulated analyser, sends it sweep, path and single-reading
 * commands, and compares the raw replies with records built directly from the same renderer. The
 * plan is set by hand in the fixture, with a short on port 1 and a load on port 2. Changes to the
 * sweep object take effect in later replies because the attached commands work on that object.
 */
#include "sim/analyser_sweep.h"

#include <gtest/gtest.h>

#include "sim/analyser_sim.h"

namespace vorn::sim {
namespace {

class AnalyserSweepTest : public ::testing::Test {
protected:
  AnalyserSweepTest() {
    AttachSweep(analyser, sweep);
    // Four frequencies and the bandwidth 5, which the expected records below must use too.
    sweep.fixedPlan = {{300e3, 900e3, 1e6, 2e9}, 5};
    sweep.renderer.connection = ConnectStandards(IdealShort(), IdealLoad());
  }
  std::string Send(const std::string& bytes) {
    analyser.HostWrite(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string out(analyser.Available(), '\0');
    out.resize(analyser.HostRead(reinterpret_cast<uint8_t*>(out.data()), out.size()));
    return out;
  }
  AnalyserSim analyser;
  AnalyserSweep sweep;
};

TEST_F(AnalyserSweepTest, SweepsAnswerWithOneRecordOrFourBlocksPerPointAndDirection) {
  // Two of the four points answer with blocks of 512 bytes and two with records of 32, so 1088
  // bytes for one direction; "A" measures both directions and doubles that.
  EXPECT_EQ(Send("F").size(), 2u * 512 + 2u * 32);
  EXPECT_EQ(Send("A").size(), 4u * 512 + 4u * 32);
  // "A" counts as one sweep although it covers both directions.
  EXPECT_EQ(sweep.sweeps, 2);
  const std::string f = Send("F");
  std::string expected;
  AppendRecord(expected, sweep.renderer.Receivers(2e9, false), 5);
  // The last 32 bytes are the record of the last plan point, 2 GHz, in the forward direction.
  EXPECT_EQ(f.substr(f.size() - 32), expected);
}

TEST_F(AnalyserSweepTest, PathCommandsAndSingleReading) {
  EXPECT_EQ(Send("YE"), "");
  EXPECT_TRUE(sweep.twoPath);
  EXPECT_EQ(Send("Ye"), "");
  EXPECT_FALSE(sweep.twoPath);
  sweep.singlePointFreq = [] { return 500e3; };
  const std::string yu = Send("YU");
  std::string expected;
  AppendRecord(expected, sweep.renderer.Receivers(500e3, false), 5);
  EXPECT_EQ(yu, expected);  // demodulated by the analyser even at low frequency
  EXPECT_EQ(analyser.CommandNames(), (std::vector<std::string>{"YE", "Ye", "YU"}));
}

TEST_F(AnalyserSweepTest, BandwidthFollowsTheLastSegmentTable) {
  // "W", 8, address 0 0 0, one segment: plan address 0 1 0, 4 points, CW 0, bandwidth 9.
  const std::string w = std::string("W\x08\x00\x00\x00\x01\x00\x01\x00\x00\x04\x00\x09", 13);
  EXPECT_EQ(Send(w), "*");
  const std::string f = Send("F");
  std::string expected;
  // The bandwidth is now 9 from the segment table and no longer the plan's 5, while the
  // frequencies still come from the fixed plan.
  AppendRecord(expected, sweep.renderer.Receivers(2e9, false), 9);
  EXPECT_EQ(f.substr(f.size() - 32), expected);
}

TEST_F(AnalyserSweepTest, ConnectedStandardsShowInTheReceivers) {
  const ReceiverSet fw = sweep.renderer.Receivers(1e9, false);
  EXPECT_NEAR(std::abs(fw.b0 / fw.a0 + 1.0), 0, 1e-15);  // short on port 1
  EXPECT_NEAR(std::abs(fw.b3), 0, 1e-15);                 // nothing gets through
  const ReceiverSet rv = sweep.renderer.Receivers(1e9, true);
  EXPECT_NEAR(std::abs(rv.b3 / rv.a3), 0, 1e-15);         // load on port 2
}

}  // namespace
}  // namespace vorn::sim
