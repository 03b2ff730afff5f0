// TEMPORARY stand-in until the numeric routines land on main; removed at that merge.
#include <cmath>

#include "instrument/numeric.h"

namespace vorn {

// The result is built in locals and stored last, so re or im may be the same variable as an input.
void CplxMul(double aRe, double aIm, double bRe, double bIm, double& re, double& im) {
  const double r = aRe * bRe - aIm * bIm;
  const double i = bRe * aIm + aRe * bIm;
  re = r;
  im = i;
}

void CplxDiv(double aRe, double aIm, double bRe, double bIm, double& re, double& im) {
  double d = bRe * bRe + bIm * bIm;
  // The floor keeps a zero divisor finite: 1 / 0 comes out as 0 + 0j.
  if (d < 1e-13) d = 1e-13;
  const double r = (bRe * aRe + bIm * aIm) / d;
  const double i = (bRe * aIm - bIm * aRe) / d;
  if (!std::isfinite(r) || !std::isfinite(i)) {
    re = 1e-6;
    im = 1e-9;
    return;
  }
  re = r;
  im = i;
}

float PhaseDeg(double re, double im) {
  double a;
  if (std::fabs(re) < 1e-9) {
    a = std::atan(im / 1e-9);
  } else if (re >= 0) {
    a = std::atan(im / re);
  } else {
    // Shifts atan into the left half-plane: -1 + 1j gives -45 + 180 = 135 degrees.
    a = std::atan(im / re) + (im >= 0 ? kPi : -kPi);
  }
  const float af = static_cast<float>(a);
  return static_cast<float>(af * 180.0 / kPi);
}

}  // namespace vorn
