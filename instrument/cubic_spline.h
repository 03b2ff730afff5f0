#pragma once
// Natural cubic spline (second derivative 0 at both ends) through up to 10001 points
// added in strictly increasing x. Points are held as 32-bit floats (x optionally as a
// 64-bit value, where 32 bits would merge neighbouring frequencies of a narrow span at
// GHz); the coefficients and the interpolation are computed in 64-bit arithmetic on the
// stored values.

#include <cstdint>
#include <vector>

#include "platform/prompter.h"

namespace vorn {

enum class SplineStatus {
  Ok,
  NoValue,          // the second derivatives are not valid for the present points
  RangeError,       // a point beyond the 10001 the spline holds
  ArithmeticError,  // a zero interval, a division by zero or an overflow
};

struct SplineValue {
  double value = 0.0;  // 0 unless status is Ok: callers take "no value" as 0
  SplineStatus status = SplineStatus::NoValue;
};

class CSplineObject {
public:
  static constexpr int kMaxPoints = 10001;

  enum class XPrecision { Single, Double };

  // The prompter shows the "Cubic Spline Data Error" message of a zero interval.
  explicit CSplineObject(Prompter& prompter, XPrecision xPrecision = XPrecision::Single);

  // No points; the second derivatives invalid.
  void init();
  // Appends a point, y (and x unless held as 64 bits) rounded to a 32-bit float. RangeError for a point beyond
  // kMaxPoints, ArithmeticError for a value outside the 32-bit range; the spline is then
  // unchanged.
  SplineStatus XYAdd(double x, double y);
  // Computes the second derivatives unless they are valid already or there is at most
  // one point. Equal neighbouring x values (or values so far out of order that a
  // divisor vanishes) give ArithmeticError and leave them invalid.
  SplineStatus DoCoeffs();
  // The interpolated value at x; x outside the points is extrapolated with the cubic of
  // the first or last interval. NoValue while the second derivatives are invalid; a zero
  // interval shows "Cubic Spline Data Error" and gives ArithmeticError.
  SplineValue GetY(double x) const;
  // GetY at each of n ascending x values, into out (the same values GetY gives, found by
  // walking the intervals forward instead of searching for each). False, with out
  // untouched, when GetY would not give a value for all of them.
  bool GetYAscending(const double* x, int n, double* out) const;

private:
  double X(int i) const { return x_[i - 1]; }  // 1-based, as the algorithm counts
  double Y(int i) const { return y_[i - 1]; }

  Prompter* prompter_;
  bool wideX_ = false;
  int16_t n_ = 0;
  std::vector<double> x_;
  std::vector<float> y_;
  std::vector<double> y2_, u_;
  bool y2Valid_ = false;
};

}  // namespace vorn
