#pragma once
// Point-by-point moving average of complex sweep data over the last n sweeps (n 1 to
// 255). Each call adds the newest sample of one point and returns the mean of that
// point's window; the sums are kept incrementally, so a call costs the same for any n.

#include <cstdint>
#include <vector>

namespace vorn {

class MovingAver {
public:
  static constexpr int kMaxWindow = 255;

  // Sizes every array afresh for points 1..numPoints (index 0 unused) and a window of n
  // clamped to 1..255 (each point keeps n + 1 samples), discarding all samples. Returns
  // the window in force.
  int16_t init(int numPoints, int n);
  // Samples added at the point so far plus one, at most n + 1. 0 for a point outside
  // 1..numPoints (or before init).
  int16_t CounterValue(int point) const;
  // Adds one sample at the point and gives the mean of its window. A point outside
  // 1..numPoints (or before init) changes nothing, writes no output and gives false.
  bool AverData(int point, double re, double im, double& meanRe, double& meanIm);

private:
  bool Valid(int point) const { return point >= 1 && point <= NumPoints; }

  // The rings of all points, slot-major: slot s of point i holds its real part at
  // element 2 (s (numPoints + 1) + i) and the imaginary part next to it. A sweep adds
  // one sample per point into the same slot of every point, so it walks memory in order.
  std::vector<double> Ring;
  std::vector<double> SumRe;
  std::vector<double> SumIm;
  int16_t WindowLength = 1;
  std::vector<int16_t> NextSlot;
  std::vector<int16_t> OldSlot;
  std::vector<int16_t> SampleCount;
  int NumPoints = 0;
};

}  // namespace vorn
