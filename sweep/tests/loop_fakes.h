/*
 * LoopWorld owns the state, the test services, the event log and the timing model, and passes
 * references to them to the fakes and the controller. Start runs a whole measurement before it
 * returns: commands go through FakeLink into SweepTiming, and FakeCollectors read the resulting
 * bytes back and yield after each point. A yield moves the clock and then runs the test's onYield
 * script, which is where a test presses Stop, fires a trigger or changes a setting in mid-sweep.
 * Tests then compare the log's exact strings and their order, so the wording of an event is part
 * of the expectations.
 */
#pragma once
// A headless main window around the measurement loops for tests: the controller with
// recording fakes for every port, the manual clock, a scripted event pump and the
// analyser's sweep timing model behind a fake link. Everything the loops do to the
// rest of the program lands in one ordered event log.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services.h"
#include "sim/analyser_sweep_timing.h"
#include "state/vna_state.h"
#include "sweep/loop_ports.h"
#include "sweep/measurement_controller.h"

namespace vorn::loop_test {

struct EventLog {
  std::vector<std::string> events;
  void Add(std::string e) { events.push_back(std::move(e)); }
  // Events from the first one equal to `from` on (all when absent).
  std::vector<std::string> From(const std::string& from) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == from) return {events.begin() + static_cast<std::ptrdiff_t>(i), events.end()};
    return events;
  }
  // Compares whole strings: "YN(timer1 on)" does not count as "YN", so a test that expects "YN"
  // also checks that the timer was off.
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

class FakeLink final : public LoopLink {
public:
  FakeLink(VnaState& state, SweepTiming& timing, EventLog& log, ManualClock& clock, FakeTimer& timer1)
      : state_(state), timing_(timing), log_(log), clock_(clock), timer1_(timer1) {}
  void SendUSB(const std::string& command) override {
    // A loop that sends without end never yields either: fail instead of hanging.
    if (++sends > maxSends) throw std::runtime_error("the loop does not end");
    log_.Add("send:" + command);
    // Only "O" carries a reply text; whether and when it is queued is up to the timing model,
    // which a test can silence with answersAbort.
    timing_.OnCommand(command, {}, command == "O" ? abortReply : "");
  }
  std::string ReadUSB(int32_t n) override {
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    // Shrinks the buffer to the bytes delivered, so the caller recognises a short read by its
    // size: asking for 64 with 40 queued gives 40.
    out.resize(timing_.Read(out.data(), out.size()));
    return out;
  }
  int32_t USBQueueCount() override { return static_cast<int32_t>(timing_.Available()); }
  void PurgeUSB() override {
    log_.Add("purge");
    timing_.Purge();
  }
  void CheckInstrument() override {
    log_.Add(timer1_.Enabled() ? "check(timer1 on)" : "check");
    // Written both ways, so a successful check also clears the NoResponse left by an earlier
    // time-out.
    state_.run.NoResponse = !alive;
  }
  void WaitMs(int32_t ms) override {
    log_.Add("wait:" + std::to_string(ms));
    // Goes one past the wait, so a wait of 100 moves the clock by 101, which tests subtract. The
    // pump is not run, so onYield never fires during a wait.
    clock_.Advance(static_cast<uint32_t>(ms) + 1);
  }
  bool alive = true;
  std::string abortReply = "XX";
  long sends = 0;
  long maxSends = 1'000'000;

private:
  VnaState& state_;
  SweepTiming& timing_;
  EventLog& log_;
  ManualClock& clock_;
  FakeTimer& timer1_;
};

// Takes whole point records off the link like the collectors do (batch NumPoints / 100,
// a point started at 16 or 32 queued bytes), advances the loop's counter and yields after
// each point; a record that comes short is reported.
class FakeCollectors final : public LoopCollectors {
public:
  FakeCollectors(VnaState& state, LoopLink& link, EventPump& pump)
      : state_(state), link_(link), pump_(pump) {}
  bool Collect(CollectorKind kind) override {
    kinds.push_back(kind);
    // S11S21 counts in PointCountAll like the two-port kinds but keeps the 32-byte one-port
    // record.
    const bool twoPort = kind == CollectorKind::All12Term || kind == CollectorKind::AllUT ||
                         kind == CollectorKind::AllTRL;
    int& counter = kind == CollectorKind::S11   ? state_.run.PointCountS11
                   : kind == CollectorKind::S21 ? state_.run.PointCountS21
                                                : state_.run.PointCountAll;
    const int np = state_.plan.NumPoints;
    int batch = np / 100;
    // Rounds half to even: 150 points give 2, 250 also give 2, and 101 give 1. Plans of up to 50
    // points give 0, which the next line raises to 1 so that the loop can progress.
    if (np % 100 > 50 || (np % 100 == 50 && batch % 2 == 1)) ++batch;
    if (batch < 1) batch = 1;
    for (int taken = 0; taken < batch && counter < np; ++taken) {
      // The threshold is half a record. With 31 two-port bytes queued nothing is read and the call
      // still returns true, leaving the loop to time out; with 40 the read starts and comes short.
      if (link_.USBQueueCount() < (twoPort ? 32 : 16)) break;
      // Counted before the read, so after a short record the state's counter is one ahead of
      // pointsTaken's progress.
      ++counter;
      const size_t record = twoPort ? 64 : 32;
      if (link_.ReadUSB(static_cast<int32_t>(record)).size() != record) return false;
      ++pointsTaken;
      // Yields only after both counters have moved, so a script that tests for point 50 sees it as
      // already taken.
      pump_.ProcessEvents();
    }
    return true;
  }
  std::vector<CollectorKind> kinds;
  long pointsTaken = 0;

private:
  VnaState& state_;
  LoopLink& link_;
  EventPump& pump_;
};

class FakeAveragers final : public LoopAveragers {
public:
  explicit FakeAveragers(EventLog& log) : log_(log) {}
  void Init(int slot, int numPoints, int numAverages) override {
    // Slots 0 to 3 are logged as A to D, for example "init:D:101:4" for slot 3.
    log_.Add("init:" + std::string(1, static_cast<char>('A' + slot)) + ":" +
             std::to_string(numPoints) + ":" + std::to_string(numAverages));
  }

private:
  EventLog& log_;
};

class FakeSettings final : public LoopSettings {
public:
  FakeSettings(VnaState& state, SweepTiming& timing, EventLog& log, FakeTimer& timer1)
      : state_(state), timing_(timing), log_(log), timer1_(timer1) {}
  void SetTriggerMode() override {
    log_.Add("SetTriggerMode:" + std::to_string(state_.plan.TrigMode));
    // Marks the held mode as applied and switches the model with it, so the next sweep command
    // waits for a trigger when the mode is above 0.
    state_.plan.TrigModeApplied = state_.plan.TrigMode;
    timing_.SetTriggered(state_.plan.TrigMode > 0);
  }
  void SetCWTime(bool on, float ms) override {
    // Logs tenths, cut to a whole number: 5.0 ms switched on reads "SetCWTime:1:50".
    log_.Add("SetCWTime:" + std::to_string(on) + ":" + std::to_string(static_cast<int>(ms * 10)));
    state_.plan.CWMode = on;
    state_.plan.CWTime = ms;
    state_.plan.CWTimeNew = ms;
  }
  void SetIFBandwidth() override {
    log_.Add("SetIFBandwidth");
    state_.plan.BandwidthIndex = state_.plan.BandwidthIndexNew;
  }
  void SetPort1LevelPlan(int byte) override { log_.Add("SetPort1LevelPlan:" + std::to_string(byte)); }
  void RestartAveraging() override {
    log_.Add("RestartAveraging");
    state_.settings.AverChangePending = false;
  }
  // Only logged: settings still pending when the measurement ends stay pending, and a test can
  // check that they were left to this call.
  void ApplyPendingSettings() override { log_.Add("ApplyPendingSettings"); }
  void SetIdlePoint() override { log_.Add(timer1_.Enabled() ? "YN(timer1 on)" : "YN"); }

private:
  VnaState& state_;
  SweepTiming& timing_;
  EventLog& log_;
  FakeTimer& timer1_;
};

class FakeGraph final : public LoopGraph {
public:
  explicit FakeGraph(EventLog& log) : log_(log) {}
  void LimitTest(std::string_view mode) override { log_.Add("LimitTest:" + std::string(mode)); }
  void RedrawGraph(bool flag) override { log_.Add(flag ? "RedrawGraph" : "RedrawGraph(0)"); }

private:
  EventLog& log_;
};

class FakeSaveOnTrigger final : public SaveOnTrigger {
public:
  FakeSaveOnTrigger(VnaState& state, EventLog& log) : state_(state), log_(log) {}
  void CaptureSweepInit() override {
    log_.Add("CaptureSweepInit");
    state_.sot.SaveonTrigCount = 0;
  }
  void CaptureSweep() override {
    // Incremented before logging, so the first capture after the init reads "CaptureSweep:1".
    ++state_.sot.SaveonTrigCount;
    log_.Add("CaptureSweep:" + std::to_string(state_.sot.SaveonTrigCount));
  }

private:
  VnaState& state_;
  EventLog& log_;
};

class FakeHooks final : public MainWindowHooks {
public:
  explicit FakeHooks(EventLog& log) : log_(log) {}
  bool MemoryHoldOff() override { return holdOff; }
  void ShowCalibrationDialog() override { log_.Add("CalibrationDialog"); }
  // Tests clear this, together with the "Data+" trace mode, to get the extra redraw after a sweep.
  bool holdOff = true;

private:
  EventLog& log_;
};

// The whole headless set-up. Each yield of the loop advances the clock by stepMs, then
// runs onYield; a loop that yields more than maxYields times throws.
struct LoopWorld {
  // Members are built in the order declared, and later ones take references to earlier ones, so
  // keep state, ts, log and timing ahead of the fakes and the controller last of these.
  VnaState state;
  TestServices ts;
  Services svc = ts.Get();
  EventLog log;
  SweepTiming timing{ts.clock};
  FakeLink link{state, timing, log, ts.clock, ts.timer1};
  FakeCollectors collectors{state, link, ts.pump};
  FakeAveragers averagers{log};
  FakeSettings settings{state, timing, log, ts.timer1};
  FakeGraph graph{log};
  FakeSaveOnTrigger sot{state, log};
  FakeHooks hooks{log};
  MeasurementController controller{state,
                                   MeasurementPorts{link, collectors, averagers, settings, graph, sot},
                                   svc, hooks};
  uint32_t stepMs = 1;
  long maxYields = 5'000'000;
  std::function<void(LoopWorld&)> onYield;

  explicit LoopWorld(int numPoints = 101) {
    state.plan.NumPoints = numPoints;
    // The plan and the model must agree on the points; a test that later changes NumPoints alone
    // leaves the model at the old count.
    timing.points = numPoints;
    state.cal.CalOn = true;
    state.cal.ThruCalDone = true;
    // The lambda keeps this, so a LoopWorld has to stay where it was built.
    ts.pump.onYield = [this](long count) {
      if (count > maxYields) throw std::runtime_error("the loop does not end");
      ts.clock.Advance(stepMs);
      if (onYield) onYield(*this);
    };
  }

  void Calibrate(SweepLoopKind kind) {
    // Sets one flag and clears the other three, so START's order of precedence among them does not
    // matter.
    state.cal.CalS11 = kind == SweepLoopKind::S11;
    state.cal.CalS21 = kind == SweepLoopKind::S21;
    state.cal.CalS11S21 = kind == SweepLoopKind::S11S21;
    state.cal.Cal12Term = kind == SweepLoopKind::All;
  }
  // The sweep's trigger mode as the analyser and the program hold it.
  void Trigger(int mode) {
    state.plan.TrigMode = mode;
    // Setting both leaves no held change for the loop to send; a test that wants one writes
    // TrigMode alone.
    state.plan.TrigModeApplied = mode;
    timing.SetTriggered(mode > 0);
  }
  void Start() { controller.StartMeasurement_Click(); }
  void Stop() { controller.StopMeasurement_Click(); }

  int Sent(const std::string& command) const { return log.Count("send:" + command); }
  std::vector<std::string> Panel5() const {
    std::vector<std::string> out;
    // Drops repeats in a row, so a text rewritten at every pass appears once, but it appears again
    // after a different one.
    for (const auto& w : ts.status.writes)
      if (w.panel == 5 && (out.empty() || out.back() != w.text)) out.push_back(w.text);
    return out;
  }
  bool Idle() const { return state.run.MeasIdle && !state.run.Measuring; }
};

}  // namespace vorn::loop_test
