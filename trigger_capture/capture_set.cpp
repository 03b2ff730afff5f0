/*
 * Stores captured sweeps in eight arrays that grow on demand, and derives from the calibration in
 * force which parameters a capture or a copy back handles. Put and At share one index rule based
 * on the array's current sweep count, so growing an array means moving its values. The parameter
 * choice and the recorded calibration type both start from CalInForceOf, but each has its own
 * answer for the case of no calibration.
 */
#include "trigger_capture/capture_set.h"

#include <algorithm>

#include "state/cal_in_force.h"
#include "state/point_array.h"

namespace vorn {

namespace {

// Filled by position, so the order must match the members of CaptParams.
CaptParams ParamsOf(const CalMeasures& m) { return {m.S11, m.S21, m.S12, m.S22}; }

}  // namespace

CaptParams CaptureParams(const CalFlags& cal) {
  const CalInForce k = CalInForceOf(cal);
  // With no calibration the capture keeps S11.
  return k == CalInForce::None ? CaptParams{true, false, false, false} : ParamsOf(MeasuredBy(k));
}

CaptParams CopyBackParams(const CalFlags& cal) { return ParamsOf(MeasuredBy(CalInForceOf(cal))); }

// Clamps while still in 64 bits, so 5000000000 becomes 1024 instead of a truncated number.
int ClampCaptureTarget(long long n) {
  return static_cast<int>(std::clamp<long long>(n, kCaptureMinTarget, kCaptureSweeps));
}

double CaptureSet::At(CaptPart part, int p, int s) const {
  const Block& b = parts_[static_cast<std::size_t>(part)];
  // Tests against this array's own size, since the eight parts grow separately.
  if (p < 1 || p > b.points || s < 1 || s > b.sweeps) return 0.0;
  return b.v[static_cast<std::size_t>(p - 1) * static_cast<std::size_t>(b.sweeps) + static_cast<std::size_t>(s - 1)];
}

bool CaptureSet::Put(CaptPart part, int p, int s, double v, int reservePoints, int reserveSweeps) {
  if (p < 1 || p > kMaxPoints || s < 1 || s > kCaptureSweeps) return false;
  Block& b = parts_[static_cast<std::size_t>(part)];
  // The reservation is widened to include p and s, so the write below always lands inside.
  // Reserving the full capture at the first Put spares a copy for each later sweep.
  const int rp = std::clamp(std::max(reservePoints, p), 1, kMaxPoints);
  const int rs = std::clamp(std::max(reserveSweeps, s), 1, kCaptureSweeps);
  if (rp > b.points || rs > b.sweeps) {
    // Grown to the larger of both sizes, every value kept at its point and sweep.
    Block grown;
    grown.points = std::max(rp, b.points);
    grown.sweeps = std::max(rs, b.sweeps);
    grown.v.assign(static_cast<std::size_t>(grown.points) * static_cast<std::size_t>(grown.sweeps), 0.0);
    // The row length changes with the sweep count, so rows are copied one by one: going from 3 to
    // 5 sweeps moves point 2, sweep 1 from index 3 to index 5.
    for (int q = 0; q < b.points; ++q)
      std::copy_n(b.v.begin() + static_cast<std::ptrdiff_t>(q) * b.sweeps, b.sweeps,
                  grown.v.begin() + static_cast<std::ptrdiff_t>(q) * grown.sweeps);
    b = std::move(grown);
  }
  b.v[static_cast<std::size_t>(p - 1) * static_cast<std::size_t>(b.sweeps) + static_cast<std::size_t>(s - 1)] = v;
  return true;
}

std::size_t CaptureSet::ReservedBytes() const {
  std::size_t n = 0;
  for (const auto& b : parts_) n += b.v.size() * sizeof(double);
  return n;
}

void RecordCalType(CaptureSet& set, const CalFlags& cal) {
  set.CalAllSet = set.CalS11Set = set.CalS21Set = set.CalS121Set = false;
  switch (CalInForceOf(cal)) {
    case CalInForce::S11: set.CalS11Set = true; break;
    case CalInForce::TwelveTerm:
    case CalInForce::UnknownThru:
    case CalInForce::TRL: set.CalAllSet = true; break;
    default: set.CalS21Set = true; break;  // S21, S11+S21 and none
  }
}

}  // namespace vorn
