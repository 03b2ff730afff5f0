/*
 * Solves one port's three error terms by Cramer's rule: each unknown is the determinant with its
 * own column replaced by the measured values, divided by the common determinant d.
 */
#include "calibration/three_standard_solution.h"

#include "sweep/complex_matrix.h"

namespace vorn {
namespace {

// The determinant of the rows (a_x, b_x, c_x) for x = load, short, open.
Cplx Det3(const Cplx (&a)[3], const Cplx (&b)[3], const Cplx (&c)[3]) {
  Cplx d;
  CDet3(a[0].re, a[0].im, b[0].re, b[0].im, c[0].re, c[0].im,  //
        a[1].re, a[1].im, b[1].re, b[1].im, c[1].re, c[1].im,  //
        a[2].re, a[2].im, b[2].re, b[2].im, c[2].re, c[2].im, d.re, d.im);
  return d;
}

}  // namespace

PortErrorBox SolveThreeStandards(Cplx gL, Cplx gS, Cplx gO, Cplx mL, Cplx mS, Cplx mO) {
  const Cplx one[3] = {{1, 0}, {1, 0}, {1, 0}};
  const Cplx m[3] = {mL, mS, mO};
  const Cplx p[3] = {Mul(gL, mL), Mul(gS, mS), Mul(gO, mO)};
  const Cplx ng[3] = {Neg(gL), Neg(gS), Neg(gO)};
  const Cplx d = Det3(one, p, ng);
  PortErrorBox box;
  box.directivity = Div(Det3(m, p, ng), d);
  box.sourceMatch = Div(Det3(one, m, ng), d);
  const Cplx delta = Div(Det3(one, p, m), d);
  // The third unknown solved is D = e00 e11 - e01e10, so tracking is e00 e11 - D and needs both
  // other terms set first.
  box.tracking = Sub(Mul(box.directivity, box.sourceMatch), delta);
  return box;
}

}  // namespace vorn
