/*
 * Inverts, multiplies and takes determinants of small complex matrices, and turns S parameters
 * into T parameters and back, with no state kept between calls. A call packs its real and
 * imaginary arguments into Cplx values, computes with the Cplx operations and writes the results
 * out through Put. The overloads that take a CMat2 forward here, and CorrectUnknownThru uses them
 * for its error boxes.
 */
#include "sweep/complex_matrix.h"

#include "instrument/cplx.h"

namespace vorn {
namespace {

constexpr Cplx kOne{1.0, 0.0};

void Put(Cplx v, double& re, double& im) {
  re = v.re;
  im = v.im;
}

}  // namespace

// Swaps the diagonal, negates the off-diagonal entries and scales by 1/det: diag(2, 4) has det 8
// and r 0.125, which gives diag(0.5, 0.25).
void CMatInv2(double a11Re, double a11Im, double a12Re, double a12Im, double a21Re, double a21Im,
              double a22Re, double a22Im, double& b11Re, double& b11Im, double& b12Re, double& b12Im,
              double& b21Re, double& b21Im, double& b22Re, double& b22Im) {
  const Cplx a11{a11Re, a11Im}, a12{a12Re, a12Im}, a21{a21Re, a21Im}, a22{a22Re, a22Im};
  const Cplx det = Sub(Mul(a11, a22), Mul(a12, a21));
  // The divisor floor shrinks the inverse of a nearly singular matrix: for det = 1e-7 the square
  // 1e-14 is raised to 1e-13, so r is 1e6 instead of 1e7.
  const Cplx r = Div(kOne, det);  // one reciprocal for all four entries
  Put(Mul(r, a22), b11Re, b11Im);
  Put(Mul(r, Neg(a12)), b12Re, b12Im);
  Put(Mul(r, Neg(a21)), b21Re, b21Im);
  Put(Mul(r, a11), b22Re, b22Im);
}

// Forms x times y, rows of x by columns of y; swapping the arguments generally changes the result,
// so a cascade must keep its order.
void CMatMul2(double x11Re, double x11Im, double x12Re, double x12Im, double x21Re, double x21Im,
              double x22Re, double x22Im, double y11Re, double y11Im, double y12Re, double y12Im,
              double y21Re, double y21Im, double y22Re, double y22Im, double& z11Re, double& z11Im,
              double& z12Re, double& z12Im, double& z21Re, double& z21Im, double& z22Re,
              double& z22Im) {
  const Cplx x11{x11Re, x11Im}, x12{x12Re, x12Im}, x21{x21Re, x21Im}, x22{x22Re, x22Im};
  const Cplx y11{y11Re, y11Im}, y12{y12Re, y12Im}, y21{y21Re, y21Im}, y22{y22Re, y22Im};
  Put(Add(Mul(x11, y11), Mul(x12, y21)), z11Re, z11Im);
  Put(Add(Mul(x11, y12), Mul(x12, y22)), z12Re, z12Im);
  Put(Add(Mul(x21, y11), Mul(x22, y21)), z21Re, z21Im);
  Put(Add(Mul(x21, y12), Mul(x22, y22)), z22Re, z22Im);
}

void CDet2(double a11Re, double a11Im, double a12Re, double a12Im, double a21Re, double a21Im,
           double a22Re, double a22Im, double& dRe, double& dIm) {
  const Cplx a11{a11Re, a11Im}, a12{a12Re, a12Im}, a21{a21Re, a21Im}, a22{a22Re, a22Im};
  Put(Sub(Mul(a11, a22), Mul(a12, a21)), dRe, dIm);
}

void CDet3(double m11Re, double m11Im, double m12Re, double m12Im, double m13Re, double m13Im,
           double m21Re, double m21Im, double m22Re, double m22Im, double m23Re, double m23Im,
           double m31Re, double m31Im, double m32Re, double m32Im, double m33Re, double m33Im,
           double& dRe, double& dIm) {
  const Cplx m11{m11Re, m11Im}, m12{m12Re, m12Im}, m13{m13Re, m13Im};
  const Cplx m21{m21Re, m21Im}, m22{m22Re, m22Im}, m23{m23Re, m23Im};
  const Cplx m31{m31Re, m31Im}, m32{m32Re, m32Im}, m33{m33Re, m33Im};
  // Rule of Sarrus, each triple product formed from the left.
  const Cplx plus = Add(Add(Mul(Mul(m12, m23), m31), Mul(Mul(m11, m22), m33)), Mul(Mul(m13, m21), m32));
  const Cplx minus = Add(Add(Mul(Mul(m13, m22), m31), Mul(Mul(m12, m21), m33)), Mul(Mul(m11, m23), m32));
  Put(Sub(plus, minus), dRe, dIm);
}

// S21 divides all four entries, so S21 = 0 gives an all-zero T from which S cannot be recovered. A
// matched two-port with S12 = S21 = 0.5 has dS = -0.25 and gives T = (0.5, 0; 0, 2).
void SToT(double s11Re, double s11Im, double s12Re, double s12Im, double s21Re, double s21Im,
          double s22Re, double s22Im, double& t11Re, double& t11Im, double& t12Re, double& t12Im,
          double& t21Re, double& t21Im, double& t22Re, double& t22Im) {
  const Cplx s11{s11Re, s11Im}, s12{s12Re, s12Im}, s21{s21Re, s21Im}, s22{s22Re, s22Im};
  const Cplx dS = Sub(Mul(s11, s22), Mul(s12, s21));
  Put(Div(Neg(dS), s21), t11Re, t11Im);
  Put(Div(s11, s21), t12Re, t12Im);
  Put(Div(Neg(s22), s21), t21Re, t21Im);
  Put(Div(kOne, s21), t22Re, t22Im);
}

// Undoes SToT as long as no divisor falls under the floor. det T equals S12 / S21, so dT / T22 is
// S12: T = (0.5, 0; 0, 2) has dT = 1, and both transmissions come back as 0.5.
void TToS(double t11Re, double t11Im, double t12Re, double t12Im, double t21Re, double t21Im,
          double t22Re, double t22Im, double& s11Re, double& s11Im, double& s12Re, double& s12Im,
          double& s21Re, double& s21Im, double& s22Re, double& s22Im) {
  const Cplx t11{t11Re, t11Im}, t12{t12Re, t12Im}, t21{t21Re, t21Im}, t22{t22Re, t22Im};
  const Cplx dT = Sub(Mul(t11, t22), Mul(t12, t21));
  Put(Div(t12, t22), s11Re, s11Im);
  Put(Div(dT, t22), s12Re, s12Im);
  Put(Div(kOne, t22), s21Re, s21Im);
  Put(Div(Neg(t21), t22), s22Re, s22Im);
}

}  // namespace vorn
