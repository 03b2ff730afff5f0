// Stand-ins for the complex routines the correction uses, for as long as their own
// sources are not in the tree: each block compiles to nothing once the real source
// file exists. Delete this file when both have landed.

#include <cmath>

#if !__has_include("instrument/numeric.cpp")
#include "instrument/numeric.h"

namespace vorn {

// Inputs are passed by value, so a caller may name the same variables as input and output. For
// example, (1 + 2i)(3 + 4i) gives 3 - 8 = -5 and 6 + 4 = 10.
void CplxMul(double aRe, double aIm, double bRe, double bIm, double& re, double& im) {
  const double r = aRe * bRe - aIm * bIm;
  const double i = bRe * aIm + aRe * bIm;
  re = r;
  im = i;
}

void CplxDivNoFallback(double aRe, double aIm, double bRe, double bIm, double& re, double& im) {
  double d = bRe * bRe + bIm * bIm;
  // The floor acts on the squared magnitude, so it applies to divisors smaller than about 3.2e-7.
  // Dividing 1 by 1e-7 then gives 1e6 instead of 1e7, and a finite number divided by zero gives 0.
  if (d < 1e-13) d = 1e-13;
  const double r = (bRe * aRe + bIm * aIm) / d;
  const double i = (bRe * aIm - bIm * aRe) / d;
  re = r;
  im = i;
}

void CplxDiv(double aRe, double aIm, double bRe, double bIm, double& re, double& im) {
  double r, i;
  CplxDivNoFallback(aRe, aIm, bRe, bIm, r, i);
  // A zero divisor does not get here, because the floor already made that result finite. The fixed
  // value replaces both parts when either is NaN or infinite, as happens with a NaN input.
  if (!std::isfinite(r) || !std::isfinite(i)) {
    r = 1e-6;
    i = 1e-9;
  }
  re = r;
  im = i;
}

}  // namespace vorn
#endif

#if !__has_include("sweep/complex_matrix.cpp")
#include "instrument/numeric.h"

namespace vorn {

void CMatInv2(double a11Re, double a11Im, double a12Re, double a12Im, double a21Re, double a21Im,
              double a22Re, double a22Im, double& b11Re, double& b11Im, double& b12Re, double& b12Im,
              double& b21Re, double& b21Im, double& b22Re, double& b22Im) {
  double p1r, p1i, p2r, p2i, rr, ri;
  CplxMul(a11Re, a11Im, a22Re, a22Im, p1r, p1i);
  CplxMul(a12Re, a12Im, a21Re, a21Im, p2r, p2i);
  // The inverse is the adjugate times the reciprocal determinant. For diag(2, 4) the reciprocal is
  // 0.125, giving diag(0.5, 0.25). A singular matrix yields all zeros through the floor in the
  // division, with no signal to the caller.
  CplxDiv(1.0, 0.0, p1r - p2r, p1i - p2i, rr, ri);
  CplxMul(rr, ri, a22Re, a22Im, b11Re, b11Im);
  CplxMul(rr, ri, -a12Re, -a12Im, b12Re, b12Im);
  CplxMul(rr, ri, -a21Re, -a21Im, b21Re, b21Im);
  CplxMul(rr, ri, a11Re, a11Im, b22Re, b22Im);
}

// Computes X times Y in that order, which matters when the matrices stand for cascaded networks.
// The result may overwrite either operand, since the operands are copies.
void CMatMul2(double x11Re, double x11Im, double x12Re, double x12Im, double x21Re, double x21Im,
              double x22Re, double x22Im, double y11Re, double y11Im, double y12Re, double y12Im,
              double y21Re, double y21Im, double y22Re, double y22Im, double& z11Re, double& z11Im,
              double& z12Re, double& z12Im, double& z21Re, double& z21Im, double& z22Re,
              double& z22Im) {
  double ar, ai, br, bi;
  CplxMul(x11Re, x11Im, y11Re, y11Im, ar, ai);
  CplxMul(x12Re, x12Im, y21Re, y21Im, br, bi);
  const double r11 = ar + br, i11 = ai + bi;
  CplxMul(x11Re, x11Im, y12Re, y12Im, ar, ai);
  CplxMul(x12Re, x12Im, y22Re, y22Im, br, bi);
  const double r12 = ar + br, i12 = ai + bi;
  CplxMul(x21Re, x21Im, y11Re, y11Im, ar, ai);
  CplxMul(x22Re, x22Im, y21Re, y21Im, br, bi);
  const double r21 = ar + br, i21 = ai + bi;
  CplxMul(x21Re, x21Im, y12Re, y12Im, ar, ai);
  CplxMul(x22Re, x22Im, y22Re, y22Im, br, bi);
  z11Re = r11; z11Im = i11; z12Re = r12; z12Im = i12; z21Re = r21; z21Im = i21;
  z22Re = ar + br;
  z22Im = ai + bi;
}

// T maps the waves (a2, b2) at port 2 to (b1, a1) at port 1, so networks in series multiply from
// left to right. A matched 20 dB attenuator with s12 = s21 = 0.1 has determinant -0.01 and becomes
// diag(0.1, 10). Every entry is divided by s21, so a device without forward transmission cannot be
// recovered from T.
void SToT(double s11Re, double s11Im, double s12Re, double s12Im, double s21Re, double s21Im,
          double s22Re, double s22Im, double& t11Re, double& t11Im, double& t12Re, double& t12Im,
          double& t21Re, double& t21Im, double& t22Re, double& t22Im) {
  double ar, ai, br, bi;
  CplxMul(s11Re, s11Im, s22Re, s22Im, ar, ai);
  CplxMul(s12Re, s12Im, s21Re, s21Im, br, bi);
  const double dr = ar - br, di = ai - bi;
  CplxDiv(-dr, -di, s21Re, s21Im, t11Re, t11Im);
  CplxDiv(s11Re, s11Im, s21Re, s21Im, t12Re, t12Im);
  CplxDiv(-s22Re, -s22Im, s21Re, s21Im, t21Re, t21Im);
  CplxDiv(1.0, 0.0, s21Re, s21Im, t22Re, t22Im);
}

// Inverts SToT under the same convention: s12 is the determinant of T over t22. For diag(0.1, 10)
// that is 1 / 10 = 0.1, and s21 = 1 / t22 is 0.1 as well.
void TToS(double t11Re, double t11Im, double t12Re, double t12Im, double t21Re, double t21Im,
          double t22Re, double t22Im, double& s11Re, double& s11Im, double& s12Re, double& s12Im,
          double& s21Re, double& s21Im, double& s22Re, double& s22Im) {
  double ar, ai, br, bi;
  CplxMul(t11Re, t11Im, t22Re, t22Im, ar, ai);
  CplxMul(t12Re, t12Im, t21Re, t21Im, br, bi);
  const double dr = ar - br, di = ai - bi;
  CplxDiv(t12Re, t12Im, t22Re, t22Im, s11Re, s11Im);
  CplxDiv(dr, di, t22Re, t22Im, s12Re, s12Im);
  CplxDiv(1.0, 0.0, t22Re, t22Im, s21Re, s21Im);
  CplxDiv(-t21Re, -t21Im, t22Re, t22Im, s22Re, s22Im);
}

}  // namespace vorn
#endif
