#include "instrument/regression.h"

#include <cmath>

namespace vorn {

RegressionObject::RegressionObject() {
  init();
  degree_ = 2;
}

void RegressionObject::init() {
  for (double& v : s_) v = 0.0;
  for (double& v : t_) v = 0.0;
  for (double& v : c_) v = 0.0;
  valid_ = false;
}

std::optional<RegressionError> RegressionObject::SetDegree(int value) {
  if (value < 0 || value > kMaxDegree) {
    return RegressionError{kInvalidDegreeError, "RegressionObject",
                           std::to_string(value) + " is an invalid property value! Use 0<= Degree <= " +
                               std::to_string(kMaxDegree)};
  }
  init();
  degree_ = value;
  return std::nullopt;
}

void RegressionObject::XYAdd(double x, double y) {
  valid_ = false;
  s_[0] += 1.0;
  t_[0] += y;
  double p = 1.0;
  for (int k = 1; k <= degree_; ++k) {
    p *= x;
    s_[k] += p;
    t_[k] += y * p;
  }
  for (int k = degree_ + 1; k <= 2 * degree_; ++k) {
    p *= x;
    s_[k] += p;
  }
}

int RegressionObject::EffectiveDegree() const {
  const int n = XYCount();
  return n > degree_ ? degree_ : n - 1;
}

void RegressionObject::SolveIfNeeded() {
  if (valid_) return;
  const int d = EffectiveDegree();
  if (d < 0) return;

  for (int i = 0; i <= d; ++i) {
    for (int j = 0; j <= d; ++j) a_[i][j] = s_[i + j];
    a_[i][d + 1] = t_[i];
  }

  // Gaussian elimination with partial pivoting; ties keep the earlier row.
  for (int i = 0; i <= d; ++i) {
    int best = i;
    for (int r = i + 1; r <= d; ++r) {
      if (std::fabs(a_[r][i]) > std::fabs(a_[best][i])) best = r;
    }
    if (best != i) {
      for (int k = i; k <= d + 1; ++k) std::swap(a_[i][k], a_[best][k]);
    }
    // A zero pivot (all x equal at degree 1 or more) leaves the coefficients of the last
    // successful solve in place and still invalid, so the next query tries again.
    if (a_[i][i] == 0.0) return;
    for (int j = i + 1; j <= d; ++j) {
      const double f = a_[j][i] / a_[i][i];
      a_[j][i] = 0.0;
      for (int k = i + 1; k <= d + 1; ++k) a_[j][k] -= f * a_[i][k];
    }
  }

  double c[kMaxDegree + 1] = {};
  for (int i = d; i >= 0; --i) {
    double known = 0.0;  // the terms of the coefficients already found, summed first
    for (int j = i + 1; j <= d; ++j) known += a_[i][j] * c[j];
    c[i] = (a_[i][d + 1] - known) / a_[i][i];
    // An overflow on the way counts as a failed solve like a zero pivot.
    if (!std::isfinite(c[i])) return;
  }
  for (int i = 0; i <= d; ++i) c_[i] = c[i];
  valid_ = true;
}

double RegressionObject::Coeff(int exponent) {
  SolveIfNeeded();
  if (exponent < -kMaxDegree || exponent > kMaxDegree) return 0.0;
  const int k = exponent < 0 ? -exponent : exponent;
  return k <= EffectiveDegree() ? c_[k] : 0.0;
}

double RegressionObject::RegVal(double x) {
  SolveIfNeeded();
  const int d = EffectiveDegree();
  double sum = 0.0;
  double p = 1.0;
  for (int k = 0; k <= d; ++k) {
    sum += c_[k] * p;
    p *= x;
  }
  return sum;
}

}  // namespace vorn
