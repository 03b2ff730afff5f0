/*
 * Solves a one-port error model from three known standards, frequency by frequency, and corrects
 * single reflections with it. Compute_MixErrTerms takes the modelled reflection g and the reading
 * m of load, short and open at each point, solves three linear equations by determinants and
 * stores directivity, source match and tracking. Compute_Corr_SingleRefl inverts the same model,
 * and Init_ErrTerms sets the terms with which that inversion returns a reading unchanged.
 */
#include "mixer/mix_error_terms.h"

#include <algorithm>

#include "calibration/reading_checks.h"
#include "calibration/standard_models.h"
#include "sweep/complex_matrix.h"

namespace vorn {

namespace {

Cplx Det3(const std::array<Cplx, 9>& m) {
  Cplx d;
  CDet3(m[0].re, m[0].im, m[1].re, m[1].im, m[2].re, m[2].im, m[3].re, m[3].im, m[4].re, m[4].im, m[5].re,
        m[5].im, m[6].re, m[6].im, m[7].re, m[7].im, m[8].re, m[8].im, d.re, d.im);
  return d;
}

}  // namespace

void Init_ErrTerms(MixErrTerms& t) {
  for (MixTermSet* s : {&t.P1RF, &t.P1IF, &t.P2IF}) {
    s->e11 = {};
    s->e22 = {};
    s->e121.Re.fill(1.0);
    s->e121.Im.fill(0.0);
  }
  t.SpareA2 = {};
  t.SpareB2 = {};
  t.SpareC2 = {};
  t.MixConvLossDB.fill(0.0);
  t.MixIFRxGain.fill(1.0);
}

std::string Compute_MixErrTerms(const VnaState& state, Prompter& prompter, int kitPort, const double* freqs,
                                int n, const MixStandardReadings& r, MixTermSet& out) {
  StandardModels models(state, prompter);
  const int kp = kitPort == 1 ? 1 : 0;
  const std::string status = models.Prepare({0, kp}, false);
  if (status != kComputeOk) return status;
  n = std::clamp(n, 0, kMixMaxPoints);
  for (int k = 0; k < n; ++k) {
    const double f = freqs[k];
    // Tables of the chosen port; the lumped models (open capacitance, short inductance)
    // are the port-1 kit's.
    const Cplx gl = models.Load(kp, k + 1, f);
    const Cplx go = models.ShortOpenByTable(kp) ? models.Open(kp, k + 1, f, kOnePortOpenFloor)
                                                : models.Open(0, k + 1, f, kOnePortOpenFloor);
    const Cplx gs = models.ShortOpenByTable(kp) ? models.Short(kp, k + 1, f)
                                                : models.Short(0, k + 1, f);
    const Cplx ml = r.load->At(k), ms = r.shortStd->At(k), mo = r.open->At(k);
    const Cplx g[3] = {gl, gs, go}, m[3] = {ml, ms, mo};
    if (std::string refusal = cal::CheckThreeStandards(g, m, f, r.port); !refusal.empty()) return refusal;
    const Cplx one{1.0, 0.0};
    // The model m = e11 + e121 g / (1 - e22 g) is rewritten as m = e11 + e22 (g m) - delta g with
    // delta = e11 e22 - e121. Each standard thus gives one row (1, g m, -g), and for each unknown
    // the m column replaces that unknown's column before dividing by D.
    const Cplx al = Mul(gl, ml), as = Mul(gs, ms), ao = Mul(go, mo);
    const Cplx D = Det3({one, al, Neg(gl), one, as, Neg(gs), one, ao, Neg(go)});
    const Cplx e11 = Div(Det3({ml, al, Neg(gl), ms, as, Neg(gs), mo, ao, Neg(go)}), D);
    const Cplx e22 = Div(Det3({one, ml, Neg(gl), one, ms, Neg(gs), one, mo, Neg(go)}), D);
    const Cplx delta = Div(Det3({one, al, ml, one, as, ms, one, ao, mo}), D);
    // Tracking is recovered as e11 e22 - delta: with e11 = 0.1, e22 = 0.2 and delta = -0.88 it is
    // 0.9.
    const PortErrorBox box{e11, e22, Sub(Mul(e11, e22), delta)};
    if (std::string refusal = cal::CheckPortErrorBox(box, f, r.port); !refusal.empty()) return refusal;
    // Points are written as they are solved, so a caller that must keep its old terms on a refusal
    // passes a copy.
    out.e11.Set(k, box.directivity);
    out.e22.Set(k, box.sourceMatch);
    out.e121.Set(k, box.tracking);
  }
  return kComputeOk;
}

Cplx Compute_Corr_SingleRefl(Cplx m, Cplx e11, Cplx e22, Cplx e121) {
  const Cplx d = Sub(m, e11);
  return Div(d, Add(Mul(e22, d), e121));
}

}  // namespace vorn
