/*
 * Runs the remote session's sweep, trigger and signal source methods against a simulated analyser
 * and checks each answer together with its effects. A test builds a rig, makes calls by method
 * name with variant arguments, then compares the answer text, the session state and what the
 * simulator recorded. The session has to find the analyser through FND before a plan can be set,
 * so most tests start from a rig that has done this. Refused calls are checked for leaving the
 * command log empty, which is why the log is cleared after the rig is built.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calibration/stored_terms.h"
#include "remote/remote_call.h"
#include "remote/remote_connection.h"
#include "remote/remote_plan.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// A rig whose session has already found the analyser. The check is an EXPECT because a fatal
// ASSERT cannot be used in a constructor; a test therefore runs on even if FND fails.
struct FoundRig : RemoteRig {
  FoundRig() { EXPECT_NE(FND(*session), 0); }
  Session& s() { return *session; }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const SimCommandRecord& c : sim.Commands()) n.push_back(c.command);
    return n;
  }
  // Searches from the newest record back, so earlier calls with the same command name do not hide
  // the latest. Gives nullptr when the command was not sent. The pointer leads into the
  // simulator's log, so use it before the log changes.
  const SimCommandRecord* Last(const std::string& name) const {
    const auto& log = sim.Commands();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->command == name) return &*it;
    return nullptr;
  }
};

TEST(RemotePlan, SetFreqPlanChecksInOrderAndChangesNothingOnAFailure) {
  // The arguments are variants rather than doubles so that a row can pass text where a number
  // belongs.
  struct Case {
    VornVariant start, step, points, level, bw;
    const char* result;
  };
  // Start and step are in MHz, level in dBm, bandwidth in Hz. The stop is start + step * (points -
  // 1): 8000 + 10 * 100 = 9000 MHz is too high, and 100 - 1 * 10 = 90 MHz lies below its start.
  const Case cases[] = {
      {D(1), D(1), D(101), D(0), D(1000), "OK"},
      {D(1), D(1), D(101), D(0), D(2000), "OK"},  // not in the table: bandwidth kept
      {D(1), D(1), D(1), D(0), D(1000), kInvalidValue},
      {D(1), D(1), D(10002), D(0), D(1000), kInvalidValue},
      {D(1), D(0.000001), D(101), D(0), D(1000), kInvalidValue},
      {D(0.2), D(1), D(101), D(0), D(1000), kInvalidValue},
      {D(8000), D(10), D(101), D(0), D(1000), kInvalidValue},  // ends above 8.5 GHz
      {D(100), D(-1), D(11), D(0), D(1000), kInvalidValue},    // stop below start
      {D(1), D(1), D(101), D(-20.5), D(1000), kInvalidValue},
      {D(1), D(1), D(101), D(10.5), D(1000), kInvalidValue},
      {D(7000), D(1), D(101), D(8), D(1000), kInvalidValue},
      {D(5000), D(30), D(101), D(8), D(1000), kInvalidValue},  // ends at 8 GHz: over +6 dBm
      {D(3000), D(30), D(101), D(8), D(1000), "OK"},           // ends at 6 GHz
      {D(1), D(1), D(101), D(0), D(9), kInvalidValue},
      {D(1), D(1), D(101), D(0), D(140001), kInvalidValue},
      {T("abc"), D(1), D(101), D(0), D(1000), kInvalidValue},
      {D(1), D(1), D(40000), D(0), D(1000), kInvalidValue},  // beyond 16 bits
  };
  for (const Case& c : cases) {
    // A new rig for each row, so that a plan accepted by one row cannot affect the next.
    FoundRig r;
    r.s().state().plan.BandwidthIndex = 3;
    // A copy, not a reference: it must keep the old values while the call works on the live plan.
    const SweepPlan before = r.s().state().plan;
    // Finding the analyser may have sent commands; without this the empty log expected of a
    // refusal would not be about SetFreqPlan.
    r.sim.ClearCommands();
    EXPECT_EQ(Call(r.s(), "SetFreqPlan", {c.start, c.step, c.points, c.level, c.bw}), c.result)
        << ToText(c.start) << " " << ToText(c.step) << " " << ToText(c.points) << " " << ToText(c.level);
    if (std::string(c.result) != "OK") {
      EXPECT_TRUE(r.sim.Commands().empty());
      EXPECT_EQ(r.s().state().plan.StartFreq, before.StartFreq);
      EXPECT_EQ(r.s().state().plan.NumPoints, before.NumPoints);
    }
  }
}

TEST(RemotePlan, SetFreqPlanLoadsThePlanAndTheBandwidth) {
  FoundRig r;
  EXPECT_EQ(Call(r.s(), "SetFreqPlan", {D(1), D(1), D(101), D(-5), D(1000)}), "OK");
  // A reference to the live plan, so the checks after the second call below read the new values
  // through it.
  const SweepPlan& p = r.s().state().plan;
  EXPECT_DOUBLE_EQ(p.StartFreq, 1e6);
  EXPECT_DOUBLE_EQ(p.StopFreq, 101e6);
  EXPECT_DOUBLE_EQ(p.StepFreq, 1e6);
  EXPECT_EQ(p.NumPoints, 101);
  EXPECT_DOUBLE_EQ(p.Port1Level, -5.0);
  EXPECT_EQ(p.BandwidthIndex, 6);
  EXPECT_EQ(r.side.settings->bandwidthIndex, 6);  // the analyser got "YW" 6
  EXPECT_TRUE(r.s().state().run.SweepSet);
  // Fatal, because back() on an empty list would be undefined behaviour.
  ASSERT_FALSE(r.side.plan->Segments().empty());
  EXPECT_EQ(r.side.plan->Segments().back().points, 101);

  // 2000 Hz is no bandwidth of the analyser: the one in force stays.
  EXPECT_EQ(Call(r.s(), "SetFreqPlan", {D(1), D(1), D(201), D(0), D(2000)}), "OK");
  EXPECT_EQ(p.BandwidthIndex, 6);
  EXPECT_EQ(p.NumPoints, 201);
}

TEST(RemotePlan, SetFreqPlanWithoutAnAnalyserOrAnAnswer) {
  RemoteRig none;  // never found
  EXPECT_EQ(Call(*none.session, "SetFreqPlan", {D(1), D(1), D(101), D(0), D(1000)}), kInvalidValue);
  EXPECT_TRUE(none.session->prompter().log.empty());

  FoundRig r;
  // Set only after the rig has found the analyser, so the calls below meet a known analyser that
  // stops answering properly: kNoResponse, not the kInvalidValue of a session that never found
  // one.
  r.sim.SetAliveReply('X');
  EXPECT_EQ(Call(r.s(), "SetFreqPlan", {D(1), D(1), D(101), D(0), D(1000)}), kNoResponse);
  EXPECT_EQ(Call(r.s(), "SetTrig", {T("Positive"), D(100)}), kNoResponse);
  EXPECT_EQ(Call(r.s(), "SetCWmode", {D(100), D(11), D(0), D(1)}), kNoResponse);
}

// A calibration of 3 MHz .. 3 GHz, 101 points, whose terms are linear in frequency (so
// that the spline through them is the same line).
void StoreLinearCalibration(VnaState& st) {
  // The plan has to be filled in before the loop, which takes its frequencies from it. The step is
  // 2997 / 100 = 29.97 MHz.
  st.plan.StartFreq = 3e6;
  st.plan.StepFreq = (3e9 - 3e6) / 100.0;
  st.plan.StopFreq = 3e9;
  st.plan.NumPoints = 101;
  for (int i = 0; i < 101; ++i) {
    // Points count from 1 and the term arrays from 0. At the last point, 3 GHz, the two terms are
    // 0.1 + 0.3 = 0.4 and -0.5 + 0.6 = 0.1.
    const double f = st.plan.FreqOfPoint(i + 1);
    st.err.ErrDfRe[static_cast<size_t>(i)] = 0.1 + f * 1e-10;
    st.err.ErrTfIm[static_cast<size_t>(i)] = -0.5 + f * 2e-10;
  }
  // Must follow the loop, since it is the filled terms that are to be stored.
  CopyTerms(st);
  st.cal.CalOn = true;
  st.cal.Cal12Term = true;
}

TEST(RemotePlan, SetFreqPlanInterpolatesTheCalibrationOrRestoresIt) {
  FoundRig r;
  VnaState& st = r.s().state();
  StoreLinearCalibration(st);
  // Differs from 6, the index that 1000 Hz selects without a calibration, so applying the argument
  // would show.
  st.plan.BandwidthIndex = 4;

  EXPECT_EQ(Call(r.s(), "SetFreqPlan", {D(10), D(10), D(101), D(0), D(1000)}), "OK");
  EXPECT_TRUE(st.cal.InterpolateCal);
  EXPECT_DOUBLE_EQ(st.plan.StartFreq, 10e6);
  EXPECT_DOUBLE_EQ(st.plan.StopFreq, 1010e6);
  EXPECT_EQ(st.plan.BandwidthIndex, 4);  // the bandwidth argument is not applied
  // The first point, one inside and the last. Index 37 is point 38 at 10 + 37 * 10 = 380 MHz,
  // where the real term should be 0.138 and the imaginary one -0.424.
  for (int i : {0, 37, 100}) {
    const double f = st.plan.FreqOfPoint(i + 1);
    EXPECT_NEAR(st.err.ErrDfRe[static_cast<size_t>(i)], 0.1 + f * 1e-10, 1e-6) << i;
    EXPECT_NEAR(st.err.ErrTfIm[static_cast<size_t>(i)], -0.5 + f * 2e-10, 1e-6) << i;
  }
  EXPECT_TRUE(r.s().prompter().log.empty());

  // Below the calibration's start: one message, and the calibration's own plan and terms.
  EXPECT_EQ(Call(r.s(), "SetFreqPlan", {D(1), D(10), D(101), D(-3), D(1000)}), "OK");
  ASSERT_EQ(r.s().prompter().log.size(), 1u);
  EXPECT_NE(r.s().prompter().log.back().find(kStartOutsideCal), std::string::npos);
  EXPECT_FALSE(st.cal.InterpolateCal);
  EXPECT_DOUBLE_EQ(st.plan.StartFreq, 3e6);
  EXPECT_DOUBLE_EQ(st.plan.StopFreq, 3e9);
  EXPECT_EQ(st.plan.NumPoints, 101);
  EXPECT_DOUBLE_EQ(st.plan.Port1Level, -3.0);  // the level stays
  // Exact equality over the whole array: the stored terms themselves are back, not values
  // interpolated close to them.
  EXPECT_EQ(st.err.ErrDfRe, st.err.OrigErrDfRe);
  ASSERT_FALSE(r.side.plan->Segments().empty());
  EXPECT_EQ(r.side.plan->Segments().back().points, 101);

  // The calibration's own plan again: no interpolation.
  EXPECT_EQ(Call(r.s(), "SetFreqPlan", {D(3), D(29.97), D(101), D(0), D(1000)}), "OK");
  EXPECT_FALSE(st.cal.InterpolateCal);
}

TEST(RemotePlan, SetCWmodeChecksAndSetsTheTimeSweep) {
  struct Case {
    double f;
    double n;
    double level;
    double ms;
    const char* result;
  };
  // Frequency is in MHz and time in ms. Apart from the last row, each row has a single bad value,
  // so its text shows which check refused it.
  const Case cases[] = {
      {1000, 201, 0, 0.4, "Invalid time parameter"}, {1000, 201, 0, 220.5, "Invalid time parameter"},
      {0.2, 201, 0, 1, "Invalid Frq parameter"},     {8501, 201, 0, 1, "Invalid Frq parameter"},
      {1000, 1, 0, 1, "Invalid steps parameter"},    {1000, 10002, 0, 1, "Invalid steps parameter"},
      {1000, 201, -21, 1, "Invalid power parameter"}, {1000, 201, 10.5, 1, "Invalid power parameter"},
      {0.2, 1, 20, 0.1, "Invalid Frq parameter"},  // the first check decides
  };
  for (const Case& c : cases) {
    FoundRig r;
    r.sim.ClearCommands();
    EXPECT_EQ(Call(r.s(), "SetCWmode", {D(c.f), D(c.n), D(c.level), D(c.ms)}), c.result) << c.f << " " << c.n;
    EXPECT_TRUE(r.sim.Commands().empty());
    EXPECT_FALSE(r.s().state().plan.CWMode);
  }
  FoundRig r;
  EXPECT_EQ(Call(r.s(), "SetCWmode", {D(1000), D(201), D(2), D(220)}), "OK");
  const SweepPlan& p = r.s().state().plan;
  EXPECT_TRUE(p.CWMode);
  EXPECT_DOUBLE_EQ(p.CWTime, 220.0);
  EXPECT_DOUBLE_EQ(p.StartFreq, 1e9);
  // The time sweep still has a rising frequency axis, in steps of 10 Hz: 200 steps for 201 points
  // put the stop 2000 Hz above the start.
  EXPECT_DOUBLE_EQ(p.StepFreq, 10.0);
  EXPECT_DOUBLE_EQ(p.StopFreq, 1e9 + 2000.0);
  EXPECT_EQ(p.NumPoints, 201);
  EXPECT_EQ(r.side.settings->cwOn, 1);
  EXPECT_GT(r.side.settings->cwWord, 0);  // the analyser got the CW time word
}

TEST(RemotePlan, SetTrigSetsModeAndTimeOut) {
  // The last two fields are the state expected after the call. In refused rows they are what a new
  // session holds, mode 0 and 5000 ms. Both ends of the time-out range, 0 and 1200000 ms, are
  // accepted.
  struct Case {
    const char* mode;
    double ms;
    const char* result;
    int trigMode;
    int timeout;
  };
  const Case cases[] = {
      {"Positive", 2000, "OK", 1, 2000},
      {"Negative", 0, "OK", 2, 0},
      {"Free", 1200000, "OK", 0, 1200000},
      {"free", 1000, "Invalid argument", 0, 5000},  // compared exactly; a refusal changes nothing
      {"Negative", 1200001, "Invalid argument", 0, 5000},
      {"Positive", -1, "Invalid argument", 0, 5000},
  };
  for (const Case& c : cases) {
    FoundRig r;
    EXPECT_EQ(Call(r.s(), "SetTrig", {T(c.mode), D(c.ms)}), c.result) << c.mode << " " << c.ms;
    EXPECT_EQ(r.s().state().plan.TrigMode, c.trigMode) << c.mode;
    EXPECT_EQ(r.s().state().settings.TriggerTimeoutMs, c.timeout) << c.mode;
    if (std::string(c.result) == "OK") {
      EXPECT_EQ(r.side.settings->trigMode, c.trigMode);
    }
  }
}

TEST(RemotePlan, PulseTrigOutSendsThePulseCommand) {
  FoundRig r;
  r.sim.ClearCommands();
  EXPECT_EQ(Call(r.s(), "PulseTrigOut", {}), "OK");
  // Exactly one command; fatal because the next line reads the first record.
  ASSERT_EQ(r.sim.Commands().size(), 1u);
  EXPECT_EQ(r.sim.Commands()[0], (SimCommandRecord{"Ys", std::string(1, '\x03'), true}));
}

TEST(RemotePlan, SetSigGenChecksAndSelectsTheSourcePoint) {
  struct Case {
    const char* mode;
    double mhz;
    double dBm;
    const char* port;
    const char* result;
  };
  // The lower-case "cw" rows get as far as the frequency and level checks, so the mode is compared
  // without regard to case, unlike the mode of SetTrig.
  const Case refused[] = {
      {"AM", 1000, 0, "PORT1", "Error"},
      {"cw", 0.29, 0, "PORT1", "Error"},
      {"cw", 8500.1, 0, "PORT1", "Error"},
      {"cw", 1000, 10.5, "PORT1", "Error. Level exceeds range."},
      {"cw", 1000, -20.5, "PORT1", "Error. Level exceeds range."},
      {"cw", 6500, 7, "port1", "Error. +6 dBm max above 6 GHz."},
  };
  for (const Case& c : refused) {
    FoundRig r;
    r.sim.ClearCommands();
    const double level = r.s().state().plan.Port1Level;
    EXPECT_EQ(Call(r.s(), "SetSigGen", {T(c.mode), D(c.mhz), D(c.dBm), T(c.port)}), c.result) << c.mhz;
    EXPECT_TRUE(r.sim.Commands().empty());
    EXPECT_EQ(r.s().state().plan.Port1Level, level);
  }
  RemoteRig none;
  EXPECT_EQ(Call(*none.session, "SetSigGen", {T("CW"), D(1000), D(0), T("PORT1")}), "Error");

  FoundRig r;
  // A non-zero mark in the uploaded plan's bookkeeping, to show that writing the source point
  // leaves it alone.
  r.s().state().planUpload.LowFreqPoint[1] = 1;
  // 1000.00004 MHz is 40 Hz above 1000 MHz and rounds down to it; the level -10.04 becomes -10.0
  // dBm.
  EXPECT_EQ(Call(r.s(), "SetSigGen", {T("CW"), D(1000.00004), D(-10.04), T("port2")}), "OK");
  EXPECT_EQ(r.s().state().planUpload.LowFreqPoint[1], 1);
  EXPECT_DOUBLE_EQ(r.s().state().plan.Port1Level, -10.0);
  EXPECT_EQ(r.side.plan->goToAddress, kSourcePlanAddress);
  const SimCommandRecord* yi = r.Last("YI");
  ASSERT_NE(yi, nullptr);
  EXPECT_EQ(yi->args, std::string("\x04\x94\xff", 3));
  // The port is switched last, after "YI" has selected the point: "Ym" for port 2, "YL" for port
  // 1.
  EXPECT_EQ(r.sim.Commands().back().command, "Ym");
  const PlanRecordBytes* rounded = r.side.plan->RecordAt(kSourcePlanAddress);
  ASSERT_NE(rounded, nullptr);
  // Copied because the next calls write to the same address, and the old record is needed for
  // comparison.
  const PlanRecordBytes at1000 = *rounded;

  // The frequency goes to the nearest 100 Hz: 1000.00004 MHz is 1000 MHz exactly.
  EXPECT_EQ(Call(r.s(), "SetSigGen", {T("CW"), D(1000), D(-10), T("PORT1")}), "OK");
  EXPECT_EQ(*r.side.plan->RecordAt(kSourcePlanAddress), at1000);
  EXPECT_EQ(r.sim.Commands().back().command, "YL");
  // 200 Hz above 1000 MHz is two whole steps of 100 Hz, so this time the record must differ.
  EXPECT_EQ(Call(r.s(), "SetSigGen", {T("CW"), D(1000.0002), D(-10), T("PORT1")}), "OK");
  EXPECT_NE(*r.side.plan->RecordAt(kSourcePlanAddress), at1000);

  // Off: the off point is written and no port is switched.
  r.sim.ClearCommands();
  // A level of -100 is accepted although -20.5 is refused: it means off, and Port1Level keeps the
  // -10 of the call before.
  EXPECT_EQ(Call(r.s(), "SetSigGen", {T("CW"), D(1000), D(-100), T("PORT2")}), "OK");
  EXPECT_EQ(r.sim.Commands().back().command, "YI");
  EXPECT_DOUBLE_EQ(r.s().state().plan.Port1Level, -10.0);

  // Written but not selected when the analyser does not answer.
  r.sim.SetAliveReply('X');
  // Needed for the check below, as Last would otherwise find a "YI" from the earlier calls.
  r.sim.ClearCommands();
  EXPECT_EQ(Call(r.s(), "SetSigGen", {T("CW"), D(1000), D(0), T("PORT1")}), "Error");
  EXPECT_EQ(r.Last("YI"), nullptr);
}

}  // namespace
}  // namespace vorn::remote::test
