/*
 * Turns the phase change between two neighbouring table rows into a length: the phase step in
 * radians over the frequency step, divided by 4 pi for a reflection, which crosses the offset
 * twice, or by 2 pi for a transmission, times the speed of light.
 */
#include "calkit/kit_lengths.h"

#include <cmath>

#include "instrument/numeric.h"

namespace vorn {

namespace {

// The values of pi and 2 pi and 4 pi these derivations use.
constexpr double kPiKit = 3.1415927;
constexpr double kTwoPiKit = 6.2831854;
constexpr double kFourPiKit = 12.5663708;

// Phase of row a minus phase of row b (rows from 1), wrapped, in radians.
double PhaseStep(double reA, double imA, double reB, double imB) {
  double d = static_cast<double>(PhaseDeg(reA, imA)) - static_cast<double>(PhaseDeg(reB, imB));
  // Phases of 179 and -179 degrees differ by 358, which becomes -2.
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d * kPiKit / 180.0;
}

std::optional<double> OffsetFromRows(const StandardDataTable& t, int rowA, int rowB) {
  const int a = rowA - 1, b = rowB - 1;
  const double df = static_cast<double>(t.Freq[b]) - static_cast<double>(t.Freq[a]);
  if (df == 0.0) return std::nullopt;
  // PhaseStep is a minus b while df is b minus a, so a phase that falls with frequency gives a
  // positive length.
  const double d = PhaseStep(t.Re[a], t.Im[a], t.Re[b], t.Im[b]);
  return d / df / kFourPiKit * kSpeedOfLight;
}

}  // namespace

std::optional<double> ShortOffsetFromData(const StandardDataTable& shortTable) {
  return OffsetFromRows(shortTable, 200, 201);
}

std::optional<double> OpenOffsetFromData(const StandardDataTable& openTable) {
  return OffsetFromRows(openTable, 100, 101);
}

std::optional<double> ThruLengthMm(const ThruDataTable& t) {
  const int a = 199, b = 200;
  const double df = static_cast<double>(t.Freq[b]) - static_cast<double>(t.Freq[a]);
  if (df == 0.0) return std::nullopt;
  const double d = PhaseStep(t.S12Re[a], t.S12Im[a], t.S12Re[b], t.S12Im[b]);
  return std::fabs(d / df / kTwoPiKit * kSpeedOfLight * 1000.0);
}

}  // namespace vorn
