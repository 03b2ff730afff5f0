// The TRL / TRM calibration: the 12 terms and the box terms from a thru, a line (or a
// matched load on each port) and a high reflect that is the same on both ports; the
// kit's short or open model only settles the sign of one root per point.

#include "calibration/error_term_computations.h"

#include <algorithm>
#include <vector>

#include "base/parallel_chunks.h"
#include "calibration/reading_checks.h"
#include "calibration/standard_models.h"
#include "calibration/term_access.h"
#include "calibration/trl_terms.h"
#include "instrument/numeric.h"
#include "sweep/complex_matrix.h"
#include "sweep/correction.h"

namespace vorn {

using cal::Get;

namespace {

using Mat2 = CMat2;

// Below this many points a thread, starting one costs more than it saves.
constexpr int kMinPointsPerThread = 1000;

Mat2 SToTOf(Cplx s11, Cplx s12, Cplx s21, Cplx s22) { return SToT(CMat2{s11, s12, s21, s22}); }

// The line's T matrix times its S21 (TransmissionScaledT). The roots depend only on
// the matrix's eigenvectors, which the factor keeps, so the matched loads of TRM, whose
// transmission less the leakage is nil, are the matched case itself.
Mat2 TransmissionScaledT(Cplx s11, Cplx s12, Cplx s21, Cplx s22) {
  return vorn::TransmissionScaledT(CMat2{s11, s12, s21, s22});
}
Mat2 Inverse(const Mat2& a) { return CMatInv2(a); }
Mat2 Product(const Mat2& x, const Mat2& y) { return CMatMul2(x, y); }

Cplx Root(Cplx z) {
  Cplx r1, r2;
  CplxSqrt(z.re, z.im, r1.re, r1.im, r2.re, r2.im);
  return r1;
}

double Mag(Cplx z) { return CplxMag(z.re, z.im); }
double Norm(Cplx z) { return z.re * z.re + z.im * z.im; }

// Whether a second standard (l, less the leakage) can be told from the thru (t, the
// same): the roots of the eigenproblem, the eigenvalues of inverse(Tt) x Tl, do not
// coincide. With both T matrices times their S21 (which scales the roots alike and
// divides by nothing) the roots are those of det(Tt) x^2 - b x + det(Tl) = 0, where
// det(Tl) = l12 l21, det(Tt) = t12 t21 and b = det(Tl) + det(Tt) - (l11 - t11)(l22 - t22).
// They agree to 1e-6 of their sum when |b^2 - 4 det(Tt) det(Tl)| <= 1e-12 |b|^2: a line
// that reads as the thru does (no length, or half a wavelength).
bool ToldFromThru(const Mat2& l, const Mat2& t) {
  const Cplx dl = Mul(l.m12, l.m21), dt = Mul(t.m12, t.m21);
  const Cplx b = Sub(Add(dl, dt), Mul(Sub(l.m11, t.m11), Sub(l.m22, t.m22)));
  const Cplx disc = Sub(Mul(b, b), Mul({4, 0}, Mul(dl, dt)));
  const double nb = Norm(b);
  return !(Norm(disc) <= 1e-24 * nb * nb);
}

// The roots of c x^2 + (d - a) x - b = 0 for the eigen-quadratic of a 2 x 2 matrix,
// (-(d - a) +- root((d - a)^2 - 4 (c x (-b)))) / (c + c): the smaller in magnitude
// first (the larger only when strictly larger).
std::pair<Cplx, Cplx> QuadraticRoots(Cplx a, Cplx b, Cplx c, Cplx d) {
  const Cplx dma = Sub(d, a);
  const Cplx disc = Sub(Mul(dma, dma), Mul({4, 0}, Mul(c, Neg(b))));
  const Cplx r = Root(disc);
  const Cplx twoC = Add(c, c);
  const Cplx plus = Div(Add(Neg(dma), r), twoC);
  const Cplx minus = Div(Sub(Neg(dma), r), twoC);
  if (Mag(minus) < Mag(plus)) return {minus, plus};
  return {plus, minus};
}

// The distance of the candidate's view of the reflect from the model's phase, in
// degrees, single precision, brought once into [-180, 180].
float PhaseDistance(float modelDeg, Cplx seen) {
  float d = modelDeg - PhaseDeg(seen.re, seen.im);
  if (d < -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

}  // namespace

Cplx OnePortCorrect(Cplx m, Cplx ed, Cplx es, Cplx ert) {
  const Cplx d = Sub(m, ed);
  return Div(d, Add(Mul(es, d), ert));
}

Cplx TrlReflectModel(const VnaState& vna, const StandardModels& models, int i) {
  const double f = vna.plan.StartFreq + (i - 1) * vna.plan.StepFreq;
  if (vna.kit.TRLReflectType == "Open")
    return models.Open(0, i, f, kTwoPortOpenFloor);
  return models.Short(0, i, f);
}

std::string Compute_TRLTerms(VnaState& vna, Prompter& prompter) {
  if (!cal::PlanFits(vna.plan)) return kNoSweepPlan;
  if (!vna.calStep.CalReflectDone) return kReflectNotDone;
  StandardModels models(vna, prompter);
  if (std::string s = models.Prepare({0}, false); s != kComputeOk) return s;
  models.ClampTables(0);
  const CalStandards& c = vna.calStd;
  const KitLineBands& bands = vna.kitLines;
  ErrorTermSet& e = vna.err;
  const Cplx one = One();
  // The second standard of point k: line 1, line 2 or the matched loads, by the bands.
  struct Second {
    const char* name;
    const CplxPointArray *s11, *s21, *s12, *s22;
  };
  auto second = [&](int k) {
    const double f = vna.plan.StartFreq + k * vna.plan.StepFreq;
    const bool line1 = bands.KitLine1FMin > 0 && f >= bands.KitLine1FMin && f > bands.KitLine2FMax;
    const bool line2 = !line1 && bands.KitLine2FMin > 0 && f >= bands.KitLine2FMin;
    if (line1) return Second{"Line 1", &c.TrlLine1S11, &c.TrlLine1S21, &c.TrlLine1S12, &c.TrlLine1S22};
    if (line2) return Second{"Line 2", &c.TrlLine2S11, &c.TrlLine2S21, &c.TrlLine2S12, &c.TrlLine2S22};
    return Second{"Match", &c.TrlMatchS11, &c.TrlMatchS21, &c.TrlMatchS12, &c.TrlMatchS22};
  };
  // Every reading the points use is a number, or nothing is computed: the thru, the
  // reflect and each second standard some point takes.
  std::vector<cal::NamedReading> used;
  for (const CplxPointArray* a : {&c.TrlThruS11, &c.TrlThruS21, &c.TrlThruS12, &c.TrlThruS22})
    used.push_back(cal::Reading("Thru", *a));
  for (const CplxPointArray* a : {&c.TrlReflS11, &c.TrlReflS21, &c.TrlReflS12, &c.TrlReflS22})
    used.push_back(cal::Reading("Reflect", *a));
  const char* lastName = nullptr;
  for (int k = 0; k < vna.plan.NumPoints; ++k) {
    const Second sd = second(k);
    if (sd.name == lastName) continue;  // the same set as the point before
    lastName = sd.name;
    if (std::none_of(used.begin(), used.end(), [&](const cal::NamedReading& r) { return r.re == &sd.s11->Re; }))
      for (const CplxPointArray* a : {sd.s11, sd.s21, sd.s12, sd.s22}) used.push_back(cal::Reading(sd.name, *a));
  }
  // The second standard of point k against the thru, both less the leakage.
  auto toldFromThru = [&](int k) {
    const Second sd = second(k);
    const Cplx xf = Get(c.TrlReflS21, k), xr = Get(c.TrlReflS12, k);
    const Mat2 l{Get(*sd.s11, k), Sub(Get(*sd.s12, k), xr), Sub(Get(*sd.s21, k), xf), Get(*sd.s22, k)};
    const Mat2 t{Get(c.TrlThruS11, k), Sub(Get(c.TrlThruS12, k), xr), Sub(Get(c.TrlThruS21, k), xf),
                 Get(c.TrlThruS22, k)};
    return ToldFromThru(l, t);
  };
  // The points are independent of each other: each writes only its own index. Each
  // chunk checks its own points first (readings finite, every second standard told
  // from the thru), and no chunk computes until every chunk passed, so a refusal changes
  // no term.
  auto check = [&](int first, int last) {
    if (!cal::AllFinite(used, first, last)) return false;
    for (int k = first; k < last; ++k)
      if (!toldFromThru(k)) return false;
    return true;
  };
  auto compute = [&](int first, int last) {
    for (int k = first; k < last; ++k) {
      const int i = k + 1;
      const Second sd = second(k);
      const CplxPointArray *l = sd.s11, *l21 = sd.s21, *l12 = sd.s12, *l22 = sd.s22;

      const Cplx xf = Get(c.TrlReflS21, k), xr = Get(c.TrlReflS12, k);
      const Cplx t11 = Get(c.TrlThruS11, k), t22 = Get(c.TrlThruS22, k);
      const Cplx t21 = Sub(Get(c.TrlThruS21, k), xf), t12 = Sub(Get(c.TrlThruS12, k), xr);
      const Mat2 tl =
          TransmissionScaledT(Get(*l, k), Sub(Get(*l12, k), xr), Sub(Get(*l21, k), xf), Get(*l22, k));
      const Mat2 tt = SToTOf(t11, t12, t21, t22);

      const Mat2 ttInv = Inverse(tt);
      const Mat2 m = Product(ttInv, tl);
      const auto [xs, xl] = QuadraticRoots(m.m11, m.m21, m.m12, m.m22);
      const Mat2 n = Product(tl, ttInv);
      const auto [ys, yl] = QuadraticRoots(n.m11, n.m12, n.m21, n.m22);

      const Cplx r1 = Get(c.TrlReflS11, k), r2 = Get(c.TrlReflS22, k);
      const Cplx a = Div(Sub(ys, t11), Sub(yl, t11));
      const Cplx b = Div(Add(xl, r2), Add(xs, r2));
      const Cplx g = Div(Sub(ys, r1), Sub(yl, r1));
      const Cplx sA = Root(Mul(Mul(g, b), a));
      const Cplx model = TrlReflectModel(vna, models, i);
      const float modelDeg = PhaseDeg(model.re, model.im);

      struct Candidate {
        Cplx es1, es2, ert1, ert2;
        float d;
      };
      // The roots are copied in by name: clang before 16 cannot capture structured
      // bindings.
      auto candidate = [&, xs = xs, xl = xl, ys = ys, yl = yl](Cplx s) {
        Candidate cd;
        cd.es1 = s;
        cd.es2 = Div(a, s);
        cd.ert1 = Mul(Sub(ys, yl), s);
        cd.ert2 = Mul(Sub(xl, xs), cd.es2);
        cd.d = PhaseDistance(modelDeg, OnePortCorrect(r1, ys, s, cd.ert1));
        return cd;
      };
      const Candidate ca = candidate(sA), cb = candidate(Neg(sA));
      const Candidate& kept = std::abs(cb.d) < std::abs(ca.d) ? cb : ca;

      const Cplx match = Sub(one, Mul(kept.es1, kept.es2));
      const Cplx etf = Mul(t21, match), etr = Mul(t12, match);
      VORN_SET_TERM(e, Df, k, ys);
      VORN_SET_TERM(e, Sf, k, kept.es1);
      VORN_SET_TERM(e, Rf, k, kept.ert1);
      VORN_SET_TERM(e, Lf, k, kept.es2);
      VORN_SET_TERM(e, Tf, k, etf);
      VORN_SET_TERM(e, If, k, xf);
      VORN_SET_TERM(e, Dr, k, Neg(xs));
      VORN_SET_TERM(e, Sr, k, kept.es2);
      VORN_SET_TERM(e, Rr, k, kept.ert2);
      VORN_SET_TERM(e, Lr, k, kept.es1);
      VORN_SET_TERM(e, Tr, k, etr);
      VORN_SET_TERM(e, Ir, k, xr);
      VORN_SET_TERM(e, BoxA11, k, one);
      VORN_SET_TERM(e, BoxA12, k, Neg(ys));
      VORN_SET_TERM(e, BoxA21, k, kept.es1);
      VORN_SET_TERM(e, BoxA22, k, Sub(kept.ert1, Mul(ys, kept.es1)));
      VORN_SET_TERM(e, BoxB11, k, one);
      VORN_SET_TERM(e, BoxB12, k, Neg(kept.es2));
      VORN_SET_TERM(e, BoxB21, k, Neg(xs));
      VORN_SET_TERM(e, BoxB22, k, Sub(kept.ert2, Mul(kept.es2, Neg(xs))));
      VORN_SET_TERM(e, BoxK, k, etr);
    }
  };
  if (ParallelChunksIfAll(vna.plan.NumPoints, kMinPointsPerThread, check, compute)) return kComputeOk;
  if (std::string s = cal::CheckFinite(vna, used); s != kComputeOk) return s;
  int k = 0;
  while (k + 1 < vna.plan.NumPoints && toldFromThru(k)) ++k;
  return cal::ReadTheSame("Thru", second(k).name, cal::PointFreq(vna.plan, k + 1));
}

}  // namespace vorn
