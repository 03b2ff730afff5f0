#pragma once
// Reads a simulated two-way sweep back with ReadPointBoth and checks each point against
// the device that was connected: within the bound that the rounding of the receiver
// words allows, and to 1e-12 (relative) when the same maths is fed the receivers before
// rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "sim/receiver_renderer.h"
#include "sweep/point_readers.h"
#include "sweep/tests/quantisation_bound.h"

namespace vorn::testing {

struct SweepCheckResult {
  int lowPoints = 0;
  double worstRelative = 0;     // normal points, |S| at least 0.01 (40 dB below the drive)
  double worstUnquantised = 0;  // relative
};

inline Receivers4 ToRx(const sim::ReceiverSet& s) {
  return {{s.a0.real(), s.a0.imag()},
          {s.a3.real(), s.a3.imag()},
          {s.b0.real(), s.b0.imag()},
          {s.b3.real(), s.b3.imag()}};
}

// between(i) runs before point i + 1 is read (for instance to trim logs).
inline SweepCheckResult CheckReadBack(PointReaders& readers, const VnaState& state,
                                      const sim::ReceiverRenderer& ren,
                                      const std::vector<double>& freqs, int bw,
                                      const sim::TwoPortFn& device, const char* name,
                                      const std::function<void(int)>& between = {}) {
  double sumAbsTaps = 0;
  for (double h : state.rd.LowFreqFIR) sumAbsTaps += std::fabs(h);
  SweepCheckResult res;
  for (int i = 0; i < static_cast<int>(freqs.size()); ++i) {
    if (between) between(i);
    const double f = freqs[i];
    const int low = f <= 900e3 ? 1 : 0;
    res.lowPoints += low;
    double s[8];
    const bool ok = readers.ReadPointBoth(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], bw, low, i + 1);
    EXPECT_TRUE(ok) << name << " point " << i + 1;
    if (!ok) return res;
    const sim::SMatrix t = device(f);
    const sim::Cplx truth[4] = {t.s11, t.s21, t.s12, t.s22};
    const sim::Cplx got[4] = {{s[0], s[1]}, {s[2], s[3]}, {s[4], s[5]}, {s[6], s[7]}};
    const sim::ReceiverSet rf = ren.Receivers(f, false), rr = ren.Receivers(f, true);
    const auto bound = QuantisationBound(rf, rr, PartError(low, bw, sumAbsTaps));
    for (int k = 0; k < 4; ++k) {
      const double err = std::abs(got[k] - truth[k]);
      EXPECT_LE(err, 1.1 * bound[k] + 1e-14) << name << " point " << i + 1 << " S-parameter " << k;
      if (err > 1.1 * bound[k] + 1e-14) return res;
      if (!low && std::abs(truth[k]) >= 0.01)
        res.worstRelative = std::max(res.worstRelative, err / std::abs(truth[k]));
    }
    TwoPortPoint p;
    SwitchTermCorrect(ToRx(rf), ToRx(rr), nullptr, p);
    const sim::Cplx unq[4] = {{p.s11.re, p.s11.im}, {p.s21.re, p.s21.im}, {p.s12.re, p.s12.im},
                              {p.s22.re, p.s22.im}};
    for (int k = 0; k < 4; ++k)
      res.worstUnquantised = std::max(
          res.worstUnquantised, std::abs(unq[k] - truth[k]) / std::max(std::abs(truth[k]), 1e-3));
  }
  return res;
}

// The devices of the read-back tests, and a frequency-dependent pair of switch terms.
struct DeviceCase {
  const char* name;
  sim::TwoPortFn device;
};

inline std::vector<DeviceCase> ReadBackDevices() {
  return {{"attenuator 20 dB", [](double) { return sim::Attenuator(20); }},
          {"lossy 60-ohm line",
           [](double f) { return sim::Line({0.35, 6.0, 60.0, 0.69, 50.0}, f); }}};
}

inline sim::ErrorModelFn ReadBackSwitchTerms() {
  return [](double f) {
    return sim::SwitchTermsOnly(std::polar(0.12, -f * 1e-9), std::polar(0.09, 0.4 + f * 0.7e-9));
  };
}

}  // namespace vorn::testing
