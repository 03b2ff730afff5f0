/*
 * Checks when a live point replaces the memory point, using live values written straight into the
 * corrected-data arrays. The table test puts one live value in a slot through SetLive, asks
 * TestTraceHold about that same point and compares the answer with the row's expectation. A second
 * test uses one parameter and one graph type to pin down how 1-based point numbers map to array
 * slots, and what happens just outside them.
 */
#include "graph/trace_hold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vorn {
namespace {

// A complex value of magnitude `dB` (dB) and phase `deg`.
struct Cplx {
  double re, im;
};
Cplx FromDbDeg(double dB, double deg) {
  const double m = std::pow(10.0, dB / 20.0), a = deg * std::numbers::pi / 180.0;
  return {m * std::cos(a), m * std::sin(a)};
}

// Writes the live value for a 1-based point, so point 7 lands at index 6. A name that matches none
// of the comparisons stays on the S11 arrays: the "S33" row therefore stores its value there, and
// its false result has to come from the name.
void SetLive(PointData& d, const char* parameter, int point, Cplx v) {
  PointArray* re = &d.CorrS11Re;
  PointArray* im = &d.CorrS11Im;
  const std::string_view p = parameter;
  if (p == "S22") re = &d.CorrS22Re, im = &d.CorrS22Im;
  if (p == "S21") re = &d.CorrS21Re, im = &d.CorrS21Im;
  if (p == "S12") re = &d.CorrS12Re, im = &d.CorrS12Im;
  (*re)[point - 1] = v.re;
  (*im)[point - 1] = v.im;
}

struct HoldCase {
  const char* what;
  const char* graphType;
  const char* parameter;
  bool holdMax;
  Cplx live, mem;
  bool replaces;
};

// Rows that never hold carry values that would win if they were compared. For SWR on S21 the live
// 0.9 has SWR 1.9 / 0.1 = 19 against 1 for the memory, yet the answer must be false.
TEST(TestTraceHold, EveryGraphTypeInItsOwnQuantity) {
  const HoldCase cases[] = {
      {"LogMag max: higher dB wins", "LogMag", "S21", true, FromDbDeg(-10, 0), FromDbDeg(-12, 90), true},
      {"LogMag max: lower dB loses", "LogMag", "S21", true, FromDbDeg(-12, 0), FromDbDeg(-10, 0), false},
      {"LogMag max: equal replaces", "LogMag", "S12", true, FromDbDeg(-10, 30), FromDbDeg(-10, 30), true},
      {"LogMag min: lower dB wins", "LogMag", "S11", false, FromDbDeg(-30, 0), FromDbDeg(-20, 0), true},
      {"LogMag min: equal replaces", "LogMag", "S11", false, FromDbDeg(-20, 0), FromDbDeg(-20, 0), true},
      {"LogMag min: below the floor is -220 dB", "LogMag", "S22", false, {1e-13, 0}, {1e-11, 0}, true},
      {"LogMag max: both at the floor are equal", "LogMag", "S22", true, {1e-13, 0}, {1e-12, 0}, true},
      {"LinMag max", "LinMag", "S21", true, {0.3, 0.4}, {0.49, 0}, true},
      {"LinMag min", "LinMag", "S21", false, {0.3, 0.4}, {0.49, 0}, false},
      {"Phase min: signed, no wrap", "Phase", "S21", false, FromDbDeg(0, -170), FromDbDeg(0, 170), true},
      {"Phase max: signed, no wrap", "Phase", "S21", true, FromDbDeg(0, -170), FromDbDeg(0, 170), false},
      {"Phase max: magnitude does not count", "Phase", "S11", true, FromDbDeg(-40, 10), FromDbDeg(0, 5), true},
      {"Smith max: worse match wins", "Smith", "S11", true, {0.5, 0}, {0, 0.3}, true},
      {"Smith min: better match wins", "Smith", "S22", false, {0, 0.1}, {-0.5, 0}, true},
      {"Smith max: 0.99 and 0.995 share SWR 199", "Smith", "S11", true, {0.99, 0}, {0.995, 0}, true},
      {"SWR min: 0.995 against 0.99 equal too", "SWR", "S11", false, {0.995, 0}, {0.99, 0}, true},
      {"SWR on S21 never holds", "SWR", "S21", true, {0.9, 0}, {0, 0}, false},
      {"Smith on S12 never holds", "Smith", "S12", false, {0, 0}, {0.9, 0}, false},
      {"Real max", "Real", "S11", true, {0.2, -5}, {0.1, 5}, true},
      {"Real min", "Real", "S12", false, {0.2, -5}, {0.1, 5}, false},
      {"Imag max: imaginary part only", "Imag", "S21", true, {-5, 0.2}, {5, 0.1}, true},
      {"Imag min", "Imag", "S22", false, {-5, 0.2}, {5, 0.1}, false},
      {"Group Delay never", "Group Delay", "S21", true, {1, 0}, {0, 0}, false},
      {"TD never", "TD", "S11", false, {0, 0}, {1, 0}, false},
      {"Polar linear never", "Polar linear", "S11", true, {1, 0}, {0, 0}, false},
      {"unknown type", "logmag", "S11", true, {1, 0}, {0, 0}, false},
      {"unknown parameter", "LogMag", "S33", true, {1, 0}, {0, 0}, false},
  };
  // Rows are independent because PointData is made anew for each one; the row's text names the
  // failing case.
  for (const HoldCase& c : cases) {
    PointData d;
    SetLive(d, c.parameter, 7, c.live);
    EXPECT_EQ(TestTraceHold(d, c.holdMax, 7, c.parameter, c.graphType, c.mem.re, c.mem.im), c.replaces) << c.what;
  }
}

// Neighbouring points hold 0.1 and 0.9 around the memory value 0.5, so reading one slot too far
// would turn the first answer to true. Point 10001 is the last that can hold; 0 and 10002 must be
// refused before any array access.
TEST(TestTraceHold, ReadsThePointsOwnLiveValueAndNothingOutsideTheArrays) {
  PointData d;
  SetLive(d, "S21", 1, {0.1, 0});
  SetLive(d, "S21", 2, {0.9, 0});
  SetLive(d, "S21", 10001, {0.9, 0});
  EXPECT_FALSE(TestTraceHold(d, true, 1, "S21", "LinMag", 0.5, 0));
  EXPECT_TRUE(TestTraceHold(d, true, 2, "S21", "LinMag", 0.5, 0));
  EXPECT_TRUE(TestTraceHold(d, true, 10001, "S21", "LinMag", 0.5, 0));
  EXPECT_FALSE(TestTraceHold(d, true, 0, "S21", "LinMag", 0.5, 0));
  EXPECT_FALSE(TestTraceHold(d, true, 10002, "S21", "LinMag", 0.5, 0));
}

}  // namespace
}  // namespace vorn
