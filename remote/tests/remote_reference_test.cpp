#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "remote/remote_connection.h"
#include "remote/remote_reference.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

TEST(RemoteReference, LengthsLossesAndTheirChecks) {
  CommaLocale comma;
  RemoteRig r;
  Session& s = *r.session;
  EnhancementState& e = s.state().enh;
  e.EffDielectric = 4.0f;
  EXPECT_EQ(Call(s, "SetRef", {T("S21"), D(0.1)}), "0");
  EXPECT_DOUBLE_EQ(e.RefPlaneLengthS21, 0.2);
  EXPECT_DOUBLE_EQ(e.RefPlaneDelayS21, 0.2 / 299792458.0);
  EXPECT_EQ(Call(s, "SetRef", {T("s21"), T("?")}), "0.1");
  struct Case {
    const char* method;
    const char* param;
    VornVariant value;
    const char* result;
  };
  const Case cases[] = {
      {"SetRef", "S11", D(10), "Error"},     {"SetRef", "S11", D(-10), "Error"},
      {"SetRef", "S22", D(9.99), "0"},       {"SetRef", "S12", T("x"), "Error"},
      {"SetRef", "S33", D(1), "Error"},      {"SetRefLoss", "s11", D(0), "0"},
      {"SetRefLoss", "S11", D(50), "Error"}, {"SetRefLoss", "S11", D(-0.1), "Error"},
      {"SetRefLoss", "S12", D(0.35), "0.35"}, {"SetRefLoss", "S12", T("?"), "0.35"},
      {"SetRefLoss", "S21", T("a"), "Error"}, {"SetRefLoss", "Sxx", T("?"), "Error"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call(s, c.method, {T(c.param), c.value}), c.result) << c.method << " " << c.param;
  EXPECT_DOUBLE_EQ(e.RefPlaneLengthS22, 9.99 * 2.0);
  EXPECT_DOUBLE_EQ(e.RefPlaneLossS12, 0.35);
  EXPECT_DOUBLE_EQ(e.RefPlaneLossDb, 0.35);
  EXPECT_DOUBLE_EQ(e.RefPlaneLossS11, 0.0);
}

// A delay of 1 us: the phase falls 0.36 degrees per 1 kHz step.
void DelayTrace(VnaState& st, PointArray& re, PointArray& im, int points) {
  st.plan.StartFreq = 1e6;
  st.plan.StepFreq = 1000.0;
  st.plan.NumPoints = points;
  for (int i = 0; i < points; ++i) {
    const double phase = -2.0 * std::numbers::pi * st.plan.FreqOfPoint(i + 1) * 1e-6;
    re[static_cast<size_t>(i)] = std::cos(phase);
    im[static_cast<size_t>(i)] = std::sin(phase);
  }
}

TEST(RemoteReference, AutomaticReferenceFromTheMeanDelay) {
  RemoteRig r;
  Session& s = *r.session;
  VnaState& st = s.state();
  EXPECT_EQ(Call(s, "SetRef", {T("S21"), T("auto")}), "No Cal");
  st.cal.CalOn = st.cal.Cal12Term = true;
  DelayTrace(st, st.data.CorrS21Re, st.data.CorrS21Im, 101);
  DelayTrace(st, st.data.CorrS11Re, st.data.CorrS11Im, 101);
  EXPECT_NEAR(std::stod(Call(s, "SetRef", {T("S21"), T("AUTO")})), 299.792458, 1e-3);
  EXPECT_NEAR(st.enh.RefPlaneLengthS21, 299.792458, 1e-3);
  EXPECT_NEAR(st.enh.RefPlaneDelayS21, 1e-6, 1e-11);
  EXPECT_NEAR(std::stod(Call(s, "SetRef", {T("S11"), T("AUTO")})), 149.896229, 1e-3);
  // A second pass over data still carrying the delay adds its half again; the length
  // already in force is kept.
  EXPECT_NEAR(std::stod(Call(s, "SetRef", {T("S11"), T("AUTO")})), 299.792458, 2e-3);

  DelayTrace(st, st.data.CorrS21Re, st.data.CorrS21Im, kAutoReferenceMaxPoints + 1);
  const double before = st.enh.RefPlaneLengthS21;
  EXPECT_EQ(Call(s, "SetRef", {T("S21"), T("AUTO")}), "Error");
  EXPECT_EQ(st.enh.RefPlaneLengthS21, before);
  st.plan.NumPoints = kAutoReferenceMaxPoints;
  EXPECT_NE(Call(s, "SetRef", {T("S21"), T("AUTO")}), "Error");
}

TEST(RemoteReference, ZConversionMatchesTheOracleAndKeepsAThru) {
  CommaLocale comma;
  RemoteRig r;
  Session& s = *r.session;
  auto convert = [&](double from, double to, std::vector<double> parts) {
    std::vector<VornVariant> args = {D(from), D(to)};
    for (double p : parts) args.push_back(D(p));
    return Call(s, "ZConversion", args);
  };
  auto numbers = [](const std::string& t) {
    std::vector<double> v;
    size_t a = 0;
    while (a <= t.size()) {
      const size_t b = t.find(',', a);
      v.push_back(std::stod(t.substr(a, b == std::string::npos ? std::string::npos : b - a)));
      if (b == std::string::npos) break;
      a = b + 1;
    }
    return v;
  };
  // A matched 6 dB pad from 50 to 75 ohm: S11' = S22' = -5/33, S21' = S12' = 16/33.
  const std::vector<double> pad = numbers(convert(50, 75, {0, 0, 0.5, 0, 0.5, 0, 0, 0}));
  const std::vector<double> padWant = {-5.0 / 33, 0, 16.0 / 33, 0, 16.0 / 33, 0, -5.0 / 33, 0};
  ASSERT_EQ(pad.size(), 8u);
  for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(pad[k], padWant[k], 1e-14) << k;

  // A thru stays a thru in any reference.
  const std::vector<double> thru = numbers(convert(50, 75, {0, 0, 1, 0, 1, 0, 0, 0}));
  const std::vector<double> thruWant = {0, 0, 1, 0, 1, 0, 0, 0};
  for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(thru[k], thruWant[k], 1e-14) << k;

  // An asymmetric matrix against scikit-rf (Network.renormalize to 75 ohm); regenerate with
  //   python3 -c "import numpy as np; np.complex = complex; import skrf as rf;
  //   n = rf.Network(frequency=rf.Frequency(1,1,1,'ghz'), z0=50,
  //       s=np.array([[[0.1+0.2j, 0.7-0.1j], [0.6+0.05j, -0.2+0.3j]]])); n.renormalize(75);
  //   m = n.s[0]; print([m[0,0], m[1,0], m[0,1], m[1,1]])"
  const std::vector<double> got = numbers(convert(50, 75, {0.1, 0.2, 0.6, 0.05, 0.7, -0.1, -0.2, 0.3}));
  const std::vector<double> oracle = {-0.0275123717112289, 0.206306531558216, 0.56575006310177,
                                      0.104256407553827,   0.675008648013374, -0.0289099223719451,
                                      -0.322203383047358,  0.273027589242941};
  for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(got[k], oracle[k], 1e-12) << k;
  const std::vector<double> same = numbers(convert(50, 50, {0.1, 0.2, 0.6, 0.05, 0.7, -0.1, -0.2, 0.3}));
  const std::vector<double> in = {0.1, 0.2, 0.6, 0.05, 0.7, -0.1, -0.2, 0.3};
  for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(same[k], in[k], 1e-15) << k;

  // The by-reference arguments are read only; a text that is no number answers "Error".
  std::vector<VornVariant> args = {D(50), D(75), D(0), D(0.25), D(0.5), D(0), D(0.5), D(0), D(0), D(-0.125)};
  VornVariant result;
  ASSERT_EQ(Invoke(s, *FindMethod("ZConversion"), args, result), VORN_CALL_OK);
  EXPECT_EQ(args[3].d, 0.25);
  EXPECT_EQ(args[9].d, -0.125);
  EXPECT_EQ(convert(50, 75, {0, 0, 0, 0, 0, 0, 0, 0}).find("Error"), std::string::npos);
  EXPECT_EQ(Call(s, "ZConversion", {T("x"), D(75), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0)}), "Error");

  // Finite parameters whose conversion overflows: an error, never numbers.
  const std::vector<std::vector<double>> overflowing = {
      {1e155, 0, 0.5, 0, 0.5, 0, 0, 0},  {0, 0, 0.5, 0, 0.5, 0, 0, -1e155}, {0, 0, 1e160, 0, 1e160, 0, 0, 0},
      {0, 1e200, 0, 0, 0, 0, 0, 0},       {0, 0, 0.5, 0, 0.5, 0, 1.7e308, 0},
  };
  for (const std::vector<double>& parts : overflowing) EXPECT_EQ(convert(50, 75, parts), "Error") << parts[0];
}

TEST(RemoteReference, SystemImpedanceConvertsTheDataInHand) {
  RemoteRig r;
  Session& s = *r.session;
  VnaState& st = s.state();
  st.plan.NumPoints = 3;
  PointData& d = st.data;
  for (size_t i = 0; i < 3; ++i) {
    d.CorrS11Re[i] = 0.0, d.CorrS11Im[i] = 0.0, d.CorrS22Re[i] = 0.0, d.CorrS22Im[i] = 0.0;
    d.CorrS21Re[i] = 0.5, d.CorrS21Im[i] = 0.0, d.CorrS12Re[i] = 0.5, d.CorrS12Im[i] = 0.0;
  }
  for (int16_t z : {10, 200}) EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(z), D(0)}), "Error");
  EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(75), D(0)}), "OK");
  EXPECT_NEAR(d.CorrS11Re[2], -5.0 / 33, 1e-14);
  EXPECT_NEAR(d.CorrS21Re[2], 16.0 / 33, 1e-14);
  EXPECT_TRUE(st.enh.ZoConversionOn);
  EXPECT_FALSE(st.enh.ExternalZoMatch);
  EXPECT_EQ(Call(s, "GetInfo", {T("SYSZO")}), "75");
  EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(75), D(0)}), "OK");  // nothing to convert
  EXPECT_NEAR(d.CorrS11Re[2], -5.0 / 33, 1e-14);
  // External matching keeps the data at 50 ohm: the conversion is taken back.
  EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(75), VornVariant::Bool(true)}), "OK");
  EXPECT_NEAR(d.CorrS11Re[2], 0.0, 1e-14);
  EXPECT_NEAR(d.CorrS21Re[2], 0.5, 1e-14);
  EXPECT_FLOAT_EQ(st.enh.SystemZo, 75.0f);
  EXPECT_TRUE(st.enh.ExternalZoMatch);
  EXPECT_EQ(Call(s, "GetInfo", {T("EXMATCH")}), "1");
  // Converting again after the outside match starts from the 50-ohm data in hand.
  EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(75), D(0)}), "OK");
  EXPECT_NEAR(d.CorrS11Re[2], -5.0 / 33, 1e-14);
  EXPECT_NEAR(d.CorrS21Re[2], 16.0 / 33, 1e-14);
  EXPECT_FALSE(st.enh.ExternalZoMatch);
  EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(75), VornVariant::Bool(true)}), "OK");
  EXPECT_NEAR(d.CorrS11Re[2], 0.0, 1e-14);
  EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(50), D(0)}), "OK");
  EXPECT_NEAR(d.CorrS11Re[2], 0.0, 1e-14);  // nothing converted: the data were at 50 ohm
  EXPECT_FALSE(st.enh.ZoConversionOn);

  // A reflection calibration converts S11 alone; the others enter as 1e-6.
  st.cal.CalS11 = true;
  EXPECT_EQ(Call(s, "SetSysZo", {VornVariant::Int16(75), D(0)}), "OK");
  EXPECT_NEAR(d.CorrS11Re[0], -0.2, 1e-11);
  EXPECT_NEAR(d.CorrS21Re[0], 0.96e-6, 1e-12);  // 1e-6 (1 - g^2), g = 0.2
  EXPECT_NEAR(d.CorrS22Re[0], -0.2, 1e-6);
}

}  // namespace
}  // namespace vorn::remote::test
