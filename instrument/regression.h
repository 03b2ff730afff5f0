#pragma once
// Least-squares polynomial fit of degree 0 to 4 over (x, y) points gathered as running
// power sums, so points are never stored. The coefficients are solved on the first
// query after a change.

#include <optional>
#include <string>

namespace vorn {

// The error of an invalid degree, as the caller sees it: number 6000, source
// "RegressionObject" and a description naming the value.
struct RegressionError {
  int Number = 0;
  std::string Source;
  std::string Description;
};

class RegressionObject {
public:
  static constexpr int kMaxDegree = 4;
  static constexpr int kInvalidDegreeError = 6000;

  // Created with degree 2 and no points.
  RegressionObject();

  // Clears the sums and the coefficients; the degree stays.
  void init();
  // Coefficient of x^|exponent|; 0 beyond the effective degree.
  double Coeff(int exponent);
  int Degree() const { return degree_; }
  // A degree 0..4 clears the points and takes effect; any other value changes nothing
  // and gives error 6000.
  std::optional<RegressionError> SetDegree(int value);
  int XYCount() const { return static_cast<int>(s_[0]); }
  void XYAdd(double x, double y);
  // The fitted polynomial at x.
  double RegVal(double x);

private:
  // Degree, lowered to XYCount - 1 while there are not more points than that (-1 for
  // no point).
  int EffectiveDegree() const;
  void SolveIfNeeded();

  int degree_ = 2;
  double s_[2 * kMaxDegree + 1] = {};      // sums of x^k
  double t_[kMaxDegree + 1] = {};          // sums of y x^k
  double a_[kMaxDegree + 1][kMaxDegree + 2] = {};  // normal equations, right-hand side last
  double c_[kMaxDegree + 1] = {};          // c_[k] belongs to x^k
  bool valid_ = false;
};

}  // namespace vorn
