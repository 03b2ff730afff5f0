#include "graph/trace_hold.h"

#include <algorithm>

#include "instrument/numeric.h"

namespace vorn {

namespace {

// The magnitude below which a value shows as the dB floor (MagTodB's floor).
constexpr double kMinDbMagnitude = 1e-11;

enum class Quantity { None, DB, Mag, SWR, Re, Im, Phase };

Quantity QuantityOf(std::string_view graphType) {
  if (graphType == "LogMag") return Quantity::DB;
  if (graphType == "LinMag") return Quantity::Mag;
  if (graphType == "Smith" || graphType == "SWR") return Quantity::SWR;
  if (graphType == "Real") return Quantity::Re;
  if (graphType == "Imag") return Quantity::Im;
  if (graphType == "Phase") return Quantity::Phase;
  return Quantity::None;
}

double Measure(Quantity q, double re, double im) {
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

}  // namespace

bool TestTraceHold(const PointData& live, bool holdMax, int point, std::string_view parameter,
                   std::string_view graphType, double memRe, double memIm) {
  const Quantity q = QuantityOf(graphType);
  if (q == Quantity::None) return false;
  const bool reflection = parameter == "S11" || parameter == "S22";
  const bool transmission = parameter == "S21" || parameter == "S12";
  if (!reflection && !(transmission && q != Quantity::SWR)) return false;
  const PointArray* re = nullptr;
  const PointArray* im = nullptr;
  if (parameter == "S11") re = &live.CorrS11Re, im = &live.CorrS11Im;
  else if (parameter == "S22") re = &live.CorrS22Re, im = &live.CorrS22Im;
  else if (parameter == "S21") re = &live.CorrS21Re, im = &live.CorrS21Im;
  else re = &live.CorrS12Re, im = &live.CorrS12Im;
  if (point < 1 || static_cast<std::size_t>(point) > re->size()) return false;
  if (q == Quantity::DB) {
    // dB rise with the magnitude, so the magnitudes (floored as the dB are) compare the
    // same way without a logarithm per point.
    const double l = std::max(CplxMag((*re)[point - 1], (*im)[point - 1]), kMinDbMagnitude);
    const double m = std::max(CplxMag(memRe, memIm), kMinDbMagnitude);
    return holdMax ? l >= m : l <= m;
  }
  const double l = Measure(q, (*re)[point - 1], (*im)[point - 1]);
  const double m = Measure(q, memRe, memIm);
  return holdMax ? l >= m : l <= m;
}

}  // namespace vorn
