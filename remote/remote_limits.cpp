/*
 * Keeps limit segments for each S-parameter and tests a trace against them. SetLimits stores the
 * bands in Hz from frequencies given in MHz. TestLimits has FormatTrace write each point, reads
 * the value back from that text and compares it, so limits apply to the same formatted, possibly
 * smoothed value a client receives.
 */
#include "remote/remote_limits.h"

#include <cmath>

#include "base/number_text.h"
#include "remote/remote_call.h"
#include "remote/remote_format.h"
#include "state/vna_state.h"

namespace vorn::remote {
namespace {

// The index selects the parameter's row in RemoteLimits. "RAWDATA" gives -1 too, which keeps items
// that are no single pair out of TestLimits.
int ParamIndex(const std::string& param) {
  const std::string p = Upper(param);
  if (p == "S11") return 0;
  if (p == "S21") return 1;
  if (p == "S12") return 2;
  if (p == "S22") return 3;
  return -1;
}

// The text "x,value" split at its first ","; empty when there is none.
std::string ValueText(const std::string& item) {
  const size_t c = item.find(',');
  return c == std::string::npos ? std::string() : item.substr(c + 1);
}

}  // namespace

std::string SetLimits(RemoteLimits& limits, int segment, const std::string& param, const VornVariant& freqLow,
                      const VornVariant& freqHigh, const VornVariant& min, const VornVariant& max) {
  if (segment < 1 || segment > kLimitSegments) return "Error";
  const int p = ParamIndex(param);
  if (p < 0) return "Error";
  RemoteLimitSegment& seg = limits[static_cast<size_t>(p)][static_cast<size_t>(segment - 1)];
  const std::string low = ToText(freqLow);
  // Reads back in Hz what was set in MHz: a low edge set as 100 returns as 100000000 Hz. The other
  // arguments are ignored here and for "RESET".
  if (low == "?")
    return GeneralText(seg.FreqLow) + "," + GeneralText(seg.FreqHigh) + "," + GeneralTextSingle(seg.MinLimit) +
           "," + GeneralTextSingle(seg.MaxLimit);
  if (Upper(low) == "RESET") {
    // The 0 to 0 band leaves the segment matching only a point at exactly 0 Hz.
    seg = {0.0, 0.0, 400.0f, -400.0f};
    return "OK";
  }
  // A NaN would pass every comparison of TestLimits: a segment holds finite numbers only.
  const Converted<double> fl = ToFiniteDouble(freqLow), fh = ToFiniteDouble(freqHigh);
  const Converted<float> lo = ToFiniteSingle(min), hi = ToFiniteSingle(max);
  if (!fl.ok() || !fh.ok() || !lo.ok() || !hi.ok()) return "Error";
  const double lowHz = fl.value * 1e6, highHz = fh.value * 1e6;
  // Scaling can overflow a finite number: 1e305 MHz becomes infinite.
  if (!std::isfinite(lowHz) || !std::isfinite(highHz)) return "Error";
  // The maximum comes before the minimum in the segment, the reverse of the argument order.
  seg = {lowHz, highHz, hi.value, lo.value};
  return "OK";
}

std::string TestLimits(VnaState& st, RemoteTraces& traces, const RemoteLimits& limits, const std::string& param,
                       const VornVariant& freqLow, const VornVariant& freqHigh, const VornVariant& format) {
  const Converted<double> flc = ToDouble(freqLow), fhc = ToDouble(freqHigh);
  if (!flc.ok() || !fhc.ok()) return "Error";
  const double fl = flc.value * 1e6, fh = fhc.value * 1e6;
  // A low edge of 0 selects the whole plan, whatever the high edge is.
  if (fl >= fh && fl != 0.0) return "Error";
  const SweepPlan& plan = st.plan;
  int first = 1, last = plan.NumPoints;
  if (fl != 0.0) {
    // Rounds to the nearest point, counted from 1: with start and step 1 MHz, 3.4 MHz gives
    // floor(3.9) = 3 and 3.6 MHz gives floor(4.1) = 4. A zero step gives no finite result and is
    // refused below.
    const double a = std::floor((fl - plan.StartFreq) / plan.StepFreq + 1.5);
    const double b = std::floor((fh - plan.StartFreq) / plan.StepFreq + 1.5);
    if (!std::isfinite(a) || !std::isfinite(b)) return "Error";
    // An edge below the plan starts at its first point; one beyond its end is refused
    // by the formatter.
    first = a < 1.0 ? 1 : (a > kMaxPoints + 1.0 ? kMaxPoints + 1 : static_cast<int>(a));
    // Clamping before the cast keeps the number within int, and a result of at least 1 keeps
    // FormatTrace from taking it as a request for every point.
    last = b < 1.0 ? 1 : (b > kMaxPoints + 1.0 ? kMaxPoints + 1 : static_cast<int>(b));
  }
  const int p = ParamIndex(param);
  if (p < 0) return "Error";
  const std::string type = Upper(ToText(format));
  std::string report;
  for (int n = first; n <= last; ++n) {
    const double f = plan.StartFreq + (n - 1) * plan.StepFreq;
    const std::string item = FormatTrace(st, traces, Upper(param), type, n);
    if (item == "Error" || item.find("Error") != std::string::npos) return "Error";
    const std::string actual = ValueText(item);
    const Converted<float> v = CSng(actual);
    if (!v.ok()) return "Error";
    for (const RemoteLimitSegment& seg : limits[static_cast<size_t>(p)]) {
      // Both edges belong to the band, so a point on an edge shared by two segments is tested
      // against both and may be reported twice.
      if (!(seg.FreqLow <= f && f <= seg.FreqHigh)) continue;
      // A value equal to a limit passes.
      if (v.value > seg.MaxLimit)
        report += GeneralText(f) + " MaxLimit =" + GeneralTextSingle(seg.MaxLimit) + " Actual =" + actual + " ";
      if (v.value < seg.MinLimit)
        report += GeneralText(f) + " MinLimit =" + GeneralTextSingle(seg.MinLimit) + " Actual =" + actual + " ";
    }
  }
  return report.empty() ? "Pass" : report;
}

}  // namespace vorn::remote
