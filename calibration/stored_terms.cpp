/*
 * Moves per-point arrays between the standards' readings, the working error terms and the stored
 * set. CopyTerms saves the plan and the terms together; RestoreTerms copies both back, while
 * AllNewTerms resamples the stored terms onto the plan now in the state. Both finish with the
 * factory terms, computed for the working plan, so that plan must be in place by then. Point
 * counts are clamped before any array is touched.
 */
#include "calibration/stored_terms.h"

#include <algorithm>
#include <array>
#include <vector>

#include "instrument/cubic_spline.h"
#include "instrument/factory_terms.h"

namespace vorn {
namespace {

// Number of points a plan holds in the arrays (0 .. 10001).
int PlanPoints(int n) { return std::clamp(n, 0, kMaxPoints); }

// Entry j is shown once 2(j + 1) arrays are done: 6 after the second array, 100 after the
// thirty-sixth.
constexpr std::array<int, 18> kProgressSteps = {6,  11, 17, 22, 28, 34, 39, 45, 50,
                                                56, 62, 67, 73, 78, 84, 90, 95, 100};

}  // namespace

void StageCalReadings(VnaState& s) {
  ErrorTermSet& e = s.err;
  const CalStandards& c = s.calStd;
  // Holds references, so copying through a row writes straight into the state's own arrays.
  struct Staged {
    const CplxPointArray& reading;
    PointArray &re, &im;
  };
  const Staged staged[] = {
      {c.CalThruS21, e.ErrTfRe, e.ErrTfIm},          {c.CalThruS12, e.ErrTrRe, e.ErrTrIm},
      {c.CalIsoS21, e.ErrIfRe, e.ErrIfIm},           {c.CalIsoS12, e.ErrIrRe, e.ErrIrIm},
      {c.CalIsoBaseS21, e.ErrIf0Re, e.ErrIf0Im},     {c.CalIsoBaseS12, e.ErrIr0Re, e.ErrIr0Im},
      {c.CalLoadP1, e.PortMatchP1Re, e.PortMatchP1Im}, {c.CalLoadP2, e.PortMatchP2Re, e.PortMatchP2Im},
  };
  // Only these points are overwritten; a plan of 0 or fewer points copies nothing, though the
  // flags below are still set.
  const int n = PlanPoints(s.plan.NumPoints);
  for (const Staged& a : staged) {
    std::copy_n(a.reading.Re.begin(), n, a.re.begin());
    std::copy_n(a.reading.Im.begin(), n, a.im.begin());
  }
  const CalStepState& f = s.calStep;
  s.cal.ThruCalDone = f.ThruCalDone;
  s.cal.EnhancedIso = f.EnhancedIso;
  s.cal.EnhIsoMeasured = f.EnhIsoMeasured;
}

void CopyTerms(VnaState& s) {
  ErrorTermSet& e = s.err;
  // The clamp comes before the cast: at most 10001 fits in int16_t, and a negative count is stored
  // as 0.
  e.OrigNumPoints = static_cast<int16_t>(PlanPoints(s.plan.NumPoints));
  e.OrigStopFreq = s.plan.StopFreq;
  e.OrigStartFreq = s.plan.StartFreq;
  e.OrigStepFreq = s.plan.StepFreq;
  const int n = PlanPoints(s.plan.NumPoints);
  for (const TermArrayRef& t : TermArrayOrder)
    std::copy_n((e.*t.working).begin(), n, (e.*t.stored).begin());
}

void RestoreTerms(VnaState& s, Prompter& prompter) {
  ErrorTermSet& e = s.err;
  s.plan.StartFreq = e.OrigStartFreq;
  s.plan.StopFreq = e.OrigStopFreq;
  s.plan.NumPoints = e.OrigNumPoints;
  s.plan.StepFreq = e.OrigStepFreq;
  const int n = PlanPoints(e.OrigNumPoints);
  for (const TermArrayRef& t : TermArrayOrder)
    std::copy_n((e.*t.stored).begin(), n, (e.*t.working).begin());
  // Takes the plan from the state, so it must follow the assignments above.
  InterpolateFactoryTerms(s, prompter, s.plan.StartFreq, s.plan.StepFreq, s.plan.NumPoints);
}

void InterpolateTermArray(const VnaState& s, const PointArray& stored, PointArray& working,
                          Prompter& prompter) {
  const ErrorTermSet& e = s.err;
  CSplineObject spline(prompter);
  spline.init();
  const int stored_n = PlanPoints(e.OrigNumPoints);
  // Knots are rebuilt from the stored start and step: with start 1e6 and step 5e5, the third knot
  // lies at 2e6.
  for (int i = 1; i <= stored_n; ++i)
    spline.XYAdd(e.OrigStartFreq + (i - 1) * e.OrigStepFreq, stored[static_cast<size_t>(i - 1)]);
  // Knots that single precision cannot tell apart leave no spline: every value is then
  // 0, as with fewer than two stored points.
  const bool formed = stored_n >= 2 && spline.DoCoeffs() == SplineStatus::Ok;
  const int n = PlanPoints(s.plan.NumPoints);
  if (!formed) {
    std::fill_n(working.begin(), n, 0.0);
    return;
  }
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) x[static_cast<size_t>(i - 1)] = s.plan.StartFreq + (i - 1) * s.plan.StepFreq;
  // Tries all points in one call; if that returns false, each point is evaluated on its own and
  // overwrites whatever is in working.
  if (spline.GetYAscending(x.data(), n, working.data())) return;
  for (int i = 0; i < n; ++i) working[static_cast<size_t>(i)] = spline.GetY(x[static_cast<size_t>(i)]).value;
}

void AllNewTerms(VnaState& s, Prompter& prompter, Progress* progress) {
  ErrorTermSet& e = s.err;
  size_t k = 0;
  for (const TermArrayRef& t : TermArrayOrder) {
    InterpolateTermArray(s, e.*t.stored, e.*t.working, prompter);
    ++k;
    // The size test keeps the index inside the table: arrays after the thirty-sixth would leave
    // the bar at 100.
    if (progress && k % 2 == 0 && k / 2 <= kProgressSteps.size())
      progress->SetValue(kProgressSteps[k / 2 - 1]);
  }
  InterpolateFactoryTerms(s, prompter, s.plan.StartFreq, s.plan.StepFreq, s.plan.NumPoints);
}

}  // namespace vorn
