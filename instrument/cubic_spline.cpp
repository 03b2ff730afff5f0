/*
 * Fits the curve in two phases: points are collected one at a time, then a single solve turns them
 * into second derivatives that both lookups share. The order of calls is init, XYAdd for each
 * point, DoCoeffs, then GetY or GetYAscending. One validity flag ties the phases together: adding
 * or clearing points drops it, only a completed solve sets it, and neither lookup works without
 * it.
 */
#include "instrument/cubic_spline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vorn {
namespace {

bool FitsSingle(double v) { return std::fabs(v) <= FLT_MAX; }  // false for NaN too

}  // namespace

CSplineObject::CSplineObject(Prompter& prompter, XPrecision xPrecision)
    : prompter_(&prompter),
      wideX_(xPrecision == XPrecision::Double),
      x_(kMaxPoints), y_(kMaxPoints), y2_(kMaxPoints), u_(kMaxPoints) {
  init();
}

void CSplineObject::init() {
  n_ = 0;
  std::fill(x_.begin(), x_.end(), 0.0);
  std::fill(y_.begin(), y_.end(), 0.0f);
  y2Valid_ = false;
}

SplineStatus CSplineObject::XYAdd(double x, double y) {
  if (n_ >= kMaxPoints) return SplineStatus::RangeError;
  if (!(wideX_ ? std::isfinite(x) : FitsSingle(x)) || !FitsSingle(y)) return SplineStatus::ArithmeticError;
  // In single precision x is rounded before it is stored: 3000000000 and 3000000100 both become
  // 3000000000, since floats of that size are 256 apart, and DoCoeffs then meets a zero interval.
  x_[n_] = wideX_ ? x : static_cast<double>(static_cast<float>(x));
  y_[n_] = static_cast<float>(y);
  ++n_;
  y2Valid_ = false;
  return SplineStatus::Ok;
}

SplineStatus CSplineObject::DoCoeffs() {
  // With one point or none this reports Ok but leaves the flag unset, so GetY still answers
  // NoValue.
  if (y2Valid_ || n_ <= 1) return SplineStatus::Ok;
  const int n = n_;
  // y2_ and u_ are 0-based: element i - 1 holds Y2(i), U(i).
  y2_[0] = 0.0;
  u_[0] = 0.0;
  // Forward elimination of the tridiagonal system. For the points (0,0), (1,1), (2,0) the middle
  // one has sig 0.5 and p 2, giving y2 -0.25 and u -3; the back substitution then leaves -3 as its
  // second derivative. Two points skip the loop and give a straight line.
  for (int i = 2; i <= n - 1; ++i) {
    const double span = X(i + 1) - X(i - 1);
    const double left = X(i) - X(i - 1);
    const double right = X(i + 1) - X(i);
    if (span == 0.0 || left == 0.0 || right == 0.0) return SplineStatus::ArithmeticError;
    const double sig = left / span;
    const double p = sig * y2_[i - 2] + 2.0;
    if (p == 0.0) return SplineStatus::ArithmeticError;
    y2_[i - 1] = (sig - 1.0) / p;
    u_[i - 1] = (6.0 * ((Y(i + 1) - Y(i)) / right - (Y(i) - Y(i - 1)) / left) / span - sig * u_[i - 2]) / p;
    if (!std::isfinite(y2_[i - 1]) || !std::isfinite(u_[i - 1])) return SplineStatus::ArithmeticError;
  }
  y2_[n - 1] = 0.0;
  // Runs downwards because each value needs the finished one above it.
  for (int k = n - 1; k >= 1; --k) {
    y2_[k - 1] = y2_[k - 1] * y2_[k] + u_[k - 1];
    if (!std::isfinite(y2_[k - 1])) return SplineStatus::ArithmeticError;
  }
  y2Valid_ = true;
  return SplineStatus::Ok;
}

SplineValue CSplineObject::GetY(double x) const {
  if (!y2Valid_) return {};
  int lo = 1;
  int hi = n_;
  while (hi - lo > 1) {
    // (hi + lo) / 2 to the nearest integer, halves to the even one
    const int sum = hi + lo;
    int k = sum / 2;
    // For lo 2 and hi 5 the sum 7 gives 3, moved up to 4. k stays strictly between lo and hi, so
    // each pass narrows the interval.
    if (sum % 2 != 0 && k % 2 != 0) ++k;
    if (x < X(k)) {
      hi = k;
    } else {
      lo = k;
    }
  }
  const double h = X(hi) - X(lo);
  if (h == 0.0) {
    prompter_->Message("Cubic Spline Data Error", "CS Computation", MsgButtons::OK, MsgIcon::Information);
    return {0.0, SplineStatus::ArithmeticError};
  }
  const double a = (X(hi) - x) / h;
  const double b = (x - X(lo)) / h;
  const double y = a * Y(lo) + b * Y(hi) +
                   ((a * a * a - a) * y2_[lo - 1] + (b * b * b - b) * y2_[hi - 1]) * (h * h) / 6.0;
  if (!std::isfinite(y)) return {0.0, SplineStatus::ArithmeticError};
  return {y, SplineStatus::Ok};
}

bool CSplineObject::GetYAscending(const double* x, int n, double* out) const {
  if (!y2Valid_ || n_ < 2) return false;
  for (int i = 1; i < n_; ++i)
    if (!(X(i) < X(i + 1))) return false;
  for (int j = 1; j < n; ++j)
    if (x[j] < x[j - 1]) return false;
  // For strictly ascending knots the search of GetY ends on the last interval whose
  // lower knot is at or below x (the first interval below the first knot, the last one
  // above the last knot): the same interval the walk finds.
  int lo = 1;
  for (int j = 0; j < n; ++j) {
    while (lo + 1 < n_ && X(lo + 1) <= x[j]) ++lo;
    const int hi = lo + 1;
    const double h = X(hi) - X(lo);
    const double a = (X(hi) - x[j]) / h;
    const double b = (x[j] - X(lo)) / h;
    const double y = a * Y(lo) + b * Y(hi) +
                     ((a * a * a - a) * y2_[lo - 1] + (b * b * b - b) * y2_[hi - 1]) * (h * h) / 6.0;
    if (!std::isfinite(y)) return false;
    out[j] = y;
  }
  return true;
}

}  // namespace vorn
