/*
 * Tests limit segments and trace formatting on state that is filled in by hand, without connecting
 * an analyser. SetLimits stores a frequency span and a value range per segment and parameter, and
 * TestLimits walks the sweep points and lists the values outside them. The last test calls the
 * formatter directly for values where a formula would divide by zero or take the logarithm of
 * zero.
 */
#include <gtest/gtest.h>

#include "remote/remote_format.h"
#include "remote/remote_limits.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// 101 points from 100 to 200 MHz; S21's real part is 0 except -4 at 109 MHz and 2.5 at
// 150 MHz; 1 (a limit exactly) at 160 MHz.
struct LimitRig : RemoteRig {
  LimitRig() {
    SweepPlan& p = session->state().plan;
    p.StartFreq = 100e6;
    p.StepFreq = 1e6;
    p.StopFreq = 200e6;
    p.NumPoints = 101;
    PointData& d = session->state().data;
    // Index i lies at 100 + i MHz, so the special values at 9, 50 and 60 fall on 109, 150 and 160
    // MHz.
    for (size_t i = 0; i < 101; ++i) d.CorrS21Re[i] = d.CorrS21Im[i] = 0.0;
    d.CorrS21Re[9] = -4.0;
    d.CorrS21Re[50] = 2.5;
    d.CorrS21Re[60] = 1.0;
  }
  // A query or a reset goes in place of the lower frequency; the zeros then just fill the
  // remaining arguments.
  std::string Set(int seg, const char* p, VornVariant lo, VornVariant hi = D(0), VornVariant mn = D(0),
                  VornVariant mx = D(0)) {
    return Call(*session, "SetLimits", {VornVariant::Int16(static_cast<int16_t>(seg)), T(p), lo, hi, mn, mx});
  }
  std::string Test(const char* p, VornVariant lo, VornVariant hi, const char* type) {
    return Call(*session, "TestLimits", {T(p), lo, hi, T(type)});
  }
};

TEST(RemoteLimits, SegmentsAreSetQueriedAndReset) {
  CommaLocale comma;
  LimitRig r;
  for (int seg : {0, 9}) EXPECT_EQ(r.Set(seg, "S21", D(100), D(200), D(-3), D(1)), "Error");
  EXPECT_EQ(r.Set(1, "S31", D(100), D(200), D(-3), D(1)), "Error");
  EXPECT_EQ(r.Set(1, "S31", T("?")), "Error");
  EXPECT_EQ(r.Set(1, "S21", T("x"), D(200), D(-3), D(1)), "Error");
  // An unset segment reads as four zeros, while a reset one reads 0,0,-400,400, as the end of this
  // test shows.
  EXPECT_EQ(r.Set(3, "S11", T("?")), "0,0,0,0");  // never set
  EXPECT_EQ(r.Set(1, "s21", D(100), D(200), D(-3), D(1)), "OK");
  EXPECT_EQ(r.Set(1, "S21", T("?")), "100000000,200000000,-3,1");
  // Frequencies go from MHz to Hz, and a pair given high to low is stored as it came.
  EXPECT_EQ(r.Set(2, "S21", D(100.5), D(0.25), D(1.5), D(-2.5)), "OK");  // any order
  EXPECT_EQ(r.Set(2, "S21", T("?")), "100500000,250000,1.5,-2.5");
  EXPECT_EQ(r.Set(2, "S21", T("reset")), "OK");
  EXPECT_EQ(r.Set(2, "S21", T("?")), "0,0,-400,400");
}

TEST(RemoteLimits, TestListsEveryViolationInPointAndSegmentOrder) {
  CommaLocale comma;
  LimitRig r;
  EXPECT_EQ(r.Test("S21", D(0), D(0), "REAL"), "Pass");  // no segment covers a point
  ASSERT_EQ(r.Set(1, "S21", D(100), D(200), D(-3), D(1)), "OK");
  ASSERT_EQ(r.Set(2, "S21", D(140), D(155), D(-0.5), D(0.5)), "OK");
  // At 109 MHz, -4 is below -3. At 150 MHz, 2.5 breaks both segments and is listed twice, segment
  // 1 first. Each entry ends in a space.
  const std::string all =
      "109000000 MinLimit =-3 Actual =-4 150000000 MaxLimit =1 Actual =2.5 150000000 MaxLimit =0.5 Actual =2.5 ";
  EXPECT_EQ(r.Test("s21", D(0), D(12345), "real"), all);  // 0: the whole sweep
  EXPECT_EQ(r.Test("S21", D(120), D(200), "REAL"),
            "150000000 MaxLimit =1 Actual =2.5 150000000 MaxLimit =0.5 Actual =2.5 ");
  // An edge below the plan starts at point 1.
  EXPECT_EQ(r.Test("S21", D(1), D(120), "REAL"), "109000000 MinLimit =-3 Actual =-4 ");
  EXPECT_EQ(r.Test("S21", D(155.2), D(170), "REAL"), "Pass");  // 160 MHz equals the limit

  struct Case {
    const char* param;
    double lo, hi;
    const char* type;
  };
  // A stop beyond the plan's 200 MHz is refused, unlike a start below 100 MHz. "R" is refused here
  // although the formatter accepts it.
  const Case errors[] = {
      {"S21", 300, 200, "REAL"},  {"S21", 150, 150, "REAL"}, {"S21", 150, 250, "REAL"},
      {"S33", 0, 0, "REAL"},      {"S21", 0, 0, "POLAR"},    {"S21", 0, 0, "R"},
  };
  for (const Case& c : errors) EXPECT_EQ(r.Test(c.param, D(c.lo), D(c.hi), c.type), "Error") << c.lo << c.type;
  ASSERT_EQ(r.Set(1, "S21", T("RESET")), "OK");
  ASSERT_EQ(r.Set(2, "S21", T("RESET")), "OK");
  EXPECT_EQ(r.Test("S21", D(0), D(0), "LOGMAG"), "Pass");
}

TEST(RemoteLimits, FormatterValuesPerType) {
  CommaLocale comma;
  VnaState st;
  st.plan.StartFreq = 1e6;
  st.plan.StepFreq = 1e6;
  st.plan.NumPoints = 3;
  st.data.CorrS11Re[0] = 1.0, st.data.CorrS11Im[0] = 0.0;
  st.data.CorrS11Re[1] = 0.0, st.data.CorrS11Im[1] = 0.0;
  st.data.CorrS11Re[2] = 0.2, st.data.CorrS11Im[2] = 0.0;
  struct Case {
    const char* param;
    const char* type;
    int point;
    const char* text;
  };
  // Points count from 1; 0 and -5 give the whole trace. SWR at the clamp is 1.999 / 0.001 = 1999,
  // and a reflection of 0.2 gives 50 x 1.2 / 0.8 = 75 ohms. S21 has no resistance, so each of its
  // points reads "Error".
  const Case cases[] = {
      {"S11", "SWR", 1, "1000000,1999"},  // clamped at 0.999
      {"S11", "R", 1, "1000000,0"},       // floored divisor
      {"S11", "LOGMAG", 2, "2000000,-200"},
      {"S11", "R", 3, "3000000,75"},
      {"S11", "LINMAG", 3, "3000000,0.2"},
      {"S11", "PHASE", 3, "3000000,0"},
      {"S21", "R", 1, "Error"},
      {"S11", "REAL", 4, "Error"},
      {"S11", "REAL", 0, "1000000,1,2000000,0,3000000,0.2"},
      {"S21", "JX", -5, "Error,Error,Error"},
  };
  RemoteTraces none;
  for (const Case& c : cases)
    EXPECT_EQ(FormatTrace(st, none, c.param, c.type, c.point), c.text) << c.type << c.point;
  // In CW mode the first number is time: point 3 is two steps of 2 ms after the start, 0.004 s.
  st.plan.CWMode = true;
  st.plan.CWTime = 2.0;
  EXPECT_EQ(FormatTrace(st, none, "S11", "REAL", 3), "0.004,0.2");
}

}  // namespace
}  // namespace vorn::remote::test
