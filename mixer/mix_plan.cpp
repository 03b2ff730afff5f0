/*
 * Turns the texts of a mixer plan into checked numbers and then into one set of RF, IF and LO
 * frequencies per point. The LO level and the point count are checked first; then the chosen sweep
 * mode derives its end frequencies and a step in whole hertz. The points are filled from the start
 * values and that step, and the starts, stops and mode flags follow. The refusals all come before
 * the first write to the plan.
 */
#include "mixer/mix_plan.h"

#include <algorithm>

#include "base/text_number.h"

namespace vorn {

namespace {

bool RfOutside(double hz, double rfMaxMHz) { return hz < 0.3e6 || hz > rfMaxMHz * 1e6; }

}  // namespace

MixPlanOutcome BuildMixPlan(const MixPlanEntry& e, const MixPlanLimits& lim, MixPlanState& plan) {
  const Converted<float> level = CSng(Val(e.loLevel));
  if (!level.ok() || level.value > lim.loLevel[0] || level.value < lim.loLevel[1]) return {kMsgLoLevel};
  const float L = level.value;
  const double pts = Val(e.points);
  // Written as "not >= 2" so that a NaN is refused too. The limits apply before rounding: 200.5 is
  // accepted and rounds half to even, to 200 points.
  if (!(pts >= 2.0) || pts > 201.0) return {kMsgPoints};
  const int N = static_cast<int>(RoundHalfEven(pts));
  if (N < 2 || N > kMixMaxPoints) return {kMsgPoints};

  const double rfs = Val(e.rfStart) * 1e6;
  const double rfeIn = Val(e.rfStop) * 1e6;
  const double los0 = Val(e.loStart) * 1e6;
  const double ifs = Val(e.ifStart) * 1e6;
  const double ife = Val(e.ifStop) * 1e6;
  const bool high = e.highSide;

  double RFs = 0, RFe = 0, LOs = 0, LOe = 0, step = 0;
  // The LO can fall along the sweep, as on the low side with fixed RF and rising IF, so the ends
  // are sorted before they are compared with the limits.
  auto loOutside = [&] {
    const double lo = std::min(LOs, LOe), hi = std::max(LOs, LOe);
    return lo < lim.loFreq[0] || hi > lim.loFreq[1];
  };
  switch (e.mode) {
    case MixSweepMode::Sweep:
      RFs = rfs;
      RFe = rfeIn;
      // Both ends of the RF range are checked.
      if (RfOutside(RFs, lim.rfMaxMHz) || RfOutside(RFe, lim.rfMaxMHz) || RFe < RFs) return {kMsgRf};
      LOs = high ? RFs + ifs : RFs - ifs;
      LOe = high ? RFe + ifs : RFe - ifs;
      if (loOutside()) return {kMsgLoRange};
      // Rounding can leave the last point slightly off the entered stop: 1 MHz over 4 points gives
      // a step of 333333 Hz and ends 1 Hz low.
      step = RoundHalfEven((RFe - RFs) / (N - 1));
      break;
    case MixSweepMode::VarRF:
      RFs = rfs;
      // RF covers the same span as IF. On the low side the LO therefore stands still, and on the
      // high side it moves twice as fast: RF from 1000 MHz with IF 10 to 20 MHz takes the LO from
      // 1010 to 1030 MHz.
      RFe = rfs + ife - ifs;
      if (RfOutside(RFs, lim.rfMaxMHz) || RfOutside(RFe, lim.rfMaxMHz)) return {kMsgRf};
      LOs = high ? RFs + ifs : RFs - ifs;
      LOe = high ? RFe + ife : RFs - ifs;
      if (loOutside()) return {kMsgLoRange};
      step = RoundHalfEven((RFe - RFs) / (N - 1));
      break;
    case MixSweepMode::VarLO:
      LOs = los0;
      // The fixed RF follows from the first LO and IF: LO 1100 MHz with IF 100 to 200 MHz on the
      // high side gives RF 1000 MHz and an LO stop of 1200 MHz.
      RFs = RFe = high ? LOs - ifs : LOs + ifs;
      LOe = high ? LOs + (ife - ifs) : LOs - (ife - ifs);
      if (loOutside()) return {kMsgLoRange};
      if (RFs < 300000.0 || RFs > lim.rfMaxMHz * 1e6) return {kMsgRf};
      step = RoundHalfEven((ife - ifs) / (N - 1));
      break;
  }

  // Only frequencies, flags and the plan's totals are written from here on. The voltages and thru
  // levels in the points keep their former values, and MixPlanSet is left to the caller.
  plan.MixNumPoints = static_cast<int16_t>(N);
  plan.MixStep = step;
  plan.MixLOLevel = L;
  for (int i = 1; i <= N; ++i) {
    const double k = i - 1;
    MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(i)];
    double rf = 0, ifq = 0, lo = 0;
    switch (e.mode) {
      case MixSweepMode::Sweep:
        rf = RFs + k * step;
        ifq = ifs;
        lo = LOs + k * step;
        break;
      case MixSweepMode::VarRF:
        rf = RFs + k * step;
        ifq = ifs + k * step;
        lo = high ? LOs + 2 * k * step : LOs;
        break;
      case MixSweepMode::VarLO:
        rf = RFs;
        ifq = ifs + k * step;
        lo = high ? rf + ifq : rf - ifq;
        break;
    }
    p.RFFreq = p.MeasRFFreq = rf;
    p.IFFreq = ifq;
    p.LOFreq = p.MeasLOFreq = lo;
    p.RxIFFreq = ifq + kRxOffsetHz;
    p.RFLowFreq = rf <= kLowFreqLimitHz ? 1 : 0;
    p.IFLowFreq = ifq <= kLowFreqLimitHz ? 1 : 0;
  }
  switch (e.mode) {
    case MixSweepMode::Sweep:
      plan.MixRFStart = RFs;
      plan.MixRFStop = RFs + (N - 1) * step;
      plan.MixLOStart = LOs;
      plan.MixLOStop = LOs + (N - 1) * step;
      plan.MixIFStart = plan.MixIFStop = ifs;
      break;
    case MixSweepMode::VarRF:
      plan.MixRFStart = RFs;
      plan.MixRFStop = RFs + (N - 1) * step;
      plan.MixLOStart = LOs;
      plan.MixLOStop = LOe;
      plan.MixIFStart = ifs;
      plan.MixIFStop = ife;
      break;
    case MixSweepMode::VarLO:
      plan.MixRFStart = plan.MixRFStop = RFs;
      plan.MixLOStart = LOs;
      plan.MixLOStop = LOe;
      plan.MixIFStart = ifs;
      plan.MixIFStop = ife;
      break;
  }
  plan.MixModeSweep = e.mode == MixSweepMode::Sweep;
  plan.MixModeVarLO = e.mode == MixSweepMode::VarLO;
  plan.MixFixedLO = e.mode == MixSweepMode::VarRF && !high;
  return {};
}

}  // namespace vorn
