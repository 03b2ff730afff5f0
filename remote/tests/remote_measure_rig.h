#pragma once
// The measurement engine's test rig: a found analyser whose sweeps the simulator renders
// from what is connected through its error model, the plan applied through SetFreqPlan,
// the factory terms off (the simulator has no factory errors), and replay sources that
// put bytes of the test's choosing in front of the point readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "instrument/usb_link.h"
#include "remote/remote_connection.h"
#include "remote/remote_measure.h"
#include "remote/remote_process.h"
#include "remote/tests/remote_rig.h"
#include "sim/analyser_sweep.h"
#include "sim/receiver_renderer.h"
#include "sweep/correction.h"

namespace vorn::remote::test {

using Cx = std::complex<double>;
using Rx = sim::ReceiverSet;
// S11, S21, S12, S22.
using S4 = std::array<Cx, 4>;

// Bytes held in memory in front of the point readers. The first `queued()` of them have
// arrived (all when unset); a read takes from all of them (what a reader waits for
// arrives meanwhile). Active while `active` says so (all the time when unset).
class TestReplay final : public ReplaySource {
public:
  std::string bytes;
  size_t pos = 0;
  std::function<long()> queued;
  std::function<bool()> active;

  bool Active() const override { return active ? active() : true; }
  std::string Read(int32_t n) override {
    const size_t take = std::min<size_t>(n < 0 ? 0 : static_cast<size_t>(n), bytes.size() - pos);
    std::string r = bytes.substr(pos, take);
    pos += take;
    return r;
  }
  int32_t Remaining() const override {
    const long left = static_cast<long>(bytes.size() - pos);
    if (!queued) return static_cast<int32_t>(left);
    return static_cast<int32_t>(std::max(0L, std::min(left, queued() - static_cast<long>(pos))));
  }
};

struct MeasureRig : RemoteRig {
  // A plan of `points` points from startMHz in stepMHz steps at the bandwidth given.
  explicit MeasureRig(double startMHz = 10, double stepMHz = 10, int points = 101, double bwHz = 1000) {
    sim::AttachSweep(sim, sweep);
    sweep.plan = [this] { return sim::ViewOfPlan(session->state().plan); };
    sweep.renderer.errorModel = sim::TypicalErrorModel();
    EXPECT_NE(FND(*session), 0);
    Plan(startMHz, stepMHz, points, bwHz);
    st().factory.MiscCorrOff = true;
  }

  Session& s() { return *session; }
  VnaState& st() { return session->state(); }
  void Plan(double startMHz, double stepMHz, int points, double bwHz) {
    ASSERT_EQ(Call(*session, "SetFreqPlan", {D(startMHz), D(stepMHz), D(points), D(0), D(bwHz)}), "OK");
    sim.ClearCommands();
  }
  std::string Measure(const char* para) { return Call(*session, "Measure", {T(para)}); }
  double Freq(int k) { return st().plan.FreqOfPoint(k + 1); }

  // The commands the analyser received that begin with the letter, in order.
  std::vector<SimCommandRecord> Received(char letter) const {
    std::vector<SimCommandRecord> out;
    for (const SimCommandRecord& c : sim.Commands())
      if (!c.command.empty() && c.command[0] == letter) out.push_back(c);
    return out;
  }

  // The receivers of point k (unrounded) in either direction.
  Rx Receivers(int k, bool reverse) { return sweep.renderer.Receivers(Freq(k), reverse); }
  sim::ErrorModel Errors(int k) { return sweep.renderer.errorModel(Freq(k)); }

  S4 Corrected(int k) {
    const PointData& d = st().data;
    return {Cx(d.CorrS11Re[k], d.CorrS11Im[k]), Cx(d.CorrS21Re[k], d.CorrS21Im[k]),
            Cx(d.CorrS12Re[k], d.CorrS12Im[k]), Cx(d.CorrS22Re[k], d.CorrS22Im[k])};
  }
  S4 Raw(int k) {
    const PointData& d = st().data;
    return {Cx(d.RawS11Re[k], d.RawS11Im[k]), Cx(d.RawS21Re[k], d.RawS21Im[k]),
            Cx(d.RawS12Re[k], d.RawS12Im[k]), Cx(d.RawS22Re[k], d.RawS22Im[k])};
  }

  // The link reads from the replay while it is active.
  void UseReplay(TestReplay& r) { session->link().SetReplaySource(&r); }

  sim::AnalyserSweep sweep;
};

inline void SetPair(PointArray& re, PointArray& im, int k, Cx v) {
  re[k] = v.real();
  im[k] = v.imag();
}
inline CPair Pair(Cx v) { return {v.real(), v.imag()}; }
inline Cx Cxof(CPair p) { return {p.re, p.im}; }

// Writes the twelve terms of one point (the isolation as the base and the working term).
inline void SetTwelveTerms(ErrorTermSet& e, int k, const sim::TwelveTerms& t) {
  SetPair(e.ErrDfRe, e.ErrDfIm, k, t.Df);
  SetPair(e.ErrRfRe, e.ErrRfIm, k, t.Rf);
  SetPair(e.ErrSfRe, e.ErrSfIm, k, t.Sf);
  SetPair(e.ErrLfRe, e.ErrLfIm, k, t.Lf);
  SetPair(e.ErrTfRe, e.ErrTfIm, k, t.Tf);
  SetPair(e.ErrIfRe, e.ErrIfIm, k, t.If);
  SetPair(e.ErrIf0Re, e.ErrIf0Im, k, t.If);
  SetPair(e.ErrDrRe, e.ErrDrIm, k, t.Dr);
  SetPair(e.ErrRrRe, e.ErrRrIm, k, t.Rr);
  SetPair(e.ErrSrRe, e.ErrSrIm, k, t.Sr);
  SetPair(e.ErrLrRe, e.ErrLrIm, k, t.Lr);
  SetPair(e.ErrTrRe, e.ErrTrIm, k, t.Tr);
  SetPair(e.ErrIrRe, e.ErrIrIm, k, t.Ir);
  SetPair(e.ErrIr0Re, e.ErrIr0Im, k, t.Ir);
}

// The raw ratios of the forward and reverse readers.
inline S4 Ratios(const Rx& f, const Rx& r) { return {f.b0 / f.a0, f.b3 / f.a0, r.b0 / r.a3, r.b3 / r.a3}; }

inline SPoint AsSPoint(const S4& s) { return {Pair(s[0]), Pair(s[2]), Pair(s[1]), Pair(s[3])}; }
inline S4 AsS4(const SPoint& p) { return {Cxof(p.s11), Cxof(p.s21), Cxof(p.s12), Cxof(p.s22)}; }

// First-order bound of what rounding each receiver part by at most partError does to a
// corrected point: the derivatives of `correct` by every receiver part.
inline std::array<double, 4> RoundingBound(const std::function<S4(const Rx&, const Rx&)>& correct,
                                           Rx f, Rx r, bool twoWay, double partError) {
  std::array<double, 4> bound{};
  Rx* dirs[2] = {&f, &r};
  for (int dir = 0; dir < (twoWay ? 2 : 1); ++dir) {
    Cx* parts[4] = {&dirs[dir]->a0, &dirs[dir]->a3, &dirs[dir]->b0, &dirs[dir]->b3};
    for (Cx* x : parts) {
      for (const Cx unit : {Cx(1, 0), Cx(0, 1)}) {
        const double h = 1e-6 * std::max(std::abs(*x), 1e-3);
        const Cx keep = *x;
        *x = keep + h * unit;
        const S4 up = correct(f, r);
        *x = keep - h * unit;
        const S4 down = correct(f, r);
        *x = keep;
        for (int s = 0; s < 4; ++s) bound[static_cast<size_t>(s)] += std::abs((up[s] - down[s]) / (2 * h)) * partError;
      }
    }
  }
  return bound;
}

}  // namespace vorn::remote::test
