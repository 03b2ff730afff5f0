/*
 * Checks the pass/fail test of the plotted traces and the calibration text that shares status
 * panel 3 with it. LimitTest picks channels by mode, compares their points with the limits and, on
 * a failure, writes the failing channel to the panel and starts Timer3. When nothing fails, the
 * panel goes back to the calibration text, which also clears the failure flags and stops the
 * timer. The tests set values directly in the state and read the result from the state and the
 * recording test services.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/services.h"
#include "sweep/cal_status.h"
#include "sweep/limit_test.h"

namespace vorn {
namespace {

// An 11-point plan with limits shown on all four channels, at +1 (part 0, upper) and -1 (part 1,
// lower). The tests rely on points they do not set passing these limits.
struct LimitFixture {
  std::unique_ptr<VnaState> state = std::make_unique<VnaState>();
  VnaState& s = *state;
  TestServices ts;
  Services svc = ts.Get();

  LimitFixture() {
    s.plan.NumPoints = 11;
    for (int c = 1; c <= 4; ++c) {
      // DisplayChannels counts from 0, while the value and limit arrays take channel and point
      // from 1.
      DisplayChannel& ch = s.display.DisplayChannels[c - 1];
      ch.LimitsShown = true;
      for (int p = 1; p <= 11; ++p) {
        s.arrays.LimitValues(c, p, 0) = 1.0f;
        s.arrays.LimitValues(c, p, 1) = -1.0f;
      }
    }
  }
  void Channel(int c, const char* param, const char* type) {
    s.display.DisplayChannels[c - 1].Parameter = param;
    s.display.DisplayChannels[c - 1].GraphType = type;
  }
};

// The table fixes which traces a mode covers. "ALL" leaves out both Smith charts, and so does
// "S11" for its own trace, but the S21 trace counts under "S21" and "S121" even as a Smith chart.
// Modes are case-sensitive: "all" matches nothing.
TEST(LimitTest, ChannelsTestedByMode) {
  struct Ch {
    const char* param;
    const char* type;
  } chs[] = {{"S11", "LogMag"}, {"S21", "Smith"}, {"S11", "Smith"}, {"S22", "Phase"}, {"S12", "LogMag"}};
  struct Case {
    const char* mode;
    bool tested[5];
  } cases[] = {
      {"ALL", {true, false, false, true, true}},  {"S21", {false, true, false, false, false}},
      {"S11", {true, false, false, false, false}}, {"S121", {true, true, false, false, false}},
      {"all", {false, false, false, false, false}}, {"", {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) {
      DisplayChannel ch;
      ch.Parameter = chs[i].param;
      ch.GraphType = chs[i].type;
      ch.LimitsShown = true;
      EXPECT_EQ(LimitTestsChannel(ch, c.mode), c.tested[i]) << c.mode << " " << i;
      ch.LimitsShown = false;
      // With its limits hidden, a channel is left out whatever the mode.
      EXPECT_FALSE(LimitTestsChannel(ch, c.mode));
    }
  }
}

TEST(LimitTest, BoundsAreStrictIn32Bits) {
  // A value on the limit passes and the next 32-bit float beyond it fails. Floats just above 1 are
  // about 1.2e-7 apart, so 1.00000001 rounds back to 1.0.
  struct Case {
    double value;
    bool fails;
  } cases[] = {{1.0, false},
               {-1.0, false},
               {0.0, false},
               {std::nextafter(1.0f, 2.0f), true},
               {std::nextafter(-1.0f, -2.0f), true},
               {1.00000001, false},  // equal to the limit once rounded to 32 bits
               {-1.00000001, false},
               {1.5, true}};
  for (const Case& c : cases) {
    LimitFixture f;
    f.Channel(1, "S11", "LogMag");
    f.s.arrays.PlottedValues(1, 6, 0) = c.value;
    LimitTest(f.s, f.svc, "S11");
    EXPECT_EQ(f.s.limits.LimitFailed, c.fails) << c.value;
    EXPECT_EQ(f.s.limits.ChannelLimitFail[0], c.fails) << c.value;
    // The fail point is checked for failing values only, since a pass does not write it.
    if (c.fails) {
      EXPECT_EQ(f.s.limits.ChannelFailPoint[0], 6);
    }
  }
}

TEST(LimitTest, FailureTextBeepAndTimerThenRecovery) {
  LimitFixture f;
  f.Channel(1, "S11", "LogMag");
  f.Channel(2, "S21", "LogMag");
  f.Channel(3, "S21", "Phase");
  f.Channel(4, "S22", "Smith");
  // Has no effect while the limits fail; it gives the recovery at the end a text other than
  // "UNCAL".
  f.s.cal.CalS11S21 = true;
  f.s.arrays.PlottedValues(1, 3, 0) = 5.0;
  // Points 3 and 9 of channel 1 both fail, one above and one below the limits. The last one is
  // kept, so ChannelFailPoint becomes 9.
  f.s.arrays.PlottedValues(1, 9, 0) = -5.0;
  f.s.arrays.PlottedValues(2, 4, 0) = 5.0;
  f.s.arrays.PlottedValues(4, 4, 0) = 5.0;  // Smith: never tested
  LimitTest(f.s, f.svc, "S121");
  EXPECT_TRUE(f.s.limits.LimitFailed);
  EXPECT_TRUE(f.s.limits.ChannelLimitFail[0]);
  EXPECT_TRUE(f.s.limits.ChannelLimitFail[1]);
  EXPECT_FALSE(f.s.limits.ChannelLimitFail[2]);
  EXPECT_FALSE(f.s.limits.ChannelLimitFail[3]);
  EXPECT_EQ(f.s.limits.ChannelFailPoint[0], 9);
  EXPECT_EQ(f.s.limits.ChannelFailPoint[1], 4);
  // Channels 1 and 2 both fail; the panel names the later one.
  EXPECT_EQ(f.ts.status.Panel(3), "S21 fail, Ch  2");
  // One beep for the whole test, although two channels failed.
  EXPECT_EQ(f.ts.beeper.beeps, 1);
  EXPECT_TRUE(f.ts.timer3.Enabled());
  // Kept so that the recovery below can be shown to refresh the status display again.
  const int refreshes = f.ts.status.refreshes;
  EXPECT_GE(refreshes, 1);

  // A second failing sweep leaves the beeping to Timer3.
  LimitTest(f.s, f.svc, "S121");
  EXPECT_EQ(f.ts.beeper.beeps, 1);
  EXPECT_TRUE(f.ts.timer3.Enabled());

  // A passing sweep: the calibration text again, flags cleared, fail points kept.
  f.s.arrays.PlottedValues(1, 3, 0) = 0.0;
  f.s.arrays.PlottedValues(1, 9, 0) = 0.0;
  f.s.arrays.PlottedValues(2, 4, 0) = 0.0;
  LimitTest(f.s, f.svc, "S121");
  EXPECT_FALSE(f.s.limits.LimitFailed);
  EXPECT_FALSE(f.s.limits.ChannelLimitFail[0]);
  EXPECT_FALSE(f.s.limits.ChannelLimitFail[1]);
  EXPECT_EQ(f.s.limits.ChannelFailPoint[0], 9);
  EXPECT_EQ(f.s.limits.ChannelFailPoint[1], 4);
  EXPECT_EQ(f.ts.status.Panel(3), "S11+S21 Cal");
  EXPECT_FALSE(f.ts.timer3.Enabled());
  EXPECT_GT(f.ts.status.refreshes, refreshes);
}

TEST(LimitTest, DefaultLimitsStillApply) {
  LimitFixture f;
  f.Channel(3, "S21", "Group Delay");
  // FillPart replaces the fixture's limits with +1000 and -1000, so 2000 fails by the new upper
  // limit.
  f.s.arrays.LimitValues.FillPart(0, 1000.0f);
  f.s.arrays.LimitValues.FillPart(1, -1000.0f);
  // Point 11 is the last of the plan, so this also shows that the scan includes the final point.
  f.s.arrays.PlottedValues(3, 11, 0) = 2000.0;  // 2000 ps
  LimitTest(f.s, f.svc, "ALL");
  EXPECT_TRUE(f.s.limits.ChannelLimitFail[2]);
  EXPECT_EQ(f.ts.status.Panel(3), "S21 fail, Ch  3");
}

// Smoothed values are read only with smoothing on, a percentage above 0 and a graph type that is
// smoothed; "Polar linear" is not.
TEST(LimitTest, SmoothedValuesOnlyWhenTheSmoothingRan) {
  struct Case {
    bool smoothOn;
    int percent;
    const char* type;
    bool readsSmoothed;
  } cases[] = {{true, 5, "LogMag", true},        {true, 0, "LogMag", false},
               {false, 5, "LogMag", false},      {true, 5, "Polar linear", false},
               {true, 3, "Group Delay", true}};
  for (const Case& c : cases) {
    LimitFixture f;
    f.Channel(1, "S11", c.type);
    f.s.smoothing.SmoothOn = c.smoothOn;
    f.s.smoothing.SmoothingPercent = c.percent;
    // Each array gets a failing value at its own point, so the reported point tells which array
    // was read: 2 for the plotted values, 5 for the smoothed ones.
    f.s.arrays.PlottedValues(1, 2, 0) = 3.0;       // fails
    f.s.arrays.TraceValuesSingle(1, 5, 0) = -3.0;  // fails at another point
    LimitTest(f.s, f.svc, "S11");
    EXPECT_EQ(f.s.limits.ChannelFailPoint[0], c.readsSmoothed ? 5 : 2) << c.type << c.percent;
  }
}

TEST(LimitTest, UnknownModeEndsInTheCalibrationText) {
  LimitFixture f;
  f.Channel(1, "S11", "LogMag");
  f.s.arrays.PlottedValues(1, 2, 0) = 3.0;
  // Switched on beforehand so that the check below sees LimitTest turn it off.
  f.ts.timer3.SetEnabled(true);
  LimitTest(f.s, f.svc, "S22");
  EXPECT_FALSE(f.s.limits.LimitFailed);
  EXPECT_EQ(f.ts.status.Panel(3), "UNCAL");
  EXPECT_FALSE(f.ts.timer3.Enabled());
}

TEST(CalStatusText, EveryFlagCombination) {
  // Flags in the order S21, S11, 12Term, UT, TRL, S11S21, Interpolate.
  struct Case {
    // The first match decides: S11 before S21, then S11+S21, then 12-term. Within 12-term, U/T
    // goes before TRL. Interpolate only appends "?", so 12-term with U/T, TRL and Interpolate
    // reads "12 Term Cal (U/T)?".
    bool s21, s11, t12, ut, trl, s11s21, interp;
    const char* text;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, "UNCAL"},
      {0, 0, 0, 0, 0, 0, 1, "UNCAL?"},
      {1, 0, 0, 0, 0, 0, 0, "S21 Cal"},
      {0, 1, 0, 0, 0, 0, 0, "S11 Cal"},
      {1, 1, 0, 0, 0, 0, 0, "S11 Cal"},
      {0, 0, 1, 0, 0, 0, 0, "12 Term Cal"},
      {0, 0, 1, 1, 0, 0, 0, "12 Term Cal (U/T)"},
      {0, 0, 1, 0, 1, 0, 0, "12 Term Cal (TRL)"},
      {0, 0, 1, 1, 1, 0, 0, "12 Term Cal (U/T)"},
      {0, 0, 1, 1, 1, 0, 1, "12 Term Cal (U/T)?"},
      {0, 0, 0, 1, 1, 0, 0, "UNCAL"},  // U/T and TRL only qualify a 12-term calibration
      {0, 0, 0, 0, 0, 1, 0, "S11+S21 Cal"},
      // Flags of several calibrations: the one in force (S11, S21, S11+S21, then two-port).
      {1, 1, 1, 0, 0, 1, 0, "S11 Cal"},
      {1, 0, 1, 0, 1, 0, 1, "S21 Cal?"},
      {0, 1, 0, 0, 0, 0, 1, "S11 Cal?"},
  };
  for (const Case& c : cases) {
    LimitFixture f;
    f.s.cal.CalS21 = c.s21;
    f.s.cal.CalS11 = c.s11;
    f.s.cal.Cal12Term = c.t12;
    f.s.cal.CalUT = c.ut;
    f.s.cal.CalTRL = c.trl;
    f.s.cal.CalS11S21 = c.s11s21;
    f.s.cal.InterpolateCal = c.interp;
    // Starts from a failed state so that the clearing of flags and timer can be seen.
    f.s.limits.LimitFailed = true;
    f.s.limits.ChannelLimitFail = {true, true, true, true};
    f.s.limits.ChannelFailPoint = {1, 2, 3, 4};
    f.ts.timer3.SetEnabled(true);
    CalStatusText(f.s, f.svc);
    EXPECT_EQ(f.ts.status.Panel(3), c.text);
    EXPECT_EQ(CalStatusString(f.s), c.text);
    EXPECT_FALSE(f.s.limits.LimitFailed);
    for (bool b : f.s.limits.ChannelLimitFail) EXPECT_FALSE(b);
    // Fail points outlive the reset, unlike the flags.
    EXPECT_EQ(f.s.limits.ChannelFailPoint[3], 4);
    EXPECT_FALSE(f.ts.timer3.Enabled());
    // Exactly one refresh, although CalStatusString ran as well: that call builds the text without
    // touching the display.
    EXPECT_EQ(f.ts.status.refreshes, 1);
  }
}

}  // namespace
}  // namespace vorn
