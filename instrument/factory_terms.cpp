/*
 * Fits a spline to each of six factory tables and evaluates them at every sweep point, writing the
 * results into state.factory. The splines are built anew on each call, so the tables must be
 * filled beforehand and a changed sweep plan needs another call. Term 2 has no table here and
 * takes the values of term 1.
 */
#include "instrument/factory_terms.h"

#include <array>
#include <memory>

#include "instrument/cubic_spline.h"

namespace vorn {

void InterpolateFactoryTerms(VnaState& state, Prompter& prompter, double start, double step, int points) {
  const auto& tables = state.tables.MiscCorrTable;
  // Tables 1, 2 (term 1 real, imaginary), 3, 4 (term 3), 5, 6 (term 4).
  std::array<std::unique_ptr<CSplineObject>, 6> splines;
  for (std::size_t t = 0; t < splines.size(); ++t) {
    splines[t] = std::make_unique<CSplineObject>(prompter);
    double x = kFactoryFirstFreq;
    for (int k = 1; k <= kFactoryRecords; ++k) {
      // Table entries count from 1: entry 1 belongs to 100 MHz, entry 2 to 142 MHz, entry 3 to 184
      // MHz.
      splines[t]->XYAdd(x, tables[t][static_cast<std::size_t>(k)]);
      x += kFactoryFreqStep;
    }
    splines[t]->DoCoeffs();
  }
  // A spline that cannot give a value leaves the ideal term at that point.
  static constexpr double kIdeal[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  FactoryTermsState& f = state.factory;
  // The order must match the tables and kIdeal, because one index selects from all three.
  PointArray* const out[6] = {&f.MiscCorr1Re, &f.MiscCorr1Im, &f.MiscCorr3Re,
                              &f.MiscCorr3Im, &f.MiscCorr4Re, &f.MiscCorr4Im};
  // Point i goes to element i - 1, so this limit keeps the writes inside the arrays; zero or fewer
  // points write nothing.
  if (points > kMaxPoints) points = kMaxPoints;
  for (int i = 1; i <= points; ++i) {
    const std::size_t j = static_cast<std::size_t>(i - 1);
    const double freq = (i - 1) * step + start;
    for (std::size_t t = 0; t < 6; ++t) {
      double v = kIdeal[t];
      if (freq >= kFactoryFirstFreq) {
        const SplineValue y = splines[t]->GetY(freq);
        if (y.status == SplineStatus::Ok) v = y.value;
      }
      (*out[t])[j] = v;
    }
    f.MiscCorr2Re[j] = f.MiscCorr1Re[j];
    f.MiscCorr2Im[j] = f.MiscCorr1Im[j];
  }
}

}  // namespace vorn
