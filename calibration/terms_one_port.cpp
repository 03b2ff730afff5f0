// The one-port ("S11"), response ("S21") and one-path ("S11 + S21") computations.

#include "calibration/enhanced_isolation.h"
#include "calibration/error_term_computations.h"
#include "calibration/standard_models.h"
#include "calibration/term_access.h"
#include "calibration/three_standard_solution.h"
#include "sweep/correction.h"

namespace vorn {

using cal::Get;

std::string Compute_OnePortTerms(VnaState& vna, Prompter& prompter) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  StandardModels models(vna, prompter);
  if (std::string s = models.Prepare({0}, false); s != kComputeOk) return s;
  const CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (int i = 1; i <= vna.plan.NumPoints; ++i) {
    const int k = i - 1;
    const double f = models.Freq(i);
    const Cplx gO = models.Open(0, i, f, kOnePortOpenFloor);
    const Cplx gS = models.Short(0, i, f);
    const Cplx gL = models.Load(0, i, f);
    const PortErrorBox b = SolveThreeStandards(gL, gS, gO, Get(c.CalLoadP1, k),
                                               Get(c.CalShortP1, k), Get(c.CalOpenP1, k));
    VORN_SET_TERM(e, Df, k, b.directivity);
    VORN_SET_TERM(e, Sf, k, b.sourceMatch);
    VORN_SET_TERM(e, Rf, k, b.tracking);
  }
  vna.cal.CalOn = true;
  return kComputeOk;
}

std::string Compute_ResponseTerms(VnaState& vna) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  ErrorTermSet& e = vna.err;
  for (int k = 0; k < vna.plan.NumPoints; ++k) {
    if (!vna.calStep.CalIsoDone) VORN_SET_TERM(e, If, k, (Cplx{0, 0}));
    VORN_SET_TERM(e, Tf, k, Sub(VORN_TERM(e, Tf, k), VORN_TERM(e, If, k)));
  }
  return kComputeOk;
}

std::string Compute_S11S21Terms(VnaState& vna, bool enhancedIsoTicked) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  vna.cal.EnhancedIso = enhancedIsoTicked ? 1 : 0;
  const CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (int i = 1; i <= vna.plan.NumPoints; ++i) {
    const int k = i - 1;
    if (vna.cal.EnhancedIso == 1) Compute_EnhIsoOnePath(vna, i);
    const Cplx thruS11 = Get(c.CalThruS11, k);
    UpdateIsolation1Path(e, vna.cal.EnhancedIso, thruS11.re, thruS11.im, i);
    const Cplx tf = Sub(VORN_TERM(e, Tf, k), VORN_TERM(e, If, k));
    const Cplx loadMatch = CorrectOnePort(thruS11, VORN_TERM(e, Df, k), VORN_TERM(e, Rf, k),
                                          VORN_TERM(e, Sf, k));
    VORN_SET_TERM(e, Tf, k, Mul(tf, Sub(One(), Mul(VORN_TERM(e, Sf, k), loadMatch))));
  }
  return kComputeOk;
}

}  // namespace vorn
