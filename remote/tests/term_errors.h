#pragma once
// The largest distance between the error terms in a state and the ones an error model
// makes, over the plan: what a test compares a calibration with.

#include <algorithm>
#include <string>
#include <vector>

#include "sim/rf_models.h"
#include "state/vna_state.h"

namespace vorn::remote::test {

inline const std::vector<std::string> kOnePortTerms = {"Df", "Sf", "Rf"};
inline const std::vector<std::string> kTwelveTerms = {"Df", "Sf", "Rf", "Lf", "Tf", "If",
                                                      "Dr", "Sr", "Rr", "Lr", "Tr", "Ir"};
// Unknown thru keeps its transmission in the two error boxes.
inline const std::vector<std::string> kUnknownThruTerms = {"Df", "Sf", "Rf", "If", "Dr", "Sr", "Rr", "Ir"};

// Terms by name: Df, Sf, Rf, Lf, Tf, If and the reverse ones; an unknown name counts as
// an infinite error.
inline double WorstTermError(const VnaState& v, const sim::ErrorModelFn& model, const std::vector<std::string>& names) {
  const ErrorTermSet& e = v.err;
  double worst = 0.0;
  for (int k = 0; k < v.plan.NumPoints; ++k) {
    const sim::TwelveTerms t = model(v.plan.FreqOfPoint(k + 1)).Terms();
    const size_t i = static_cast<size_t>(k);
    for (const std::string& n : names) {
      bool known = false;
      sim::Cplx got, want;
#define VORN_TERM_CASE(name)                      \
  if (n == #name) {                               \
    got = {e.Err##name##Re[i], e.Err##name##Im[i]}; \
    want = t.name;                                \
    known = true;                                 \
  }
      VORN_TERM_CASE(Df) VORN_TERM_CASE(Sf) VORN_TERM_CASE(Rf) VORN_TERM_CASE(Lf) VORN_TERM_CASE(Tf)
      VORN_TERM_CASE(If) VORN_TERM_CASE(Dr) VORN_TERM_CASE(Sr) VORN_TERM_CASE(Rr) VORN_TERM_CASE(Lr)
      VORN_TERM_CASE(Tr) VORN_TERM_CASE(Ir)
#undef VORN_TERM_CASE
      if (!known) return 1e300;
      worst = std::max(worst, std::abs(got - want));
    }
  }
  return worst;
}

}  // namespace vorn::remote::test
