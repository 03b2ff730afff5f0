#pragma once
// The peak / valley hold of the memory trace: whether the live corrected point is to
// replace the memory point, compared in the quantity the channel's graph shows.

#include <string_view>

#include "state/vna_state.h"

namespace vorn {

// True when the live point `point` (1-based) of `parameter` is at least as high
// (holdMax) or at least as low (otherwise) as the memory point (memRe, memIm) in the
// quantity of `graphType`: dB for "LogMag", magnitude for "LinMag", SWR for "Smith"
// and "SWR" (reflection parameters only), the real or imaginary part for "Real" and
// "Imag", the signed phase for "Phase". Other graph types, parameters and points
// outside the arrays give false.
bool TestTraceHold(const PointData& live, bool holdMax, int point, std::string_view parameter,
                   std::string_view graphType, double memRe, double memIm);

// TestTraceHold with the parameter and graph type looked up once, for a whole trace.
class TraceHoldTest {
public:
  TraceHoldTest(const PointData& live, bool holdMax, std::string_view parameter, std::string_view graphType);
  bool operator()(int point, double memRe, double memIm) const;

private:
  enum class Quantity { None, DB, Mag, SWR, Re, Im, Phase };
  static Quantity QuantityOf(std::string_view graphType);
  static double Measure(Quantity q, double re, double im);

  bool holdMax_;
  Quantity q_ = Quantity::None;
  const PointArray* re_ = nullptr;
  const PointArray* im_ = nullptr;
};

}  // namespace vorn
