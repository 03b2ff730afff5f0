// The measurement engine on the simulated analyser and the manual clock: what Measure
// answers for each calibration, the deadline and its renewal, the processors' batches
// and byte thresholds, averaging, re-entry, the save-on-trigger start and replay, and
// the sixteen receiver traces of raw mode.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "remote/tests/remote_measure_rig.h"
#include "sweep/tests/quantisation_bound.h"

namespace vorn::remote::test {
namespace {

// Ideal one-port and transmission terms: the corrected value is the raw one.
void IdealTerms(VnaState& st) {
  for (int k = 0; k < st.plan.NumPoints; ++k) {
    sim::TwelveTerms t{};
    t.Rf = t.Rr = t.Tf = t.Tr = 1.0;
    SetTwelveTerms(st.err, k, t);
  }
}

enum class Cal { None, S11, S21, S11S21, Twelve };

void SetCal(VnaState& st, Cal c, bool on = true) {
  CalFlags& f = st.cal;
  f.CalOn = on && c != Cal::None;
  f.CalS11 = c == Cal::S11;
  f.CalS21 = c == Cal::S21;
  f.CalS11S21 = c == Cal::S11S21;
  f.Cal12Term = c == Cal::Twelve;
}

TEST(RemoteMeasure, AnswersByTheCalibrationInForce) {
  {
    RemoteRig none;  // no analyser found
    EXPECT_EQ(Call(*none.session, "Measure", {T("S11")}), "Error");
  }
  struct Case {
    Cal cal;
    bool calOn;
    const char* para;
    const char* want;
    const char* sweep;  // the sweep command sent, "" for none
  };
  const Case cases[] = {
      {Cal::None, false, "S11", "No cal", ""},
      {Cal::S11, true, "s11", "OK", "F"},
      {Cal::S11, true, "all", "No valid cal", ""},
      {Cal::S11, true, "S22", "No valid cal", ""},
      {Cal::S11, true, "S21", "No valid cal", ""},
      {Cal::S11, true, "S11+S21", "No valid cal", ""},
      {Cal::S21, true, "s11", "No valid cal", ""},
      {Cal::S21, true, "S21", "OK", "F"},
      {Cal::S11S21, true, "S21", "OK", "F"},
      {Cal::S11S21, true, "anything", "OK", "F"},
      {Cal::Twelve, true, "S11", "OK", "A"},  // the full sequence whatever is asked
      {Cal::Twelve, true, "s22", "OK", "A"},
      {Cal::S11, false, "S11", "No Calibration (Measure S11)", ""},
      {Cal::S21, false, "S21", "No Calibration (measure S21)", ""},
      {Cal::S11S21, false, "S11", "No Calibration (Measure All)", ""},
      {Cal::Twelve, false, "ALL", "No Calibration (Measure All)", ""},
      {Cal::None, false, "raw", "No Calibration (Measure All)", ""},
      {Cal::S11, true, "S11", "OK", "F"},  // the engine is idle again after each
  };
  MeasureRig r;
  IdealTerms(r.st());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.para) + " -> " + c.want);
    SetCal(r.st(), c.cal, c.calOn);
    r.sim.ClearCommands();
    EXPECT_EQ(r.Measure(c.para), c.want);
    const size_t f = r.Received('F').size(), a = r.Received('A').size();
    EXPECT_EQ(f, std::string(c.sweep) == "F" ? 1u : 0u);
    EXPECT_EQ(a, std::string(c.sweep) == "A" ? 1u : 0u);
    EXPECT_TRUE(r.st().run.MeasIdle);
    EXPECT_FALSE(r.st().run.Measuring);
    EXPECT_FALSE(r.s().lib().RawMode);
    if (std::string(c.want) == "OK") {
      EXPECT_EQ(r.st().run.SweepStatusText, "Sweep Off");
    }
  }
}

// Bytes that never come: the link reads from an empty replay.
TEST(RemoteMeasure, DeadlineWithoutDataAndItsNoResponseTexts) {
  struct Case {
    Cal cal;
    const char* trigger;
    int timeoutMs;
    uint32_t deadlineMs;
    const char* want;
  };
  const Case cases[] = {
      {Cal::S11, "Free", 5000, 2010, "No Response (measure S11)"},
      {Cal::S21, "Free", 0, 2010, "No Response (measure S21)"},
      {Cal::S11S21, "Positive", 0, 2010, "No Response (measure S11+S21)"},
      {Cal::Twelve, "Negative", 5000, 7010, "No Response (measure all)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    MeasureRig r(1000, 1, 101, 10000);
    ASSERT_EQ(r.st().plan.BandwidthIndex, 4);
    ASSERT_EQ(Call(r.s(), "SetTrig", {T(c.trigger), D(c.timeoutMs)}), "OK");
    SetCal(r.st(), c.cal);
    IdealTerms(r.st());
    r.st().plan.NumAverages = 4;
    TestReplay empty;
    r.UseReplay(empty);
    r.sim.ClearCommands();
    const uint32_t t0 = r.clock.NowMs();
    EXPECT_EQ(r.Measure("S21x"), c.want);
    // The first millisecond past the deadline ends the sweep, and with it the averaging.
    EXPECT_EQ(r.clock.NowMs() - t0, c.deadlineMs + 1);
    EXPECT_EQ(r.Received('F').size() + r.Received('A').size(), 1u);
    EXPECT_TRUE(r.st().run.NoResponse);
    EXPECT_TRUE(r.st().run.MeasIdle);
    EXPECT_EQ(r.st().run.SweepStatusText, "Sweep Off");
  }
}

TEST(RemoteMeasure, DeadlineRunsFromTheLastDataAndAShortPointEndsTheSweep) {
  // A 12-term sweep of 101 points at 10 kHz (deadline 2010 ms); the replay holds the
  // bytes of the analyser's own sweep.
  struct Case {
    const char* name;
    int wholePoints;   // points whose bytes are there
    int extraBytes;    // bytes of the next point
    int msPerPoint;    // 0: everything at once
    const char* want;
    uint32_t minMs, maxMs;  // how long the measurement took
  };
  const Case cases[] = {
      // Slower than the deadline in all, but data keep arriving within it.
      {"slow but steady", 101, 0, 1500, "OK", 150000, 152000},
      // A point stuck below its 32-byte threshold: queued bytes that are no data.
      {"stuck below the threshold", 50, 20, 0, "No Response (measure all)", 2011, 2030},
      // A point that comes short once taken: no waiting for a deadline.
      {"short point", 50, 40, 0, "No Response (measure all)", 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeasureRig r(1000, 1, 101, 10000);
    SetCal(r.st(), Cal::Twelve);
    IdealTerms(r.st());
    const std::string sweep = r.sweep.TwoWaySweep();
    ASSERT_EQ(sweep.size(), 101u * 64);
    TestReplay replay;
    replay.bytes = sweep.substr(0, static_cast<size_t>(c.wholePoints) * 64 + static_cast<size_t>(c.extraBytes));
    const uint32_t t0 = r.clock.NowMs();
    if (c.msPerPoint > 0) {
      replay.queued = [&r, &c, t0] {
        return static_cast<long>((r.clock.NowMs() - t0) / static_cast<uint32_t>(c.msPerPoint)) * 64;
      };
    }
    r.UseReplay(replay);
    const double sentinel = 12345.0;
    for (int k = 0; k < 101; ++k) r.st().data.CorrS21Re[k] = sentinel;
    EXPECT_EQ(r.Measure("ALL"), c.want);
    const uint32_t took = r.clock.NowMs() - t0;
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    // Points taken are corrected; the point that came short and the later ones are left.
    for (int k = 0; k < 101; ++k) {
      if (k < c.wholePoints) {
        ASSERT_NE(r.st().data.CorrS21Re[k], sentinel) << k;
      } else {
        ASSERT_EQ(r.st().data.CorrS21Re[k], sentinel) << k;
      }
    }
    EXPECT_EQ(r.st().run.NoResponse, std::string(c.want) != "OK");
  }
}

using Processor = bool (*)(Session&);

struct ProcessorCase {
  const char* name;
  Processor process;
  int RunState::*counter;
  int pointBytes;  // bytes of a normal point on the wire
};

const ProcessorCase kProcessors[] = {
    {"S11", ProcessPointsS11, &RunState::PointCountS11, 32},
    {"S21", ProcessPointsS21, &RunState::PointCountS21, 32},
    {"S11+S21", ProcessPointsS11S21, &RunState::PointCountS21, 32},
    {"12-term", ProcessPointsAll, &RunState::PointCountAll, 64},
    {"unknown thru", ProcessPointsAllUT, &RunState::PointCountAll, 64},
    {"TRL", ProcessPointsAllTRL, &RunState::PointCountAll, 64},
    {"raw", ProcessPointsRaw, &RunState::PointCountAll, 64},
};

TEST(RemoteMeasure, ProcessorsTakeAHundredthOfThePlanPerCall) {
  struct Case {
    int points;
    bool replaying;
    int want;
  };
  const Case cases[] = {{101, false, 1}, {150, false, 2}, {250, false, 2}, {350, false, 4},
                        {10001, false, 100}, {10001, true, 1}, {5, false, 1}};
  MeasureRig r;
  for (const ProcessorCase& p : kProcessors) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " " + std::to_string(c.points) + (c.replaying ? " replaying" : ""));
      r.st().plan.NumPoints = c.points;
      r.st().sot.SotBufferedMode = c.replaying;
      TestReplay replay;
      replay.bytes.assign(static_cast<size_t>(p.pointBytes) * 200, '\x01');
      r.UseReplay(replay);
      r.st().run.*p.counter = 0;
      EXPECT_TRUE(p.process(r.s()));
      EXPECT_EQ(r.st().run.*p.counter, c.want);
      EXPECT_EQ(replay.pos, static_cast<size_t>(c.want * p.pointBytes));
      // At the plan's end a call takes nothing more.
      r.st().run.*p.counter = c.points;
      EXPECT_TRUE(p.process(r.s()));
      EXPECT_EQ(r.st().run.*p.counter, c.points);
    }
  }
  r.st().sot.SotBufferedMode = false;
}

TEST(RemoteMeasure, AProcessorStartsAPointOnceHalfOfItIsQueued) {
  // Half of a point starts it; the reader waits for the rest, which arrives meanwhile.
  // A low-frequency point (four 128-byte blocks a direction) needs half of its size, and
  // the point after it the threshold of a normal point, within the same call.
  struct Case {
    bool lowFirst;
    int queued;
    int wantTaken;
  };
  const Case forward[] = {{false, 15, 0}, {false, 16, 1}, {true, 255, 0}, {true, 256, 1},
                          {true, 512 + 15, 1}, {true, 512 + 16, 2}};
  const Case twoWay[] = {{false, 31, 0}, {false, 32, 1}, {false, 63, 1}, {true, 511, 0},
                         {true, 512, 1}, {true, 1024 + 31, 1}, {true, 1024 + 32, 2}};
  MeasureRig r;
  r.st().plan.NumPoints = 250;  // two points a call
  for (const ProcessorCase& p : kProcessors) {
    const bool two = p.pointBytes == 64;
    for (const Case& c : two ? std::vector<Case>(std::begin(twoWay), std::end(twoWay))
                             : std::vector<Case>(std::begin(forward), std::end(forward))) {
      SCOPED_TRACE(std::string(p.name) + " queued " + std::to_string(c.queued) + (c.lowFirst ? " low" : ""));
      r.st().planUpload.LowFreqPoint[1] = c.lowFirst ? 1 : 0;
      TestReplay replay;
      replay.bytes.assign(4096, '\x02');
      replay.queued = [&c] { return static_cast<long>(c.queued); };
      r.UseReplay(replay);
      r.st().run.*p.counter = 0;
      EXPECT_TRUE(p.process(r.s()));
      EXPECT_EQ(r.st().run.*p.counter, c.wantTaken);
    }
  }
}

TEST(RemoteMeasure, AveragingSweepsOncePerAverageAndHoldsTheirMean) {
  // A device that changes from sweep to sweep: the raw arrays hold the mean of the four
  // sweeps of the call, and the corrected ones come from that mean.
  struct Case {
    Cal cal;
    char command;
  };
  for (const Case& c : {Case{Cal::S11, 'F'}, Case{Cal::Twelve, 'A'}}) {
    SCOPED_TRACE(c.command);
    MeasureRig r(100, 10, 201, 1000);
    SetCal(r.st(), c.cal);
    IdealTerms(r.st());
    r.st().plan.NumAverages = 4;
    r.sweep.renderer.errorModel = [](double) { return sim::ErrorModel{}; };
    auto device = [](int sweep) {
      return [sweep](double f) { return sim::Line({0.1 + 0.013 * sweep, 3.0, 40.0, 0.7, 50.0}, f); };
    };
    const int first = r.sweep.sweeps + 1;
    r.sweep.renderer.connection = sim::ConnectDevice([&r, device](double f) { return device(r.sweep.sweeps)(f); });
    ASSERT_EQ(r.Measure("S11"), "OK");
    EXPECT_EQ(r.Received(c.command).size(), 4u);
    double worst = 0;
    for (int k = 0; k < 201; ++k) {
      Cx mean = 0.0;
      for (int j = first; j < first + 4; ++j) mean += device(j)(r.Freq(k)).s11;
      mean /= 4.0;
      worst = std::max(worst, std::abs(r.Raw(k)[0] - mean));
      ASSERT_EQ(r.Corrected(k)[0], r.Raw(k)[0]);
    }
    EXPECT_LT(worst, 1e-5);
    // A single sweep's reading is far from the mean: the averaging is seen.
    EXPECT_GT(std::abs(device(first)(r.Freq(100)).s11 - device(first + 3)(r.Freq(100)).s11), 1e-2);
  }
}

TEST(RemoteMeasure, ACallWhileOneRunsReturnsEmptyAndChangesNothing) {
  MeasureRig r;
  SetCal(r.st(), Cal::S11);
  IdealTerms(r.st());
  std::vector<std::string> inner;
  EngineOf(r.s()).onYield = [&] {
    if (inner.size() < 3) {
      inner.push_back(r.Measure("S11"));
      inner.push_back(r.Measure("RAW"));
      inner.push_back(r.Measure("all"));
    }
  };
  EXPECT_EQ(r.Measure("S11"), "OK");
  EXPECT_EQ(inner, (std::vector<std::string>{"", "", "No valid cal"}));
  EXPECT_FALSE(r.s().lib().RawMode);
  EXPECT_EQ(r.Received('F').size(), 1u);
  EngineOf(r.s()).onYield = nullptr;
  EXPECT_EQ(r.Measure("S11"), "OK");
}

// A capture that records by rendering sweeps of the simulator into a replay that the
// link reads while the engine replays; each captured sweep sees a device of its own.
struct FakeSot final : RemoteSotPort {
  explicit FakeSot(MeasureRig& rig) : r(rig) {
    replay.active = [this] { return r.st().sot.SotBufferedMode; };
  }
  std::string BuffData(Session& s, const std::string& mode, int count) override {
    calls.push_back(mode + " " + std::to_string(count));
    if (answer != "OK") return answer;
    replay.bytes.clear();
    replay.pos = 0;
    for (int i = 0; i < count; ++i) {
      r.sweep.renderer.connection = sim::ConnectDevice(Device(i));
      replay.bytes += mode == "ALL" ? r.sweep.TwoWaySweep() : r.sweep.ForwardSweep();
    }
    s.link().SetReplaySource(&replay);
    return "OK";
  }
  void CaptureSweep(Session& s) override {
    EXPECT_TRUE(s.state().sot.SotBufferedMode);
    captured.push_back(r.Corrected(7)[0]);
  }
  static sim::TwoPortFn Device(int i) {
    return [i](double) { return sim::SMatrix{Cx(0.05 * (i + 1), 0.01), 0.5, 0.5, 0.2}; };
  }

  MeasureRig& r;
  TestReplay replay;
  std::string answer = "OK";
  std::vector<std::string> calls;
  std::vector<Cx> captured;
};

TEST(RemoteMeasure, SaveOnTriggerRecordsTheCaptureThenReplaysItSweepBySweep) {
  struct Case {
    Cal cal;
    char start;
    const char* mode;
  };
  for (const Case& c : {Case{Cal::S11, 'f', "FORWARD"}, Case{Cal::Twelve, 'a', "ALL"}}) {
    SCOPED_TRACE(c.mode);
    MeasureRig r;
    r.sim.AddCommand({std::string(1, c.start), 2, {}, {}});
    r.sweep.renderer.errorModel = [](double) { return sim::ErrorModel{}; };
    SetCal(r.st(), c.cal);
    IdealTerms(r.st());
    FakeSot sot(r);
    r.s().sot = &sot;
    r.st().sot.SaveOnTrigArmed = 1;
    r.st().sot.SaveonTrigTarget = 16;
    r.st().sot.SaveonTrigCount = 5;
    EXPECT_EQ(r.Measure("S11"), "OK");
    EXPECT_EQ(r.st().sot.SaveonTrigCount, 0);  // the capture counts from 0
    EXPECT_EQ(sot.calls, std::vector<std::string>{std::string(c.mode) + " 16"});
    const auto starts = r.Received(c.start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args, std::string("\x00\x10", 2));
    EXPECT_TRUE(r.Received('F').empty());
    EXPECT_TRUE(r.Received('A').empty());
    // Sixteen sweeps, each of its own device: every call stayed within its sweep.
    ASSERT_EQ(sot.captured.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_LT(std::abs(sot.captured[i] - Cx(0.05 * (i + 1), 0.01)), 1e-5) << i;
    EXPECT_EQ(sot.replay.pos, sot.replay.bytes.size());
    EXPECT_FALSE(r.st().sot.SotBufferedMode);
    r.s().sot = nullptr;
  }
}

TEST(RemoteMeasure, AFailedCaptureEndsTheMeasurementIdle) {
  struct Case {
    bool port;
    const char* answer;
    int target;
    const char* want;
    size_t sweepsSent;
  };
  const Case cases[] = {
      {true, "Timeout", 16, "Timeout", 0},
      {true, "Buffer full", 4, "Buffer full", 0},
      {false, "", 16, "Timeout", 0},  // no capture to record into
      {true, "Timeout", 1, "OK", 1},  // a target of 1 is a plain sweep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.want) + " target " + std::to_string(c.target));
    MeasureRig r;
    SetCal(r.st(), Cal::S11);
    IdealTerms(r.st());
    FakeSot sot(r);
    sot.answer = c.answer;
    r.s().sot = c.port ? &sot : nullptr;
    r.st().sot.SaveOnTrigArmed = 1;
    r.st().sot.SaveonTrigTarget = c.target;
    EXPECT_EQ(r.Measure("S11"), c.want);
    EXPECT_EQ(r.Received('F').size(), c.sweepsSent);
    EXPECT_TRUE(sot.captured.empty());
    EXPECT_TRUE(r.st().run.MeasIdle);
    EXPECT_FALSE(r.st().run.Measuring);
    EXPECT_FALSE(r.st().sot.SotBufferedMode);
    EXPECT_EQ(r.st().run.SweepStatusText, "Sweep Off");
    EXPECT_EQ(r.s().link().USBQueueCount(), 0);
    r.s().sot = nullptr;
  }
}

TEST(RemoteMeasure, AFaultInsideASequenceIsShownAndEndsItIdle) {
  struct Throwing final : RemoteSotPort {
    std::string BuffData(Session&, const std::string&, int) override { throw std::runtime_error("Overflow"); }
    void CaptureSweep(Session&) override {}
  };
  MeasureRig r;
  SetCal(r.st(), Cal::S11);
  IdealTerms(r.st());
  Throwing sot;
  r.s().sot = &sot;
  r.st().sot.SaveOnTrigArmed = 1;
  EXPECT_EQ(r.Measure("S11"), "Error");
  ASSERT_FALSE(r.s().prompter().log.empty());
  EXPECT_EQ(r.s().prompter().log.back(), "AllMeasure: Overflow");
  EXPECT_TRUE(r.st().run.MeasIdle);
  EXPECT_FALSE(r.st().run.Measuring);
  EXPECT_FALSE(r.st().sot.SotBufferedMode);
  r.s().sot = nullptr;
  r.st().sot.SaveOnTrigArmed = 0;
  EXPECT_EQ(r.Measure("S11"), "OK");
}

TEST(RemoteMeasure, RawModeKeepsTheSixteenReceiverReadings) {
  // The first point at 300 kHz is read from sample blocks, the others from words.
  MeasureRig r(0.3, 5, 21, 1000);
  r.sweep.renderer.connection = sim::ConnectDevice([](double f) { return sim::Line({0.2, 4.0, 42.0, 0.7, 50.0}, f); });
  r.st().cal.CalOn = true;  // raw mode still needs a calibration in force
  const double sentinel = -7.0;
  for (int k = 0; k < 21; ++k) r.st().data.CorrS11Re[k] = sentinel;
  ASSERT_EQ(r.Measure("Raw"), "OK");
  EXPECT_FALSE(r.s().lib().RawMode);
  EXPECT_EQ(r.Received('A').size(), 1u);
  double sumAbsTaps = 0;
  for (double h : r.st().rd.LowFreqFIR) sumAbsTaps += std::fabs(h);
  const int bw = r.st().plan.BandwidthIndex;
  for (int k = 0; k < 21; ++k) {
    const Rx f = r.Receivers(k, false), v = r.Receivers(k, true);
    // Port-1 reference, port-1 receiver, port-2 reference, port-2 receiver per direction.
    const Cx want[8] = {f.a0, f.b0, f.a3, f.b3, v.a0, v.b0, v.a3, v.b3};
    const double bound = testing::PartError(r.Freq(k) <= 900e3, bw, sumAbsTaps) * 1.0001;
    for (int j = 0; j < 8; ++j) {
      const auto& t = r.s().traces().RemTrace;
      EXPECT_NEAR(t[2 * j][k], want[j].real(), bound) << "point " << k + 1 << " receiver " << j;
      EXPECT_NEAR(t[2 * j + 1][k], want[j].imag(), bound) << "point " << k + 1 << " receiver " << j;
    }
    EXPECT_EQ(r.st().data.CorrS11Re[k], sentinel);  // no correction of any kind
  }
  // GetData gives the point's frequency and the sixteen values.
  std::istringstream item(Call(r.s(), "GetData", {T("RAWDATA"), T("x"), D(2)}));
  std::vector<double> numbers;
  for (std::string part; std::getline(item, part, ',');) numbers.push_back(std::stod(part));
  ASSERT_EQ(numbers.size(), 17u);
  EXPECT_DOUBLE_EQ(numbers[0], r.Freq(1));
  EXPECT_NEAR(numbers[8], r.s().traces().RemTrace[7][1], 1e-6 * std::abs(numbers[8]) + 1e-12);
}

TEST(RemoteMeasure, RawModeAveragesEveryReceiverPairOverTheSweeps) {
  // The drive changes from sweep to sweep, so every receiver does: each of the sixteen
  // traces holds the mean of its three readings.
  MeasureRig r(1000, 20, 51, 1000);
  r.sweep.renderer.connection = sim::ConnectDevice([](double f) { return sim::Line({0.2, 4.0, 42.0, 0.7, 50.0}, f); });
  r.st().cal.CalOn = true;
  r.st().plan.NumAverages = 3;
  std::vector<std::array<Cx, 8>> sum(51);
  const Cx drives[3] = {Cx(0.8, 0.6), Cx(0.3, -0.5), Cx(-0.7, 0.1)};
  int sweep = 0;
  auto read = [&] {
    r.sweep.renderer.drive = drives[sweep];
    for (int k = 0; k < 51; ++k) {
      const Rx f = r.Receivers(k, false), v = r.Receivers(k, true);
      const Cx rx[8] = {f.a0, f.b0, f.a3, f.b3, v.a0, v.b0, v.a3, v.b3};
      for (int j = 0; j < 8; ++j) sum[k][j] += rx[j];
    }
  };
  read();
  // The next sweep's drive is set once the sweep before it has been taken.
  EngineOf(r.s()).onYield = [&] {
    if (r.st().run.PointCountAll == 51 && sweep < 2) {
      ++sweep;
      read();
    }
  };
  ASSERT_EQ(r.Measure("RAW"), "OK");
  EngineOf(r.s()).onYield = nullptr;
  ASSERT_EQ(sweep, 2);
  const auto& t = r.s().traces().RemTrace;
  for (int k = 0; k < 51; ++k)
    for (int j = 0; j < 8; ++j)
      EXPECT_LT(std::abs(Cx(t[2 * j][k], t[2 * j + 1][k]) - sum[k][j] / 3.0), 1e-6) << "point " << k + 1 << " pair " << j;
}

TEST(RemoteMeasure, RawModeTakesTheReferenceLeakageOffWithTheFactoryTerms) {
  MeasureRig r(1000, 20, 51, 1000);
  r.sweep.renderer.connection = sim::ConnectDevice([](double f) { return sim::Line({0.2, 4.0, 42.0, 0.7, 50.0}, f); });
  r.st().cal.CalOn = true;
  ASSERT_EQ(r.Measure("RAW"), "OK");
  const std::array<PointArray, 16> plain = r.s().traces().RemTrace;
  r.st().factory.MiscCorrOff = false;
  ASSERT_EQ(r.Measure("RAW"), "OK");
  const auto& t = r.s().traces().RemTrace;
  const FactoryTermsState& fac = r.st().factory;
  double moved = 0;
  for (int k = 0; k < 51; ++k) {
    const Cx c3(fac.MiscCorr3Re[k], fac.MiscCorr3Im[k]), c4(fac.MiscCorr4Re[k], fac.MiscCorr4Im[k]);
    const Cx a3 = Cx(plain[4][k], plain[5][k]) + c4 * Cx(plain[6][k], plain[7][k]);
    const Cx a0r = Cx(plain[8][k], plain[9][k]) + c3 * Cx(plain[10][k], plain[11][k]);
    EXPECT_LT(std::abs(Cx(t[4][k], t[5][k]) - a3), 1e-12) << k;
    EXPECT_LT(std::abs(Cx(t[8][k], t[9][k]) - a0r), 1e-12) << k;
    moved = std::max(moved, std::abs(c3) + std::abs(c4));
    for (int j : {0, 1, 2, 3, 6, 7, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(t[j][k], plain[j][k]);
  }
  EXPECT_GT(moved, 1e-4);  // the plan's factory terms are not ideal
}

}  // namespace
}  // namespace vorn::remote::test
