// A test build of the remote-control library whose USB link reaches a simulated analyser
// in the same process, on a manual clock, so that a client in another language can run
// whole calibrations without hardware. The analyser sweeps with the plan of the object
// called, from whichever thread; the functions below work on the library state of the
// calling thread (that of the objects created on it). Besides the class's C interface it
// exports:
//   VornSim_Install()              every session made from now on uses the simulator
//   VornSim_Connect(what)          what is connected: "OPEN", "SHORT", "LOAD" (on both
//                                  ports), "SHORT,OPEN" style pairs (port 1, port 2),
//                                  "THRU", "LINE" (a lossy line), "QUARTER" (a matched
//                                  90-degree line); 0 when the text is unknown
//   VornSim_TwoBox(on)             the analyser without switch terms (unknown thru, TRL)
//   VornSim_FactoryOff()           the session reads its points without factory corrections
//   VornSim_SetTrlLine()           the session's kit gets a line 1 over the whole range
//   VornSim_TermError(set)         the largest distance of the session's error terms to
//                                  the simulator's: set "ONEPORT", "TWELVE" or "UT"
//   VornSim_Module(n)              the simulated module on the second slot, across the
//                                  ports in orientation n (what it switches in is measured)
//   VornSim_Truth(f, s)            what is connected at f Hz: s[8] = S11, S21, S12, S22
//                                  as real, imaginary pairs

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_session.h"
#include "remote/tests/term_errors.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_remote_commands.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "sim/ecal_sim.h"

#define VORN_SIM_API extern "C" __attribute__((visibility("default")))

namespace {

using namespace vorn;

// The clock of the simulator and of every state on it, shared by the client's threads:
// the manual clock's rules (time moves only by sleeps and spins) on an atomic count.
class SharedManualClock final : public Clock {
public:
  uint32_t NowMs() override { return now_.load(); }
  void SleepMs(uint32_t ms) override { now_ += ms; }
  void Spin() override { now_ += 1; }

private:
  std::atomic<uint32_t> now_{0};
};

struct Simulated {
  Simulated() : driver(clock) {
    side = InstallPlanCommands(analyser);
    InstallRemoteCommands(analyser);
    LoadAnalyserTables(analyser, 41);
    sim::AttachSweep(analyser, sweep);
    // The plan of the session whose call runs the sweep: that of the object called,
    // whichever thread calls it.
    sweep.plan = [] { return sim::ViewOfPlan(remote::CallingSession().state().plan); };
    sweep.renderer.errorModel = sim::TypicalErrorModel();
    driver.Attach(analyser);
    // A client may measure for hours: the logs keep only their latest entries.
    driver.LimitCallLog(kLogKept);
    analyser.LimitCommandLog(kLogKept);
  }
  static constexpr size_t kLogKept = 1024;
  SharedManualClock clock;
  AnalyserSim analyser;
  SimDriver driver;
  AnalyserPlanSide side;
  sim::AnalyserSweep sweep;
  sim::EcalSim module;
  bool moduleAttached = false;
};

Simulated& Sim() {
  static Simulated s;
  return s;
}

// f on the calling thread's library state, in turn with the calls into it.
template <class F>
auto OnOwnState(F f) {
  const std::shared_ptr<remote::Apartment> apartment = remote::ThreadApartment();
  std::lock_guard<std::recursive_mutex> hold(apartment->calls());
  return f(apartment->session().state());
}

sim::OneportStandard Standard(const CalKitDef& k, const std::string& name, bool& ok) {
  using K = sim::OneportStandard::Kind;
  sim::OneportStandard st;
  if (name == "OPEN") {
    st = {K::Open};
    st.c0 = k.C0, st.c1 = k.C1, st.c2 = k.C2, st.c3 = k.C3, st.delay = k.OpenDelay;
    st.lossGohmPerS = k.OpenLoss;
  } else if (name == "SHORT") {
    st = {K::Short};
    st.l0 = k.ShortL, st.delay = k.ShortDelay;
    st.lossGohmPerS = k.ShortLoss;
  } else if (name == "LOAD") {
    st = {K::Load};
  } else {
    ok = false;
  }
  return st;
}

}  // namespace

VORN_SIM_API void VornSim_Install() {
  Simulated& s = Sim();
  remote::UseDriverForNewSessions(&s.driver, &s.clock);
}

VORN_SIM_API int VornSim_Connect(const char* what) {
  const std::string w = what ? what : "";
  sim::Connection& c = Sim().sweep.renderer.connection;
  if (w == "THRU") {
    c = sim::ConnectDevice([](double) { return sim::Thru(); });
    return 1;
  }
  if (w == "LINE") {
    c = sim::ConnectDevice([](double f) {
      sim::LineSpec ls;
      ls.lengthM = 0.06;
      ls.lossDbPerMAt1GHz = 2.0;
      ls.impedance = 48.0;
      return sim::Line(ls, f);
    });
    return 1;
  }
  if (w == "QUARTER") {
    c = sim::ConnectDevice([](double) { return sim::SMatrix{0.0, sim::Cplx(0, -1), sim::Cplx(0, -1), 0.0}; });
    return 1;
  }
  const size_t comma = w.find(',');
  const std::string p1 = w.substr(0, comma), p2 = comma == std::string::npos ? p1 : w.substr(comma + 1);
  bool ok = true;
  sim::OneportStandard a, b;
  OnOwnState([&](VnaState& st) {
    a = Standard(st.kit.P1(), p1, ok);
    b = Standard(st.kit.P2(), p2, ok);
  });
  if (!ok) return 0;
  c = sim::ConnectStandards(a, b);
  return 1;
}

VORN_SIM_API void VornSim_TwoBox(int on) {
  sim::ErrorModelFn typical = sim::TypicalErrorModel();
  if (!on) {
    Sim().sweep.renderer.errorModel = typical;
    return;
  }
  Sim().sweep.renderer.errorModel = [typical](double f) {
    sim::ErrorModel m = typical(f);
    m.switchFwd = m.switchRev = 0.0;
    return m;
  };
}

VORN_SIM_API void VornSim_FactoryOff() {
  OnOwnState([](VnaState& st) { st.factory.MiscCorrOff = true; });
}

VORN_SIM_API void VornSim_SetTrlLine() {
  OnOwnState([](VnaState& st) {
    st.kitLines.KitLine1FMin = 300e3;
    st.kitLines.KitLine1FMax = 8.5e9;
  });
}

VORN_SIM_API double VornSim_TermError(const char* set) {
  const std::string s = set ? set : "";
  const auto& names = s == "ONEPORT" ? remote::test::kOnePortTerms
                      : s == "UT"    ? remote::test::kUnknownThruTerms
                                     : remote::test::kTwelveTerms;
  return OnOwnState(
      [&](VnaState& st) { return remote::test::WorstTermError(st, Sim().sweep.renderer.errorModel, names); });
}

VORN_SIM_API void VornSim_Truth(double f, double* s) {
  const sim::SMatrix m = Sim().sweep.renderer.connection.At(f);
  int k = 0;
  for (const sim::Cplx c : {m.s11, m.s21, m.s12, m.s22}) {
    s[k++] = c.real();
    s[k++] = c.imag();
  }
}

VORN_SIM_API void VornSim_Module(int orientation) {
  Simulated& s = Sim();
  if (!s.moduleAttached) s.driver.Attach(s.module);
  s.moduleAttached = true;
  s.sweep.renderer.connection = s.module.AsConnection(orientation);
}
