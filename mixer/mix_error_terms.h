#pragma once
// The mixer calibration's one-port error terms: three sets (port 1 at the RF
// frequencies, port 1 at the IF frequencies, port 2 at the IF frequencies), each of
// directivity e11, source match e22 and tracking e121 per plan point, solved from load,
// short and open readings with the kit's models of those standards.

#include <array>
#include <string>

#include "instrument/cplx.h"
#include "mixer/mix_plan.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

using MixArray = std::array<double, kMixMaxPoints>;  // plan point k at index k - 1

struct MixComplexArray {
  MixArray Re{}, Im{};
  Cplx At(int i) const { return {Re[static_cast<std::size_t>(i)], Im[static_cast<std::size_t>(i)]}; }
  void Set(int i, Cplx v) {
    Re[static_cast<std::size_t>(i)] = v.re;
    Im[static_cast<std::size_t>(i)] = v.im;
  }
};

struct MixTermSet {
  MixComplexArray e11, e22, e121;
};

struct MixErrTerms {
  MixTermSet P1RF, P1IF, P2IF;  // sets A, B, C
  MixComplexArray SpareA1, SpareA2, SpareB1, SpareB2, SpareC1, SpareC2;
  MixArray MixConvLossDB{};
  MixArray MixIFRxGain{};
};

// Neutral terms (e11 = e22 = 0, e121 = 1), the conversion-loss result cleared and the IF
// receiver gain 1; the spares "1" are kept.
void Init_ErrTerms(MixErrTerms& t);

// The standards' readings of one set, per point, and the set's name in a refusal.
struct MixStandardReadings {
  const MixComplexArray* load;
  const MixComplexArray* shortStd;
  const MixComplexArray* open;
  const char* port = "Port 1";
};

// One set's terms at the n frequencies freqs[0..n-1]. kitPort 0 takes every standard
// from the port-1 kit; kitPort 1 takes the tables from port 2 (the electronic module's
// port-2 data). Returns "OK", the spline error of a kit table that cannot be splined
// (shown where it arose, nothing written then), or the refusal naming the first point
// where a reading or model is not a number or the standards cannot be told apart (out
// is then incomplete).
std::string Compute_MixErrTerms(const VnaState& state, Prompter& prompter, int kitPort, const double* freqs,
                                int n, const MixStandardReadings& readings, MixTermSet& out);

// The corrected reflection (M - e11) / (e22 (M - e11) + e121).
Cplx Compute_Corr_SingleRefl(Cplx m, Cplx e11, Cplx e22, Cplx e121);

}  // namespace vorn
