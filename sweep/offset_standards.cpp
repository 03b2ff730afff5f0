#include "sweep/offset_standards.h"

#include <cmath>

#include "instrument/numeric.h"

namespace vorn {
namespace {

struct C {
  double re = 0.0;
  double im = 0.0;
};
C Mul(C a, C b) {
  C r;
  CplxMul(a.re, a.im, b.re, b.im, r.re, r.im);
  return r;
}
C Div(C a, C b) {
  C r;
  CplxDiv(a.re, a.im, b.re, b.im, r.re, r.im);
  return r;
}
C Sub(C a, C b) { return {a.re - b.re, a.im - b.im}; }

// rho = (Zc - 50) / (Zc + 50) with Zc = (50 + k) - j k, k = loss x 1e9 / (4 pi f) x s.
C Rho(double f, double loss, double fourPi) {
  const double s = std::sqrt(f / 1e9);
  const double k = loss * 1e9 / (fourPi * f) * s;
  const double zcRe = 50 + k;
  return Div({zcRe - 50, -k}, {zcRe + 50, -k});
}

}  // namespace

bool OffsetLineZc(double f, double loss, double gammaRe, double gammaIm, double& outRe,
                  double& outIm) {
  if (!(f > 0)) return false;
  const C rho = Rho(f, loss, 12.5663706);
  const C g{gammaRe, gammaIm};
  const C p = Mul({-rho.re, -rho.im}, g);
  const C d = Sub({1, 0}, p);
  const C q = Div(g, d);
  outRe = rho.re + q.re;
  outIm = rho.im + q.im;
  return true;
}

bool OffsetStdGamma(double f, double loss, double delay, double gammaRe, double gammaIm,
                    double& outRe, double& outIm) {
  if (!(f > 0)) return false;
  const C rho = Rho(f, loss, 12.56637061436);
  const C g{gammaRe, gammaIm};
  const C one{1, 0};
  const double s = std::sqrt(f / 1e9);
  const double alpha = loss * 1e9 * delay / 100 * s;
  const double theta = alpha + delay * (f * 6.28318530718);
  const double ea = std::exp(-2 * alpha);
  const C e{ea * std::cos(-2 * theta), ea * std::sin(-2 * theta)};
  const C oneMinusRho2 = Sub(one, Mul(rho, rho));
  const C t1 = Mul(oneMinusRho2, e);
  const C t2 = Mul(oneMinusRho2, g);
  const C t3 = Mul(rho, g);
  const C n = Mul(t1, Sub(t2, Mul(rho, Sub(one, t3))));
  const C d = Sub(Sub(one, t3), Mul(rho, Mul(e, Sub(rho, t2))));
  const C q = Div(n, d);
  outRe = rho.re + q.re;
  outIm = rho.im + q.im;
  return true;
}

}  // namespace vorn
