#pragma once
// Calibration flags that contradict each other, as a calibration or status file may hold
// them, and the one calibration each means once read.

#include <string>

#include "state/cal_in_force.h"

namespace vorn::test {

struct ContradictorySet {
  const char* name;
  bool s11, s21, s11s21, twelve, ut, trl;
  CalInForce inForce;

  void SetFlags(CalFlags& c) const {
    c.CalOn = true;
    c.CalS11 = s11, c.CalS21 = s21, c.CalS11S21 = s11s21, c.Cal12Term = twelve, c.CalUT = ut, c.CalTRL = trl;
  }
};

inline constexpr ContradictorySet kContradictorySets[] = {
    {"S11 and 12 terms", true, false, false, true, false, false, CalInForce::S11},
    {"S11 and S21", true, true, false, false, false, false, CalInForce::S11},
    {"S11 and S11+S21", true, false, true, false, false, false, CalInForce::S11},
    {"S21 and S11+S21", false, true, true, false, false, false, CalInForce::S21},
    {"S21 and TRL", false, true, false, true, false, true, CalInForce::S21},
    {"S11+S21 and 12 terms", false, false, true, true, false, false, CalInForce::S11S21},
    {"unknown thru and TRL", false, false, false, true, true, true, CalInForce::UnknownThru},
    {"unknown thru and TRL without 12 terms", false, false, false, false, true, true, CalInForce::None},
    {"every flag", true, true, true, true, true, true, CalInForce::S11},
};

// The six flags as one text, for comparing and for messages.
inline std::string FlagsText(const CalFlags& c) {
  std::string t;
  for (bool f : {c.CalS11, c.CalS21, c.CalS11S21, c.Cal12Term, c.CalUT, c.CalTRL}) t += f ? '1' : '0';
  return t;
}

// The flags of the calibration alone.
inline std::string FlagsText(CalInForce k) {
  CalFlags c;
  SetCalInForce(c, k);
  return FlagsText(c);
}

}  // namespace vorn::test
