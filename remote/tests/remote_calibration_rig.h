#pragma once
// A connected library session whose simulated analyser sweeps what the test connects
// through a known error model, with a 51-point plan from 10 MHz to 1 GHz set by
// SetFreqPlan and the factory corrections off; the standards are rendered from the kit the session holds, so a
// calibration must find the analyser's own error terms.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "remote/remote_calibration.h"
#include "remote/remote_connection.h"
#include "remote/tests/remote_rig.h"
#include "remote/tests/term_errors.h"
#include "sim/analyser_sweep.h"
#include "sim/receiver_renderer.h"
#include "sim/rf_models.h"
#include "sweep/correct_in_force.h"
#include "sweep/correction.h"

namespace vorn::remote::test {

// The analyser's error model without switch terms (the two-box model that unknown thru
// and TRL assume).
inline sim::ErrorModelFn TwoBoxErrorModel() {
  return [typical = sim::TypicalErrorModel()](double f) {
    sim::ErrorModel m = typical(f);
    m.switchFwd = m.switchRev = 0.0;
    return m;
  };
}

// The simulator's standard as a port's kit describes it.
inline sim::OneportStandard KitStandard(const CalKitDef& k, sim::OneportStandard::Kind kind) {
  sim::OneportStandard st{kind};
  if (kind == sim::OneportStandard::Kind::Open) {
    st.c0 = k.C0, st.c1 = k.C1, st.c2 = k.C2, st.c3 = k.C3, st.delay = k.OpenDelay;
    st.lossGohmPerS = k.OpenLoss;
  } else if (kind == sim::OneportStandard::Kind::Short) {
    st.l0 = k.ShortL, st.delay = k.ShortDelay;
    st.lossGohmPerS = k.ShortLoss;
  }
  return st;
}

struct RemoteCalRig : RemoteRig {
  explicit RemoteCalRig(sim::ErrorModelFn errors = sim::TypicalErrorModel()) {
    sim::AttachSweep(sim, sweep);
    sweep.plan = [this] {
      sim::SweepPlanView v = sim::ViewOfPlan(session->state().plan);
      v.freqs.resize(v.freqs.size() - std::min<std::size_t>(v.freqs.size(), static_cast<std::size_t>(std::max(0, dropPoints))));
      return v;
    };
    sweep.renderer.errorModel = std::move(errors);
    EXPECT_NE(FND(*session), 0);
    EXPECT_EQ(Call(s(), "SetFreqPlan", {D(10), D(19.8), D(51), D(0), D(1000)}), "OK");
    // The simulated receivers have no factory errors for the seeded tables to correct.
    st().factory.MiscCorrOff = true;
  }

  Session& s() { return *session; }
  VnaState& st() { return session->state(); }
  std::string MeasCal(const char* type, const char* standard) {
    return Call(s(), "MeasCal", {T(type), T(standard)});
  }
  std::string AppCal(const char* type) { return Call(s(), "AppCal", {T(type)}); }

  // The kit's standards on the two ports (port 2 from the port-2 kit).
  using Kind = sim::OneportStandard::Kind;
  void Standards(Kind p1, Kind p2) {
    const KitState& k = st().kit;
    sweep.renderer.connection = sim::ConnectStandards(KitStandard(k.P1(), p1), KitStandard(k.P2(), p2));
  }
  // The standards a reflection step of that keyword has on the ports (loads for the
  // others), so the standards of a calibration can be told apart.
  void StandardsFor(const std::string& step) {
    const Kind o = Kind::Open, sh = Kind::Short, l = Kind::Load;
    const std::pair<const char*, std::pair<Kind, Kind>> steps[] = {
        {"OPEN", {o, o}},           {"SHORT", {sh, sh}},         {"REFLECT", {sh, sh}},
        {"SHORTP1OPENP2", {sh, o}}, {"OPENP1SHORTP2", {o, sh}}, {"LOADP1SHORTP2", {l, sh}},
        {"LOADP2SHORTP1", {sh, l}}};
    for (const auto& [name, kinds] : steps)
      if (step == name) return Standards(kinds.first, kinds.second);
    Standards(l, l);
  }
  void Device(std::function<sim::SMatrix(double)> device) {
    sweep.renderer.connection = sim::ConnectDevice(std::move(device));
  }

  // The largest distance between a term of the state and the analyser's own.
  double WorstTermError(const std::vector<std::string>& names) const {
    return test::WorstTermError(session->state(), sweep.renderer.errorModel, names);
  }

  // A device seen through the analyser's error model (unquantised) and corrected with the
  // terms in force as a measurement corrects it: the largest distance to the device over
  // the plan and its four parameters.
  double WorstDeviceError(const std::function<sim::SMatrix(double)>& device) {
    VnaState& v = session->state();
    const CalLoadReadings loads = LoadsInForce(v);
    const IsolationSettings iso{v.cal.EnhancedIso, v.cal.EnhIsoMeasured, v.Variant, &loads};
    auto pair = [](sim::Cplx c) { return CPair{c.real(), c.imag()}; };
    double worst = 0.0;
    for (int k = 0; k < v.plan.NumPoints; ++k) {
      const double f = v.plan.FreqOfPoint(k + 1);
      const sim::ErrorModel em = sweep.renderer.errorModel(f);
      const sim::SMatrix dut = device(f);
      const sim::ReceiverSet fw = sim::RenderReceivers(em, dut, false, sweep.renderer.drive);
      const sim::ReceiverSet rv = sim::RenderReceivers(em, dut, true, sweep.renderer.drive);
      SPoint m{pair(fw.b0 / fw.a0), pair(rv.b0 / rv.a3), pair(fw.b3 / fw.a0), pair(rv.b3 / rv.a3)};
      UpdateIsolation2Port(v.err, iso, m.s11.re, m.s11.im, m.s22.re, m.s22.im, k + 1);
      const ErrorTermSet& e = v.err;
      const size_t i = static_cast<size_t>(k);
      const SPoint c = v.cal.CalUT ? CorrectUnknownThru(m, {e.ErrIfRe[i], e.ErrIfIm[i]}, {e.ErrIrRe[i], e.ErrIrIm[i]},
                                                        BoxTermsAt(e, k))
                                   : Correct12Term(m, TwelveTermsAt(e, k));
      for (auto [a, b] : {std::pair{c.s11, dut.s11}, {c.s21, dut.s21}, {c.s12, dut.s12}, {c.s22, dut.s22}})
        worst = std::max(worst, std::abs(sim::Cplx(a.re, a.im) - b));
    }
    return worst;
  }

  sim::AnalyserSweep sweep;
  int dropPoints = 0;  // the sweeps break off this many points before their end
};

// The devices of the whole-calibration tests and what a step connects.
namespace cal_devices {

// A reciprocal, slightly lossy and mismatched line: the unknown thru.
inline sim::SMatrix LossyLine(double f) {
  sim::LineSpec ls;
  ls.lengthM = 0.06;
  ls.lossDbPerMAt1GHz = 2.0;
  ls.impedance = 48.0;
  return sim::Line(ls, f);
}

// A matched line of 90 degrees at every frequency: the TRL line.
inline sim::SMatrix QuarterWave(double) {
  const sim::Cplx t(0.0, -1.0);
  return {0.0, t, t, 0.0};
}

inline sim::SMatrix FlushThru(double) { return sim::Thru(); }

// A mismatched, lossy and not quite reciprocal two-port measured after the calibration.
inline sim::SMatrix Dut(double f) {
  const double g = f / 1e9;
  return {std::polar(0.3, -1.1 * g), std::polar(0.5, -2.0 * g + 0.2), std::polar(0.55, -2.0 * g),
          std::polar(0.25, 0.4 - 0.9 * g)};
}

// The kit's standards on the two ports, or a device across them.
inline std::function<void(RemoteCalRig&)> On(RemoteCalRig::Kind p1, RemoteCalRig::Kind p2) {
  return [p1, p2](RemoteCalRig& r) { r.Standards(p1, p2); };
}
inline std::function<void(RemoteCalRig&)> Across(sim::SMatrix (*device)(double)) {
  return [device](RemoteCalRig& r) { r.Device(device); };
}

}  // namespace cal_devices

}  // namespace vorn::remote::test
