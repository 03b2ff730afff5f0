#include "sweep/offset_standards.h"

#include <cmath>

#include "instrument/cplx.h"

namespace vorn {
namespace {

// rho = (Zc - 50) / (Zc + 50) with Zc = (50 + k) - j k, k = loss x 1e9 / (4 pi f) x s.
Cplx Rho(double f, double loss, double fourPi) {
  const double s = std::sqrt(f / 1e9);
  const double k = loss * 1e9 / (fourPi * f) * s;
  const double zcRe = 50 + k;
  return Div({zcRe - 50, -k}, {zcRe + 50, -k});
}

}  // namespace

bool OffsetLineZc(double f, double loss, double gammaRe, double gammaIm, double& outRe,
                  double& outIm) {
  if (!(f > 0)) return false;
  const Cplx rho = Rho(f, loss, 12.5663706);
  const Cplx g{gammaRe, gammaIm};
  const Cplx p = Mul(Neg(rho), g);
  const Cplx d = Sub({1, 0}, p);
  const Cplx q = Div(g, d);
  outRe = rho.re + q.re;
  outIm = rho.im + q.im;
  return true;
}

bool OffsetStdGamma(double f, double loss, double delay, double gammaRe, double gammaIm,
                    double& outRe, double& outIm) {
  if (!(f > 0)) return false;
  const Cplx rho = Rho(f, loss, 12.56637061436);
  const Cplx g{gammaRe, gammaIm};
  const Cplx one{1, 0};
  const double s = std::sqrt(f / 1e9);
  const double alpha = loss * 1e9 * delay / 100 * s;
  const double theta = alpha + delay * (f * 6.28318530718);
  const double ea = std::exp(-2 * alpha);
  const Cplx e{ea * std::cos(-2 * theta), ea * std::sin(-2 * theta)};
  const Cplx oneMinusRho2 = Sub(one, Mul(rho, rho));
  const Cplx t1 = Mul(oneMinusRho2, e);
  const Cplx t2 = Mul(oneMinusRho2, g);
  const Cplx t3 = Mul(rho, g);
  const Cplx n = Mul(t1, Sub(t2, Mul(rho, Sub(one, t3))));
  const Cplx d = Sub(Sub(one, t3), Mul(rho, Mul(e, Sub(rho, t2))));
  const Cplx q = Div(n, d);
  outRe = rho.re + q.re;
  outIm = rho.im + q.im;
  return true;
}

}  // namespace vorn
