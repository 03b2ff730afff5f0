/*
 * Keeps a ring of samples and their running sum for each point. init sizes everything and must
 * come before AverData, which adds a sample, takes the oldest out of the sum once the window is
 * full, and returns the mean.
 */
#include "sweep/moving_average.h"

#include <cstddef>

namespace vorn {

int16_t MovingAver::init(int numPoints, int n) {
  NumPoints = numPoints < 0 ? 0 : numPoints;
  WindowLength = static_cast<int16_t>(n < 1 ? 1 : (n > kMaxWindow ? kMaxWindow : n));
  const std::size_t size = static_cast<std::size_t>(NumPoints) + 1;
  // Slots 0 .. n + 1 of every point: the window's n samples and the one leaving it.
  Ring.assign(size * static_cast<std::size_t>(WindowLength + 2) * 2, 0.0);
  SumRe.assign(size, 0.0);
  SumIm.assign(size, 0.0);
  NextSlot.assign(size, 0);
  OldSlot.assign(size, 0);
  SampleCount.assign(size, 0);
  // SampleCount is the number of samples plus one, so it starts at 1 and is already the right
  // divisor for the sample being added.
  for (std::size_t i = 1; i < size; ++i) {
    NextSlot[i] = 1;
    SampleCount[i] = 1;
  }
  return WindowLength;
}

int16_t MovingAver::CounterValue(int point) const { return Valid(point) ? SampleCount[point] : 0; }

bool MovingAver::AverData(int point, double re, double im, double& meanRe, double& meanIm) {
  if (!Valid(point)) return false;
  const int n = WindowLength;
  const std::size_t stride = static_cast<std::size_t>(NumPoints) + 1;
  auto slot = [&](int s) { return (static_cast<std::size_t>(s) * stride + point) * 2; };

  SumRe[point] += re;
  SumIm[point] += im;
  const std::size_t next = slot(NextSlot[point]);
  Ring[next] = re;
  Ring[next + 1] = im;

  const bool full = SampleCount[point] > n;
  if (full) {
    // The oldest of the n + 1 stored samples leaves the window.
    OldSlot[point] = static_cast<int16_t>(NextSlot[point] == n + 1 ? 1 : NextSlot[point] + 1);
    // With n = 2 and samples 1, 2, 4, the third goes to slot 3, slot 1 is the oldest, and the sum
    // 7 - 1 = 6 gives a mean of 3.
    const std::size_t old = slot(OldSlot[point]);
    SumRe[point] -= Ring[old];
    SumIm[point] -= Ring[old + 1];
  }

  const double count = full ? n : SampleCount[point];
  meanRe = SumRe[point] / count;
  meanIm = SumIm[point] / count;

  if (SampleCount[point] <= n) ++SampleCount[point];
  NextSlot[point] = static_cast<int16_t>(NextSlot[point] == n + 1 ? 1 : NextSlot[point] + 1);
  return true;
}

}  // namespace vorn
