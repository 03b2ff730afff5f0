/*
 * Decides whether a live point takes the place of a memory point in a peak or valley hold. The
 * constructor turns the graph type and parameter name into a quantity and a pair of live arrays;
 * the call operator then reads one point, measures both values and compares them. An unsupported
 * combination leaves the quantity at None, which makes later calls answer false.
 */
#include "graph/trace_hold.h"

#include <algorithm>

#include "instrument/numeric.h"

namespace vorn {

namespace {

// The magnitude below which a value shows as the dB floor (MagTodB's floor).
constexpr double kMinDbMagnitude = 1e-11;

}  // namespace

TraceHoldTest::Quantity TraceHoldTest::QuantityOf(std::string_view graphType) {
  if (graphType == "LogMag") return Quantity::DB;
  if (graphType == "LinMag") return Quantity::Mag;
  if (graphType == "Smith" || graphType == "SWR") return Quantity::SWR;
  if (graphType == "Real") return Quantity::Re;
  if (graphType == "Imag") return Quantity::Im;
  if (graphType == "Phase") return Quantity::Phase;
  return Quantity::None;
}

double TraceHoldTest::Measure(Quantity q, double re, double im) {
  switch (q) {
    case Quantity::DB: return MagTodB(re, im);
    case Quantity::Mag: return CplxMag(re, im);
    case Quantity::SWR: return ReflToSWR(re, im);
    case Quantity::Re: return re;
    case Quantity::Im: return im;
    case Quantity::Phase: return PhaseDeg(re, im);  // compared as 32-bit values
    case Quantity::None: break;
  }
  return 0.0;
}

// Keeps pointers into `live`, so that object must outlive this one, and later changes to its
// arrays are seen. On an early return the pointers stay null.
TraceHoldTest::TraceHoldTest(const PointData& live, bool holdMax, std::string_view parameter,
                             std::string_view graphType)
    : holdMax_(holdMax) {
  const Quantity q = QuantityOf(graphType);
  if (q == Quantity::None) return;
  const bool reflection = parameter == "S11" || parameter == "S22";
  const bool transmission = parameter == "S21" || parameter == "S12";
  // SWR is defined from a reflection, so S21 and S12 are accepted only for the other quantities.
  if (!reflection && !(transmission && q != Quantity::SWR)) return;
  q_ = q;
  if (parameter == "S11") re_ = &live.CorrS11Re, im_ = &live.CorrS11Im;
  else if (parameter == "S22") re_ = &live.CorrS22Re, im_ = &live.CorrS22Im;
  else if (parameter == "S21") re_ = &live.CorrS21Re, im_ = &live.CorrS21Im;
  else re_ = &live.CorrS12Re, im_ = &live.CorrS12Im;
}

bool TraceHoldTest::operator()(int point, double memRe, double memIm) const {
  // This check must precede the use of re_ and im_, which are null when the quantity is None.
  if (q_ == Quantity::None) return false;
  if (point < 1 || static_cast<std::size_t>(point) > re_->size()) return false;
  const double liveRe = (*re_)[static_cast<std::size_t>(point - 1)];
  const double liveIm = (*im_)[static_cast<std::size_t>(point - 1)];
  if (q_ == Quantity::DB) {
    // dB rise with the magnitude, so the magnitudes (floored as the dB are) compare the
    // same way without a logarithm per point.
    const double l = std::max(CplxMag(liveRe, liveIm), kMinDbMagnitude);
    const double m = std::max(CplxMag(memRe, memIm), kMinDbMagnitude);
    // Equality replaces in both directions. Magnitudes 1e-13 and 1e-12 are both raised to 1e-11,
    // so they tie.
    return holdMax_ ? l >= m : l <= m;
  }
  const double l = Measure(q_, liveRe, liveIm);
  const double m = Measure(q_, memRe, memIm);
  return holdMax_ ? l >= m : l <= m;
}

bool TestTraceHold(const PointData& live, bool holdMax, int point, std::string_view parameter,
                   std::string_view graphType, double memRe, double memIm) {
  // The names are looked up on each call; a loop over a trace is cheaper with one TraceHoldTest.
  return TraceHoldTest(live, holdMax, parameter, graphType)(point, memRe, memIm);
}

}  // namespace vorn
