// The one-port ("S11"), response ("S21") and one-path ("S11 + S21") computations.

#include "calibration/enhanced_isolation.h"
#include "calibration/error_term_computations.h"
#include "calibration/reading_checks.h"
#include "calibration/standard_models.h"
#include "calibration/term_access.h"
#include "calibration/three_standard_solution.h"
#include "sweep/correction.h"

namespace vorn {

using cal::Get;

// Solves port 1 from its load, short and open readings and writes directivity, source match and
// tracking for each point. CalOn is set only after all terms are written.
std::string Compute_OnePortTerms(VnaState& vna, Prompter& prompter) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  StandardModels models(vna, prompter);
  if (std::string s = models.Prepare({0}, false); s != kComputeOk) return s;
  const CalStandards& c = vna.calStd;
  if (std::string s = cal::CheckFinite(vna, {cal::Reading("Port 1 Load", c.CalLoadP1),
                                            cal::Reading("Port 1 Short", c.CalShortP1),
                                            cal::Reading("Port 1 Open", c.CalOpenP1)});
      s != kComputeOk)
    return s;
  // The solutions are collected here first, so a refusal at any point returns before a single
  // working term has changed.
  std::vector<PortErrorBox> boxes;
  if (std::string s = cal::SolvePortAtEveryPoint(vna, models, 0, kOnePortOpenFloor, "Port 1", c.CalLoadP1,
                                                 c.CalShortP1, c.CalOpenP1, boxes);
      s != kComputeOk)
    return s;
  ErrorTermSet& e = vna.err;
  for (int k = 0; k < vna.plan.NumPoints; ++k) {
    const PortErrorBox& b = boxes[static_cast<std::size_t>(k)];
    VORN_SET_TERM(e, Df, k, b.directivity);
    VORN_SET_TERM(e, Sf, k, b.sourceMatch);
    VORN_SET_TERM(e, Rf, k, b.tracking);
  }
  vna.cal.CalOn = true;
  return kComputeOk;
}

// Expects the raw thru in ErrTf and, if measured, the isolation in ErrIf, and subtracts in place:
// a thru of 0.90 with leakage 0.01 becomes 0.89. A second run on the same arrays would subtract
// the leakage again, so the readings must be staged afresh.
std::string Compute_ResponseTerms(VnaState& vna) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  ErrorTermSet& e = vna.err;
  std::vector<cal::NamedReading> used = {{"Thru", &e.ErrTfRe, &e.ErrTfIm}};
  if (vna.calStep.CalIsoDone) used.push_back({"Isolation", &e.ErrIfRe, &e.ErrIfIm});
  if (std::string s = cal::CheckFinite(vna, used); s != kComputeOk) return s;
  for (int k = 0; k < vna.plan.NumPoints; ++k) {
    // Must precede the subtraction, which reads ErrIf. Zeroing it leaves the thru unchanged, and
    // explains why an unmeasured isolation is not among the checked readings.
    if (!vna.calStep.CalIsoDone) VORN_SET_TERM(e, If, k, (Cplx{0, 0}));
    VORN_SET_TERM(e, Tf, k, Sub(VORN_TERM(e, Tf, k), VORN_TERM(e, If, k)));
  }
  return kComputeOk;
}

// Reads ErrDf, ErrSf and ErrRf, so the one-port terms must already be in the working set. ErrTf
// holds the raw thru on entry and the finished tracking on return.
std::string Compute_S11S21Terms(VnaState& vna, bool enhancedIsoTicked) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  const CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  std::vector<cal::NamedReading> used = {cal::Reading("Thru", c.CalThruS11),
                                         {"Thru", &e.ErrTfRe, &e.ErrTfIm},
                                         {"Isolation", &e.ErrIf0Re, &e.ErrIf0Im}};
  if (enhancedIsoTicked)
    for (const cal::NamedReading& r : cal::IsolationReadings(c)) used.push_back(r);
  if (std::string s = cal::CheckFinite(vna, used); s != kComputeOk) return s;
  // Written after the finite check, so a refused computation leaves the flag as it was.
  vna.cal.EnhancedIso = enhancedIsoTicked ? 1 : 0;
  for (int i = 1; i <= vna.plan.NumPoints; ++i) {
    const int k = i - 1;
    if (vna.cal.EnhancedIso == 1) Compute_EnhIsoOnePath(vna, i);
    const Cplx thruS11 = Get(c.CalThruS11, k);
    // Comes before the subtraction below, which reads the leakage from ErrIf.
    UpdateIsolation1Path(e, vna.cal.EnhancedIso, thruS11.re, thruS11.im, i);
    const Cplx tf = Sub(VORN_TERM(e, Tf, k), VORN_TERM(e, If, k));
    const Cplx loadMatch = CorrectOnePort(thruS11, VORN_TERM(e, Df, k), VORN_TERM(e, Rf, k),
                                          VORN_TERM(e, Sf, k));
    // Takes the mismatch between source and load out of the thru: with tf 0.9, source match 0.1
    // and load match 0.2, the stored term is 0.9 x (1 - 0.02) = 0.882.
    VORN_SET_TERM(e, Tf, k, Mul(tf, Sub(One(), Mul(VORN_TERM(e, Sf, k), loadMatch))));
  }
  return kComputeOk;
}

}  // namespace vorn
