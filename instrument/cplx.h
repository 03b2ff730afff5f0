#pragma once
// A complex value held as two doubles, real part first, and the arithmetic the sweep
// engine forms with it: products and quotients through CplxMul and CplxDiv (so the
// divisor's floor applies), sums and differences part by part.

#include "instrument/numeric.h"

namespace vorn {

struct Cplx {
  double re = 0.0;
  double im = 0.0;
  bool operator==(const Cplx&) const = default;
};

inline Cplx Mul(Cplx a, Cplx b) {
  Cplx r;
  CplxMul(a.re, a.im, b.re, b.im, r.re, r.im);
  return r;
}

inline Cplx Div(Cplx a, Cplx b) {
  Cplx r;
  CplxDiv(a.re, a.im, b.re, b.im, r.re, r.im);
  return r;
}

inline Cplx Add(Cplx a, Cplx b) { return {a.re + b.re, a.im + b.im}; }
inline Cplx Sub(Cplx a, Cplx b) { return {a.re - b.re, a.im - b.im}; }
inline Cplx Neg(Cplx a) { return {-a.re, -a.im}; }

}  // namespace vorn
