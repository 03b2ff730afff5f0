/*
 * Compares one-shot receiver reads with the simulated receivers they came from. A read sends "YU",
 * the fixture's send hook renders the receivers at that moment and appends one encoded record, and
 * the read decodes it from the same stream. The hook encodes with the bandwidth index held in the
 * state. Two tests skip the hook and load a record directly, one with a zero reference and one cut
 * short.
 */
#include "instrument/single_readings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/receiver_renderer.h"

namespace vorn {
namespace {

// The simulator answers "YU" with one forward reading of its receivers.
struct Fixture {
  explicit Fixture(int bw) {
    state.plan.BandwidthIndex = bw;
    renderer.connection = sim::ConnectDevice([](double f) {
      return sim::Line({0.3, 2.0, 50.0, 0.7, 50.0}, f);
    });
    renderer.errorModel = sim::TypicalErrorModel();
    // The lambda keeps this fixture's address, so a fixture must stay where it was built; a copy
    // would still answer from the old one.
    stream.onSend = [this](const std::string& cmd, MemoryPointStream& s) {
      if (cmd == "YU") {
        std::string rec;
        sim::AppendRecord(rec, renderer.Receivers(freq, false), state.plan.BandwidthIndex);
        s.Append(rec);
      }
    };
  }
  VnaState state;
  sim::ReceiverRenderer renderer;
  MemoryPointStream stream;
  double freq = 1.234e9;
};

TEST(SingleReadings, GiveTheSimulatedReceiversAndRatio) {
  for (int bw : {0, 6, 10}) {
    Fixture fx(bw);
    const sim::ReceiverSet rx = fx.renderer.Receivers(fx.freq, false);
    // One converter step is 8.192 / 262144 = 3.125e-5 before decimation; averaging makes it finer.
    // Rounding to the nearest step costs at most half of it.
    const double lsb = 8.192 / 262144.0 / sim::DecimationFactor(bw);
    double re, im, mag;
    ASSERT_TRUE(ReadRxOnceA(fx.stream, fx.state, re, im));
    EXPECT_NEAR(re, rx.a0.real(), lsb / 2);
    EXPECT_NEAR(im, rx.a0.imag(), lsb / 2);
    EXPECT_EQ(fx.stream.Remaining(), 0u);
    ASSERT_TRUE(ReadRxOnceB(fx.stream, fx.state, re, im));
    EXPECT_NEAR(re, rx.b3.real(), lsb / 2);
    EXPECT_NEAR(im, rx.b3.imag(), lsb / 2);
    EXPECT_EQ(fx.stream.Remaining(), 0u);
    ASSERT_TRUE(ReadRxRatioOnce(fx.stream, fx.state, re, im, mag));
    const sim::Cplx ratio = rx.b3 / rx.a0;
    // An error in b3 is divided by |a0|, and one in a0 is also scaled by |ratio|, hence 1 +
    // |ratio|.
    const double tol = 2 * lsb * (1 + std::abs(ratio)) / std::abs(rx.a0);
    EXPECT_NEAR(re, ratio.real(), tol);
    EXPECT_NEAR(im, ratio.imag(), tol);
    EXPECT_NEAR(mag, std::abs(rx.b3), lsb);
    EXPECT_EQ(fx.stream.Remaining(), 0u);
    EXPECT_EQ(fx.stream.sent, (std::vector<std::string>{"YU", "YU", "YU"}));
  }
}

TEST(SingleReadings, DeadReferenceGivesTheFlooredQuotient) {
  VnaState state;
  MemoryPointStream stream;
  std::string rec;
  sim::AppendRecord(rec, {0.0, 0.0, 0.0, {1.0, 0.0}}, 0);
  stream.Reset(rec);
  double re, im, mag;
  ASSERT_TRUE(ReadRxRatioOnce(stream, state, re, im, mag));
  EXPECT_EQ(re, 0.0);  // 1 x conj(0) / 1e-13
  EXPECT_EQ(im, 0.0);
  EXPECT_DOUBLE_EQ(mag, 1.0);
}

TEST(SingleReadings, ShortReplyIsReportedAndNotDecoded) {
  VnaState state;
  std::string rec;
  sim::AppendRecord(rec, {{1, 0}, 0.0, 0.0, {0.5, 0.5}}, 0);
  // The first 26 bytes hold a0 but not the whole of b3, which the ratio needs.
  MemoryPointStream stream(rec.substr(0, 26));
  double re = 7, im = 7, mag = 7;
  EXPECT_TRUE(ReadRxOnceA(stream, state, re, im));  // a0 complete
  EXPECT_DOUBLE_EQ(re, 1.0);
  stream.Reset(rec.substr(0, 26));
  EXPECT_FALSE(ReadRxRatioOnce(stream, state, re, im, mag));
  // The failed call has overwritten the 7 with zero.
  EXPECT_EQ(mag, 0.0);
}

}  // namespace
}  // namespace vorn
