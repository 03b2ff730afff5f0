// The 12-term computations with a known thru: two kits and a flush thru, and one kit
// with its calibrated thru.

#include "calibration/enhanced_isolation.h"
#include "calibration/error_term_computations.h"
#include "calibration/reading_checks.h"
#include "calibration/standard_models.h"
#include "calibration/term_access.h"
#include "calibration/three_standard_solution.h"
#include "sweep/correction.h"

namespace vorn {

using cal::Get;

namespace {

// The match of the far port seen through a flush thru: the thru's reflection corrected
// with the near port's box.
Cplx FlushLoadMatch(Cplx thruRefl, const PortErrorBox& b) {
  const Cplx s = Sub(thruRefl, b.directivity);
  // Solves reading = directivity + tracking * g / (1 - sourceMatch * g) for g. With directivity
  // 0.1, source match 0.5, tracking 0.8 and a reading of 0.5, s is 0.4 and the result 0.4 / (0.2 +
  // 0.8) = 0.4.
  return Div(s, Add(Mul(b.sourceMatch, s), b.tracking));
}

void StoreForward(ErrorTermSet& e, int k, const PortErrorBox& b) {
  VORN_SET_TERM(e, Df, k, b.directivity);
  VORN_SET_TERM(e, Sf, k, b.sourceMatch);
  VORN_SET_TERM(e, Rf, k, b.tracking);
}

void StoreReverse(ErrorTermSet& e, int k, const PortErrorBox& b) {
  VORN_SET_TERM(e, Dr, k, b.directivity);
  VORN_SET_TERM(e, Sr, k, b.sourceMatch);
  VORN_SET_TERM(e, Rr, k, b.tracking);
}

}  // namespace

// Both solves come before the first write to the error terms, so a refusal up to there returns
// with this function having set none. Tf and Tr must hold the raw thru transmission on entry: the
// loop reads them and puts the tracking terms in their place.
std::string Compute_TwoKitTerms(VnaState& vna, Prompter& prompter) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  StandardModels models(vna, prompter);
  // No thru model is asked for: a flush thru has S21 and S12 of 1 and no reflection, which the
  // formulas below take as given.
  if (std::string s = models.Prepare({0, 1}, false); s != kComputeOk) return s;
  const CalStandards& c = vna.calStd;
  std::vector<PortErrorBox> boxes1, boxes2;
  if (std::string s = cal::SolveBothPorts(vna, models, 1, vna.cal.EnhancedIso == 1, boxes1, boxes2);
      s != kComputeOk)
    return s;
  ErrorTermSet& e = vna.err;
  const CalLoadReadings loads = CalLoads(vna);
  for (int i = 1; i <= vna.plan.NumPoints; ++i) {
    const int k = i - 1;
    const Cplx thruS11 = Get(c.CalThruS11, k), thruS22 = Get(c.CalThruS22, k);

    const PortErrorBox& p1 = boxes1[static_cast<std::size_t>(k)];
    StoreForward(e, k, p1);
    const Cplx lf = FlushLoadMatch(thruS11, p1);
    VORN_SET_TERM(e, Lf, k, lf);

    if (vna.cal.EnhancedIso == 1) Compute_EnhIsoTwoKit(vna, i);
    UpdateIsolation2Port(e, ComputeIsolationSettings(vna, loads), thruS11.re, thruS11.im,
                         thruS22.re, thruS22.im, i);
    // If is read only after UpdateIsolation2Port has run for this point, since the leakage must
    // come off the raw thru before it is scaled.
    const Cplx tf = Sub(VORN_TERM(e, Tf, k), VORN_TERM(e, If, k));
    // A flush thru reads tracking / (1 - source match * load match) once the isolation is off, and
    // the product undoes that: 0.5 with matches of 0.1 and 0.2 gives 0.5 * 0.98 = 0.49.
    VORN_SET_TERM(e, Tf, k, Mul(tf, Sub(One(), Mul(p1.sourceMatch, lf))));

    const PortErrorBox& p2 = boxes2[static_cast<std::size_t>(k)];
    StoreReverse(e, k, p2);
    const Cplx lr = FlushLoadMatch(thruS22, p2);
    VORN_SET_TERM(e, Lr, k, lr);
    const Cplx tr = Sub(VORN_TERM(e, Tr, k), VORN_TERM(e, Ir, k));
    VORN_SET_TERM(e, Tr, k, Mul(tr, Sub(One(), Mul(p2.sourceMatch, lr))));
  }
  vna.cal.CalOn = true;
  return kComputeOk;
}

std::string Compute_ThruStdTerms(VnaState& vna, Prompter& prompter, bool enhancedIsoTicked) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  if (!vna.kit.ThruDataAvail) return kNoCalibratedThru;
  StandardModels models(vna, prompter);
  if (std::string s = models.Prepare({0}, true); s != kComputeOk) return s;
  const CalStandards& c = vna.calStd;
  // Both ports against the port-1 kit's standards.
  std::vector<PortErrorBox> boxes1, boxes2;
  if (std::string s = cal::SolveBothPorts(vna, models, 0, enhancedIsoTicked, boxes1, boxes2); s != kComputeOk)
    return s;
  // Set only after both ports are solved, so a refusal leaves the earlier setting, and before the
  // loop, which reads it at each point.
  vna.cal.EnhancedIso = enhancedIsoTicked ? 1 : 0;
  ErrorTermSet& e = vna.err;
  const CalLoadReadings loads = CalLoads(vna);
  const Cplx one = One();
  for (int i = 1; i <= vna.plan.NumPoints; ++i) {
    const int k = i - 1;
    const double f = models.Freq(i);
    const Cplx thruS11 = Get(c.CalThruS11, k), thruS22 = Get(c.CalThruS22, k);

    const PortErrorBox& p1 = boxes1[static_cast<std::size_t>(k)];
    StoreForward(e, k, p1);
    if (vna.cal.EnhancedIso == 1) Compute_EnhIsoOneKit(vna, i);
    UpdateIsolation2Port(e, ComputeIsolationSettings(vna, loads), thruS11.re, thruS11.im,
                         thruS22.re, thruS22.im, i);
    Cplx tf = Sub(VORN_TERM(e, Tf, k), VORN_TERM(e, If, k));
    const PortErrorBox& p2 = boxes2[static_cast<std::size_t>(k)];
    StoreReverse(e, k, p2);
    Cplx tr = Sub(VORN_TERM(e, Tr, k), VORN_TERM(e, Ir, k));

    // The thru seen from each port: the raw reflection it would give with the far port
    // matched, and its far-end reflection with the near port's source match behind it.
    const ThruSParams t = models.Thru(f);
    const Cplx a = Sub(one, Mul(p1.sourceMatch, t.s11));
    const Cplx s11m0 = Add(p1.directivity, Div(Mul(p1.tracking, t.s11), a));
    const Cplx t22e = Add(t.s22, Div(Mul(p1.sourceMatch, Mul(t.s21, t.s12)), a));
    const Cplx b = Sub(one, Mul(p2.sourceMatch, t.s22));
    const Cplx s22m0 = Add(p2.directivity, Div(Mul(p2.tracking, t.s22), b));
    const Cplx t11e = Add(t.s11, Div(Mul(p2.sourceMatch, Mul(t.s21, t.s12)), b));

    const Cplx d1 = Sub(thruS11, s11m0);
    // With g = tracking * S21 * S12 / a^2, the far load adds d1 = g * L / (1 - t22e * L) to the
    // matched reading; this is that solved for L. With no source match or thru reflection,
    // tracking 1, S21 = S12 = 0.9 and d1 = 0.081, L is 0.081 / 0.81 = 0.1.
    const Cplx lf =
        Div(d1, Add(Mul(Div(t.s21, a), Div(Mul(p1.tracking, t.s12), a)), Mul(t22e, d1)));
    const Cplx d2 = Sub(thruS22, s22m0);
    const Cplx lr =
        Div(d2, Add(Mul(Div(Mul(p2.tracking, t.s21), b), Div(t.s12, b)), Mul(t11e, d2)));
    VORN_SET_TERM(e, Lf, k, lf);
    VORN_SET_TERM(e, Lr, k, lr);

    // Divides out the thru's own transmission as well as the mismatch at the far end. For a flush
    // thru, a and S21 are 1 and t22e is the source match, which leaves the formula of
    // Compute_TwoKitTerms.
    tf = Div(Mul(tf, Sub(one, Mul(lf, t22e))), Div(t.s21, a));
    tr = Div(Mul(tr, Sub(one, Mul(lr, t11e))), Div(t.s12, b));
    VORN_SET_TERM(e, Tf, k, tf);
    VORN_SET_TERM(e, Tr, k, tr);
  }
  vna.cal.CalOn = true;
  return kComputeOk;
}

}  // namespace vorn
