// The unknown-thru calibration: both ports' error boxes from their load, short and open,
// and the transmission factor from a reciprocal thru of unknown S-parameters, its sign
// chosen by the phase a line of the expected length has.

#include <algorithm>
#include <cmath>
#include <vector>

#include "calibration/enhanced_isolation.h"
#include "calibration/error_term_computations.h"
#include "calibration/reading_checks.h"
#include "calibration/standard_models.h"
#include "calibration/term_access.h"
#include "calibration/three_standard_solution.h"
#include "calibration/unknown_thru_length.h"
#include "instrument/numeric.h"
#include "sweep/complex_matrix.h"
#include "sweep/correction.h"

namespace vorn {

using cal::Get;

namespace {

using Mat2 = CMat2;
Mat2 Inverse(const Mat2& a) { return CMatInv2(a); }
Mat2 Product(const Mat2& x, const Mat2& y) { return CMatMul2(x, y); }
Cplx Det(const Mat2& a) { return CDet2(a); }

// A phase in degrees brought into (-360, 0].
double BelowZero(double deg) { return deg > 0 ? deg - 360 : deg; }

// The two candidates of the transmission factor at one point: the first root r of
// det(T) det(B) / det(A), and the thru's S21 phase for +r and -r.
struct Candidates {
  Cplx r;
  ThruPhases phase;
};

Candidates ThruCandidates(const Mat2& t, const Mat2& a, const Mat2& b) {
  const Cplx q = Div(Mul(Det(t), Det(b)), Det(a));
  Candidates c;
  Cplx r2;
  CplxSqrt(q.re, q.im, c.r.re, c.r.im, r2.re, r2.im);
  const Mat2 m = Product(Inverse(a), Product(t, b));
  const Cplx s21 = Div(c.r, m.m22);
  c.phase.phi1 = BelowZero(PhaseDeg(s21.re, s21.im));
  c.phase.phi2 = BelowZero(PhaseDeg(-s21.re, -s21.im));
  return c;
}

}  // namespace

namespace {

// Both ports' boxes at every point (index k), solved before any term changes.
struct PortBoxes {
  std::vector<PortErrorBox> p1, p2;
};

// One point of the calibration: both ports' one-port terms, the isolation at the thru,
// the thru less isolation, the two error boxes; returns the thru's cascade matrix.
Mat2 UnknownThruPoint(VnaState& vna, const StandardModels& models, const CalLoadReadings& loads,
                      const PortBoxes& boxes, bool module, int i) {
  const int k = i - 1;
  const double f = models.Freq(i);
  const CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  const PortErrorBox& p1 = boxes.p1[static_cast<std::size_t>(k)];
  VORN_SET_TERM(e, Df, k, p1.directivity);
  VORN_SET_TERM(e, Sf, k, p1.sourceMatch);
  VORN_SET_TERM(e, Rf, k, p1.tracking);

  if (vna.cal.EnhancedIso == 1) {
    if (module && f > 6e9) {
      // The module's own leakage as the receivers see it through the thru.
      const Cplx t21 = models.Thru(f).s21;
      const Cplx x1 = Div(VORN_TERM(e, Tf, k), t21), x2 = Div(VORN_TERM(e, Tr, k), t21);
      const Cplx so = models.ModuleIsoSO(f), ll = models.ModuleIsoLL(f);
      Compute_EnhIsoModule(vna, i, Mul(x1, so), Mul(x1, ll), Mul(x2, so), Mul(x2, ll));
    } else {
      Compute_EnhIsoOneKit(vna, i);
    }
  }
  const Cplx thruS11 = Get(c.CalThruS11, k), thruS22 = Get(c.CalThruS22, k);
  UpdateIsolation2Port(e, ComputeIsolationSettings(vna, loads), thruS11.re, thruS11.im,
                       thruS22.re, thruS22.im, i);
  VORN_SET_TERM(e, Tf, k, Sub(VORN_TERM(e, Tf, k), VORN_TERM(e, If, k)));

  const PortErrorBox& p2 = boxes.p2[static_cast<std::size_t>(k)];
  VORN_SET_TERM(e, Dr, k, p2.directivity);
  VORN_SET_TERM(e, Sr, k, p2.sourceMatch);
  VORN_SET_TERM(e, Rr, k, p2.tracking);
  VORN_SET_TERM(e, Tr, k, Sub(VORN_TERM(e, Tr, k), VORN_TERM(e, Ir, k)));

  const Cplx df = p1.directivity, sf = p1.sourceMatch, rf = p1.tracking;
  const Cplx dr = p2.directivity, sr = p2.sourceMatch, rr = p2.tracking;
  const Cplx deltaF = Sub(Mul(df, sf), rf), deltaR = Sub(Mul(dr, sr), rr);
  VORN_SET_TERM(e, BoxA11, k, Div(Neg(deltaF), rf));
  VORN_SET_TERM(e, BoxA12, k, Div(df, rf));
  VORN_SET_TERM(e, BoxA21, k, Div(Neg(sf), rf));
  VORN_SET_TERM(e, BoxA22, k, Div(One(), rf));
  VORN_SET_TERM(e, BoxB11, k, Div(One(), rr));
  VORN_SET_TERM(e, BoxB12, k, Div(Neg(sr), rr));
  VORN_SET_TERM(e, BoxB21, k, Div(dr, rr));
  VORN_SET_TERM(e, BoxB22, k, Div(Neg(deltaR), rr));

  const Cplx s12 = VORN_TERM(e, Tr, k), s21 = VORN_TERM(e, Tf, k);
  return SToT(CMat2{thruS11, s12, s21, thruS22});
}

Candidates PointCandidates(const ErrorTermSet& e, int k, const Mat2& t) {
  const Mat2 a{VORN_TERM(e, BoxA11, k), VORN_TERM(e, BoxA12, k), VORN_TERM(e, BoxA21, k),
               VORN_TERM(e, BoxA22, k)};
  const Mat2 b{VORN_TERM(e, BoxB11, k), VORN_TERM(e, BoxB12, k), VORN_TERM(e, BoxB21, k),
               VORN_TERM(e, BoxB22, k)};
  return ThruCandidates(t, a, b);
}

}  // namespace

std::string Compute_UnknownThruTerms(VnaState& vna, Prompter& prompter, bool enhancedIsoTicked) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  const bool library = vna.IsLibrary();
  const bool module = vna.ecal.UseEcal && !library;
  // The module's two ports have standards of their own, in the library too: port A's on
  // port B would miscalibrate port 2.
  const bool modulePort2 = vna.ecal.UseEcal;
  StandardModels models(vna, prompter);
  if (modulePort2) {
    if (std::string s = models.Prepare({0, 1}, module || vna.kit.ThruDataAvail, module); s != kComputeOk)
      return s;
  } else if (std::string s = models.Prepare({0}, vna.kit.ThruDataAvail); s != kComputeOk) {
    return s;
  }
  if (!library) models.ClampTables(0);
  // Port 2: the module's port-2 standards with the module, else the port-1 standards.
  PortBoxes boxes;
  if (std::string s = cal::SolveBothPorts(vna, models, modulePort2 ? 1 : 0, enhancedIsoTicked, boxes.p1, boxes.p2);
      s != kComputeOk)
    return s;
  const int savedEnhancedIso = vna.cal.EnhancedIso;
  vna.cal.EnhancedIso = enhancedIsoTicked ? 1 : 0;
  const CalLoadReadings loads = CalLoads(vna);
  const int n = vna.plan.NumPoints;
  ErrorTermSet& e = vna.err;

  // The length step reads the thru's phases at six points only; every point is computed
  // on its own, so those six are computed first and then put back as they were, and the
  // user is asked before any term changes: a cancelled question changes nothing.
  const int a = LengthWindowStart(n);
  const int first = std::max(1, a), last = std::min(n, a + 5);
  std::vector<double> saved;
  for (int i = first; i <= last; ++i)
    for (const TermArrayRef& t : TermArrayOrder) saved.push_back((e.*t.working)[i - 1]);
  std::vector<ThruPhases> window;
  for (int i = first; i <= last; ++i)
    window.push_back(PointCandidates(e, i - 1, UnknownThruPoint(vna, models, loads, boxes, module, i)).phase);
  std::size_t at = 0;
  for (int i = first; i <= last; ++i)
    for (const TermArrayRef& t : TermArrayOrder) (e.*t.working)[i - 1] = saved[at++];
  const ThruPhaseFn phases = [&](int p) {
    return p >= first && p <= last ? window[p - first] : ThruPhases{};
  };
  if (std::string s = UnknownThruLengthStep(vna, prompter, phases); s != kComputeOk) {
    vna.cal.EnhancedIso = savedEnhancedIso;
    return s;
  }

  // The transmission factor: the root whose thru phase lies nearer that of a line of
  // the expected length.
  const double tau = vna.ut.UTLength * 0.001 / (kSpeedOfLight / std::sqrt(vna.ut.UTEpsEff));
  for (int i = 1; i <= n; ++i) {
    const int k = i - 1;
    const Candidates cand = PointCandidates(e, k, UnknownThruPoint(vna, models, loads, boxes, module, i));
    const double x = -tau * models.Freq(i);
    const double expected = (x - std::trunc(x)) * 360;
    auto dist = [expected](double phi) {
      const double d = std::abs(phi - expected);
      return d > 180 ? 360 - d : d;
    };
    VORN_SET_TERM(e, BoxK, k, dist(cand.phase.phi1) > dist(cand.phase.phi2) ? Neg(cand.r) : cand.r);
  }
  vna.cal.CalOn = true;
  return kComputeOk;
}

}  // namespace vorn
