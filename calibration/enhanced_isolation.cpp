#include "calibration/enhanced_isolation.h"

#include <cmath>

#include "calibration/term_access.h"
#include "instrument/numeric.h"

namespace vorn {
namespace {

using cal::Get;
using cal::InPlan;
using cal::Put;

// The one-kit and module variants: the crosstalk of the short/open, open/short,
// load/short and short/load states, less the module's leakage where it applies.
void OneKitTerms(VnaState& vna, int i, Cplx fwdSO, Cplx fwdLL, Cplx revSO, Cplx revLL) {
  const int k = i - 1;
  const CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  const Cplx s1 = Get(c.CalShortP1, k), o1 = Get(c.CalOpenP1, k), l1 = Get(c.CalLoadP1, k);
  const Cplx s2 = Get(c.CalShortP2, k), o2 = Get(c.CalOpenP2, k), l2 = Get(c.CalLoadP2, k);

  // Forward: port 2 from load to open with port 1 short, then port 1 from load to open
  // with port 2 short. The base at (L1, S2) is moved to (L1, L2) by the port-2 term and
  // to the constant by both port terms.
  const Cplx so21 = Sub(Get(c.CalIsoSOS21, k), fwdSO);
  const Cplx ls21 = Sub(Get(c.CalIsoLSS21, k), fwdLL);
  const Cplx ifP2 = Div(Sub(so21, Get(c.CalIsoSLS21, k)), Sub(o2, l2));
  const Cplx ifAtLoads = Sub(ls21, Mul(Sub(s2, l2), ifP2));
  const Cplx ifP1 = Div(Sub(Sub(Get(c.CalIsoOSS21, k), fwdSO), ls21), Sub(o1, l1));
  // The program's model takes the raw reflections: its constant is the base less the
  // port terms at the loads. The remote library's model takes the reflections less the
  // load readings, so there the base at the loads is the constant.
  const bool library = vna.IsLibrary();
  const Cplx if0 = library ? ifAtLoads : Sub(Sub(ifAtLoads, Mul(ifP1, l1)), Mul(ifP2, l2));

  // Reverse: the port-2 term from the same pair of states, the port-1 term from the
  // short/load state against the base at the loads.
  const Cplx so12 = Sub(Get(c.CalIsoSOS12, k), revSO);
  const Cplx ls12 = Sub(Get(c.CalIsoLSS12, k), revLL);
  const Cplx sl12 = Get(c.CalIsoSLS12, k);
  const Cplx irP2 = Div(Sub(so12, sl12), Sub(o2, l2));
  const Cplx irAtLoads = Sub(ls12, Mul(Sub(s2, l2), irP2));
  const Cplx irP1 = Div(Sub(sl12, irAtLoads), Sub(s1, l1));
  const Cplx ir0 = library ? irAtLoads : Sub(Sub(irAtLoads, Mul(irP1, l1)), Mul(irP2, l2));

  Put(e.ErrIfP2Re, e.ErrIfP2Im, k, ifP2);
  Put(e.ErrIf0Re, e.ErrIf0Im, k, if0);
  Put(e.ErrIfP1Re, e.ErrIfP1Im, k, ifP1);
  Put(e.ErrIrP2Re, e.ErrIrP2Im, k, irP2);
  Put(e.ErrIr0Re, e.ErrIr0Im, k, ir0);
  Put(e.ErrIrP1Re, e.ErrIrP1Im, k, irP1);
  if (cal::PointFreq(vna.plan, i) > kIsoRefineAboveHz) OptimiseIsoTerms(vna, i, kIsoNonInsertable);
}

}  // namespace

CalLoadReadings CalLoads(const VnaState& vna) {
  return {vna.calStd.CalLoadP1.Re, vna.calStd.CalLoadP1.Im, vna.calStd.CalLoadP2.Re,
          vna.calStd.CalLoadP2.Im};
}

IsolationSettings ComputeIsolationSettings(const VnaState& vna, const CalLoadReadings& loads) {
  return {vna.cal.EnhancedIso, vna.cal.EnhIsoMeasured, vna.Variant, &loads};
}

void Compute_EnhIsoTwoKit(VnaState& vna, int i) {
  if (!InPlan(vna, i)) return;
  const int k = i - 1;
  CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  const Cplx s1 = Get(c.CalShortP1, k), o1 = Get(c.CalOpenP1, k), l1 = Get(c.CalLoadP1, k);
  const Cplx s2 = Get(c.CalShortP2, k), o2 = Get(c.CalOpenP2, k), l2 = Get(c.CalLoadP2, k);

  // Port 1 short in both states, port 2 from short to open; port 2 open in both, port 1
  // from short to open.
  const Cplx so21 = Get(c.CalIsoSOS21, k);
  const Cplx ifP2 = Div(Sub(Get(c.CalIsoSSS21, k), so21), Sub(s2, o2));
  const Cplx ifP1 = Div(Sub(Get(c.CalIsoOOS21, k), so21), Sub(o1, s1));
  const Cplx ll21 = Get(e.ErrIf0Re, e.ErrIf0Im, k);
  Put(c.CalIsoLLS21.Re, c.CalIsoLLS21.Im, k, ll21);

  const Cplx so12 = Get(c.CalIsoSOS12, k);
  const Cplx irP2 = Div(Sub(Get(c.CalIsoSSS12, k), so12), Sub(s2, o2));
  const Cplx irP1 = Div(Sub(Get(c.CalIsoOOS12, k), so12), Sub(o1, s1));
  const Cplx ll12 = Get(e.ErrIr0Re, e.ErrIr0Im, k);
  Put(c.CalIsoLLS12.Re, c.CalIsoLLS12.Im, k, ll12);

  Put(e.ErrIfP2Re, e.ErrIfP2Im, k, ifP2);
  Put(e.ErrIfP1Re, e.ErrIfP1Im, k, ifP1);
  // The constant of the program's model (raw reflections); the library's model takes
  // the reflections less the load readings, so there the load/load crosstalk is it.
  const bool library = vna.IsLibrary();
  Put(e.ErrIf0Re, e.ErrIf0Im, k, library ? ll21 : Sub(Sub(ll21, Mul(ifP1, l1)), Mul(ifP2, l2)));
  Put(e.ErrIrP2Re, e.ErrIrP2Im, k, irP2);
  Put(e.ErrIrP1Re, e.ErrIrP1Im, k, irP1);
  Put(e.ErrIr0Re, e.ErrIr0Im, k, library ? ll12 : Sub(Sub(ll12, Mul(irP1, l1)), Mul(irP2, l2)));
  if (cal::PointFreq(vna.plan, i) > kIsoRefineAboveHz) OptimiseIsoTerms(vna, i, kIsoInsertable);
}

void Compute_EnhIsoOneKit(VnaState& vna, int i) {
  if (!InPlan(vna, i)) return;
  OneKitTerms(vna, i, {}, {}, {}, {});
}

void Compute_EnhIsoModule(VnaState& vna, int i, Cplx fwdSO, Cplx fwdLL, Cplx revSO, Cplx revLL) {
  if (!InPlan(vna, i)) return;
  OneKitTerms(vna, i, fwdSO, fwdLL, revSO, revLL);
}

void Compute_EnhIsoOnePath(VnaState& vna, int i) {
  if (!InPlan(vna, i)) return;
  const int k = i - 1;
  const CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  const Cplx s1 = Get(c.CalShortP1, k), o1 = Get(c.CalOpenP1, k), l1 = Get(c.CalLoadP1, k);
  const Cplx ifP1 = Div(Sub(Get(c.CalIsoOOS21, k), Get(c.CalIsoSSS21, k)), Sub(o1, s1));
  const Cplx loadStep = Get(e.ErrIf0Re, e.ErrIf0Im, k);
  Put(e.ErrIfP1Re, e.ErrIfP1Im, k, ifP1);
  Put(e.ErrIfP2Re, e.ErrIfP2Im, k, loadStep);
  Put(e.ErrIf0Re, e.ErrIf0Im, k, Sub(loadStep, Mul(l1, ifP1)));
}

void ParabolaVertex(double x1, double x2, double x3, double y1, double y2, double y3, double& xv,
                    double& yv) {
  double den = (x1 - x2) * (x1 - x3) * (x2 - x3);
  if (std::abs(den) < 1e-21) den = den > 0 ? 1e-21 : -1e-21;
  double a = ((y2 - y1) * x3 + (y1 - y3) * x2 + (y3 - y2) * x1) / den;
  const double b = (x2 * x2 * (y3 - y1) + x3 * x3 * (y1 - y2) + x1 * x1 * (y2 - y3)) / den;
  const double c = ((x3 - x1) * x1 * x3 * y2 + (x2 - x3) * x2 * x3 * y1 + (x1 - x2) * x1 * x2 * y3) / den;
  if (std::abs(a) < 1e-21) a = a > 0 ? 1e-21 : -1e-21;
  xv = -b / (2 * a);
  yv = c - b * b / (4 * a);
}

namespace {

// The four termination states the cost of point i compares, read once per refinement:
// the raw port reflections of each state and its measured crosstalk.
struct CostStates {
  CostStates(const VnaState& vna, int i, std::string_view selector)
      : loads(CalLoads(vna)), settings(ComputeIsolationSettings(vna, loads)), point(i) {
    const int k = i - 1;
    const CalStandards& c = vna.calStd;
    struct Refs {
      const CplxPointArray &p1, &p2, &s21, &s12;
    };
    const Refs ins[4] = {{c.CalShortP1, c.CalShortP2, c.CalIsoSSS21, c.CalIsoSSS12},
                         {c.CalOpenP1, c.CalOpenP2, c.CalIsoOOS21, c.CalIsoOOS12},
                         {c.CalLoadP1, c.CalLoadP2, c.CalIsoLLS21, c.CalIsoLLS12},
                         {c.CalShortP1, c.CalOpenP2, c.CalIsoSOS21, c.CalIsoSOS12}};
    const Refs non[4] = {{c.CalShortP1, c.CalOpenP2, c.CalIsoSOS21, c.CalIsoSOS12},
                         {c.CalOpenP1, c.CalShortP2, c.CalIsoOSS21, c.CalIsoOSS12},
                         {c.CalLoadP1, c.CalShortP2, c.CalIsoLSS21, c.CalIsoLSS12},
                         {c.CalShortP1, c.CalLoadP2, c.CalIsoSLS21, c.CalIsoSLS12}};
    const Refs* r = selector == kIsoInsertable ? ins : non;
    for (int s = 0; s < 4; ++s) {
      p1[s] = Get(r[s].p1, k);
      p2[s] = Get(r[s].p2, k);
      s21[s] = Get(r[s].s21, k);
      s12[s] = Get(r[s].s12, k);
    }
  }

  // The model's cost with the terms as they stand: each state's model isolation set by
  // UpdateIsolation2Port, its residuals against the measurement, the magnitudes summed
  // in order.
  double Cost(ErrorTermSet& e) const {
    const int k = point - 1;
    double re[8], im[8];
    if (settings.EnhancedIso == 1 && settings.Variant == BuildVariant::Program) {
      // The two-port rule's model, with the point's terms read once.
      const Cplx f0 = Get(e.ErrIf0Re, e.ErrIf0Im, k), f1 = Get(e.ErrIfP1Re, e.ErrIfP1Im, k),
                 f2 = Get(e.ErrIfP2Re, e.ErrIfP2Im, k), r0 = Get(e.ErrIr0Re, e.ErrIr0Im, k),
                 r1 = Get(e.ErrIrP1Re, e.ErrIrP1Im, k), r2 = Get(e.ErrIrP2Re, e.ErrIrP2Im, k);
      Cplx isoF, isoR;
      for (int s = 0; s < 4; ++s) {
        isoF = IsolationModel(p1[s], f1, f0, p2[s], f2);
        isoR = IsolationModel(p1[s], r1, r0, p2[s], r2);
        re[2 * s] = isoF.re - s21[s].re;
        im[2 * s] = isoF.im - s21[s].im;
        re[2 * s + 1] = isoR.re - s12[s].re;
        im[2 * s + 1] = isoR.im - s12[s].im;
      }
      Put(e.ErrIfRe, e.ErrIfIm, k, isoF);
      Put(e.ErrIrRe, e.ErrIrIm, k, isoR);
    } else {
      for (int s = 0; s < 4; ++s) {
        UpdateIsolation2Port(e, settings, p1[s].re, p1[s].im, p2[s].re, p2[s].im, point);
        re[2 * s] = e.ErrIfRe[k] - s21[s].re;
        im[2 * s] = e.ErrIfIm[k] - s21[s].im;
        re[2 * s + 1] = e.ErrIrRe[k] - s12[s].re;
        im[2 * s + 1] = e.ErrIrIm[k] - s12[s].im;
      }
    }
    double mag[8];
    for (int n = 0; n < 8; ++n) mag[n] = CplxMag(re[n], im[n]);
    double sum = 0.0;
    for (int n = 0; n < 8; ++n) sum += mag[n];
    return sum / 8;
  }

  // TryIsoTerm on component t, with the cost at the terms as they stand already known
  // (the cost is a function of the terms alone, so it need not be evaluated again).
  // Returns the cost at the terms as it leaves them.
  double Try(ErrorTermSet& e, double& t, double costAsTheyStand) const {
    const double u = t;
    t = ((1 - 2) * u) * 0.5 + u;
    const double x1 = t, y1 = Cost(e);
    t = u;
    const double x2 = t, y2 = costAsTheyStand;
    t = ((3 - 2) * u) * 0.5 + u;
    const double x3 = t, y3 = Cost(e);
    double xv = 0.0, yv = 0.0;
    ParabolaVertex(x1, x2, x3, y1, y2, y3, xv, yv);
    t = xv;
    const double y = Cost(e);
    if (y > y2) {
      t = u;
      return y2;
    }
    return y;
  }

  CalLoadReadings loads;
  IsolationSettings settings;
  int point;
  Cplx p1[4], p2[4], s21[4], s12[4];
};

}  // namespace

double IsoModelCost(VnaState& vna, int i, std::string_view selector) {
  if (!InPlan(vna, i)) return 0.0;
  return CostStates(vna, i, selector).Cost(vna.err);
}

void TryIsoTerm(VnaState& vna, double& t, int i, std::string_view selector) {
  if (!InPlan(vna, i)) return;
  const CostStates states(vna, i, selector);
  states.Try(vna.err, t, states.Cost(vna.err));
}

void OptimiseIsoTerms(VnaState& vna, int i, std::string_view selector) {
  if (!InPlan(vna, i)) return;
  const int k = i - 1;
  ErrorTermSet& e = vna.err;
  const CostStates states(vna, i, selector);
  const bool constants = selector != kIsoInsertable || vna.IsLibrary();
  double cost = states.Cost(e);
  for (int round = 0; round < 5; ++round) {
    if (cost <= kIsoCostGoal) {
      states.Cost(e);  // the isolation of the point left at the model, as each cost leaves it
      return;
    }
    for (PointArray* a : {&e.ErrIfP1Re, &e.ErrIfP1Im, &e.ErrIrP2Re, &e.ErrIrP2Im, &e.ErrIrP1Re,
                          &e.ErrIrP1Im, &e.ErrIfP2Re, &e.ErrIfP2Im})
      cost = states.Try(e, (*a)[k], cost);
    if (constants)
      for (PointArray* a : {&e.ErrIr0Re, &e.ErrIr0Im, &e.ErrIf0Re, &e.ErrIf0Im})
        cost = states.Try(e, (*a)[k], cost);
  }
}

}  // namespace vorn
