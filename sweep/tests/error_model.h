#pragma once
// An independent forward model for the correction tests: what an analyser with known
// error terms measures for a known device, solved from the signal-flow equations of the
// waves at the device's ports with std::complex (no code of the correction is used).

#include <array>
#include <complex>
#include <random>

#include "sweep/correction.h"

namespace vorn::test {

using C = std::complex<double>;

struct Device {
  C s11, s12, s21, s22;
};

struct Model {
  C Df, Rf, Sf, Lf, Tf, If;
  C Dr, Rr, Sr, Lr, Tr, Ir;
};

struct Measured {
  C m11, m21, m12, m22;
};

inline CPair P(C c) { return {c.real(), c.imag()}; }
inline C Cx(CPair p) { return {p.re, p.im}; }

// Solves the 4x4 system a x = y by Gaussian elimination with partial pivoting.
inline std::array<C, 4> Solve4(std::array<std::array<C, 4>, 4> a, std::array<C, 4> y) {
  for (int col = 0; col < 4; ++col) {
    int piv = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::abs(a[r][col]) > std::abs(a[piv][col])) piv = r;
    std::swap(a[col], a[piv]);
    std::swap(y[col], y[piv]);
    for (int r = col + 1; r < 4; ++r) {
      const C f = a[r][col] / a[col][col];
      for (int c = col; c < 4; ++c) a[r][c] -= f * a[col][c];
      y[r] -= f * y[col];
    }
  }
  std::array<C, 4> x{};
  for (int r = 3; r >= 0; --r) {
    C s = y[r];
    for (int c = r + 1; c < 4; ++c) s -= a[r][c] * x[c];
    x[r] = s / a[r][r];
  }
  return x;
}

// Waves a1, b1, a2, b2 at the device with one port driven through the source match of
// that port and the other port terminated by the load match; unknowns in that order.
// Forward (port 1 driven): a1 = 1 + Sf b1, b1 = S11 a1 + S12 a2, b2 = S21 a1 + S22 a2,
// a2 = Lf b2. Reverse: a2 = 1 + Sr b2, a1 = Lr b1.
inline std::array<C, 4> Waves(const Device& d, C srcMatch, C loadMatch, bool forward) {
  std::array<std::array<C, 4>, 4> a{};
  std::array<C, 4> y{};
  // rows: source-side port, device port 1, device port 2, load-side port
  if (forward) {
    a[0] = {1.0, -srcMatch, 0.0, 0.0};
    y[0] = 1.0;
    a[3] = {0.0, 0.0, 1.0, -loadMatch};
  } else {
    a[0] = {0.0, 0.0, 1.0, -srcMatch};
    y[0] = 1.0;
    a[3] = {1.0, -loadMatch, 0.0, 0.0};
  }
  a[1] = {-d.s11, 1.0, -d.s12, 0.0};
  a[2] = {-d.s21, 0.0, -d.s22, 1.0};
  return Solve4(a, y);
}

// The switch-term-free raw point of a device measured through the 12-term model.
inline Measured Measure(const Model& m, const Device& d) {
  const auto f = Waves(d, m.Sf, m.Lf, true);
  const auto r = Waves(d, m.Sr, m.Lr, false);
  Measured out;
  out.m11 = m.Df + m.Rf * f[1];
  out.m21 = m.If + m.Tf * f[3];
  out.m22 = m.Dr + m.Rr * r[3];
  out.m12 = m.Ir + m.Tr * r[1];
  return out;
}

inline SPoint ToSPoint(const Measured& m) { return {P(m.m11), P(m.m12), P(m.m21), P(m.m22)}; }

inline TwelveTerms ToTerms(const Model& m) {
  return {P(m.Df), P(m.Rf), P(m.Sf), P(m.Lf), P(m.Tf), P(m.If),
          P(m.Dr), P(m.Rr), P(m.Sr), P(m.Lr), P(m.Tr), P(m.Ir)};
}

// Random complex value with magnitude in [lo, hi] and any phase.
inline C RandomC(std::mt19937_64& g, double lo, double hi) {
  std::uniform_real_distribution<double> mag(lo, hi), ph(-3.14159, 3.14159);
  return std::polar(mag(g), ph(g));
}

// A realistic error model: small directivities and matches, trackings near 1 in size,
// small crosstalk.
inline Model RandomModel(std::mt19937_64& g) {
  Model m;
  m.Df = RandomC(g, 0.01, 0.2);
  m.Rf = RandomC(g, 0.5, 1.2);
  m.Sf = RandomC(g, 0.02, 0.3);
  m.Lf = RandomC(g, 0.02, 0.3);
  m.Tf = RandomC(g, 0.5, 1.2);
  m.If = RandomC(g, 1e-5, 1e-3);
  m.Dr = RandomC(g, 0.01, 0.2);
  m.Rr = RandomC(g, 0.5, 1.2);
  m.Sr = RandomC(g, 0.02, 0.3);
  m.Lr = RandomC(g, 0.02, 0.3);
  m.Tr = RandomC(g, 0.5, 1.2);
  m.Ir = RandomC(g, 1e-5, 1e-3);
  return m;
}

// A lossy, mismatched, non-reciprocal device.
inline Device RandomDevice(std::mt19937_64& g) {
  return {RandomC(g, 0.05, 0.6), RandomC(g, 0.05, 0.5), RandomC(g, 0.2, 0.9),
          RandomC(g, 0.05, 0.6)};
}

inline double Dist(CPair a, C b) { return std::abs(Cx(a) - b); }

// 2x2 complex matrices in row order 11, 12, 21, 22; a two-port as (S11, S12, S21, S22).
using M2 = std::array<C, 4>;

inline M2 MatMul(const M2& x, const M2& y) {
  return {x[0] * y[0] + x[1] * y[2], x[0] * y[1] + x[1] * y[3], x[2] * y[0] + x[3] * y[2],
          x[2] * y[1] + x[3] * y[3]};
}
inline M2 MatInv(const M2& a) {
  const C det = a[0] * a[3] - a[1] * a[2];
  return {a[3] / det, -a[1] / det, -a[2] / det, a[0] / det};
}
// (b1, a1) = T (a2, b2).
inline M2 TOf(const M2& s) {
  return {-(s[0] * s[3] - s[1] * s[2]) / s[2], s[0] / s[2], -s[3] / s[2], 1.0 / s[2]};
}
inline M2 SOf(const M2& t) {
  return {t[1] / t[3], (t[0] * t[3] - t[1] * t[2]) / t[3], 1.0 / t[3], -t[2] / t[3]};
}

// Renormalises S from reference z1 to reference z2 through the impedance matrix:
// Z = z1 (I + S)(I - S)^-1, S' = (Z - z2 I)(Z + z2 I)^-1.
inline M2 Renormalise(const M2& s, C z1, C z2) {
  const M2 ipS{1.0 + s[0], s[1], s[2], 1.0 + s[3]};
  const M2 imS{1.0 - s[0], -s[1], -s[2], 1.0 - s[3]};
  M2 z = MatMul(ipS, MatInv(imS));
  for (C& x : z) x *= z1;
  const M2 zm{z[0] - z2, z[1], z[2], z[3] - z2};
  const M2 zp{z[0] + z2, z[1], z[2], z[3] + z2};
  return MatMul(zm, MatInv(zp));
}

// Unknown-thru terms for port boxes e1 and e2 (as two-ports): A and B known up to the
// factors alpha and beta that K carries.
inline BoxTerms BoxesFor(const M2& e1, const M2& e2, C alpha, C beta) {
  M2 a = TOf(e1), b = MatInv(TOf(e2));
  for (C& x : a) x /= alpha;
  for (C& x : b) x *= beta;
  return {P(a[0]), P(a[1]), P(a[2]), P(a[3]), P(b[0]), P(b[1]), P(b[2]), P(b[3]), P(alpha * beta)};
}

// Writes the unknown-thru box terms of one point into the error-term arrays.
inline void SetBoxTerms(ErrorTermSet& e, int k, const BoxTerms& b) {
  auto set = [k](PointArray& re, PointArray& im, CPair v) {
    re[k] = v.re;
    im[k] = v.im;
  };
  set(e.ErrBoxA11Re, e.ErrBoxA11Im, b.A11);
  set(e.ErrBoxA12Re, e.ErrBoxA12Im, b.A12);
  set(e.ErrBoxA21Re, e.ErrBoxA21Im, b.A21);
  set(e.ErrBoxA22Re, e.ErrBoxA22Im, b.A22);
  set(e.ErrBoxB11Re, e.ErrBoxB11Im, b.B11);
  set(e.ErrBoxB12Re, e.ErrBoxB12Im, b.B12);
  set(e.ErrBoxB21Re, e.ErrBoxB21Im, b.B21);
  set(e.ErrBoxB22Re, e.ErrBoxB22Im, b.B22);
  set(e.ErrBoxKRe, e.ErrBoxKIm, b.K);
}

// What the analyser sees of the device between the boxes (switch terms removed).
inline M2 Cascade(const M2& e1, const Device& d, const M2& e2) {
  return SOf(MatMul(MatMul(TOf(e1), TOf(M2{d.s11, d.s12, d.s21, d.s22})), TOf(e2)));
}

inline M2 RandomBox(std::mt19937_64& g, bool port1) {
  const C near = RandomC(g, 0.01, 0.2), far = RandomC(g, 0.02, 0.3);
  return {port1 ? near : far, RandomC(g, 0.5, 1.1), RandomC(g, 0.5, 1.1), port1 ? far : near};
}

}  // namespace vorn::test
