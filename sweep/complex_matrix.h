#pragma once
// Complex linear algebra on two-port quantities: inverse, product and determinant of
// complex 2x2 matrices, the determinant of a complex 3x3 matrix, and the conversion
// between scattering (S) and scattering-transfer (T) parameters.
//
// Complex values are (real, imaginary) pairs of doubles: inputs by value, outputs as two
// references. A 2x2 matrix is its entries in row order 11, 12, 21, 22 (for a two-port S11,
// S12, S21, S22); a 3x3 matrix row by row. T follows (b1, a1) = T x (a2, b2), so a
// cascade of two networks has T(first) x T(second).
//
// Every quotient goes through CplxDiv (divisor's squared magnitude floored at 1e-13), so
// nothing here fails: a zero divisor gives zero results. All inputs are copied on entry,
// so outputs may alias inputs.

#include "instrument/cplx.h"

namespace vorn {

void CMatInv2(double a11Re, double a11Im, double a12Re, double a12Im, double a21Re, double a21Im,
              double a22Re, double a22Im, double& b11Re, double& b11Im, double& b12Re, double& b12Im,
              double& b21Re, double& b21Im, double& b22Re, double& b22Im);

void CMatMul2(double x11Re, double x11Im, double x12Re, double x12Im, double x21Re, double x21Im,
              double x22Re, double x22Im, double y11Re, double y11Im, double y12Re, double y12Im,
              double y21Re, double y21Im, double y22Re, double y22Im, double& z11Re, double& z11Im,
              double& z12Re, double& z12Im, double& z21Re, double& z21Im, double& z22Re,
              double& z22Im);

void CDet2(double a11Re, double a11Im, double a12Re, double a12Im, double a21Re, double a21Im,
           double a22Re, double a22Im, double& dRe, double& dIm);

void CDet3(double m11Re, double m11Im, double m12Re, double m12Im, double m13Re, double m13Im,
           double m21Re, double m21Im, double m22Re, double m22Im, double m23Re, double m23Im,
           double m31Re, double m31Im, double m32Re, double m32Im, double m33Re, double m33Im,
           double& dRe, double& dIm);

void SToT(double s11Re, double s11Im, double s12Re, double s12Im, double s21Re, double s21Im,
          double s22Re, double s22Im, double& t11Re, double& t11Im, double& t12Re, double& t12Im,
          double& t21Re, double& t21Im, double& t22Re, double& t22Im);

void TToS(double t11Re, double t11Im, double t12Re, double t12Im, double t21Re, double t21Im,
          double t22Re, double t22Im, double& s11Re, double& s11Im, double& s12Re, double& s12Im,
          double& s21Re, double& s21Im, double& s22Re, double& s22Im);

// The same operations on a 2x2 matrix of complex pairs, entries 11, 12, 21, 22 (a
// two-port's S11, S12, S21, S22 or its T parameters).
struct CMat2 {
  Cplx m11, m12, m21, m22;
};

inline CMat2 SToT(const CMat2& s) {
  CMat2 t;
  SToT(s.m11.re, s.m11.im, s.m12.re, s.m12.im, s.m21.re, s.m21.im, s.m22.re, s.m22.im, t.m11.re, t.m11.im,
       t.m12.re, t.m12.im, t.m21.re, t.m21.im, t.m22.re, t.m22.im);
  return t;
}

// The T matrix of a two-port times its S21, formed without the division:
// (-det S, S11; -S22, 1). Finite and exact for a two-port that transmits nothing, and
// its determinant is S12 S21.
inline CMat2 TransmissionScaledT(const CMat2& s) {
  return {Neg(Sub(Mul(s.m11, s.m22), Mul(s.m12, s.m21))), s.m11, Neg(s.m22), {1.0, 0.0}};
}

inline CMat2 TToS(const CMat2& t) {
  CMat2 s;
  TToS(t.m11.re, t.m11.im, t.m12.re, t.m12.im, t.m21.re, t.m21.im, t.m22.re, t.m22.im, s.m11.re, s.m11.im,
       s.m12.re, s.m12.im, s.m21.re, s.m21.im, s.m22.re, s.m22.im);
  return s;
}

inline CMat2 CMatInv2(const CMat2& a) {
  CMat2 b;
  CMatInv2(a.m11.re, a.m11.im, a.m12.re, a.m12.im, a.m21.re, a.m21.im, a.m22.re, a.m22.im, b.m11.re,
           b.m11.im, b.m12.re, b.m12.im, b.m21.re, b.m21.im, b.m22.re, b.m22.im);
  return b;
}

inline CMat2 CMatMul2(const CMat2& x, const CMat2& y) {
  CMat2 z;
  CMatMul2(x.m11.re, x.m11.im, x.m12.re, x.m12.im, x.m21.re, x.m21.im, x.m22.re, x.m22.im, y.m11.re,
           y.m11.im, y.m12.re, y.m12.im, y.m21.re, y.m21.im, y.m22.re, y.m22.im, z.m11.re, z.m11.im,
           z.m12.re, z.m12.im, z.m21.re, z.m21.im, z.m22.re, z.m22.im);
  return z;
}

inline Cplx CDet2(const CMat2& a) {
  Cplx d;
  CDet2(a.m11.re, a.m11.im, a.m12.re, a.m12.im, a.m21.re, a.m21.im, a.m22.re, a.m22.im, d.re, d.im);
  return d;
}

}  // namespace vorn
