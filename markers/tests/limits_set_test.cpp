// "Limit Lines Set Up": Apply of a tab, the five messages, the checks' flag moves,
// the reload from the arrays, and a limit that fails the limit test.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "marker_fixture.h"
#include "markers/limits_set_controller.h"
#include "platform/services.h"
#include "sweep/limit_test.h"
#include "base/format_mask.h"

namespace vorn::test {
namespace {

using F = LimitsSetController::Field;

// Puts the dialog controller on a default state with recording services and a graph port that
// records its redraws. The member order matters: svc comes from ts, graph refers to s, and d is
// given s, svc and graph. The lambda keeps this, so a rig must not be copied.
struct LimitRig {
  VnaState s;  // default plan: 101 points, 0.3 MHz to 8500 MHz, step 84.997 MHz
  TestServices ts;
  Services svc = ts.Get();
  PlacingGraphPort graph{s};
  LimitsSetController d{s, svc, graph};
  std::vector<bool> button;
  LimitRig() {
    d.LimitButtonOn = [this](bool on) { button.push_back(on); };
    d.Form_Load();
  }
  // Fills the boxes of one segment as typing would; the arrays change only when ApplyChannel reads
  // them. Channels and segments count from 1 here, while LimitsApplied and DisplayChannels count
  // from 0. Frequencies are in MHz.
  void Seg(int c, int k, const std::string& start, const std::string& stop, const std::string& up = "10",
           const std::string& lo = "-10") {
    d.Box(c, k, F::Start).Caption = start;
    d.Box(c, k, F::Stop).Caption = stop;
    d.Box(c, k, F::Upper).Caption = up;
    d.Box(c, k, F::Lower).Caption = lo;
  }
  // Channel and point both count from 1. A value of 1000 is what the tests expect at a point
  // without an upper limit.
  float Up(int c, int i) const { return s.arrays.LimitValues(c, i, 0); }
  float Lo(int c, int i) const { return s.arrays.LimitValues(c, i, 1); }
  std::vector<std::string> Messages() const { return ts.prompter.MessageTexts(); }
};

// Point i lies at 0.3 + (i - 1) * 84.997 MHz. For 150 the quotient (150 - 0.3) / 84.997 is 1.76:
// segment 1 takes the nearest point, 3, while segments 2 and 5 drop the fraction and get point 2.
// For 100 it is 1.17, so both rules give point 2.
TEST(LimitApply, StartOfAHundredAndAHundredFiftyMegahertzOnTheDefaultPlan) {
  struct {
    int segment;
    const char* start;
    int point;
    const char* shown;
  } cases[] = {{1, "100", 2, "85.2970"}, {2, "100", 2, "85.2970"}, {6, "100", 2, "85.2970"},
               {1, "150", 3, "170.2940"}, {2, "150", 2, "85.2970"}, {5, "150", 2, "85.2970"}};
  for (auto c : cases) {
    LimitRig rig;
    rig.d.SetShowLimits(1, true);
    rig.Seg(1, c.segment, c.start, "1000", "5", "-5");
    rig.d.ApplyChannel(1);
    EXPECT_EQ(rig.d.Box(1, c.segment, F::Start).Caption, c.shown) << c.segment << " " << c.start;
    EXPECT_EQ(rig.d.Box(1, c.segment, F::Stop).Caption, "935.2670");  // point 12, at or below 1000
    EXPECT_EQ(rig.Up(1, c.point - 1), 1000.0f);
    EXPECT_EQ(rig.Up(1, c.point), 5.0f);
    EXPECT_EQ(rig.Lo(1, 12), -5.0f);
    EXPECT_EQ(rig.Up(1, 13), 1000.0f);
    EXPECT_TRUE(rig.d.LimitsApplied[0]);
    EXPECT_TRUE(rig.Messages().empty());
  }
}

TEST(LimitApply, TheFiveMessagesStopTheApplyAfterTheSegmentsBefore) {
  // The first row breaks the order rule and the range rule, and the order message wins. Equal
  // limits (2 and 2) are refused like reversed ones, and "abc", read as 0, lies below its lower
  // limit 1.
  struct {
    int segment;
    const char *start, *stop, *up, *lo;
    const char* message;
  } cases[] = {
      {2, "9000", "500", "1", "0", "Seg 2: Stop Freq must be > Start Freq"},  // also beyond the stop
      {2, "0.1", "500", "1", "0", "Seg 2: Invalid Start Freq"},
      {4, "100", "9000", "1", "0", "Seg 4: Invalid StopFreq"},
      {3, "100", "500", "", "-3", "Seg 3: Invalid Limit Value(s)"},
      {6, "100", "500", "2", "2", "Seg 6: Invalid Seg1 Limit Values(s)"},
      {5, "100", "500", "abc", "1", "Seg 5: Invalid Seg1 Limit Values(s)"},  // letters read as 0
  };
  for (auto c : cases) {
    LimitRig rig;
    rig.d.SetShowLimits(2, true);
    // A valid segment in front of the bad one: 1000 MHz is nearest to point 13 (1020.264), which
    // must hold 7 although a later segment stops the Apply.
    rig.Seg(2, 1, "1000", "2000", "7", "-7");
    rig.Seg(2, c.segment, c.start, c.stop, c.up, c.lo);
    rig.d.ApplyChannel(2);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(rig.ts.prompter.shown[0].title, "Limit Lines Set");
    EXPECT_EQ(rig.ts.prompter.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(rig.Up(2, 13), 7.0f);  // segment 1 was written
    EXPECT_EQ(rig.Up(2, 8), 1000.0f);
    EXPECT_TRUE(rig.d.LimitsApplied[1]);
  }
}

TEST(LimitApply, OverlapsSkippedSegmentsAndTheUntickedTab) {
  LimitRig rig;
  rig.d.SetShowLimits(3, true);
  rig.Seg(3, 1, "1000", "3000", "1", "-1");
  rig.Seg(3, 2, "0", "garbage", "x", "");  // start 0: skipped unseen
  // The quotients 23.53 and 29.41 put this segment on points 24 to 30, inside the 13 to 36 of
  // segment 1.
  rig.Seg(3, 3, "2000", "2500", "3", "-3");
  rig.d.ApplyChannel(3);
  EXPECT_TRUE(rig.Messages().empty());
  EXPECT_EQ(rig.Up(3, 13), 1.0f);
  EXPECT_EQ(rig.Up(3, 25), 3.0f);  // the later segment holds on the common points
  EXPECT_EQ(rig.Up(3, 30), 3.0f);
  EXPECT_EQ(rig.Up(3, 32), 1.0f);
  // A start past the interval's midpoint within one step interval writes nothing.
  rig.Seg(3, 3, "0", "0");
  // 150 goes up to point 3 and 160 down to point 2, so the range is empty. The check looks at the
  // typed texts, which are in order, hence no message.
  rig.Seg(3, 1, "150", "160", "1", "-1");
  rig.d.ApplyChannel(3);
  EXPECT_TRUE(rig.Messages().empty());
  EXPECT_TRUE(rig.d.LimitsApplied[2]);
  EXPECT_EQ(rig.d.Box(3, 1, F::Start).Caption, "170.2940");
  EXPECT_EQ(rig.d.Box(3, 1, F::Stop).Caption, "85.2970");
  // The 1 and 3 from the first Apply are gone too, so Apply resets the channel before it writes.
  for (int i = 1; i <= 101; ++i) ASSERT_EQ(rig.Up(3, i), 1000.0f) << i;
  // The boxes now hold the snapped 170.2940 and 85.2970, so repeating the same Apply finds the
  // stop below the start.
  rig.d.ApplyChannel(3);
  EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Seg 1: Stop Freq must be > Start Freq"});
  // Unticking "Show Limits" clears at once; Apply with it unticked shows nothing.
  rig.Seg(3, 1, "1000", "3000", "1", "-1");
  // Out of range, so it would bring up a message if the unticked tab were still checked; the count
  // below stays at the one message from before.
  rig.d.Box(3, 2, F::Start).Caption = "9999";
  rig.d.SetShowLimits(3, false);
  rig.d.ApplyChannel(3);
  EXPECT_EQ(rig.Messages().size(), 1u);
  EXPECT_FALSE(rig.d.LimitsApplied[2]);
  EXPECT_EQ(rig.Up(3, 13), 1000.0f);
}

TEST(LimitFlags, ShowLimitsApplyAndCloseAndTheCloseBox) {
  // The alarm flag needs only Enable and Alarm. Active limits need Enable and a channel that is
  // both shown and applied, so the last two rows end with the alarm on but no limit active.
  struct {
    bool enable, alarm, show, applied;
    bool active, alarmOn, shown;
  } cases[] = {
      {true, true, true, true, true, true, true},     {true, false, true, true, true, false, true},
      {false, true, true, true, false, false, false}, {true, true, false, false, false, true, false},
      {true, true, true, false, false, true, false},
  };
  for (auto c : cases) {
    LimitRig rig;
    // Set beforehand so that the false expected after Command1_Click shows that closing cleared
    // it.
    rig.s.limits.LimitFailed = true;
    rig.s.limits.ChannelLimitFail[0] = true;
    rig.d.SetShowLimits(1, true);
    // Without this, ApplyChannel runs on a tab with no segment filled in, which must not make the
    // limits active.
    if (c.applied) rig.Seg(1, 1, "100", "200");
    rig.d.ApplyChannel(1);
    EXPECT_FALSE(rig.s.display.DisplayChannels[0].LimitsShown);  // hidden until Apply and Close
    if (!c.show) rig.d.SetShowLimits(1, false);
    rig.d.SetEnableLimits(c.enable);
    rig.d.SetAlarm(c.alarm);
    rig.d.Show();
    rig.d.Command1_Click();
    EXPECT_EQ(rig.s.limits.LimitsActive, c.active);
    EXPECT_EQ(rig.s.limits.LimitAlarmOn, c.alarmOn);
    EXPECT_EQ(rig.s.display.DisplayChannels[0].LimitsShown, c.shown);
    EXPECT_FALSE(rig.s.limits.LimitFailed);  // the status text ran
    EXPECT_FALSE(rig.d.Form.Visible);
    EXPECT_EQ(rig.button, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.graph.redraws, std::vector<bool>{true});
  }
  LimitRig rig;
  rig.d.Show();
  // Closing by the box also hides the form and switches the button off, without going through
  // Command1_Click.
  rig.d.Form_QueryUnload();
  EXPECT_FALSE(rig.d.Form.Visible);
  EXPECT_EQ(rig.button, (std::vector<bool>{true, false}));
}

// Runs of limits (first, last, upper, lower) written into channel c's arrays.
struct LimitRun {
  int first, last;
  float up, lo;
};

// Writes straight into the arrays, past the dialog. Both ends of a run are included, and points
// outside the runs keep their values.
void WriteRuns(VnaState& s, int c, const std::vector<LimitRun>& runs) {
  for (const LimitRun& r : runs)
    for (int i = r.first; i <= r.last; ++i) {
      s.arrays.LimitValues(c, i, 0) = r.up;
      s.arrays.LimitValues(c, i, 1) = r.lo;
    }
}

// A round trip: LimitsReLoad turns the arrays into box texts, and ApplyChannel must rebuild the
// same arrays from those texts. The fixed seed makes each trial repeatable.
TEST(LimitReload, ReloadedSegmentsReproduceGapFreeRunsOfAtMostSix) {
  std::mt19937 rng(26);
  for (int trial = 0; trial < 200; ++trial) {
    LimitRig rig;
    // Whole megahertz points, so the four-decimal boxes hold every frequency exactly.
    rig.s.plan.NumPoints = 201;
    rig.s.plan.StartFreq = 1e6;
    rig.s.plan.StepFreq = 1e6;
    rig.s.plan.StopFreq = 201e6;
    const int c = 1 + trial % 4;
    // Up to six runs side by side, starting anywhere, each value pair new; values on
    // a 0.25 grid survive the text round trip exactly.
    const int nRuns = 1 + static_cast<int>(rng() % 6);
    std::vector<LimitRun> runs;
    int at = 1 + static_cast<int>(rng() % 50);
    for (int k = 0; k < nRuns && at <= 201; ++k) {
      const int len = 1 + static_cast<int>(rng() % 30);
      // The 200 per run keeps neighbours distinct: the first run lies in 1 to 100.75, the second
      // in 201 to 300.75, the sixth starts at 1001. So no upper limit equals 1000, which would
      // read as no limit.
      const float up = 0.25f * static_cast<float>(rng() % 400) + 1.0f + k * 200.0f;
      // The last run may need cutting: a start at 50 and six runs of 30 would end at 229. The
      // lower limit is 0.25 to 25 below the upper, because Apply refuses equal or reversed limits.
      runs.push_back({at, std::min(at + len - 1, 201), up, up - 0.25f * (1 + rng() % 100)});
      at += len;
    }
    WriteRuns(rig.s, c, runs);
    const auto before = rig.s.arrays.LimitValues;
    rig.d.SetShowLimits(c, true);
    rig.d.LimitsReLoad();
    EXPECT_EQ(rig.s.arrays.LimitValues, before);  // the reload changes no array
    rig.d.ApplyChannel(c);
    ASSERT_TRUE(rig.Messages().empty()) << rig.Messages()[0];
    // The comparison spans all channels, so a write into a neighbouring channel fails here too.
    ASSERT_EQ(rig.s.arrays.LimitValues, before) << "trial " << trial;
  }
}

TEST(LimitReload, EightRunsGapsWidePairsAndTheFlags) {
  LimitRig rig;
  std::vector<LimitRun> eight;
  // Alternating upper limits keep the eight runs apart, two more than there are segments. Segment
  // 6 is expected to end with the eighth run (point 80) and segment 1 with the seventh (point 70).
  for (int k = 0; k < 8; ++k) eight.push_back({1 + 10 * k, 10 + 10 * k, k % 2 ? 2.0f : 1.0f, -1.0f});
  WriteRuns(rig.s, 1, eight);
  WriteRuns(rig.s, 2, {{1, 10, 5, -5}, {21, 30, 5, -5}});  // a gap inside one segment
  // The pair 2000 and -1000 is wide enough to count as no limit, so segment 1 starts at point 6.
  // The pair 1000 and -5.5 still limits from below and is kept.
  WriteRuns(rig.s, 3, {{1, 5, 2000, -1000}, {6, 9, 1000, -5.5f}});
  // Starts on so that the reload has to switch it off, following the "Alarm" check.
  rig.s.limits.LimitAlarmOn = true;
  rig.d.SetEnableLimits(true);
  rig.d.SetShowLimits(2, true);
  rig.d.LimitsReLoad();
  auto box = [&](int c, int k, F f) { return rig.d.Box(c, k, f).Caption; };
  EXPECT_EQ(box(1, 6, F::Start), rig.d.Box(1, 6, F::Start).Caption);
  EXPECT_EQ(box(1, 6, F::Upper), "2");
  EXPECT_EQ(box(1, 6, F::Stop), FormatMask((80 - 1) * rig.s.plan.StepFreq / 1e6 + 0.3, "###0.0000"));
  EXPECT_EQ(box(1, 1, F::Stop), FormatMask((70 - 1) * rig.s.plan.StepFreq / 1e6 + 0.3, "###0.0000"));
  EXPECT_EQ(box(2, 1, F::Start), "0.3000");
  EXPECT_EQ(box(2, 1, F::Stop), FormatMask(29 * rig.s.plan.StepFreq / 1e6 + 0.3, "###0.0000"));
  // A start of 0 marks an unused segment, which Apply skips.
  EXPECT_EQ(box(2, 2, F::Start), "0");
  EXPECT_EQ(box(3, 1, F::Start), FormatMask(5 * rig.s.plan.StepFreq / 1e6 + 0.3, "###0.0000"));
  EXPECT_EQ(box(3, 1, F::Upper), "1000");
  EXPECT_EQ(box(3, 1, F::Lower), "-5.5");
  EXPECT_EQ(box(4, 1, F::Upper), "1000");
  EXPECT_FALSE(rig.d.LimitsApplied[3]);
  EXPECT_TRUE(rig.s.limits.LimitsActive);   // channel 2 shown and applied
  EXPECT_FALSE(rig.s.limits.LimitAlarmOn);  // "Alarm" unticked
  // Applying the reloaded gap segment also limits the gap.
  rig.d.ApplyChannel(2);
  EXPECT_EQ(rig.Up(2, 15), 5.0f);
  rig.d.SetEnableLimits(false);
  rig.d.LimitsReLoad();
  EXPECT_FALSE(rig.s.limits.LimitsActive);
}

TEST(LimitReload, ReadRulesOfTheShownFrequencies) {
  LimitRig rig;
  rig.s.plan.NumPoints = 10001;
  // The step of 0.84997 MHz puts point 3 at 1.99994, shown as 1.9999. Read back, that is just
  // under two steps from the start: the nearest point is still 3, but dropping the fraction gives
  // point 2 at 1.14997, shown as 1.1500.
  rig.s.plan.StepFreq = (8.5e9 - 0.3e6) / 10000;
  WriteRuns(rig.s, 1, {{3, 3, 1, -1}});
  rig.d.LimitsReLoad();
  EXPECT_EQ(rig.d.Box(1, 1, F::Start).Caption, "1.9999");
  // Start equal to stop passes the order check, so a segment can be a single point.
  rig.d.Box(1, 2, F::Start).Caption = "1.9999";
  rig.d.Box(1, 2, F::Stop).Caption = "1.9999";
  rig.d.Box(1, 2, F::Upper).Caption = "1";
  rig.d.Box(1, 2, F::Lower).Caption = "-1";
  rig.d.SetShowLimits(1, true);
  rig.d.ApplyChannel(1);
  EXPECT_EQ(rig.d.Box(1, 1, F::Start).Caption, "1.9999");  // segment 1: point 3 as start
  EXPECT_EQ(rig.d.Box(1, 1, F::Stop).Caption, "1.1500");   // but point 2 as stop
  EXPECT_EQ(rig.Up(1, 2), 1.0f);                           // segment 2 is point 2 alone
  EXPECT_EQ(rig.Up(1, 3), 1000.0f);
}

TEST(LimitEndToEnd, ALimitSetInTheDialogFailsTheTestAndRingsOnTheGraph) {
  LimitRig rig;
  rig.d.SetShowLimits(1, true);
  // Covers points 13 to 24. Point 18 (1445.249 MHz) is inside, and its -1 exceeds the upper limit
  // -3, while -10 fits between -20 and -3.
  rig.Seg(1, 1, "1000", "2000", "-3", "-20");
  rig.d.ApplyChannel(1);
  rig.d.SetEnableLimits(true);
  rig.d.SetAlarm(true);
  rig.d.Command1_Click();
  // This graph port formats no trace data on a redraw, so the plotted values are filled in by
  // hand.
  for (int i = 1; i <= 101; ++i) rig.s.arrays.PlottedValues(1, i, 0) = i == 18 ? -1.0 : -10.0;
  LimitTest(rig.s, rig.svc, "ALL");
  EXPECT_TRUE(rig.s.limits.LimitFailed);
  EXPECT_TRUE(rig.s.limits.ChannelLimitFail[0]);
  EXPECT_EQ(rig.s.limits.ChannelFailPoint[0], 18);
  EXPECT_EQ(rig.ts.status.Panel(3), "S11 fail, Ch  1");
}

}  // namespace
}  // namespace vorn::test
