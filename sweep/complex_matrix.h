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

}  // namespace vorn
