// TEMPORARY stand-in until the complex-matrix routines land on main.
#include "instrument/numeric.h"
#include "sweep/tmp_complex_matrix_stub.h"

namespace vorn {

// Inverts by the adjugate over the determinant: r = 1 / (a11 a22 - a12 a21), then the diagonal
// entries change places, the other two change sign, and all are scaled by r. For the diagonal
// matrix (2, 4), p = 8 and q = 0, so r = 0.125, b11 = 0.125 x 4 = 0.5 and b22 = 0.125 x 2 = 0.25.
void CMatInv2(double a11Re, double a11Im, double a12Re, double a12Im, double a21Re, double a21Im,
              double a22Re, double a22Im, double& b11Re, double& b11Im, double& b12Re,
              double& b12Im, double& b21Re, double& b21Im, double& b22Re, double& b22Im) {
  double pRe, pIm, qRe, qIm, rRe, rIm;
  CplxMul(a11Re, a11Im, a22Re, a22Im, pRe, pIm);
  CplxMul(a12Re, a12Im, a21Re, a21Im, qRe, qIm);
  CplxDiv(1, 0, pRe - qRe, pIm - qIm, rRe, rIm);
  CplxMul(rRe, rIm, a22Re, a22Im, b11Re, b11Im);
  CplxMul(rRe, rIm, -a12Re, -a12Im, b12Re, b12Im);
  CplxMul(rRe, rIm, -a21Re, -a21Im, b21Re, b21Im);
  CplxMul(rRe, rIm, a11Re, a11Im, b22Re, b22Im);
}

// z = x y, and the order matters: with T matrices from SToT, x must be the network nearer port 1.
// The inputs are copies, so z may be the storage of x or y.
void CMatMul2(double x11Re, double x11Im, double x12Re, double x12Im, double x21Re, double x21Im,
              double x22Re, double x22Im, double y11Re, double y11Im, double y12Re, double y12Im,
              double y21Re, double y21Im, double y22Re, double y22Im, double& z11Re,
              double& z11Im, double& z12Re, double& z12Im, double& z21Re, double& z21Im,
              double& z22Re, double& z22Im) {
  double a, b, c, d;
  double r[8];
  CplxMul(x11Re, x11Im, y11Re, y11Im, a, b); CplxMul(x12Re, x12Im, y21Re, y21Im, c, d);
  r[0] = a + c; r[1] = b + d;
  CplxMul(x11Re, x11Im, y12Re, y12Im, a, b); CplxMul(x12Re, x12Im, y22Re, y22Im, c, d);
  r[2] = a + c; r[3] = b + d;
  CplxMul(x21Re, x21Im, y11Re, y11Im, a, b); CplxMul(x22Re, x22Im, y21Re, y21Im, c, d);
  r[4] = a + c; r[5] = b + d;
  CplxMul(x21Re, x21Im, y12Re, y12Im, a, b); CplxMul(x22Re, x22Im, y22Re, y22Im, c, d);
  r[6] = a + c; r[7] = b + d;
  z11Re = r[0]; z11Im = r[1]; z12Re = r[2]; z12Im = r[3];
  z21Re = r[4]; z21Im = r[5]; z22Re = r[6]; z22Im = r[7];
}

// The T form used here gives (b1, a1) = T (a2, b2), so networks in cascade multiply in signal
// order. S21 divides every term, so a two-port without forward transmission has no T form. An
// ideal thru (S12 = S21 = 1, S11 = S22 = 0) has dRe = -1 and becomes the identity matrix.
void SToT(double s11Re, double s11Im, double s12Re, double s12Im, double s21Re, double s21Im,
          double s22Re, double s22Im, double& t11Re, double& t11Im, double& t12Re, double& t12Im,
          double& t21Re, double& t21Im, double& t22Re, double& t22Im) {
  double a, b, c, d;
  CplxMul(s11Re, s11Im, s22Re, s22Im, a, b);
  CplxMul(s12Re, s12Im, s21Re, s21Im, c, d);
  const double dRe = a - c, dIm = b - d;
  CplxDiv(-dRe, -dIm, s21Re, s21Im, t11Re, t11Im);
  CplxDiv(s11Re, s11Im, s21Re, s21Im, t12Re, t12Im);
  CplxDiv(-s22Re, -s22Im, s21Re, s21Im, t21Re, t21Im);
  CplxDiv(1, 0, s21Re, s21Im, t22Re, t22Im);
}

// Undoes SToT and holds for that arrangement of T alone. T22 is 1 / S21 and the determinant of T
// is S12 / S21, so dividing the determinant by T22 gives S12 back.
void TToS(double t11Re, double t11Im, double t12Re, double t12Im, double t21Re, double t21Im,
          double t22Re, double t22Im, double& s11Re, double& s11Im, double& s12Re, double& s12Im,
          double& s21Re, double& s21Im, double& s22Re, double& s22Im) {
  double a, b, c, d;
  CplxMul(t11Re, t11Im, t22Re, t22Im, a, b);
  CplxMul(t12Re, t12Im, t21Re, t21Im, c, d);
  const double dRe = a - c, dIm = b - d;
  CplxDiv(t12Re, t12Im, t22Re, t22Im, s11Re, s11Im);
  CplxDiv(dRe, dIm, t22Re, t22Im, s12Re, s12Im);
  CplxDiv(1, 0, t22Re, t22Im, s21Re, s21Im);
  CplxDiv(-t21Re, -t21Im, t22Re, t22Im, s22Re, s22Im);
}

}  // namespace vorn
