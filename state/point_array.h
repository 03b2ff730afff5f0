#pragma once
// Per-point arrays: one 64-bit value per plan point, indexed 0 to 10000 (point i at
// index i - 1), allocated once at their full size.

#include <cstddef>
#include <vector>

namespace vorn {

inline constexpr int kMaxPoints = 10001;

class PointArray {
public:
  explicit PointArray(double fill = 0.0) : v_(kMaxPoints, fill) {}
  double& operator[](std::size_t i) { return v_[i]; }
  double operator[](std::size_t i) const { return v_[i]; }
  std::size_t size() const { return v_.size(); }
  double* data() { return v_.data(); }
  const double* data() const { return v_.data(); }
  void Fill(double x) { v_.assign(v_.size(), x); }
  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }
  bool operator==(const PointArray&) const = default;

private:
  std::vector<double> v_;
};

}  // namespace vorn
