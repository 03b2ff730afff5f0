#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/byte_string.h"
#include "base/number_text.h"
#include "remote/remote_call.h"
#include "remote/remote_capture.h"
#include "remote/remote_connection.h"
#include "remote/remote_sot.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// The byte k of point p of sweep s as the simulated analyser sends it.
char PatternByte(int s, int p, std::size_t k) { return static_cast<char>((s * 31 + p * 7 + static_cast<int>(k)) & 0xFF); }

// An analyser that answers the capture command ("f" or "a" with the sweep count, high
// byte first) with that many triggered sweeps of the plan at once, or with only the
// first `deliver` of them (the later triggers never come).
struct CaptureRig : RemoteRig {
  CaptureRig() {
    EXPECT_NE(FND(*session), 0);
    for (const char* cmd : {"f", "a"}) {
      const bool both = cmd[0] == 'a';
      sim.AddCommand({cmd, 2, {}, [this, both](AnalyserSim& a, std::string_view args) {
                        const int n = static_cast<int>(AnalyserSim::BigEndian(args));
                        for (int sw = 1; sw <= n && (deliver < 0 || sw <= deliver); ++sw)
                          for (int p = 1; p <= Points(); ++p) a.Reply(Record(sw, p, both));
                      }});
    }
    s().state().cal.CalS11 = true;
  }
  Session& s() { return *session; }
  RemoteCapture& capture() { return s().capture(); }
  int Points() const { return session->state().plan.NumPoints; }
  bool Low(int p) const { return session->state().planUpload.LowFreqPoint[static_cast<std::size_t>(p)] != 0; }
  std::string Record(int sw, int p, bool both) const {
    std::string r(static_cast<std::size_t>(ReplayRecordLength(both, Low(p))), '\0');
    for (std::size_t k = 0; k < r.size(); ++k) r[k] = PatternByte(sw, p, k);
    return r;
  }
  void Plan(double startMHz, double stepMHz, int points) {
    ASSERT_EQ(Call(s(), "SetFreqPlan", {D(startMHz), D(stepMHz), D(points), D(0), D(1000)}), "OK");
  }
  void Start(int count, bool both) {
    s().link().SendUSB(std::string(both ? "a" : "f") + ByteString({count >> 8, count & 0xFF}));
  }

  // What the measurement engine does with the port: the capture command, the
  // recording, and every recorded sweep read back through the link and captured, the
  // point's first two bytes as its S11.
  std::string Engine(const std::string& mode, int stopAfterSweeps = -1) {
    if (stopAfterSweeps == -2) {
      Start(s().state().sot.SaveonTrigTarget, false);
      throw CallFailure{VORN_CALL_TYPE_MISMATCH};
    }
    const int target = s().state().sot.SaveonTrigTarget;
    Start(target, mode == "ALL");
    RemoteSotPort& port = capture();
    const std::string r = port.BuffData(s(), mode, target);
    if (r != "OK") return r;
    for (int sw = 1; sw <= target; ++sw) {
      if (sw == stopAfterSweeps + 1) return "Error. Engine stopped";
      for (int p = 1; p <= Points(); ++p) {
        const std::string bytes = s().link().ReadUSB(ReplayRecordLength(mode == "ALL", Low(p)));
        EXPECT_EQ(bytes, Record(sw, p, mode == "ALL")) << sw << " " << p;
        s().state().data.CorrS11Re[static_cast<std::size_t>(p - 1)] = static_cast<uint8_t>(bytes[0]);
        s().state().data.CorrS11Im[static_cast<std::size_t>(p - 1)] = static_cast<uint8_t>(bytes[1]);
      }
      port.CaptureSweep(s());
    }
    return "OK";
  }
  std::string Capture(int sweeps, const char* trg = "POS", const char* para = "S11", double tout = 2000,
                      int stopAfterSweeps = -1) {
    return SOTMeasure(s(), D(sweeps), trg, para, D(tout), [this, para, stopAfterSweeps] {
      return Engine(Upper(para) == "ALL" ? "ALL" : "FORWARD", stopAfterSweeps);
    });
  }
  int deliver = -1;
};

TEST(RemoteCapture, RecordsEveryPointAtItsLengthAndServesItBack) {
  struct Case {
    double startMHz, stepMHz;
    int points;
    const char* mode;
    int32_t bytes;
  };
  // 101 points above 900 kHz; then 0.3, 0.6 and 0.9 MHz below it, the rest above.
  const Case cases[] = {{10, 1, 101, "FORWARD", 6464},
                        {10, 1, 101, "ALL", 12928},
                        {10, 1, 101, "all", 6464},  // the direction is compared exactly
                        {0.3, 0.3, 10, "FORWARD", 2 * (3 * 512 + 7 * 32)},
                        {0.3, 0.3, 10, "ALL", 2 * (3 * 1024 + 7 * 64)}};
  for (const Case& c : cases) {
    CaptureRig r;
    r.Plan(c.startMHz, c.stepMHz, c.points);
    r.s().state().settings.TriggerTimeoutMs = 100;
    const bool both = std::string(c.mode) == "ALL";
    r.Start(2, both);
    ASSERT_EQ(r.capture().BuffData(r.s(), c.mode, 2), "OK") << c.mode;
    EXPECT_EQ(r.capture().FillPos(), c.bytes) << c.mode << " " << c.points;
    EXPECT_EQ(r.capture().Buff_Qlength(), c.bytes);
    // The replay serves the link's reads in the analyser's order, the count falling
    // with each read.
    EXPECT_EQ(r.s().link().USBQueueCount(), c.bytes);
    std::string all;
    for (int sw = 1; sw <= 2; ++sw)
      for (int p = 1; p <= c.points; ++p) all += r.Record(sw, p, both);
    EXPECT_EQ(r.s().link().ReadUSB(100), all.substr(0, 100));
    EXPECT_EQ(r.capture().Buff_Qlength(), c.bytes - 100);
    // More than is left gives what is left, then nothing.
    EXPECT_EQ(r.capture().ReadBuffSerial(c.bytes), all.substr(100));
    EXPECT_EQ(r.capture().Buff_Qlength(), 0);
    EXPECT_EQ(r.capture().ReadBuffSerial(32), "");
  }
}

TEST(RemoteCapture, ARecordingThatWouldNotFitIsRefusedBeforeReading) {
  CaptureRig r;
  r.Plan(10, 1, 1040);
  EXPECT_EQ(r.capture().BuffData(r.s(), "ALL", 1024), kReplayTooLarge);
  EXPECT_EQ(r.capture().FillPos(), 0);
  EXPECT_FALSE(r.capture().Active());
  // 1039 points of 64 bytes in 1024 sweeps is the whole buffer: accepted (nothing
  // arrives here, so it ends in a time-out after the first point's wait).
  r.Plan(10, 1, 1039);
  r.s().state().settings.TriggerTimeoutMs = 0;
  EXPECT_EQ(r.capture().BuffData(r.s(), "ALL", 1024), kReplayTimeout);
}

TEST(RemoteCapture, ATriggerThatNeverComesTimesOutAfterOneSecondPlusTheTimeout) {
  for (int timeout : {0, 2500}) {
    CaptureRig r;
    r.Plan(10, 1, 11);
    r.s().state().settings.TriggerTimeoutMs = timeout;
    r.deliver = 1;  // the second trigger never comes
    r.Start(2, false);
    const uint32_t from = r.clock.NowMs();
    r.sim.ClearCommands();
    EXPECT_EQ(r.capture().BuffData(r.s(), "FORWARD", 2), kReplayTimeout);
    const uint32_t waited = r.clock.NowMs() - from;
    EXPECT_GT(waited, 1000u + timeout);
    EXPECT_LT(waited, 1000u + timeout + 200u);
    // The first sweep stays recorded; nothing is replayed.
    EXPECT_EQ(r.capture().FillPos(), 11 * 32);
    EXPECT_FALSE(r.capture().Active());
    EXPECT_EQ(r.s().link().USBQueueCount(), 0);
  }
}

TEST(RemoteCapture, SotMeasureCapturesTheTriggeredSweepsAndRestoresTheSettings) {
  CaptureRig r;
  r.Plan(10, 1, 5);
  VnaState& st = r.s().state();
  st.plan.NumAverages = 8;
  st.settings.TriggerTimeoutMs = 4321;
  ASSERT_EQ(st.plan.TrigModeApplied, 0);
  r.sim.ClearCommands();
  EXPECT_EQ(r.Capture(16, "pos", "s11"), "16");
  EXPECT_EQ(st.sot.SaveonTrigCount, 16);
  // During the capture: the positive edge; afterwards free run again.
  const auto& log = r.sim.Commands();
  std::vector<std::string> trig;
  for (const SimCommandRecord& c : log)
    if (c.command == "YT") trig.push_back(IntegerText(static_cast<uint8_t>(c.args[0])));
  EXPECT_EQ(trig, (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(st.plan.NumAverages, 8);
  EXPECT_EQ(st.settings.TriggerTimeoutMs, 4321);
  EXPECT_EQ(st.sot.SaveOnTrigArmed, 0);
  EXPECT_FALSE(r.capture().Active());
  EXPECT_EQ(Call(r.s(), "GetInfo", {T("TRIG")}), "0");

  // Sweep 16 back into the live trace; 17 was never captured.
  EXPECT_EQ(SOT_CopySweep(r.s(), 17, "LIVE"), "Error.");
  st.data.CorrS11Re.Fill(0.0);
  EXPECT_EQ(SOT_CopySweep(r.s(), 16, "live"), "OK");
  for (int p = 1; p <= 5; ++p)
    EXPECT_EQ(st.data.CorrS11Re[static_cast<std::size_t>(p - 1)], static_cast<uint8_t>(PatternByte(16, p, 0)));
  // Into the memory trace, which counts as stored from then on.
  EXPECT_EQ(SOT_CopySweep(r.s(), 3, "MEMORY"), "OK");
  EXPECT_EQ(r.s().traces().LibMem[0].Im[1], static_cast<uint8_t>(PatternByte(3, 2, 1)));
  EXPECT_TRUE(r.s().traces().MemoryStored[0]);
  EXPECT_EQ(SOT_CopySweep(r.s(), 3, "TRACE"), "Invalid trace name.");
  // A plan changed since the capture.
  r.Plan(10, 2, 5);
  EXPECT_EQ(SOT_CopySweep(r.s(), 3, "LIVE"), "Sweep plans do not match");
}

TEST(RemoteCapture, AFailedCaptureStopsDrainsAndRestoresOnEveryWayOut) {
  struct Case {
    int deliver, stopAfter;
    const char* result;
  };
  const Case cases[] = {{1, -1, "Timeout"},                    // the second trigger never comes
                        {-1, 1, "Error. Engine stopped"},    // the engine gives up mid-replay
                        {-1, -2, "Error. Measurement failed"}};  // the engine's call fails
  for (const Case& c : cases) {
    CaptureRig r;
    r.Plan(10, 1, 5);
    VnaState& st = r.s().state();
    st.plan.TrigMode = st.plan.TrigModeApplied = 2;
    st.plan.NumAverages = 4;
    st.settings.TriggerTimeoutMs = 777;
    r.deliver = c.deliver;
    r.sim.ClearCommands();
    EXPECT_EQ(r.Capture(3, "POS", "S21", 100, c.stopAfter), c.result);
    EXPECT_EQ(st.plan.TrigMode, 2);
    EXPECT_EQ(st.plan.TrigModeApplied, 2);
    EXPECT_EQ(st.plan.NumAverages, 4);
    EXPECT_EQ(st.settings.TriggerTimeoutMs, 777);
    EXPECT_EQ(st.sot.SaveOnTrigArmed, 0);
    const std::vector<std::string> names = r.sim.CommandNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "O"), names.end());
    EXPECT_EQ(names.back(), "Q") << c.result;
    // No stale bytes: the link is live and empty again, a new reading gets its own
    // answer.
    EXPECT_FALSE(r.capture().Active());
    EXPECT_EQ(r.s().link().USBQueueCount(), 0);
    r.s().link().SendUSB("Q");
    EXPECT_EQ(r.s().link().ReadUSB(1), "R");
  }
}

TEST(RemoteCapture, SotMeasureRefusesBadArgumentsAndChangesNothing) {
  struct Case {
    VornVariant j;
    const char* trg;
    const char* para;
    VornVariant tout;
    const char* result;
  };
  const Case cases[] = {
      {D(16), "UP", "S11", D(0), "Error. Invalid trigger."},
      {D(1), "POS", "S11", D(0), "Error. Invalid sweeps to capture value."},
      {D(1025), "NEG", "S11", D(0), "Error. Invalid sweeps to capture value."},
      {D(16), "POS", "S12", D(0), "Error. Invalid parameter."},
      {D(16), "POS", "S11", D(-1), "Error. Invalid timeout."},
      {D(16), "POS", "S11", D(1200001), "Error. Invalid timeout."},
      {T("many"), "POS", "S11", D(0), "Error. Type mismatch"},
      {D(40000), "POS", "S11", D(0), "Error. Overflow"},
  };
  for (const Case& c : cases) {
    CaptureRig r;
    r.Plan(10, 1, 5);
    r.sim.ClearCommands();
    bool measured = false;
    EXPECT_EQ(SOTMeasure(r.s(), c.j, c.trg, c.para, c.tout, [&] { return measured = true, std::string("OK"); }),
              c.result);
    EXPECT_FALSE(measured);
    EXPECT_TRUE(r.sim.Commands().empty());
  }
  // The ends of the ranges run.
  for (double j : {2.0, 1024.0}) {
    CaptureRig r;
    r.Plan(10, 1, 2);
    EXPECT_EQ(r.Capture(static_cast<int>(j), "NEG", "S11+S21", 1200000), IntegerText(static_cast<long long>(j)));
  }
}

TEST(RemoteCapture, TheMethodTableAnswersWithTheLibrarysMeasurementAndWithoutAUserInterface) {
  CaptureRig r;
  r.Plan(10, 1, 5);
  SetRemoteMeasure(nullptr);
  // The library's own measurement answers (no calibration applied here).
  EXPECT_EQ(Call(r.s(), "SOTMeasure", {D(4), T("POS"), T("S11"), D(10)}), "No Calibration (Measure S11)");
  EXPECT_FALSE(r.capture().Active());
  EXPECT_EQ(Call(r.s(), "SelectSOT", {}), kNoUserInterface);
  // Bound to the engine, the method runs it with the upper-cased parameter.
  std::string seen;
  SetRemoteMeasure([&](Session& s, const std::string& para) {
    seen = para;
    CaptureRig* rig = &r;
    EXPECT_EQ(&s, rig->session.get());
    return rig->Engine("FORWARD");
  });
  EXPECT_EQ(Call(r.s(), "SOTMeasure", {D(4), T("neg"), T("s11+s21"), D(10)}), "4");
  EXPECT_EQ(seen, "S11+S21");
  SetRemoteMeasure(nullptr);
}

}  // namespace
}  // namespace vorn::remote::test
