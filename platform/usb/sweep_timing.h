#pragma once
// The analyser's sweeps in time, as the host sees them: what demo mode paces its sweeps
// by, and what the simulated analyser sends its sweeps' bytes by.
//
// Measuring and sending overlap, so a point takes the longer of
// - the link: the point's record (32 bytes a direction) at kLinkBytesPerMs;
// - the receivers: the synthesisers' extra settling, then each direction integrated for
//   the bandwidth's decimation factor x kReceiverUnitMs; in CW (time) mode at least the
//   time per point.
// Point i (from 0) is ready msPerPoint x (i + 1) after the sweep began, a whole record
// at a time.

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vorn {

// The analyser's USB FIFO link: about a megabyte a second.
inline constexpr double kLinkBytesPerMs = 1000.0;
// Integration time of one decimation step: the reciprocal of the 140 kHz bandwidth.
inline constexpr double kReceiverUnitMs = 1.0 / 140.0;
// The record of one point and direction.
inline constexpr int kPointRecordBytesPerDirection = 32;

struct PointTimeInputs {
  double decimationFactor = 1.0;  // of the bandwidth in force
  int directions = 1;             // 1 ("F") or 2 ("A")
  int extraSettlingMs = 0;
  bool cwMode = false;
  double cwTimeMs = 0.0;          // time per point in CW mode
};

// The time per point (ms).
inline double SweepPointMs(const PointTimeInputs& in) {
  const int directions = std::max(in.directions, 1);
  double receivers = std::max(in.extraSettlingMs, 0) + directions * in.decimationFactor * kReceiverUnitMs;
  if (in.cwMode) receivers = std::max(receivers, in.cwTimeMs);
  const double link = directions * kPointRecordBytesPerDirection / kLinkBytesPerMs;
  return std::max(link, receivers);
}

// The bytes of a sweep of `total` bytes in records of `record` bytes that are ready
// `elapsedMs` after it began; all of them when msPerPoint is 0 or less.
inline size_t SweepBytesDue(double elapsedMs, double msPerPoint, size_t record, size_t total) {
  if (!(msPerPoint > 0.0) || record == 0) return total;
  const double records = std::floor(std::max(elapsedMs, 0.0) / msPerPoint);
  if (records * static_cast<double>(record) >= static_cast<double>(total)) return total;
  return static_cast<size_t>(records) * record;
}

}  // namespace vorn
