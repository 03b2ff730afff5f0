// The measurement loops and the START / STOP handlers, headless: the controller with
// recording fakes, the manual clock and the analyser's sweep timing behind a fake link.

#include <gtest/gtest.h>

#include <algorithm>

#include "instrument/self_test.h"
#include "sweep/tests/loop_fakes.h"

namespace vorn {
namespace {

using loop_test::LoopWorld;
using Strings = std::vector<std::string>;

struct LoopCase {
  SweepLoopKind kind;
  const char* name;
  const char* sweepCommand;
  const char* timeOutTitle;
  MsgIcon timeOutIcon;
  int timeOutPurges;
  const char* limitMode;
  CollectorKind collector;
};

const LoopCase kLoops[] = {
    {SweepLoopKind::S11, "S11", "F", "Measure S11", MsgIcon::Exclamation, 2, "S11", CollectorKind::S11},
    {SweepLoopKind::S11S21, "S11S21", "F", "Measure S11+S21", MsgIcon::Critical, 2, "S121",
     CollectorKind::S11S21},
    {SweepLoopKind::S21, "S21", "F", "Measure S21...", MsgIcon::Critical, 1, "S21", CollectorKind::S21},
    {SweepLoopKind::All, "All", "A", "Measure All", MsgIcon::Critical, 3, "ALL",
     CollectorKind::All12Term},
};

// Presses STOP while the collector handles the last point of sweep `sweeps` (counted
// from the next START): nothing is queued, so that sweep is let finish.
void StopDuringSweep(LoopWorld& w, int sweeps) {
  const long until = w.collectors.pointsTaken + static_cast<long>(sweeps) * w.state.plan.NumPoints;
  w.onYield = [until](LoopWorld& x) {
    if (x.collectors.pointsTaken >= until && x.state.run.Measuring) x.Stop();
  };
}

TEST(MeasurementLoopTest, FreeRunningTwelveTermMeasurementOfThreeSweeps) {
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::All);
  w.state.plan.NumAverages = 4;
  w.ts.timer1.SetEnabled(true);  // the temperature timer runs while idle
  StopDuringSweep(w, 3);
  w.Start();

  EXPECT_TRUE(w.Idle());
  EXPECT_EQ(w.timing.sweepsBegun, 3);
  EXPECT_EQ(w.Sent("A"), 3);
  EXPECT_EQ(w.Sent("O"), 0) << "free running, nothing queued: the sweep finishes";
  EXPECT_EQ(w.collectors.pointsTaken, 3 * 101);
  EXPECT_EQ(w.state.run.PointCountAll, 101);
  EXPECT_TRUE(std::all_of(w.collectors.kinds.begin(), w.collectors.kinds.end(),
                          [](CollectorKind k) { return k == CollectorKind::All12Term; }));
  // Entry: alive test with Timer1 off, "YE" and its 350 ms, the four averages.
  const Strings entry(w.log.events.begin(), w.log.events.begin() + 8);
  EXPECT_EQ(entry, (Strings{"check", "send:YE", "wait:350", "init:A:101:4", "init:B:101:4",
                            "init:C:101:4", "init:D:101:4", "send:A"}));
  // End: redraw, held settings, idle point with Timer1 off.
  EXPECT_EQ(w.log.From("RedrawGraph"), (Strings{"RedrawGraph", "ApplyPendingSettings", "YN"}));
  EXPECT_TRUE(w.ts.timer1.Enabled());
  EXPECT_EQ(w.Panel5(), (Strings{"SWEEP ON", "Sweep Off"}));
  EXPECT_EQ(w.state.run.SweepStatusText, "Sweep Off");
  EXPECT_TRUE(w.controller.TrigButtonsEnabled);
  EXPECT_TRUE(w.controller.SaveOnTrigCheckEnabled);
  EXPECT_EQ(w.controller.StartColour, ButtonColourRole::ButtonColour);
  EXPECT_TRUE(w.ts.timer4.Enabled()) << "only the stop handshake switches the redraw timer off";
  EXPECT_EQ(w.ts.timer4.Interval(), 300u);
  EXPECT_TRUE(w.state.td.TDRecompute);
  EXPECT_TRUE(w.ts.prompter.shown.empty());
}

TEST(MeasurementLoopTest, EachLoopSweepsWithItsCommandCounterAndCollector) {
  for (const LoopCase& c : kLoops) {
    SCOPED_TRACE(c.name);
    LoopWorld w(150);
    w.Calibrate(c.kind);
    StopDuringSweep(w, 2);
    w.Start();
    EXPECT_TRUE(w.Idle());
    EXPECT_EQ(w.Sent(c.sweepCommand), 2);
    EXPECT_EQ(w.collectors.pointsTaken, 300);
    EXPECT_EQ(w.collectors.kinds.front(), c.collector);
    const int counter = c.kind == SweepLoopKind::S11   ? w.state.run.PointCountS11
                        : c.kind == SweepLoopKind::S21 ? w.state.run.PointCountS21
                                                       : w.state.run.PointCountAll;
    EXPECT_EQ(counter, 150);
    EXPECT_EQ(w.Sent("Ye"), c.kind == SweepLoopKind::S21 ? 1 : 0);
    EXPECT_EQ(w.log.Count("wait:500"), c.kind == SweepLoopKind::S21 ? 1 : 0);
    EXPECT_EQ(w.log.events.back(), "YN");
  }
}

TEST(MeasurementLoopTest, TwoPortCollectorFollowsTheCalibrationMethod) {
  const struct {
    bool ut, trl;
    CollectorKind want;
  } cases[] = {{false, false, CollectorKind::All12Term},
               {true, false, CollectorKind::AllUT},
               {true, true, CollectorKind::AllUT},
               {false, true, CollectorKind::AllTRL}};
  for (const auto& c : cases) {
    LoopWorld w(101);
    w.Calibrate(SweepLoopKind::All);
    w.state.cal.CalUT = c.ut;
    w.state.cal.CalTRL = c.trl;
    StopDuringSweep(w, 1);
    w.Start();
    ASSERT_FALSE(w.collectors.kinds.empty());
    EXPECT_EQ(w.collectors.kinds.front(), c.want);
  }
}

TEST(MeasurementLoopTest, TwoPortSetUpWaitFollowsTheBandwidth) {
  for (int bw = 0; bw <= 10; ++bw) {
    LoopWorld w(101);
    w.Calibrate(SweepLoopKind::All);
    w.state.plan.BandwidthIndex = bw;
    StopDuringSweep(w, 1);
    w.Start();
    EXPECT_EQ(w.log.events[1], "send:YE");
    EXPECT_EQ(w.log.events[2], bw >= 6 ? "wait:1000" : "wait:350") << bw;
  }
}

TEST(MeasurementLoopTest, OneSweepAverageIsNotInitialised) {
  for (const LoopCase& c : kLoops) {
    LoopWorld w(101);
    w.Calibrate(c.kind);
    w.state.plan.NumAverages = 1;
    StopDuringSweep(w, 1);
    w.Start();
    for (const auto& e : w.log.events) EXPECT_NE(e.rfind("init:", 0), 0u) << c.name << " " << e;
  }
  const struct {
    SweepLoopKind kind;
    Strings inits;
  } cases[] = {{SweepLoopKind::S11, {"init:A:101:3"}},
               {SweepLoopKind::S11S21, {"init:A:101:3", "init:B:101:3"}},
               {SweepLoopKind::S21, {"init:A:101:3", "init:B:101:3"}}};
  for (const auto& c : cases) {
    LoopWorld w(101);
    w.Calibrate(c.kind);
    w.state.plan.NumAverages = 3;
    StopDuringSweep(w, 1);
    w.Start();
    Strings inits;
    for (const auto& e : w.log.events)
      if (e.rfind("init:", 0) == 0) inits.push_back(e);
    EXPECT_EQ(inits, c.inits);
  }
}

TEST(MeasurementLoopTest, TriggeredMeasurementWaitsWithoutLimitAndSweepsOnEachTrigger) {
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::All);
  w.Trigger(1);
  w.stepMs = 50;  // an hour of waiting passes in 72000 yields
  long waited = 0;
  int fired = 0;
  w.onYield = [&](LoopWorld& x) {
    if (!x.timing.WaitingForTrigger()) return;
    if (++waited < 72000) return;  // an hour without a trigger
    waited = 0;
    EXPECT_EQ(x.ts.status.Panel(5), "Trig?");
    EXPECT_TRUE(x.state.run.Measuring);
    if (fired == 2) {
      x.Stop();
      return;
    }
    x.timing.FireTrigger();
    ++fired;
  };
  w.Start();

  EXPECT_TRUE(w.Idle());
  EXPECT_EQ(w.timing.sweepsBegun, 2);
  EXPECT_EQ(w.collectors.pointsTaken, 2 * 101);
  EXPECT_EQ(w.Sent("A"), 3);
  EXPECT_TRUE(w.ts.prompter.shown.empty()) << "no time-out while waiting for a trigger";
  // STOP while waiting: "O" at once without a purge before it, "XX" drained, then the
  // handshake's purge and 100 ms.
  EXPECT_EQ(w.log.From("send:O"), (Strings{"send:O", "purge", "wait:100", "RedrawGraph",
                                           "ApplyPendingSettings", "YN"}));
  EXPECT_FALSE(w.ts.timer4.Enabled());
  const Strings p5 = w.Panel5();
  EXPECT_EQ(p5.front(), "SWEEP ON");
  EXPECT_EQ(p5.back(), "Sweep Off");
  EXPECT_NE(std::find(p5.begin(), p5.end(), "Trig?"), p5.end());
}

// A pass of the loop that takes no point rests the clock before it looks again; a pass
// that takes points goes on at once. Points due every msPerPoint, the clock moving 1 ms
// a yield; 0 has the whole sweep there at once.
TEST(MeasurementLoopTest, APassThatTakesNoPointRests) {
  struct Case {
    double msPerPoint;
    bool rests;
  };
  for (const Case c : {Case{0.0, false}, Case{4.0, true}}) {
    LoopWorld w(101);
    w.Calibrate(SweepLoopKind::All);
    w.timing.msPerPoint = c.msPerPoint;
    StopDuringSweep(w, 2);
    w.Start();
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.collectors.pointsTaken, 2 * 101);
    const long passes = w.ts.pump.count - w.collectors.pointsTaken;  // the loop's own yields
    if (c.rests) {
      EXPECT_GE(w.ts.clock.Idles(), 2u * 101u) << "every point waited for";
      EXPECT_LT(w.ts.clock.Idles(), static_cast<uint64_t>(passes)) << "passes that took points";
    } else {
      EXPECT_EQ(w.ts.clock.Idles(), 0u);
    }
  }
  // Waiting for a trigger rests at every pass.
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::All);
  w.Trigger(4);
  long waiting = 0;
  w.onYield = [&](LoopWorld& x) {
    if (x.timing.WaitingForTrigger() && ++waiting == 1000) x.Stop();
  };
  w.Start();
  EXPECT_GE(w.ts.clock.Idles(), 999u);
}

TEST(MeasurementLoopTest, StopWhileBytesArrivePurgesAndSendsAbort) {
  LoopWorld w(1001);
  w.Calibrate(SweepLoopKind::S11);
  w.timing.msPerPoint = 0.5;  // faster than the collector takes them: the queue fills
  uint32_t stoppedAt = 0;
  w.onYield = [&](LoopWorld& x) {
    if (x.state.run.PointCountS11 == 300 && x.state.run.Measuring) {
      x.Stop();
      stoppedAt = x.ts.clock.NowMs();
    }
  };
  w.Start();

  EXPECT_TRUE(w.Idle());
  EXPECT_EQ(w.timing.sweepsAborted, 1);
  EXPECT_EQ(w.collectors.pointsTaken, 300);
  EXPECT_EQ(w.state.run.PointCountS11, 1001) << "the handshake ends the sweep";
  EXPECT_EQ(w.log.From("purge"), (Strings{"purge", "send:O", "purge", "wait:100", "RedrawGraph",
                                          "ApplyPendingSettings", "YN"}));
  EXPECT_LT(w.ts.clock.NowMs() - stoppedAt, 200u);
  EXPECT_FALSE(w.ts.timer4.Enabled());
}

TEST(MeasurementLoopTest, FreeRunningStopWaitsForBytesBeforeAborting) {
  // STOP while nothing is queued sends nothing; the handshake starts when the next point
  // arrives.
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::S11);
  w.timing.msPerPoint = 20;
  uint32_t stoppedAt = 0;
  size_t sentBefore = 0;
  w.onYield = [&](LoopWorld& x) {
    if (x.state.run.PointCountS11 == 10 && x.state.run.Measuring) {
      x.Stop();
      stoppedAt = x.ts.clock.NowMs();
      sentBefore = x.log.events.size();
    }
  };
  w.Start();
  // "XX" is drained at once, then the handshake's 100 ms wait (101 on the clock).
  const uint32_t abortAt = w.ts.clock.NowMs() - 101;
  EXPECT_EQ(w.collectors.pointsTaken, 10);
  EXPECT_EQ(w.log.events[sentBefore], "purge") << "purged when the next point came";
  EXPECT_EQ(w.log.events[sentBefore + 1], "send:O");
  // The 11th point is due 220 ms after the sweep began, 20 ms after the 10th.
  EXPECT_NEAR(static_cast<double>(abortAt - stoppedAt), 20.0, 2.0);
}

TEST(MeasurementLoopTest, StopDrainEndsOnXXOrAfterOneSecond) {
  // An analyser that never answers "O": the drain gives up after 1000 ms and the
  // measurement ends normally.
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::S21);
  w.Trigger(4);
  w.timing.answersAbort = false;
  uint32_t stoppedAt = 0;
  w.onYield = [&](LoopWorld& x) {
    if (x.ts.pump.count == 10) {
      x.Stop();
      stoppedAt = x.ts.clock.NowMs();
    }
  };
  w.Start();
  EXPECT_TRUE(w.Idle());
  const uint32_t took = w.ts.clock.NowMs() - stoppedAt;
  EXPECT_GE(took, 1000u);
  EXPECT_LE(took, 1110u);
  EXPECT_EQ(w.log.events.back(), "YN");

  // Stray bytes and a lone "X" do not end the drain; "XX" after other bytes does.
  for (const std::string& answer : {std::string("X"), std::string("abXX"), std::string("XaX")}) {
    LoopWorld v(101);
    v.Calibrate(SweepLoopKind::S11);
    v.Trigger(1);
    v.link.abortReply = answer;
    uint32_t at = 0;
    v.onYield = [&](LoopWorld& x) {
      if (x.ts.pump.count == 10) {
        x.Stop();
        at = x.ts.clock.NowMs();
      }
    };
    v.Start();
    const bool endsOnXX = answer == "abXX";
    EXPECT_EQ(v.ts.clock.NowMs() - at < 500u, endsOnXX) << answer;
  }
}

TEST(MeasurementLoopTest, TimeAllowanceCountsFromTheLastData) {
  EXPECT_DOUBLE_EQ(SweepAllowanceMs(0, 101), 1010.0);
  EXPECT_DOUBLE_EQ(SweepAllowanceMs(10, 10001), 102510.0);
  const struct {
    int points, bw, whole;
    uint32_t allowance;
  } cases[] = {{101, 0, 0, 1010}, {101, 0, 40, 1010}, {10001, 10, 0, 102510}, {10001, 10, 5000, 102510}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    LoopWorld w(c.points);
    w.Calibrate(SweepLoopKind::S11);
    w.state.plan.BandwidthIndex = c.bw;
    w.timing.StallNextSweep(c.whole);
    uint32_t lastData = 0;
    int lastCount = 0;
    w.onYield = [&](LoopWorld& x) {
      if (x.state.run.PointCountS11 != lastCount) {
        lastCount = x.state.run.PointCountS11;
        lastData = x.ts.clock.NowMs();  // the collector returns after this yield
      }
    };
    uint32_t sweepStart = 0;
    w.ts.clock.Set(1000);
    sweepStart = 1000;
    w.Start();
    EXPECT_EQ(lastCount, c.whole);
    const uint32_t from = c.whole == 0 ? sweepStart : lastData;
    // The pass that sees now > deadline comes 1 ms after the allowance has run out.
    EXPECT_EQ(w.ts.clock.NowMs() - from, c.allowance + 1);
    EXPECT_EQ(w.ts.prompter.MessageTexts(), (Strings{"No Response"}));
  }
}

TEST(MeasurementLoopTest, StallInsideAPointEndsOnTheAllowance) {
  // The analyser stops part-way through a point, leaving fewer bytes queued than the
  // collector starts a point at (16 one-port, 32 two-port): those bytes are not data,
  // so the allowance still runs from the last whole point.
  struct StallCase {
    SweepLoopKind kind;
    int tail;
  };
  std::vector<StallCase> cases;
  for (SweepLoopKind k : {SweepLoopKind::S11, SweepLoopKind::S11S21, SweepLoopKind::S21})
    for (int tail : {1, 8, 15}) cases.push_back({k, tail});
  for (int tail = 1; tail <= 31; ++tail) cases.push_back({SweepLoopKind::All, tail});
  for (const StallCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " tail " + std::to_string(c.tail));
    LoopWorld w(101);
    w.Calibrate(c.kind);
    w.maxYields = 100'000;
    w.timing.StallNextSweep(40, c.tail);
    long lastTaken = 0;
    uint32_t lastData = 0;
    w.onYield = [&](LoopWorld& x) {
      if (x.collectors.pointsTaken != lastTaken) {
        lastTaken = x.collectors.pointsTaken;
        lastData = x.ts.clock.NowMs();
      }
    };
    w.Start();
    EXPECT_TRUE(w.Idle());
    EXPECT_EQ(w.collectors.pointsTaken, 40);
    EXPECT_TRUE(w.state.run.NoResponse);
    EXPECT_EQ(w.ts.prompter.MessageTexts(), (Strings{"No Response"}));
    EXPECT_EQ(w.ts.clock.NowMs() - lastData, 1010u + 1) << "the allowance after the last point";
    EXPECT_TRUE(w.controller.TrigButtonsEnabled);

    // A following START measures again.
    w.onYield = nullptr;
    StopDuringSweep(w, 1);
    w.Start();
    EXPECT_TRUE(w.Idle());
    EXPECT_EQ(w.collectors.pointsTaken, 40 + 101);
    EXPECT_EQ(w.log.events.back(), "YN");
  }
}

TEST(MeasurementLoopTest, BytesTricklingInsideAPointRenewTheAllowance) {
  // A slow analyser whose point arrives a few bytes at a time is still sending: each
  // pass that finds more bytes queued renews the allowance.
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::S11);
  w.maxYields = 100'000;
  w.timing.StallNextSweep(10, 4);
  int fed = 0;
  w.onYield = [&](LoopWorld& x) {
    // Once the stall has set in, four more bytes at 900 and 1800 ms (the allowance is 1010).
    if (x.collectors.pointsTaken == 10 && x.ts.clock.NowMs() % 900 == 0 && fed < 2) {
      ++fed;
      x.timing.OnCommand("Z", {}, std::string(4, '\0'));
    }
  };
  w.Start();
  EXPECT_EQ(fed, 2);
  EXPECT_EQ(w.ts.prompter.MessageTexts(), (Strings{"No Response"}));
  EXPECT_EQ(w.ts.clock.NowMs(), 1800u + 1011u) << "the allowance runs from the last bytes";
}

// The self-test's and the loops' "No Response" are one text: this file includes both.
static_assert(std::string_view(kNoResponseText) == "No Response");

TEST(MeasurementLoopTest, TimeOutEndsEveryLoopThroughStop) {
  for (const LoopCase& c : kLoops) {
    SCOPED_TRACE(c.name);
    LoopWorld w(101);
    w.Calibrate(c.kind);
    w.timing.StallNextSweep(0);
    w.Start();
    EXPECT_TRUE(w.Idle());
    EXPECT_TRUE(w.state.run.NoResponse);
    ASSERT_EQ(w.ts.prompter.shown.size(), 1u);
    EXPECT_EQ(w.ts.prompter.shown[0].text, "No Response");
    EXPECT_EQ(w.ts.prompter.shown[0].title, c.timeOutTitle);
    EXPECT_EQ(w.ts.prompter.shown[0].icon, c.timeOutIcon);
    EXPECT_EQ(w.log.Count("purge"), c.timeOutPurges);
    EXPECT_EQ(w.log.Count("RedrawGraph") + w.log.Count("ApplyPendingSettings") + w.log.Count("YN"), 0);
    EXPECT_EQ(w.Panel5().back(), "Sweep Off");
    EXPECT_TRUE(w.controller.TrigButtonsEnabled) << "the trigger controls are usable again";
    EXPECT_TRUE(w.controller.SaveOnTrigCheckEnabled);
    EXPECT_EQ(w.controller.StopColour, ButtonColourRole::ButtonOnColour);

    // The next START measures again.
    StopDuringSweep(w, 2);
    w.Start();
    EXPECT_TRUE(w.Idle());
    EXPECT_EQ(w.timing.sweepsBegun, 1 + 2);
    EXPECT_EQ(w.log.events.back(), "YN");
  }
}

TEST(MeasurementLoopTest, StopBeforeSilenceEndsWithoutMessage) {
  // Free running, STOP while nothing is queued and the analyser then falls silent: the
  // time-out path ends the loop without a message.
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::All);
  w.timing.StallNextSweep(30);
  w.onYield = [](LoopWorld& x) {
    if (x.state.run.PointCountAll == 30 && x.state.run.Measuring) x.Stop();
  };
  w.Start();
  EXPECT_TRUE(w.Idle());
  EXPECT_TRUE(w.ts.prompter.shown.empty());
  EXPECT_EQ(w.Sent("O"), 0);
  EXPECT_EQ(w.log.Count("YN"), 0);
}

TEST(MeasurementLoopTest, ShortPointEndsThroughTheTimeOutPath) {
  for (const LoopCase& c : kLoops) {
    SCOPED_TRACE(c.name);
    LoopWorld w(101);
    w.Calibrate(c.kind);
    // The short tail must reach the collector's threshold (16, two-port 32) to be read.
    w.timing.StallNextSweep(40, c.kind == SweepLoopKind::All ? 40 : 20);
    w.Start();
    EXPECT_TRUE(w.Idle());
    ASSERT_EQ(w.ts.prompter.shown.size(), 1u);
    EXPECT_EQ(w.ts.prompter.shown[0].text, "No Response");
    EXPECT_EQ(w.ts.prompter.shown[0].title, c.timeOutTitle);
    EXPECT_LT(w.ts.clock.NowMs(), 1000u) << "ends at the short point, not on the deadline";
    EXPECT_TRUE(w.controller.TrigButtonsEnabled);

    StopDuringSweep(w, 1);
    w.Start();
    EXPECT_EQ(w.timing.sweepsBegun, 2);
    EXPECT_EQ(w.log.events.back(), "YN");
  }
}

TEST(MeasurementLoopTest, EntryChecks) {
  const struct {
    SweepLoopKind kind;
    bool calOn, thru;
    const char* text;
    const char* title;
  } missing[] = {{SweepLoopKind::S11, false, true, "No Calibration", "Measure S11"},
                 {SweepLoopKind::S11S21, false, true, "No Calibration", "Measure All"},
                 {SweepLoopKind::S21, true, false, "No Thru Calibration", "Measure S21."},
                 {SweepLoopKind::All, false, true, "No Calibration", "Measure All"}};
  for (const auto& c : missing) {
    LoopWorld w(101);
    w.Calibrate(c.kind);
    w.state.cal.CalOn = c.calOn;
    w.state.cal.ThruCalDone = c.thru;
    w.Start();
    EXPECT_TRUE(w.Idle());
    EXPECT_TRUE(w.log.events.empty()) << "nothing is sent";
    ASSERT_EQ(w.ts.prompter.shown.size(), 1u);
    EXPECT_EQ(w.ts.prompter.shown[0].text, c.text);
    EXPECT_EQ(w.ts.prompter.shown[0].title, c.title);
    EXPECT_EQ(w.ts.prompter.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(w.Panel5(), (Strings{"Sweep Off"}));
    EXPECT_TRUE(w.controller.TrigButtonsEnabled);
  }

  const struct {
    SweepLoopKind kind;
    const char* title;
    MsgIcon icon;
  } silent[] = {{SweepLoopKind::S11, "Measure S11", MsgIcon::Exclamation},
                {SweepLoopKind::S11S21, "Measure All", MsgIcon::Critical},
                {SweepLoopKind::S21, "Measure S21..", MsgIcon::Critical},
                {SweepLoopKind::All, "Measure All", MsgIcon::Critical}};
  for (const auto& c : silent) {
    LoopWorld w(101);
    w.Calibrate(c.kind);
    w.link.alive = false;
    w.Start();
    EXPECT_TRUE(w.Idle());
    EXPECT_EQ(w.log.events, (Strings{"check", "purge"}));
    ASSERT_EQ(w.ts.prompter.shown.size(), 1u);
    EXPECT_EQ(w.ts.prompter.shown[0].text, "No Response");
    EXPECT_EQ(w.ts.prompter.shown[0].title, c.title);
    EXPECT_EQ(w.ts.prompter.shown[0].icon, c.icon);
    EXPECT_TRUE(w.ts.timer1.Enabled());
    EXPECT_TRUE(w.controller.TrigButtonsEnabled);
  }
}

TEST(MeasurementLoopTest, PlanWithoutPointsEndsTheMeasurementAtOnce) {
  // A sweep of no points would be complete before its first yield, again and again:
  // the loop ends the measurement as if no plan were set, before sending anything. A
  // plan of more points than the analyser sweeps would never complete: refused alike.
  const struct {
    SweepLoopKind kind;
    const char* title;
  } loops[] = {{SweepLoopKind::S11, "Measure S11"},
               {SweepLoopKind::S11S21, "Measure All"},
               {SweepLoopKind::S21, "Measure S21."},
               {SweepLoopKind::All, "Measure All"}};
  for (const auto& c : loops) {
    for (int points : {0, -1, 10002, 1'000'000}) {
      SCOPED_TRACE(std::string(c.title) + " " + std::to_string(points));
      LoopWorld w(101);
      w.Calibrate(c.kind);
      w.state.plan.NumPoints = points;
      w.state.plan.NumAverages = 4;
      w.link.maxSends = 1000;
      w.Start();
      EXPECT_TRUE(w.Idle());
      EXPECT_TRUE(w.log.events.empty()) << "nothing is sent";
      ASSERT_EQ(w.ts.prompter.shown.size(), 1u);
      EXPECT_EQ(w.ts.prompter.shown[0].text, "Set Sweep First");
      EXPECT_EQ(w.ts.prompter.shown[0].title, c.title);
      EXPECT_EQ(w.ts.prompter.shown[0].icon, MsgIcon::Exclamation);
      EXPECT_EQ(w.Panel5(), (Strings{"Sweep Off"}));
      EXPECT_TRUE(w.controller.TrigButtonsEnabled);
      EXPECT_TRUE(w.controller.SaveOnTrigCheckEnabled);
      EXPECT_EQ(w.controller.StartColour, ButtonColourRole::ButtonColour);

      // With a plan again, START measures.
      w.state.plan.NumPoints = 101;
      w.ts.prompter.shown.clear();
      StopDuringSweep(w, 1);
      w.Start();
      EXPECT_TRUE(w.Idle());
      EXPECT_EQ(w.collectors.pointsTaken, 101);
      EXPECT_TRUE(w.ts.prompter.shown.empty());
      EXPECT_EQ(w.log.events.back(), "YN");
    }
  }

  // The plan loses its points while a sweep runs: no further sweep is started.
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::All);
  w.link.maxSends = 1000;
  w.onYield = [](LoopWorld& x) {
    if (x.state.run.PointCountAll == 50) x.state.plan.NumPoints = 0;
  };
  w.Start();
  EXPECT_TRUE(w.Idle());
  EXPECT_EQ(w.Sent("A"), 1);
  EXPECT_EQ(w.ts.prompter.MessageTexts(), (Strings{"Set Sweep First"}));
  EXPECT_TRUE(w.controller.TrigButtonsEnabled);
  EXPECT_EQ(w.Panel5().back(), "Sweep Off");
}

TEST(MeasurementLoopTest, StartHandler) {
  {
    LoopWorld w(101);  // no calibration type at all
    w.Start();
    EXPECT_EQ(w.ts.prompter.MessageTexts(), (Strings{"No Calibration"}));
    EXPECT_EQ(w.ts.prompter.shown[0].title, "Start Measurement");
    EXPECT_TRUE(w.ts.timer4.Enabled());
    EXPECT_TRUE(w.Idle());
    EXPECT_TRUE(w.log.events.empty());
    EXPECT_TRUE(w.controller.TrigButtonsEnabled);
  }
  {
    LoopWorld w(101);  // START while a measurement runs does nothing
    w.Calibrate(SweepLoopKind::S11);
    w.state.run.MeasIdle = false;
    w.Start();
    EXPECT_TRUE(w.log.events.empty());
    EXPECT_FALSE(w.ts.timer4.Enabled());
  }
  {
    // The first flag in the order S11, S21, S11+S21, 12-term chooses the loop; the
    // controls are disabled while it runs.
    LoopWorld w(101);
    w.state.cal.CalS11S21 = true;
    w.state.cal.CalS21 = true;
    w.onYield = [](LoopWorld& x) {
      EXPECT_FALSE(x.controller.TrigButtonsEnabled);
      EXPECT_FALSE(x.controller.SaveOnTrigCheckEnabled);
      EXPECT_EQ(x.controller.StartColour, ButtonColourRole::ButtonOnColour);
      EXPECT_EQ(x.controller.StopColour, ButtonColourRole::ButtonColour);
      if (x.state.run.Measuring) x.Stop();
    };
    w.Start();
    EXPECT_EQ(w.Sent("Ye"), 1);
  }
}

TEST(MeasurementLoopTest, HeldSettingsAreSentAfterTheSweepInOrder) {
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::All);
  w.hooks.holdOff = false;
  w.state.display.TraceDisplayMode = "Data+";
  w.state.limits.LimitsActive = true;
  w.state.limits.LimitAlarmOn = true;
  w.state.plan.CWMode = true;
  w.state.plan.CWTime = 2.0;
  w.state.plan.CWTimeNew = 2.0;
  w.onYield = [](LoopWorld& x) {
    if (x.timing.sweepsBegun == 1 && x.state.run.PointCountAll == 50 && !x.state.settings.BandwidthChangePending &&
        !x.state.settings.AverChangePending) {
      // Changed while sweeping: the handlers hold them.
      x.controller.ShowUpdating();
      x.state.settings.AverChangePending = true;
      x.state.settings.AveragingOn = true;
      x.state.settings.NumAveragesSet = 8;
      x.state.plan.TrigMode = 4;
      x.state.plan.CWTimeNew = 5.0;
      x.state.settings.BandwidthChangePending = true;
      x.state.plan.BandwidthIndexNew = 3;
      x.state.settings.LevelChangePending = true;
    }
    if (x.Sent("A") == 2 && x.state.run.Measuring) x.Stop();
  };
  w.Start();

  const Strings after = w.log.From("RestartAveraging");
  ASSERT_GE(after.size(), 12u);
  const Strings post(after.begin(), after.begin() + 11);
  EXPECT_EQ(post, (Strings{"RestartAveraging", "init:A:101:8", "init:B:101:8", "init:C:101:8",
                           "init:D:101:8", "SetTriggerMode:4", "SetCWTime:1:50", "RedrawGraph",
                           "LimitTest:ALL", "SetIFBandwidth", "SetPort1LevelPlan:1"}));
  EXPECT_EQ(w.log.From("SetPort1LevelPlan:1")[1], "RedrawGraph") << "Data+ with a trace hold";
  EXPECT_EQ(w.state.plan.NumAverages, 8);
  EXPECT_FALSE(w.state.settings.AverChangePending);
  EXPECT_FALSE(w.state.settings.BandwidthChangePending);
  EXPECT_FALSE(w.state.settings.LevelChangePending);
  EXPECT_EQ(w.state.plan.BandwidthIndex, 3);
  EXPECT_FALSE(w.controller.UpdatingVisible);
  // The second sweep ran in the manual trigger mode: STOP sends "O" at once.
  EXPECT_EQ(w.Sent("O"), 1);
  // Every sweep is limit-tested.
  EXPECT_EQ(w.log.Count("LimitTest:ALL"), 2);
}

TEST(MeasurementLoopTest, AveragingSwitchedOffWhileSweeping) {
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::S11);
  w.state.plan.NumAverages = 4;
  w.onYield = [](LoopWorld& x) {
    if (x.state.run.PointCountS11 == 10 && !x.state.settings.AverOffPending && x.state.plan.NumAverages == 4) {
      x.state.settings.AverChangePending = true;
      x.state.settings.AverOffPending = true;
      x.state.settings.AveragingOn = false;
    }
    if (x.timing.sweepsBegun == 2 && x.state.run.Measuring) x.Stop();
  };
  w.Start();
  EXPECT_EQ(w.state.plan.NumAverages, 1);
  EXPECT_FALSE(w.state.settings.AverOffPending);
  EXPECT_EQ(w.log.Count("RestartAveraging"), 1);
  EXPECT_EQ(w.log.Count("init:A:101:4"), 1) << "only at entry";
}

TEST(MeasurementLoopTest, SaveOnTriggerStopsAtItsTargetAndHoldsSettings) {
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::All);
  w.Trigger(1);
  w.state.sot.SaveOnTrigArmed = 1;
  w.state.sot.SaveonTrigTarget = 3;
  w.state.plan.CWMode = true;
  w.hooks.holdOff = false;
  w.state.display.TraceDisplayMode = "Data+";
  w.maxYields = 100000;
  bool updatingInThirdSweep = false;
  w.onYield = [&updatingInThirdSweep](LoopWorld& x) {
    if (x.timing.sweepsBegun == 3) updatingInThirdSweep = x.controller.UpdatingVisible;
    if (x.timing.WaitingForTrigger() && x.ts.pump.count % 100 == 0) x.timing.FireTrigger();
    if (x.timing.sweepsBegun == 1 && !x.state.settings.BandwidthChangePending) {
      x.controller.ShowUpdating();
      x.state.settings.BandwidthChangePending = true;
      x.state.plan.CWTimeNew = 7.0;
      x.state.settings.LevelChangePending = true;
      x.state.plan.TrigMode = 4;  // still triggered: the captures go on
      x.state.settings.AverChangePending = true;
      x.state.settings.AveragingOn = true;
      x.state.settings.NumAveragesSet = 8;
    }
  };
  w.Start();

  EXPECT_TRUE(w.Idle());
  EXPECT_EQ(w.log.Count("CaptureSweepInit"), 1);
  EXPECT_EQ(w.log.Count("CaptureSweep:1") + w.log.Count("CaptureSweep:2") + w.log.Count("CaptureSweep:3"), 3);
  EXPECT_EQ(w.log.Count("CaptureSweep:4"), 0);
  EXPECT_EQ(w.timing.sweepsBegun, 3);
  EXPECT_EQ(w.Sent("O"), 0);
  // Nothing held was sent between sweeps; the end sends it all.
  EXPECT_EQ(w.log.Count("SetIFBandwidth") + w.log.Count("SetPort1LevelPlan:1"), 0);
  EXPECT_TRUE(w.state.settings.BandwidthChangePending) << "left to ApplyPendingSettings";
  EXPECT_EQ(w.log.Count("SetTriggerMode:4") + w.log.Count("RestartAveraging"), 0);
  EXPECT_TRUE(w.state.settings.AverChangePending);
  EXPECT_EQ(w.state.plan.NumAverages, 1);
  EXPECT_TRUE(updatingInThirdSweep) << "the notice stays up while armed";
  EXPECT_FALSE(w.controller.UpdatingVisible) << "STOP's handler hides it";
  for (const auto& e : w.log.events) EXPECT_NE(e.rfind("SetCWTime", 0), 0u);
  EXPECT_EQ(w.log.Count("RedrawGraph"), 1) << "no Data+ redraw while armed";
  EXPECT_EQ(w.log.From("CaptureSweep:3"), (Strings{"CaptureSweep:3", "RedrawGraph",
                                                    "ApplyPendingSettings", "YN"}));
  EXPECT_TRUE(w.controller.TrigButtonsEnabled);
}

TEST(MeasurementLoopTest, OnlyTheTwoPortLoopHoldsCWAndMemoryRedrawWhileArmed) {
  for (const LoopCase& c : kLoops) {
    LoopWorld w(101);
    w.Calibrate(c.kind);
    w.state.sot.SaveOnTrigArmed = 1;  // armed, but free running: nothing is captured
    w.state.plan.CWMode = true;
    w.state.plan.CWTimeNew = 4.0;
    w.hooks.holdOff = false;
    w.state.display.TraceDisplayMode = "Data+";
    StopDuringSweep(w, 1);
    w.Start();
    const bool held = c.kind == SweepLoopKind::All;
    EXPECT_EQ(w.log.Count("SetCWTime:1:40"), held ? 0 : 1) << c.name;
    EXPECT_EQ(w.log.Count("RedrawGraph"), held ? 1 : 3) << c.name;
    EXPECT_EQ(w.log.Count("CaptureSweepInit") + w.log.Count("CaptureSweep:1"), 0);
  }
}

TEST(MeasurementLoopTest, SweepAndCalibrationStopsThenOpensTheDialog) {
  LoopWorld w(101);
  w.Calibrate(SweepLoopKind::S11S21);
  w.onYield = [](LoopWorld& x) {
    if (x.state.run.PointCountAll == 20 && x.state.run.Measuring) x.controller.SetCal_Click();
  };
  w.Start();
  EXPECT_TRUE(w.Idle());
  EXPECT_FALSE(w.state.run.OpenCalAfterStop);
  EXPECT_EQ(w.log.From("RedrawGraph"),
            (Strings{"RedrawGraph", "ApplyPendingSettings", "YN", "CalibrationDialog"}));
  EXPECT_TRUE(w.controller.TrigButtonsEnabled);

  // Idle: the dialog opens at once.
  w.controller.SetCal_Click();
  EXPECT_EQ(w.log.Count("CalibrationDialog"), 2);
}

TEST(MeasurementLoopTest, RedrawTimerTicksOnlyWhileMeasuring) {
  LoopWorld w(101);
  w.controller.Timer4_Tick();
  EXPECT_FALSE(w.state.run.RedrawTick);
  w.state.run.Measuring = true;
  w.controller.Timer4_Tick();
  EXPECT_TRUE(w.state.run.RedrawTick);
}

}  // namespace
}  // namespace vorn
