#pragma once
// Shared helpers of the error-term computation tests: kits, the standards' truth for the
// calibration bench, and the correction of the bench's device through the sweep
// engine's own correction.

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "calibration/error_term_computations.h"
#include "calibration/standard_models.h"
#include "platform/prompter.h"
#include "sim/cal_bench.h"
#include "sim/rf_models.h"
#include "state/vna_state.h"
#include "sweep/correction.h"

namespace vorn::test {

using C = std::complex<double>;
inline C Cx(Cplx p) { return {p.re, p.im}; }
inline Cplx P(C c) { return {c.real(), c.imag()}; }

// A realistic kit: lumped open and short behind lossy offsets.
inline CalKitDef LossyKit(double scale = 1.0) {
  CalKitDef k;
  k.C0 = 2.5e-15 * scale;
  k.C1 = 2.9e-25;
  k.C2 = -1e-35;
  k.C3 = 2.4e-46;
  k.ShortL = 12e-12 * scale;
  k.OpenDelay = 31e-12 * scale;
  k.ShortDelay = 27e-12 * scale;
  k.OpenLoss = 1.3;
  k.ShortLoss = 1.1;
  return k;
}

// A mismatched, lossy, non-reciprocal device: a 35-ohm line with loss, an attenuator
// of different forward and reverse loss, a shunt capacitance.
inline sim::SMatrix Device(double f) {
  sim::LineSpec ls;
  ls.lengthM = 0.071;
  ls.lossDbPerMAt1GHz = 6.0;
  ls.impedance = 35.0;
  ls.velocityFactor = 0.69;
  const sim::SMatrix line = sim::Line(ls, f);
  sim::SMatrix att = sim::Attenuator(3.0);
  att.s12 *= 0.4;
  att.s11 = std::polar(0.08, -2 * sim::kPi * f * 20e-12);
  const double y = 2 * sim::kPi * f * 0.3e-12;
  const C d(2.0, y * 50);
  const sim::SMatrix shunt{C(0, -y * 50) / d, 2.0 / d, 2.0 / d, C(0, -y * 50) / d};
  return sim::Cascade(sim::Cascade(line, att), shunt);
}

// A lossy, mismatched thru: a 45-ohm line of 30 mm.
inline sim::SMatrix LossyThru(double f) {
  sim::LineSpec ls;
  ls.lengthM = 0.03;
  ls.lossDbPerMAt1GHz = 4.0;
  ls.impedance = 45.0;
  ls.velocityFactor = 0.7;
  return sim::Line(ls, f);
}

// The kit's thru table: 201 rows of the lossy thru, by default 5 MHz to 9.005 GHz.
inline void FillThruTable(KitState& kit, double start = 5e6, double step = 45e6) {
  kit.ThruDataAvail = true;
  ThruDataTable& t = kit.ThruData;
  for (int r = 0; r < kKitTableRows; ++r) {
    const double f = start + r * step;
    const sim::SMatrix s = LossyThru(f);
    t.Freq[r] = static_cast<float>(f);
    t.S11Re[r] = static_cast<float>(s.s11.real());
    t.S11Im[r] = static_cast<float>(s.s11.imag());
    t.S21Re[r] = static_cast<float>(s.s21.real());
    t.S21Im[r] = static_cast<float>(s.s21.imag());
    t.S12Re[r] = static_cast<float>(s.s12.real());
    t.S12Im[r] = static_cast<float>(s.s12.imag());
    t.S22Re[r] = static_cast<float>(s.s22.real());
    t.S22Im[r] = static_cast<float>(s.s22.imag());
  }
}

// The standards' truth from the program's own kit models (the kit defines its
// standards): per port the kit port, and the capacitance floor the computation uses.
struct ModelTruth {
  struct Held {
    explicit Held(const VnaState& vna) : models(vna, prompter) {}
    HeadlessPrompter prompter;
    StandardModels models;
  };
  ModelTruth(const VnaState& vna, std::array<int, 2> kitPort, double floor)
      : held(std::make_shared<Held>(vna)), kitPort(kitPort), floor(floor) {
    EXPECT_EQ(held->models.Prepare({0, 1}, true), kComputeOk);
  }
  sim::StandardTruthFn Fn() const {
    return [h = held, kp = kitPort, fl = floor](int port, sim::CalStd s, int k, double f) {
      const StandardModels& m = h->models;
      const int p = kp[port - 1];
      Cplx g;
      switch (s) {
        case sim::CalStd::Open: g = m.Open(p, k + 1, f, fl); break;
        case sim::CalStd::Short: g = m.Short(p, k + 1, f); break;
        case sim::CalStd::Load: g = m.Load(p, k + 1, f); break;
      }
      return Cx(g);
    };
  }
  const StandardModels& Models() const { return held->models; }
  std::shared_ptr<Held> held;
  std::array<int, 2> kitPort;
  double floor;
};

// The bench's device corrected point by point by correct (the isolation updated first,
// as the collector does, unless isolation is false: TRL holds its crosstalk in the
// terms); the largest distance to the truth over all points and parameters.
inline double RecoveryError(VnaState& vna, const std::function<sim::SMatrix(double)>& dev,
                            const sim::CalBench& bench, const std::function<SPoint(SPoint&, int)>& correct,
                            bool isolation = true) {
  const CalLoadReadings loads{vna.calStd.CalLoadP1.Re, vna.calStd.CalLoadP1.Im,
                              vna.calStd.CalLoadP2.Re, vna.calStd.CalLoadP2.Im};
  const IsolationSettings iso{vna.cal.EnhancedIso, vna.cal.EnhIsoMeasured, vna.Variant, &loads};
  const PointData& d = vna.data;
  double worst = 0.0;
  for (int k = 0; k < vna.plan.NumPoints; ++k) {
    SPoint m{{d.RawS11Re[k], d.RawS11Im[k]}, {d.RawS12Re[k], d.RawS12Im[k]},
             {d.RawS21Re[k], d.RawS21Im[k]}, {d.RawS22Re[k], d.RawS22Im[k]}};
    if (isolation) UpdateIsolation2Port(vna.err, iso, m.s11.re, m.s11.im, m.s22.re, m.s22.im, k + 1);
    const SPoint s = correct(m, k);
    const sim::SMatrix t = dev(bench.Freq(k));
    for (auto [a, b] : {std::pair{s.s11, t.s11}, {s.s21, t.s21}, {s.s12, t.s12}, {s.s22, t.s22}})
      worst = std::max(worst, std::abs(Cx(a) - b));
  }
  return worst;
}

// Through the 12-term correction of the sweep engine.
inline double TwelveTermRecoveryError(VnaState& vna, const std::function<sim::SMatrix(double)>& dev,
                                      const sim::CalBench& bench, bool isolation = true) {
  return RecoveryError(
      vna, dev, bench, [&](SPoint& m, int k) { return Correct12Term(m, TwelveTermsAt(vna.err, k)); }, isolation);
}

// Through the two-box correction, for the device the bench measured (by default Device).
inline double TwoBoxRecoveryError(VnaState& vna, const sim::CalBench& bench,
                                  const std::function<sim::SMatrix(double)>& dev = Device) {
  return RecoveryError(vna, dev, bench, [&](SPoint& m, int k) {
    return CorrectUnknownThru(m, {vna.err.ErrIfRe[k], vna.err.ErrIfIm[k]}, {vna.err.ErrIrRe[k], vna.err.ErrIrIm[k]},
                              BoxTermsAt(vna.err, k));
  });
}

// One value of a measured-standard array spoilt: its real or imaginary part at index k.
struct BadReading {
  CplxPointArray CalStandards::*array;
  bool im;
  int k;
  double value = std::numeric_limits<double>::quiet_NaN();
};
inline void SpoilReadings(CalStandards& c, const std::vector<BadReading>& bad) {
  for (const BadReading& b : bad) ((c.*b.array).*(b.im ? &CplxPointArray::Im : &CplxPointArray::Re))[b.k] = b.value;
}

}  // namespace vorn::test
