#include "sweep/offset_standards.h"

#include <cmath>
#include <numbers>

#include "instrument/cplx.h"

namespace vorn {
namespace {

constexpr double kPiExact = std::numbers::pi;

// rho = (Zc - 50) / (Zc + 50) with Zc = (50 + k) - j k, k = loss x 1e9 / (4 pi f) x s.
Cplx Rho(double f, double loss) {
  const double s = std::sqrt(f / 1e9);
  const double k = loss * 1e9 / (4 * kPiExact * f) * s;
  const double zcRe = 50 + k;
  return Div({zcRe - 50, -k}, {zcRe + 50, -k});
}

// A reflection referred to one impedance, referred to another: (rho + g) / (1 + rho g),
// rho the reflection of the first impedance against the second.
Cplx Refer(Cplx rho, Cplx g) { return Div(Add(rho, g), Add({1, 0}, Mul(rho, g))); }

}  // namespace

bool OffsetLineZc(double f, double loss, double gammaRe, double gammaIm, double& outRe,
                  double& outIm) {
  if (!(f > 0)) return false;
  const Cplx out = Refer(Rho(f, loss), {gammaRe, gammaIm});
  outRe = out.re;
  outIm = out.im;
  return true;
}

bool OffsetStdGamma(double f, double loss, double delay, double gammaRe, double gammaIm,
                    double& outRe, double& outIm) {
  if (!(f > 0)) return false;
  const Cplx rho = Rho(f, loss);
  // One-way attenuation alpha (nepers) and phase alpha + 2 pi f delay of the line.
  const double alpha = loss * 1e9 * delay / 100 * std::sqrt(f / 1e9);
  const double theta = alpha + delay * (2 * kPiExact * f);
  const double ea = std::exp(-2 * alpha);
  const Cplx e{ea * std::cos(-2 * theta), ea * std::sin(-2 * theta)};
  // The termination referred to the line, (G - rho) / (1 - rho G), carried over the line
  // and referred back to 50 ohms, in one quotient:
  // rho + (1 - rho^2) E (G - rho) / (1 - rho G - rho E (rho - G)).
  const Cplx one{1, 0}, g{gammaRe, gammaIm};
  const Cplx gMinusRho = Sub(g, rho);
  const Cplx n = Mul(Mul(Sub(one, Mul(rho, rho)), e), gMinusRho);
  const Cplx d = Add(Sub(one, Mul(rho, g)), Mul(Mul(rho, e), gMinusRho));
  const Cplx out = Add(rho, Div(n, d));
  outRe = out.re;
  outIm = out.im;
  return true;
}

}  // namespace vorn
