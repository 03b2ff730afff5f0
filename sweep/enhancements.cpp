/*
 * Works on points already corrected. The rotation and impedance conversions are pure arithmetic on
 * values passed in, while the de-embedding changes the corrected arrays of VnaState in place. For
 * that, the point's S-parameters become a T matrix, the inverted network matrices are multiplied
 * on, and the product returns to S form. PrepareDeembedding fills a table of those inverses; where
 * it is absent, each point builds its own.
 */
#include "sweep/enhancements.h"

#include <algorithm>
#include <cmath>

#include "instrument/cplx.h"
#include "instrument/numeric.h"
#include "sweep/complex_matrix.h"

namespace vorn {
namespace {

using Mat2 = CMat2;
Mat2 ToT(const Mat2& s) { return SToT(s); }
Mat2 ToS(const Mat2& t) { return TToS(t); }
Mat2 Inv(const Mat2& a) { return CMatInv2(a); }
Mat2 MatMul(const Mat2& x, const Mat2& y) { return CMatMul2(x, y); }

Mat2 NetworkA(const EnhancementState& e, int k) {
  return {{e.DeembedP1S11Re[k], e.DeembedP1S11Im[k]},
          {e.DeembedP1S12Re[k], e.DeembedP1S12Im[k]},
          {e.DeembedP1S21Re[k], e.DeembedP1S21Im[k]},
          {e.DeembedP1S22Re[k], e.DeembedP1S22Im[k]}};
}
Mat2 NetworkB(const EnhancementState& e, int k) {
  return {{e.DeembedP2S11Re[k], e.DeembedP2S11Im[k]},
          {e.DeembedP2S12Re[k], e.DeembedP2S12Im[k]},
          {e.DeembedP2S21Re[k], e.DeembedP2S21Im[k]},
          {e.DeembedP2S22Re[k], e.DeembedP2S22Im[k]}};
}

// Eight doubles per matrix, row by row, real part before imaginary. Load reads the same order, so
// the two must change together.
void Store(const Mat2& m, double* at) {
  const double v[8] = {m.m11.re, m.m11.im, m.m12.re, m.m12.im, m.m21.re, m.m21.im, m.m22.re, m.m22.im};
  std::copy(v, v + 8, at);
}
Mat2 Load(const double* at) { return {{at[0], at[1]}, {at[2], at[3]}, {at[4], at[5]}, {at[6], at[7]}}; }

// Also the mark of a prepared table: InverseT uses a vector only if it has exactly this size.
constexpr std::size_t kInvSize = static_cast<std::size_t>(kMaxPoints) * 8;

// The inverted T-matrix of a network at point index k: prepared, or built now.
Mat2 InverseT(const std::vector<double>& prepared, const Mat2& network, int k) {
  // Only the size is checked, not the contents, so changed network data needs a new
  // PrepareDeembedding before the next point.
  if (prepared.size() == kInvSize) return Load(prepared.data() + static_cast<std::size_t>(k) * 8);
  return Inv(ToT(network));
}

// The measured two-port with network A removed on port 1 and network B on port 2, as
// far as they are loaded (useB = false leaves B out whatever is loaded).
Mat2 Deembed(const VnaState& st, int k, const Mat2& measured, bool useB) {
  // Cascaded networks multiply in T form: measured = TA x device x TB. The inverse of A must
  // therefore go on the left and that of B on the right; matrix products do not commute.
  Mat2 t = ToT(measured);
  if (st.enh.Port1NetworkLoaded) t = MatMul(InverseT(st.enh.DeembedInvTA, NetworkA(st.enh, k), k), t);
  if (useB && st.enh.Port2NetworkLoaded)
    t = MatMul(t, InverseT(st.enh.DeembedInvTB, NetworkB(st.enh, k), k));
  return ToS(t);
}

bool ValidIndex(int k) { return k >= 0 && k < kMaxPoints; }

}  // namespace

void RotateRefPlane(const SweepPlan& plan, double re, double im, double tau, int n, double& outRe,
                    double& outIm) {
  if (plan.CWMode) n = 1;
  // Points count from 1, so point 1 lies exactly at StartFreq and point 3 two steps above it.
  const double f = plan.StartFreq + (n - 1) * plan.StepFreq;
  const double m = std::sqrt(re * re + im * im);
  const double p = PhaseDeg(re, im);
  // A positive tau lowers the phase: 1 ns at 1 GHz takes off 360 degrees, a full turn.
  double q = p - f * tau * 360;
  // Whole turns go first, then one more turn if needed, leaving q within -180 to 180. For example,
  // -450 loses one turn and becomes -90, and 300 becomes -60.
  if (q < -360 || q > 360) q = q - std::trunc(q / 360) * 360;
  if (q < -180) q += 360;
  if (q > 180) q -= 360;
  const double oi = m * std::sin(q * 0.01745329);
  // Clamped: rounding may take (m sin q)^2 a hair above m^2 near +-90 degrees.
  double radicand = m * m - oi * oi;
  if (radicand < 0) radicand = 0;
  double orr = std::sqrt(radicand);
  // The square root has lost the sign of the real part, so the quadrant restores it. With m = 1
  // and q = 120 the root is 0.5 and the real part -0.5.
  if (q >= 90 || q < -90) orr = -orr;
  outRe = orr;
  outIm = oi;
}

void SToZ(float z0, double s11Re, double s11Im, double s12Re, double s12Im, double s21Re,
          double s21Im, double s22Re, double s22Im, double& z11Re, double& z11Im, double& z12Re,
          double& z12Im, double& z21Re, double& z21Im, double& z22Re, double& z22Im) {
  const Cplx one{1, 0}, s11{s11Re, s11Im}, s12{s12Re, s12Im}, s21{s21Re, s21Im}, s22{s22Re, s22Im};
  const Cplx z{z0, 0};
  const Cplx s12s21 = Mul(s12, s21);
  // The common divisor, the determinant of 1 - S. For a matched, isolated network it is 1, giving
  // z11 = z22 = z0; for an ideal thru it is 0, as a thru has no Z matrix.
  const Cplx d = Sub(Mul(Sub(one, s11), Sub(one, s22)), s12s21);
  const Cplx z11 = Mul(z, Div(Add(Mul(Add(one, s11), Sub(one, s22)), s12s21), d));
  const Cplx z12 = Mul(z, Div(Mul({2, 0}, s12), d));
  const Cplx z21 = Mul(z, Div(Mul({2, 0}, s21), d));
  const Cplx z22 = Mul(z, Div(Add(Mul(Sub(one, s11), Add(one, s22)), s12s21), d));
  z11Re = z11.re, z11Im = z11.im, z12Re = z12.re, z12Im = z12.im;
  z21Re = z21.re, z21Im = z21.im, z22Re = z22.re, z22Im = z22.im;
}

void ZToS(float zr, double z11Re, double z11Im, double z12Re, double z12Im, double z21Re,
          double z21Im, double z22Re, double z22Im, double& s11Re, double& s11Im, double& s12Re,
          double& s12Im, double& s21Re, double& s21Im, double& s22Re, double& s22Im) {
  const Cplx z11{z11Re, z11Im}, z12{z12Re, z12Im}, z21{z21Re, z21Im}, z22{z22Re, z22Im};
  const Cplx z{zr, 0};
  const Cplx z12z21 = Mul(z12, z21);
  // The determinant of Z + z, shared by all four quotients. With z = 50, z11 = 100, z22 = 50 and
  // no coupling it is 150 x 100 = 15000, so s11 = 50 x 100 / 15000 = 1/3 and s22 = 0.
  const Cplx e = Sub(Mul(Add(z11, z), Add(z22, z)), z12z21);
  const Cplx s11 = Div(Sub(Mul(Sub(z11, z), Add(z22, z)), z12z21), e);
  const Cplx s12 = Div(Mul(Mul({2, 0}, z), z12), e);
  const Cplx s21 = Div(Mul(Mul({2, 0}, z), z21), e);
  const Cplx s22 = Div(Sub(Mul(Add(z11, z), Sub(z22, z)), z12z21), e);
  s11Re = s11.re, s11Im = s11.im, s12Re = s12.re, s12Im = s12.im;
  s21Re = s21.re, s21Im = s21.im, s22Re = s22.re, s22Im = s22.im;
}

bool RenormaliseZ0(double oldZ, double newZ, double s11Re, double s11Im, double s12Re,
                   double s12Im, double s21Re, double s21Im, double s22Re, double s22Im,
                   double& o11Re, double& o11Im, double& o12Re, double& o12Im, double& o21Re,
                   double& o21Im, double& o22Re, double& o22Im) {
  // Every result is a quotient: an overflow or non-number on the way shows in one.
  bool exact = true;
  // A failed division clears exact but still delivers the value of Div, so all the outputs are
  // written even when the function returns false.
  const auto quotient = [&exact](Cplx a, Cplx b) {
    Cplx r;
    if (CplxDivNoFallback(a.re, a.im, b.re, b.im, r.re, r.im)) return r;
    exact = false;
    return Div(a, b);
  };
  // In the S domain, with g the reflection of the new reference in the old one:
  // S' = (S - g)(1 - g S)^-1. Unlike a road through Z it holds for networks without a
  // Z matrix (a thru stays a thru in any reference).
  const double zo = oldZ;
  const double zn = newZ;
  // From 50 to 75 ohms g = 25 / 125 = 0.2, and a 50 ohm match (S11 = 0) becomes -0.2. Equal
  // references give g = 0 and leave S as it was.
  const Cplx g = Div({zn - zo, 0.0}, {zn + zo, 0.0});
  const Cplx s11{s11Re, s11Im}, s12{s12Re, s12Im}, s21{s21Re, s21Im}, s22{s22Re, s22Im};
  const Cplx one{1.0, 0.0};
  const Cplx a = Sub(one, Mul(g, s11));   // 1 - g S11
  const Cplx d = Sub(one, Mul(g, s22));   // 1 - g S22
  const Cplx gp = Mul(g, Mul(s12, s21));  // g S12 S21
  // The determinant of 1 - g S. For a thru with g = 0.2 it is 1 - 0.04 = 0.96, equal to 1 - g^2,
  // so S12 and S21 stay 1.
  const Cplx det = Sub(Mul(a, d), Mul(g, gp));
  const Cplx through = Sub(one, Mul(g, g));  // 1 - g^2
  const Cplx n11 = Add(Mul(Sub(s11, g), d), gp);
  const Cplx n22 = Add(Mul(Sub(s22, g), a), gp);
  const Cplx r11 = quotient(n11, det);
  const Cplx r12 = quotient(Mul(s12, through), det);
  const Cplx r21 = quotient(Mul(s21, through), det);
  const Cplx r22 = quotient(n22, det);
  o11Re = r11.re, o11Im = r11.im, o12Re = r12.re, o12Im = r12.im;
  o21Re = r21.re, o21Im = r21.im, o22Re = r22.re, o22Im = r22.im;
  return exact;
}

void PrepareDeembedding(EnhancementState& e) {
  auto build = [&e](std::vector<double>& inv, bool loaded, Mat2 (*network)(const EnhancementState&, int)) {
    // Clearing comes before the loaded test so that unloading a network also drops its old
    // inverses.
    inv.clear();
    if (!loaded) return;
    inv.resize(kInvSize);
    // Covers every array index rather than the points of the current sweep, so a change in the
    // number of points needs no rebuild.
    for (int k = 0; k < kMaxPoints; ++k)
      Store(Inv(ToT(network(e, k))), inv.data() + static_cast<std::size_t>(k) * 8);
  };
  build(e.DeembedInvTA, e.Port1NetworkLoaded, NetworkA);
  build(e.DeembedInvTB, e.Port2NetworkLoaded, NetworkB);
}

void DeembedS11(VnaState& st, int k) {
  if (!ValidIndex(k) || !st.enh.Port1NetworkLoaded) return;
  PointData& d = st.data;
  // Only S11 is known here. S21 is given as 1 because the T form needs a non-zero transmission to
  // divide by; with S12 at 0 nothing comes back from port 2, so that 1 has no influence on S11.
  // Network B is left out for the same reason.
  const Mat2 s = Deembed(st, k, {{d.CorrS11Re[k], d.CorrS11Im[k]}, {0, 0}, {1, 0}, {0, 0}}, false);
  d.CorrS11Re[k] = s.m11.re;
  d.CorrS11Im[k] = s.m11.im;
}

void DeembedS21(VnaState& st, int k) {
  if (!ValidIndex(k)) return;
  PointData& d = st.data;
  // The reflections and S12 enter as 0, so the result holds no mismatch between the device and the
  // networks. Only S21 is written back.
  const Mat2 s = Deembed(st, k, {{0, 0}, {0, 0}, {d.CorrS21Re[k], d.CorrS21Im[k]}, {0, 0}}, true);
  d.CorrS21Re[k] = s.m21.re;
  d.CorrS21Im[k] = s.m21.im;
}

void DeembedS11S21(VnaState& st, int k) {
  if (!ValidIndex(k)) return;
  PointData& d = st.data;
  // S12 and S22 enter as 0: the port 1 reflection counts in the result, but nothing returning from
  // port 2 does.
  const Mat2 s = Deembed(
      st, k, {{d.CorrS11Re[k], d.CorrS11Im[k]}, {0, 0}, {d.CorrS21Re[k], d.CorrS21Im[k]}, {0, 0}},
      true);
  d.CorrS11Re[k] = s.m11.re;
  d.CorrS11Im[k] = s.m11.im;
  d.CorrS21Re[k] = s.m21.re;
  d.CorrS21Im[k] = s.m21.im;
}

void DeembedAll(VnaState& st, int k) {
  if (!ValidIndex(k)) return;
  PointData& d = st.data;
  // All four parameters are read into the matrix before any is stored, so the writes below cannot
  // disturb the calculation.
  const Mat2 s = Deembed(st, k,
                         {{d.CorrS11Re[k], d.CorrS11Im[k]},
                          {d.CorrS12Re[k], d.CorrS12Im[k]},
                          {d.CorrS21Re[k], d.CorrS21Im[k]},
                          {d.CorrS22Re[k], d.CorrS22Im[k]}},
                         true);
  d.CorrS11Re[k] = s.m11.re, d.CorrS11Im[k] = s.m11.im;
  d.CorrS12Re[k] = s.m12.re, d.CorrS12Im[k] = s.m12.im;
  d.CorrS21Re[k] = s.m21.re, d.CorrS21Im[k] = s.m21.im;
  d.CorrS22Re[k] = s.m22.re, d.CorrS22Im[k] = s.m22.im;
}

}  // namespace vorn
