/*
 * Checks the text answers of the remote data calls against traces whose values are known in
 * advance. A rig finds the analyser, then overwrites the sweep plan and the corrected S-parameter
 * arrays in the session state, so no sweep is run and each expected number can be worked out by
 * hand. Calls go by method name with variant arguments, and an answer is mostly "x,value" text
 * that is compared whole or split at its first comma. Smoothing, memory and time-domain settings
 * stay in the session between calls, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/number_text.h"
#include "remote/remote_connection.h"
#include "remote/remote_data.h"
#include "remote/remote_format.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// A found analyser and a 101-point plan from 1000 MHz in 1 MHz steps whose S21 has the
// magnitude given in dB per point, S11 a fixed reflection of 0.2.
struct DataRig : RemoteRig {
  // FND must come first: it puts the default plan back and would undo the values set here. The
  // stop frequency has to agree with the rest: 1000 MHz + 100 steps of 1 MHz = 1100 MHz.
  DataRig() {
    EXPECT_NE(FND(*session), 0);
    SweepPlan& p = session->state().plan;
    p.StartFreq = 1000e6;
    p.StepFreq = 1e6;
    p.NumPoints = 101;
    p.StopFreq = 1100e6;
    SetS21([](int) { return -10.0; });
    PointData& d = session->state().data;
    // A real 0.2 gives round figures: SWR 1.2 / 0.8 = 1.5, resistance 50 * 1.5 = 75 ohms and
    // reactance 0.
    for (size_t i = 0; i < 101; ++i) d.CorrS11Re[i] = 0.2, d.CorrS11Im[i] = 0.0;
  }
  template <class F>
  void SetS21(F dB) {
    // The callback gets the one-based point number, while the arrays are zero-based. Dividing by
    // 20 makes dB an amplitude ratio, and the zero imaginary part leaves the phase at 0 at every
    // point.
    PointData& d = session->state().data;
    for (int i = 1; i <= 101; ++i) {
      d.CorrS21Re[static_cast<size_t>(i - 1)] = std::pow(10.0, dB(i) / 20.0);
      d.CorrS21Im[static_cast<size_t>(i - 1)] = 0.0;
    }
  }
  std::string C(std::string_view m, std::vector<VornVariant> args) { return Call(*session, m, std::move(args)); }
};

TEST(RemoteData, GetDataNormalisesItsArguments) {
  CommaLocale comma;
  DataRig r;
  // Point 0 or a negative point asks for the whole trace, and the case of the names makes no
  // difference.
  const std::string all = r.C("GetData", {T("s21"), T("logmag"), D(0)});
  EXPECT_EQ(all, r.C("GetData", {T("S21"), T("LOGMAG"), D(-5)}));
  EXPECT_EQ(all.substr(0, 14), "1000000000,-10");
  EXPECT_EQ(r.C("GetData", {T("S21"), T("LOGMAG"), D(101)}), "1100000000,-10");
  // 101 is the last point of the plan, so 102 is refused instead of being clamped to the end.
  EXPECT_EQ(r.C("GetData", {T("S21"), T("LOGMAG"), D(102)}), "Error");
  EXPECT_EQ(r.C("GetData", {T("S11"), T("R"), D(2.5)}), "1001000000,75");  // 2.5 -> point 2
  EXPECT_EQ(r.C("GetData", {T("S11"), T("REACTANCE"), D(1)}), "1000000000,0.00pH");
  VornCallStatus status = VORN_CALL_OK;
  // Text that is no number fails in the argument conversion, which shows in the call status and
  // not as an "Error" answer.
  Call(*r.session, "GetData", {T("S21"), T("REAL"), T("one")}, &status);
  EXPECT_EQ(status, VORN_CALL_TYPE_MISMATCH);

  // Raw items: x then the sixteen receiver values, ", " inside an item, "," between.
  r.session->state().plan.NumPoints = 2;
  // The first index is the receiver, the second the zero-based point, so [k][1] is read back as
  // point 2 at 1001 MHz.
  for (int k = 0; k < 16; ++k) r.session->traces().RemTrace[static_cast<size_t>(k)][1] = k + 0.5;
  EXPECT_EQ(r.C("GetData", {T("rawdata"), T("anything"), D(2)}),
            "1001000000, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5, 13.5, 14.5, 15.5");
  const std::string both = r.C("GetData", {T("RAWDATA"), T(""), D(0)});
  // Each item holds 17 numbers and so 16 commas; two items and the comma between them make 33.
  EXPECT_EQ(std::count(both.begin(), both.end(), ','), 33);
}

TEST(RemoteData, SmoothingWindowAndWeights) {
  // 5 % of 101 points: a = 5, h = 2, weights 0.2, 1, 1, 1, 0.2.
  std::vector<double> v(101, 0.0);
  v[2] = 10.0;  // point 3
  // The weights add up to 3.4 and point 3 sits in the middle with weight 1, hence 10 / 3.4.
  EXPECT_DOUBLE_EQ(SmoothPoint(v, 101, 5, 3), 10.0 / 3.4);
  EXPECT_DOUBLE_EQ(SmoothPoint(v, 101, 5, 1), SmoothPoint(v, 101, 5, 3));  // ends take point 3
  // The window of point 5 covers points 3 to 7, so the 10 counts with the edge weight: 0.2 * 10 =
  // 2.
  EXPECT_DOUBLE_EQ(SmoothPoint(v, 101, 5, 5), 2.0 / 3.4);                  // point 3 at the edge
  EXPECT_DOUBLE_EQ(SmoothPoint(v, 101, 2, 3), 10.0 / 3);                   // a = 2, h = 1: equal weights
  EXPECT_DOUBLE_EQ(SmoothPoint(v, 101, 0, 3), 10.0);                       // at least one point

  DataRig r;
  r.SetS21([](int i) { return i == 50 ? -5.0 : -10.0; });
  ASSERT_EQ(r.C("SetEnhance", {T("SMOO"), D(5)}), "OK");
  const std::string item = r.C("GetData", {T("S21"), T("LOGMAG"), D(50)});
  // The average is taken over the dB values, not over the linear magnitudes: (2.4 * -10 + 1 * -5)
  // / 3.4 = -10 + 5 / 3.4, about -8.53.
  EXPECT_NEAR(std::stod(item.substr(item.find(',') + 1)), -10.0 + 5.0 / 3.4, 1e-12);
}

// The searches with smoothing on and off find what the single-point items of GetData
// give, point by point: the peak, the minimum and the -3 dB edges of a smoothed trace.
TEST(RemoteData, FindPointSearchesTheTraceGetDataGives) {
  DataRig r;
  // A 12 dB bump around point 40 on a -20 dB floor, with a ripple that smoothing visibly changes.
  // The peak stays well inside the trace, which the edge search below relies on.
  r.SetS21([](int i) { return -20.0 + 12.0 * std::exp(-(i - 40) * (i - 40) / 60.0) + 0.3 * std::sin(i * 1.7); });
  for (const char* smoothing : {"0", "5", "10"}) {
    ASSERT_EQ(r.C("SetEnhance", {T("SMOO"), T(smoothing)}), "OK");
    for (const char* type : {"LOGMAG", "PHASE", "REAL"}) {
      // Kept in single precision because the peak and minimum answers are compared with
      // single-precision text.
      std::vector<float> v;
      std::vector<std::string> text;
      for (int i = 1; i <= 101; ++i) {
        const std::string item = r.C("GetData", {T("S21"), T(type), D(i)});
        text.push_back(item.substr(item.find(',') + 1));
        v.push_back(std::stof(text.back()));
      }
      // On equal values both algorithms return the first one. The phase is 0 everywhere, so there
      // PK and MIN must both answer point 1.
      const auto peak = std::max_element(v.begin(), v.end()) - v.begin();
      const auto low = std::min_element(v.begin(), v.end()) - v.begin();
      // k is a zero-based index: with 1 MHz steps the frequency is 1000 + k MHz, and the point
      // reported is k + 1.
      auto expect = [&](const char* func, long k) {
        const std::string f = std::to_string(1000 + k) + "000000";
        EXPECT_EQ(r.C("FndPt", {D(1050), T("S21"), T(type), T(func)}),
                  f + "," + GeneralTextSingle(v[static_cast<size_t>(k)]) + "," + std::to_string(k + 1))
            << smoothing << " " << type << " " << func;
      };
      expect("PK", peak);
      expect("MIN", low);
      EXPECT_EQ(r.C("FndPt", {D(1020), T("S21"), T(type), T("NORMAL")}),
                "1020000000," + text[20] + ",21") << smoothing << " " << type;
      if (std::string(type) != "LOGMAG") continue;
      const float target = v[static_cast<size_t>(peak)] - 3.0f;
      // Scans the whole side outward from the peak, without stopping at the first crossing, and
      // keeps the value closest to the target. The strict comparison leaves a tie with the point
      // nearer the peak.
      auto nearest = [&](long from, long to, int dir) {
        long edge = from;
        for (long i = from; dir > 0 ? i <= to : i >= to; i += dir)
          if (std::fabs(v[static_cast<size_t>(i)] - target) < std::fabs(v[static_cast<size_t>(edge)] - target)) edge = i;
        return edge;
      };
      const long lower = nearest(peak - 1, 0, -1), upper = nearest(peak + 1, 100, 1);
      // The third field is the width between the edges; one index is 1 MHz, so upper - lower is
      // already in MHz.
      EXPECT_EQ(r.C("FndPt", {D(1050), T("S21"), T(type), T("-3DB")}),
                std::to_string(1000 + peak) + "000000," + GeneralTextSingle(v[static_cast<size_t>(peak)]) + "," +
                    std::to_string(upper - lower) + "000000," + std::to_string(peak + 1))
          << smoothing;
    }
  }
}

TEST(RemoteData, MemoryAndItsMathsWithUndo) {
  CommaLocale comma;
  DataRig r;
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("-")}), "No Memory");
  EXPECT_EQ(r.C("SaveToMem", {T("S13")}), "Error");
  // The refused SaveToMem must not mark a memory as stored.
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("-")}), "No Memory");
  EXPECT_EQ(r.C("SaveToMem", {T("s11")}), "OK");
  EXPECT_EQ(r.C("GetMem", {T("S11"), T("REAL"), D(0)}), "Error");  // no all-points request
  EXPECT_EQ(r.C("GetMem", {T("S11"), T("TD"), D(1)}), "Error");
  EXPECT_EQ(r.C("GetMem", {T("s11"), T("swr"), D(1)}), "1000000000,1.5");
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("*")}), "Error");
  // S21 was never stored: nothing to combine with.
  EXPECT_EQ(r.C("AppMemMath", {T("S21"), T("/")}), "No Memory");

  // Live and memory are both 0.2, so the difference is 0. The maths changes the live trace, which
  // is why a restore is needed to get 0.2 back.
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("-")}), "OK");
  EXPECT_EQ(r.C("GetData", {T("S11"), T("REAL"), D(7)}), "1006000000,0");
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("restore")}), "OK");
  EXPECT_EQ(r.C("GetData", {T("S11"), T("REAL"), D(7)}), "1006000000,0.2");
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("+")}), "OK");
  // Each addition works on the previous result: 0.2 + 0.2 = 0.4, then 0.6. The restore below goes
  // back one step to 0.4, and 0.4 / 0.2 gives 2.
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("+")}), "OK");
  EXPECT_EQ(r.C("GetData", {T("S11"), T("REAL"), D(7)}), "1006000000,0.6");
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("RESTORE")}), "OK");  // the second addition only
  EXPECT_EQ(r.C("GetData", {T("S11"), T("REAL"), D(7)}), "1006000000,0.4");
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("/")}), "OK");
  EXPECT_EQ(r.C("GetData", {T("S11"), T("REAL"), D(7)}), "1006000000,2");

  // In a CW sweep the memory still gives frequencies.
  r.session->state().plan.CWMode = true;
  // Still 0.2 after all the maths above: the memory itself was left alone.
  EXPECT_EQ(r.C("GetMem", {T("S11"), T("REAL"), D(2)}), "1001000000,0.2");
  EXPECT_EQ(r.C("InitVar", {}), "OK");
  EXPECT_EQ(r.C("AppMemMath", {T("S11"), T("-")}), "No Memory");
}

TEST(RemoteData, PointSearch) {
  CommaLocale comma;
  DataRig r;
  // A resonance: 0 dB at point 30 and at point 60 (the first wins), -3.2 dB at 27 and 33.
  r.SetS21([](int i) {
    // Point 60 also lies on the upper side of the -3 dB search, but it is 3 dB from the target
    // while point 33 is 0.2 dB away, so the width stays 33 - 27 = 6 MHz.
    if (i == 30 || i == 60) return 0.0;
    if (i == 27 || i == 33) return -3.2;
    return -20.0;
  });
  struct Case {
    double mhz;
    const char* type;
    const char* func;
    const char* result;
  };
  // Answers read frequency, value, then the width for the band searches, then the point. NORMAL
  // takes the nearest point, and 1000.5 MHz, halfway between two, goes up to point 2.
  const Case cases[] = {
      {1000.5, "LOGMAG", "NORMAL", "1001000000,-20,2"},
      {1000.49, "LOGMAG", "normal", "1000000000,-20,1"},
      {1000, "POLAR", "NORMAL", "Error,1"},
      {1050, "LOGMAG", "PK", "1029000000,0,30"},
      {1050, "LOGMAG", "MIN", "1000000000,-20,1"},
      {1050, "LOGMAG", "-3DB", "1029000000,0,6000000,30"},  // -3.2 dB at 27 and 33
      {1050, "LINMAG", "-3DB", "Error"},
      // The minimum (first -20 dB) at point 1; the value nearest -17 dB above it is point 2's.
      {1050, "LOGMAG", "+3DB", "1000000000,-20,1000000,1"},
      {1050, "LOGMAG", "MAX", "Error"},
      {1050, "REACTANCE", "PK", "Error"},
  };
  for (const Case& c : cases) {
    // Cleared in every pass, so the count of one after the loop also shows that the last case
    // raised no prompt.
    r.session->prompter().log.clear();
    EXPECT_EQ(r.C("FndPt", {D(c.mhz), T("S21"), T(c.type), T(c.func)}), c.result) << c.func << " " << c.mhz;
  }
  EXPECT_EQ(r.C("FndPt", {D(0.3), T("S21"), T("LOGMAG"), T("NORMAL")}), "Error");  // outside the plan
  EXPECT_EQ(r.session->prompter().log.size(), 1u);
  EXPECT_NE(r.session->prompter().log.back().find(kOutsideCal), std::string::npos);
  // 9000 MHz is above the instrument's 8.5 GHz limit, so another text appears than for 0.3 MHz,
  // which the instrument reaches but the plan does not.
  EXPECT_EQ(r.C("FndPt", {D(9000), T("S21"), T("LOGMAG"), T("PK")}), "Error");
  EXPECT_NE(r.session->prompter().log.back().find(std::string(kOutsideInstrument) + "9000"), std::string::npos);

  // Above the plan's first 1024 points the band search still works.
  SweepPlan& p = r.session->state().plan;
  p.NumPoints = 2001;
  // The rig fills 101 points, so no exact answer is expected here, just one that is not an error.
  EXPECT_NE(r.C("FndPt", {D(1050), T("S21"), T("LOGMAG"), T("-6DB")}), "Error");
}

}  // namespace
}  // namespace vorn::remote::test

namespace vorn::remote::test {
namespace {

TEST(RemoteData, GroupDelayOfLiveAndMemoryTraces) {
  CommaLocale comma;
  DataRig r;
  PointData& d = r.session->state().data;
  // The phase falls 36 degrees per 1 MHz step: 100 ns.
  for (int i = 0; i < 101; ++i) {
    // Delay is the phase fall over 360 degrees times the step: 36 / 360 / 1 MHz = 100 ns. The
    // phase wraps every 10 points, so the differences must be unwrapped.
    const double ph = -36.0 * i * std::numbers::pi / 180.0;
    d.CorrS21Re[static_cast<size_t>(i)] = std::cos(ph);
    d.CorrS21Im[static_cast<size_t>(i)] = std::sin(ph);
  }
  // Points 1 and 101 have a neighbour on one side only and must still give the same delay.
  for (int p : {1, 2, 50, 101}) {
    const std::string item = r.C("GetData", {T("S21"), T("GD"), D(p)});
    EXPECT_NEAR(std::stod(item.substr(item.find(',') + 1)), 1e-7, 1e-12) << p;
  }
  ASSERT_EQ(r.C("SaveToMem", {T("S21")}), "OK");
  const std::string mem = r.C("GetMem", {T("S21"), T("GD"), D(1)});
  EXPECT_NEAR(std::stod(mem.substr(mem.find(',') + 1)), 1e-7, 1e-12);
  // +170 to -170 degrees is a rise of 20 degrees.
  d.CorrS21Re[0] = std::cos(170 * std::numbers::pi / 180), d.CorrS21Im[0] = std::sin(170 * std::numbers::pi / 180);
  d.CorrS21Re[1] = std::cos(-170 * std::numbers::pi / 180), d.CorrS21Im[1] = std::sin(-170 * std::numbers::pi / 180);
  const std::string wrap = r.C("GetData", {T("S21"), T("GD"), D(2)});
  // Point 2 is measured against point 1; point 3 still has its old phase of -72 degrees and must
  // not enter. A rise of 20 degrees gives a negative delay, about -55.6 ns.
  EXPECT_NEAR(std::stod(wrap.substr(wrap.find(',') + 1)), -20.0 / 360.0 / 1e6, 1e-10);
}

TEST(RemoteData, TimeDomainOfAPureDelay) {
  CommaLocale comma;
  DataRig r;
  VnaState& st = r.session->state();
  EXPECT_EQ(r.C("GetData", {T("S21"), T("TD"), D(1)}), "Error");  // 101 points: no transform
  SweepPlan& p = st.plan;
  // With start equal to step, point i lies at i * 5 MHz, a harmonic grid up to 5120 MHz.
  p.StartFreq = 5e6;
  p.StepFreq = 5e6;
  p.NumPoints = 1024;
  p.StopFreq = p.FreqOfPoint(1024);
  const double tau = 10e-9;
  for (int i = 1; i <= 1024; ++i) {
    // Unit magnitude with a phase of -18 degrees more per step (5 MHz * 10 ns = 0.05 turn), so the
    // step response settles at 1.
    const double ph = -2 * std::numbers::pi * p.FreqOfPoint(i) * tau;
    st.data.CorrS21Re[static_cast<size_t>(i - 1)] = std::cos(ph);
    st.data.CorrS21Im[static_cast<size_t>(i - 1)] = std::sin(ph);
  }
  ASSERT_EQ(r.C("SetEnhance", {T("TDP"), T("AUTO,RAISEDCOS,0")}), "OK");
  auto at = [&](int point) {
    const std::string item = r.C("GetData", {T("S21"), T("TD"), D(point)});
    return std::stod(item.substr(item.find(',') + 1));
  };
  // The step response rises from 0 to 1 at 10 ns; the axis runs from -5 ns in 62.5/1023 ns.
  const int before = 1 + static_cast<int>((5.0 + 5.0) / (62.5 / 1023));
  // Points 164 and 328 lie at about 5 ns and 15 ns, 5 ns to either side of the step and clear of
  // its slope.
  const int after = 1 + static_cast<int>((5.0 + 15.0) / (62.5 / 1023));
  EXPECT_NEAR(at(before), 0.0, 0.05);
  EXPECT_NEAR(at(after), 1.0, 0.05);
  const std::string last = r.C("GetData", {T("S21"), T("TD"), D(1024)});
  EXPECT_EQ(last.substr(0, last.find(',')), "57.5");  // the stop time, single precision
  // A changed trace is transformed again.
  for (int i = 1; i <= 1024; ++i) st.data.CorrS21Re[static_cast<size_t>(i - 1)] = st.data.CorrS21Im[static_cast<size_t>(i - 1)] = 0.0;
  // The arrays were changed directly with the settings untouched, so a transform kept from the
  // earlier calls would still answer 1 here.
  EXPECT_NEAR(at(after), 0.0, 1e-6);
}

}  // namespace
}  // namespace vorn::remote::test
