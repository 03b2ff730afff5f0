/*
 * Derives group delay and the time-domain response from a parameter's whole trace. GroupDelay
 * works only on its arguments, while TimeDomainTrace runs the transform in the shared
 * TimeDomainState and keeps each parameter's result in RemoteTraces. Before computing, it compares
 * a key of the data and settings with the cached one, so repeated requests for single points cost
 * one transform.
 */
#include "remote/remote_derived.h"

#include "instrument/numeric.h"
#include "platform/prompter.h"
#include "sweep/time_domain.h"
#include "sweep/enhancements.h"
#include "sweep/smoothing.h"

namespace vorn::remote {
namespace {

std::array<const PointArray*, 2> Corrected(const VnaState& st, int p) {
  const PointData& d = st.data;
  switch (p) {
    case 0: return {&d.CorrS11Re, &d.CorrS11Im};
    case 1: return {&d.CorrS21Re, &d.CorrS21Im};
    case 2: return {&d.CorrS12Re, &d.CorrS12Im};
    default: return {&d.CorrS22Re, &d.CorrS22Im};
  }
}

// Everything the response depends on, as numbers.
std::vector<double> Key(const VnaState& st, int p) {
  // Reads NumPoints values without a limit of its own, so TimeDomainTrace checks the point count
  // before calling it. The window and termination are compared separately.
  const SweepPlan& plan = st.plan;
  const TimeDomainState& td = st.td;
  const std::array<const PointArray*, 2> c = Corrected(st, p);
  std::vector<double> key = {plan.StartFreq, plan.StepFreq, static_cast<double>(plan.NumPoints),
                             plan.CWMode ? 1.0 : 0.0, td.TDStartNs, td.TDStepNs, td.TDTermOhms,
                             static_cast<double>(td.KaiserOrder)};
  for (int i = 0; i < plan.NumPoints; ++i) {
    key.push_back((*c[0])[static_cast<size_t>(i)]);
    key.push_back((*c[1])[static_cast<size_t>(i)]);
  }
  return key;
}

}  // namespace

std::vector<double> GroupDelay(const SweepPlan& plan, const PointArray& re, const PointArray& im) {
  const int n = std::min(plan.NumPoints, kMaxPoints);
  if (n < 2) return {};
  std::vector<double> gd(static_cast<size_t>(n), 0.0);
  float p = PhaseDeg(re[0], im[0]);
  for (int i = 2; i <= n; ++i) {
    const float q = PhaseDeg(re[static_cast<size_t>(i - 1)], im[static_cast<size_t>(i - 1)]);
    // Previous minus current phase, so a falling phase gives a positive delay. The step is brought
    // into -180..180 degrees: from -170 to 170 gives -340, then 20. At a step of 1 MHz that is 20
    // / 360 / 1e6, about 55.6 ns.
    double d = static_cast<double>(p) - q;
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    gd[static_cast<size_t>(i - 1)] = d / 57.295775 / (plan.StepFreq * 6.2831853);
    p = q;
  }
  gd[0] = gd[1];
  return gd;
}

bool TimeDomainTrace(VnaState& st, RemoteTraces& t, int p, const std::vector<float>*& trace) {
  const int n = st.plan.NumPoints;
  // The input is filled from index 1 to n, so n must stay below the array size.
  if (!TimeDomainPointsSupported(n) || n >= kTDInputSize) return false;
  TimeDomainCache& cache = t.TimeDomain[static_cast<size_t>(p)];
  std::vector<double> key = Key(st, p);
  // Points into the cache, so the caller's values change when this parameter is computed again.
  trace = &cache.values;
  const TimeDomainState& settings = st.td;
  // A NaN in the data never equals itself, so such a trace is computed afresh at each call.
  if (cache.valid && cache.key == key && cache.window == settings.TDWindow &&
      cache.termination == settings.TDTermination)
    return true;
  TimeDomainState& td = st.td;
  const std::array<const PointArray*, 2> c = Corrected(st, p);
  for (int i = 1; i <= n; ++i) {
    double re = 0.0, im = 0.0;
    RotateRefPlane(st.plan, (*c[0])[static_cast<size_t>(i - 1)], (*c[1])[static_cast<size_t>(i - 1)],
                   kLibraryTDDelay, i, re, im);
    td.TDInputRe[static_cast<size_t>(i)] = re;
    td.TDInputIm[static_cast<size_t>(i)] = im;
  }
  // The response's knot grid spans 1 / step, as for the plan a calibration file brings.
  if (st.plan.StepFreq > 0.0) td.TDMaxSpanNs = static_cast<float>(1e9 / st.plan.StepFreq);
  ComputeTimeDomain(td, n, td.TDWindow, td.TDTermination, td.KaiserOrder, static_cast<double>(td.TDTermOhms));
  TDSplineInit(td, n);
  HeadlessPrompter headless;
  cache.values.assign(static_cast<size_t>(n), 0.0f);
  for (int i = 1; i <= n; ++i) {
    const float time = static_cast<float>((td.TDStartNs + (i - 1) * td.TDStepNs) * 1e-9);
    // The results are copied out because the next parameter's transform reuses the same working
    // arrays in td.
    cache.values[static_cast<size_t>(i - 1)] = static_cast<float>(TDSplineEval(td, n, time, headless));
  }
  cache.key = std::move(key);
  cache.window = td.TDWindow;
  cache.termination = td.TDTermination;
  cache.valid = true;
  return true;
}

}  // namespace vorn::remote
