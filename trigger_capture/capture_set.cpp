#include "trigger_capture/capture_set.h"

#include <algorithm>

#include "state/point_array.h"

namespace vorn {

CaptParams CaptureParams(const CalFlags& cal) {
  if (cal.Cal12Term) return {true, true, true, true};
  if (cal.CalS11S21) return {true, true, false, false};
  if (cal.CalS21) return {false, true, false, false};
  return {true, false, false, false};
}

CaptParams CopyBackParams(const CalFlags& cal) {
  if (cal.Cal12Term) return {true, true, true, true};
  if (cal.CalS21) return {false, true, false, false};
  if (cal.CalS11S21) return {true, true, false, false};
  if (cal.CalS11) return {true, false, false, false};
  return {};
}

int ClampCaptureTarget(long long n) {
  return static_cast<int>(std::clamp<long long>(n, kCaptureMinTarget, kCaptureSweeps));
}

double CaptureSet::At(CaptPart part, int p, int s) const {
  if (p < 1 || p > kMaxPoints || s < 1 || s > kCaptureSweeps) return 0.0;
  const std::vector<double>& a = parts_[static_cast<std::size_t>(part)];
  const std::size_t i = Index(p, s);
  return i < a.size() ? a[i] : 0.0;
}

bool CaptureSet::Put(CaptPart part, int p, int s, double v, int reservePoints, int reserveSweeps) {
  if (p < 1 || p > kMaxPoints || s < 1 || s > kCaptureSweeps) return false;
  std::vector<double>& a = parts_[static_cast<std::size_t>(part)];
  const int rp = std::clamp(std::max(reservePoints, p), 1, kMaxPoints);
  const int rs = std::clamp(std::max(reserveSweeps, s), 1, kCaptureSweeps);
  const std::size_t need = Index(rp, rs) + 1;
  if (a.size() < need) a.resize(need, 0.0);
  a[Index(p, s)] = v;
  return true;
}

std::size_t CaptureSet::ReservedBytes() const {
  std::size_t n = 0;
  for (const auto& a : parts_) n += a.size() * sizeof(double);
  return n;
}

void RecordCalType(CaptureSet& set, const CalFlags& cal) {
  set.CalAllSet = set.CalS11Set = set.CalS21Set = set.CalS121Set = false;
  if (cal.Cal12Term) set.CalAllSet = true;
  else if (cal.CalS11) set.CalS11Set = true;
  else set.CalS21Set = true;
}

}  // namespace vorn
