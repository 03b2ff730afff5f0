#pragma once
// The error that rounding the receiver words to whole counts can cause in the
// switch-term-corrected S-parameters: a first-order bound from the derivatives of the
// textbook switch-term formulas (evaluated here on std::complex, independently of the
// readers) times the largest error of each receiver part.

#include <array>
#include <cmath>
#include <complex>

#include "sim/receiver_renderer.h"

namespace vorn::testing {

using sim::Cplx;

inline std::array<Cplx, 4> SwitchTermFormula(const sim::ReceiverSet& f, const sim::ReceiverSet& r) {
  const Cplx gf = f.a3 / f.b3, gr = r.a0 / r.b0;
  const Cplx m11 = f.b0 / f.a0, m21 = f.b3 / f.a0, m12 = r.b0 / r.a3, m22 = r.b3 / r.a3;
  const Cplx d = 1.0 - m21 * m12 * gf * gr;
  return {(m11 - m12 * m21 * gf) / d, (m21 - m22 * m21 * gf) / d, (m12 - m11 * m12 * gr) / d,
          (m22 - m21 * m12 * gr) / d};  // S11, S21, S12, S22
}

// Largest error of one decoded receiver part: half a count for a word; for a
// low-frequency block the half counts of its 32 samples through the filter (sum of the
// taps' magnitudes) and the 16-term fold and demodulation.
inline double PartError(bool lowFreq, int bwIndex, double sumAbsTaps) {
  const double lsb = 8.192 / 262144.0 / sim::DecimationFactor(lowFreq && bwIndex < 2 ? 2 : bwIndex);
  return lowFreq ? 16 * sumAbsTaps * lsb / 2 : lsb / 2;
}

inline std::array<double, 4> QuantisationBound(const sim::ReceiverSet& f, const sim::ReceiverSet& r,
                                               double partError) {
  std::array<double, 4> bound{};
  sim::ReceiverSet base[2] = {f, r};
  for (int dir = 0; dir < 2; ++dir) {
    Cplx* rx[4] = {&base[dir].a0, &base[dir].a3, &base[dir].b0, &base[dir].b3};
    for (int k = 0; k < 4; ++k) {
      for (const Cplx unit : {Cplx(1, 0), Cplx(0, 1)}) {
        const double h = 1e-6 * std::max(std::abs(*rx[k]), 1e-3);
        const Cplx keep = *rx[k];
        *rx[k] = keep + h * unit;
        const auto up = SwitchTermFormula(base[0], base[1]);
        *rx[k] = keep - h * unit;
        const auto down = SwitchTermFormula(base[0], base[1]);
        *rx[k] = keep;
        for (int s = 0; s < 4; ++s) bound[s] += std::abs((up[s] - down[s]) / (2 * h)) * partError;
      }
    }
  }
  return bound;
}

}  // namespace vorn::testing
