// The conversion of live and memory data to another system impedance by Apply.

#include <gtest/gtest.h>

#include <cmath>

#include "setup/enhancement/enhancement_dialog.h"

namespace vorn {
namespace {

// Each test drives its own controller over freshly filled state, and original keeps the data as
// they stood before the first Apply, so that both difference helpers have a baseline. Members are
// built in the order declared: ts must come before svc, and state and svc before dlg, which is
// constructed from them.
struct ZoConversion : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  EnhancementController dlg{state, svc};
  VnaState original;

  void SetUp() override {
    state.plan.NumPoints = 201;
    state.cal.CalOn = state.cal.Cal12Term = true;
    PointData& d = state.data;
    for (size_t k = 0; k < 201; ++k) {
      const double t = 0.03 * static_cast<double>(k);
      d.CorrS11Re[k] = 0.3 * std::cos(t);
      d.CorrS11Im[k] = -0.2 * std::sin(t);
      d.CorrS21Re[k] = 0.8 * std::cos(2 * t);
      d.CorrS21Im[k] = -0.8 * std::sin(2 * t);
      d.CorrS12Re[k] = 0.79 * std::cos(2 * t);
      d.CorrS12Im[k] = -0.79 * std::sin(2 * t);
      d.CorrS22Re[k] = -0.1 + 0.05 * std::sin(t);
      d.CorrS22Im[k] = 0.15;
    }
    // Memory of channel 1 (S11) and channel 3 (S21); channel 2 shows S22 without memory.
    auto& ch = state.display.DisplayChannels;
    ch[0].Parameter = "S11";
    ch[0].MemoryStored = true;
    ch[1].Parameter = "S22";
    ch[2].Parameter = "S21";
    ch[2].MemoryStored = true;
    // MemoryTrace counts channels and points from 1 and takes 0 for the real and 1 for the
    // imaginary part, whereas the PointData arrays above start at 0: point 11 here belongs to
    // index 10 there.
    for (int p = 1; p <= 201; ++p) {
      state.arrays.MemoryTrace(1, p, 0) = 0.5 - 0.001 * p;
      state.arrays.MemoryTrace(1, p, 1) = 0.1;
      state.arrays.MemoryTrace(3, p, 0) = 0.7;
      state.arrays.MemoryTrace(3, p, 1) = -0.002 * p;
    }
    dlg.Show();
    dlg.Text1 = "50";
    original = state;
  }
  // Sets the boxes and runs the click handler directly. Check4 is written on every call, so
  // leaving out external also clears an external match ticked earlier.
  void Apply(bool convert, const char* z, bool external = false) {
    dlg.Check3.Value = convert;
    dlg.Check4.Value = external;
    dlg.Text1 = z;
    dlg.ApplyEnhance_Click();
  }
  // Returns the largest absolute change over the eight real and imaginary arrays and the 201
  // points; 0 means that no value moved.
  double LiveDifference() const {
    const PointData& a = state.data;
    const PointData& b = original.data;
    double m = 0;
    for (size_t k = 0; k < 201; ++k) {
      for (auto pa : {&PointData::CorrS11Re, &PointData::CorrS11Im, &PointData::CorrS21Re, &PointData::CorrS21Im,
                      &PointData::CorrS12Re, &PointData::CorrS12Im, &PointData::CorrS22Re, &PointData::CorrS22Im})
        m = std::max(m, std::fabs((a.*pa)[k] - (b.*pa)[k]));
    }
    return m;
  }
  // Looks at channels 1 and 3 only, the two that SetUp gives a stored memory.
  double MemoryDifference() const {
    double m = 0;
    for (int ch : {1, 3})
      for (int p = 1; p <= 201; ++p)
        for (int part : {0, 1})
          m = std::max(m, std::fabs(state.arrays.MemoryTrace(ch, p, part) - original.arrays.MemoryTrace(ch, p, part)));
    return m;
  }
};

TEST_F(ZoConversion, FiftyToSeventyFiveAndBackGivesTheDataBack) {
  Apply(true, "75");
  EXPECT_TRUE(state.enh.ZoConversionOn);
  EXPECT_EQ(state.enh.SystemZo, 75.0f);
  EXPECT_GT(LiveDifference(), 0.05);
  EXPECT_GT(MemoryDifference(), 0.05);
  // The memory arrays hold the converted memory: S11 of channel 1, S21 of channel 3.
  EXPECT_EQ(state.mem.MemS11Re[10], state.arrays.MemoryTrace(1, 11, 0));
  EXPECT_EQ(state.mem.MemS21Im[10], state.arrays.MemoryTrace(3, 11, 1));
  EXPECT_EQ(dlg.Text1, "75");

  // The box still reads 75; clearing Check3 alone brings back 50 ohms. Two conversions leave
  // rounding errors, hence a limit of 1e-12 rather than equality.
  Apply(false, "75");
  EXPECT_FALSE(state.enh.ZoConversionOn);
  EXPECT_EQ(state.enh.SystemZo, 50.0f);
  EXPECT_LT(LiveDifference(), 1e-12);
  EXPECT_LT(MemoryDifference(), 1e-12);
}

TEST_F(ZoConversion, TypingFiftyWhileConvertedSwitchesTheConversionOff) {
  Apply(true, "75");
  Apply(true, "50");
  EXPECT_FALSE(state.enh.ZoConversionOn);
  EXPECT_FALSE(dlg.Check3.Value);
  EXPECT_EQ(state.enh.SystemZo, 50.0f);
  EXPECT_LT(LiveDifference(), 1e-12);
  EXPECT_LT(MemoryDifference(), 1e-12);
}

// After the first Apply the data stand at 75 ohms, so the second must convert from 75 to 100.
// Treating them as 50-ohm data would miss the direct 50 to 100 conversion they are compared with.
TEST_F(ZoConversion, ReconvertingGoesFromTheOldImpedanceToTheNew) {
  Apply(true, "75");
  Apply(true, "100");
  const VnaState at100 = state;
  Apply(false, "");
  Apply(true, "100");
  for (size_t k : {0u, 77u, 200u}) {
    EXPECT_NEAR(state.data.CorrS21Re[k], at100.data.CorrS21Re[k], 1e-12);
    EXPECT_NEAR(state.data.CorrS11Im[k], at100.data.CorrS11Im[k], 1e-12);
  }
}

TEST_F(ZoConversion, ImpedanceOutsideTenToTwoHundredIsRefused) {
  struct Case {
    const char* typed;
    bool accepted;
    float zo;
  };
  // 200.7 is accepted as 200 while 9.9 is refused, which fits dropping the fraction before the
  // range check: 200 is inside the limits, 9 is not.
  const Case cases[] = {{"9.9", false, 50}, {"201", false, 50}, {"abc", false, 50}, {"200.7", true, 200},
                        {"10", true, 10}};
  for (const Case& c : cases) {
    ts.prompter.shown.clear();
    Apply(true, c.typed);
    EXPECT_EQ(state.enh.ZoConversionOn, c.accepted) << c.typed;
    EXPECT_EQ(state.enh.SystemZo, c.zo) << c.typed;
    if (!c.accepted) {
      ASSERT_EQ(ts.prompter.shown.size(), 1u) << c.typed;
      EXPECT_EQ(ts.prompter.shown[0].text, kInvalidZoText);
      EXPECT_EQ(ts.prompter.shown[0].title, kInvalidZoTitle);
      EXPECT_FALSE(dlg.Check3.Value);
    }
    // Returns to 50 ohms so that an accepted case does not become the starting point of the next.
    Apply(false, "50");
  }
}

TEST_F(ZoConversion, ExternalMatchSetsTheImpedanceWithoutConvertingData) {
  Apply(true, "75", true);
  EXPECT_TRUE(state.enh.ZoConversionOn);
  EXPECT_TRUE(state.enh.ExternalZoMatch);
  EXPECT_EQ(state.enh.SystemZo, 75.0f);
  EXPECT_EQ(LiveDifference(), 0.0);
  // This call clears Check4 together with Check3, yet the data must stay untouched: switching off
  // has to go by the match that was in force, not by the box.
  Apply(false, "75");
  EXPECT_EQ(LiveDifference(), 0.0) << "externally matched data were never converted";
  EXPECT_FALSE(state.enh.ExternalZoMatch);
}

TEST_F(ZoConversion, OneParameterCalibrationConvertsTheDefaultsOfTheOthers) {
  state.cal.Cal12Term = false;
  state.cal.CalS11 = true;
  // A 50-ohm match seen from 75 ohms reflects (50 - 75) / (50 + 75) = -0.2.
  state.data.CorrS11Re.Fill(0.0);
  state.data.CorrS11Im.Fill(0.0);
  Apply(true, "75");
  ASSERT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kPartialZoText}));
  EXPECT_EQ(ts.prompter.shown[0].title, kPartialZoTitle);
  for (size_t k : {0u, 100u, 200u}) {
    // The tolerance leaves room for a default of 1e-6 instead of 0: (1e-6 - 0.2) / (1 - 0.2e-6) is
    // about -0.199999.
    EXPECT_NEAR(state.data.CorrS11Re[k], -0.2, 1e-5);
    EXPECT_NEAR(state.data.CorrS22Re[k], -0.2, 1e-5) << "the default 1e-6, not the measured S22";
    EXPECT_NEAR(state.data.CorrS21Re[k], 0.0, 1e-5);
    EXPECT_NEAR(state.data.CorrS12Im[k], 0.0, 1e-5);
  }
}

TEST_F(ZoConversion, TrlLineImpedancesAreLimitedAndFollowTheSystemImpedanceWhenOff) {
  dlg.Check6.Value = true;
  dlg.Text8 = "5";
  dlg.Text10 = "-3.5";
  dlg.Check7.Value = true;
  dlg.Text9 = "120";
  dlg.Text11 = "2";
  dlg.ApplyEnhance_Click();
  // Real parts are held to 10 to 100, so 5 becomes 10 and 120 becomes 100; the imaginary parts
  // typed here, one of them negative, pass unchanged.
  EXPECT_EQ(dlg.Text8, "10");
  EXPECT_EQ(dlg.Text10, "-3.5");
  EXPECT_EQ(dlg.Text9, "100");
  EXPECT_EQ(dlg.Text11, "2");
  EXPECT_TRUE(state.enh.TrlLine1ZOn && state.enh.TrlLine2ZOn);
  EXPECT_EQ(state.enh.TrlLine1ZRe, 10);
  EXPECT_EQ(state.enh.TrlLine2ZIm, 2);
  dlg.Check6.Value = false;
  Apply(true, "75");
  EXPECT_FALSE(state.enh.TrlLine1ZOn);
  EXPECT_EQ(state.enh.TrlLine1ZRe, 75);
  EXPECT_EQ(state.enh.TrlLine1ZIm, 0);
}

}  // namespace
}  // namespace vorn
