// The simulated mixer's receivers: what the analyser hears depends on the LO (frequency,
// level, on or off), and at the drive's own frequency the mixer is its linear two-port.

#include <gtest/gtest.h>

#include <cmath>

#include "sim/mixer_model.h"

namespace vorn::sim {
namespace {

TEST(MixerModel, TheIfFollowsTheLoAndLeakageShowsAtTheLo) {
  MixerModel m;
  m.conversionLossDb = 7.0;
  m.loDriveDbm = 7.0;
  m.loToRf = 0.1;
  m.loToIf = 0.01;
  // Ideal analyser: port 2's test receiver gets the IF wave itself.
  const ErrorModelFn ideal = [](double) { return SwitchTermsOnly(0.0, 0.0); };
  const Cplx drive = 1.0;
  struct Case {
    const char* name;
    LoDrive lo;
    double heard;
    double b3Db, b0Db;  // expected, dB (-inf: nothing)
  } cases[] = {
      {"high-side LO", {true, 1010e6, 10.0}, 10e6, -7.0, -INFINITY},
      {"low-side LO", {true, 990e6, 10.0}, 10e6, -7.0, -INFINITY},
      {"LO off", {false, 1010e6, 10.0}, 10e6, -INFINITY, -INFINITY},
      {"LO on the wrong frequency", {true, 1020e6, 10.0}, 10e6, -INFINITY, -INFINITY},
      {"LO 3 dB short of its drive", {true, 1010e6, 4.0}, 10e6, -10.0, -INFINITY},
      {"heard at the LO (0 dBm units)", {true, 1010e6, 0.0}, 1010e6, -40.0, -20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReceiverSet rx = RenderMixerReceivers(ideal, m, c.lo, 1e9, c.heard, false, drive, 0.0);
    EXPECT_NEAR(std::abs(rx.b3), std::pow(10.0, c.b3Db / 20), 1e-12);
    EXPECT_NEAR(std::abs(rx.b0), std::pow(10.0, c.b0Db / 20), 1e-12);
    EXPECT_EQ(rx.a0, Cplx(0.0));  // the reference hears only the source's own frequency
  }
}

TEST(MixerModel, AtTheDriveFrequencyTheMixerIsItsLinearTwoPort) {
  MixerModel m;
  m.rfMatch = [](double) { return Cplx(0.2, 0.1); };
  m.ifMatch = [](double) { return Cplx(-0.1, 0.3); };
  m.isolation = Cplx(0.0, 0.05);
  const ErrorModelFn em = TypicalErrorModel();
  const LoDrive lo{true, 3e9, 10.0};
  for (bool reverse : {false, true}) {
    const ReceiverSet mixed = RenderMixerReceivers(em, m, lo, 1e9, 1e9, reverse, Cplx(0.8, 0.6), 0.0);
    const ReceiverSet linear = RenderReceivers(em(1e9), m.Linear(1e9), reverse, Cplx(0.8, 0.6));
    EXPECT_EQ(mixed.a0, linear.a0);
    EXPECT_EQ(mixed.b0, linear.b0);
    EXPECT_EQ(mixed.a3, linear.a3);
    EXPECT_EQ(mixed.b3, linear.b3);
  }
  // Nothing is heard away from the drive, the IF and the LO.
  const ReceiverSet none = RenderMixerReceivers(em, m, lo, 1e9, 1.5e9, false, 1.0, 0.0);
  EXPECT_EQ(std::abs(none.b0) + std::abs(none.b3) + std::abs(none.a0) + std::abs(none.a3), 0.0);
}

}  // namespace
}  // namespace vorn::sim
