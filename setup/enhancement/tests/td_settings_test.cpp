// "Time Domain Options" and the "TDR Sweep settings" calculator.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "setup/enhancement/td_settings.h"

namespace vorn {
namespace {

// Drives two dialogs without drawing anything: the time-domain options, and the calculator that
// derives a sweep for TDR from a point count and a start frequency. Both read their boxes on a
// button press, limit the values, write them back and store the result in the state; the fixtures
// record what goes out through the links. The calculator has an order to keep: a range must be
// calculated before its parameters can be applied.
struct TdOptions : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  std::vector<int> redraws;
  TdOptionsController dlg{state, svc, TdOptionsLinks{[this](int16_t m) { redraws.push_back(m); }, {}, {}}};

  void SetUp() override {
    state.plan.NumPoints = 1024;
    // 62.5 is exact in binary, so the later comparisons need no tolerance for it.
    state.td.TDMaxSpanNs = 62.5f;
    dlg.Show();
  }
};

TEST_F(TdOptions, FirstLoadTexts) {
  EXPECT_EQ(dlg.Text1, "-5.000");
  EXPECT_EQ(dlg.Text2, "125.000");
  EXPECT_EQ(dlg.Text3, "50.00");
  EXPECT_EQ(dlg.Text4, "5");
  EXPECT_TRUE(dlg.Option4.Value && dlg.Option6.Value);
  EXPECT_FALSE(dlg.Option1.Value || dlg.Option2.Value || dlg.Option3.Value);
}

// Without typed times an Apply takes the full span from -5 ns: -5 + 62.5 = 57.5. The step divides
// by 1023, the number of intervals between 1024 points, giving about 0.061 ns.
TEST_F(TdOptions, FullSpanSelectsEnteredTimesAfterwards) {
  dlg.Command1_Click();
  EXPECT_EQ(dlg.Text1, "-5.000");
  EXPECT_EQ(dlg.Text2, "57.500");
  EXPECT_TRUE(dlg.Option5.Value);
  EXPECT_EQ(state.td.TDStartNs, -5);
  EXPECT_EQ(state.td.TDStopNs, 57.5);
  EXPECT_DOUBLE_EQ(state.td.TDStepNs, 62.5 / 1023);
  EXPECT_EQ(redraws, (std::vector<int>{-1}));
}

TEST_F(TdOptions, EnteredTimesAreLimitedOrRefused) {
  struct Case {
    const char *t1, *t2;
    const char* message;  // empty: applied
    double start, stop;
  };
  // The order matters, since a refused case expects the times of the case before it. Single times
  // are limited first (-10 becomes -5, 100 becomes 62.5) and the span is checked afterwards: -5 to
  // 62.5 is 67.5 ns and refused, 0 to 62.5 just fits. Equal times are allowed.
  const Case cases[] = {
      {"-10", "20", "", -5, 20},
      {"30", "20", kT2BeforeT1Text, -5, 20},
      {"-5", "62.5", "Span cannot be >62.5ns", -5, 20},
      {"10", "10", "", 10, 10},
      {"0", "100", "", 0, 62.5},
  };
  for (const Case& c : cases) {
    ts.prompter.shown.clear();
    // The setter is used because typing a time also selects the entered times; otherwise the Apply
    // would take the full span.
    dlg.SetText1(c.t1);
    dlg.SetText2(c.t2);
    dlg.SelectOption(9);
    dlg.Text3 = "75";
    dlg.SelectOption(2);
    const std::string termBefore = state.td.TDTermination, windowBefore = state.td.TDWindow;
    dlg.Command1_Click();
    EXPECT_EQ(state.td.TDStartNs, c.start) << c.t1;
    EXPECT_EQ(state.td.TDStopNs, c.stop) << c.t2;
    if (*c.message) {
      ASSERT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{c.message}));
      EXPECT_EQ(state.td.TDTermination, termBefore) << "a refused Apply applies nothing";
      EXPECT_EQ(state.td.TDWindow, windowBefore);
      // Set to values other than the dialog's selection, so that the next case shows clearly
      // whether its Apply wrote them or not.
      state.td.TDTermination = "Auto";
      state.td.TDWindow = "Rect";
    } else {
      EXPECT_TRUE(ts.prompter.shown.empty());
      EXPECT_EQ(state.td.TDTermination, "Res");
      EXPECT_EQ(state.td.TDTermOhms, 75.0f);
      EXPECT_EQ(state.td.TDWindow, "RaisedCos");
    }
  }
  EXPECT_EQ(ts.prompter.shown.size(), 0u);
}

TEST_F(TdOptions, KaiserOrderAndTerminations) {
  dlg.SelectOption(3);
  // The sign is dropped and the decimals cut, so -3.7 gives 3; the result is then held within 1 to
  // 10.
  for (auto [typed, order, shown] : {std::tuple{"-3.7", 3, "3"}, std::tuple{"0", 1, "1"}, std::tuple{"25", 10, "10"}}) {
    dlg.Text4 = typed;
    dlg.Command1_Click();
    EXPECT_EQ(state.td.KaiserOrder, order) << typed;
    EXPECT_EQ(dlg.Text4, shown);
    EXPECT_EQ(state.td.TDWindow, "KaiserB");
  }
  // "Auto" is the selection on load and comes last, so that it too has to change the state.
  for (auto [option, term] : {std::pair{7, "Open"}, std::pair{8, "Short"}, std::pair{6, "Auto"}}) {
    dlg.SelectOption(option);
    dlg.Command1_Click();
    EXPECT_EQ(state.td.TDTermination, term);
  }
}

TEST_F(TdOptions, OnePointKeepsTheTimesInForce) {
  // The step is the span divided by the points less one, which is zero here. The entered times are
  // therefore not taken over.
  state.plan.NumPoints = 1;
  dlg.SetText1("0");
  dlg.SetText2("10");
  dlg.Command1_Click();
  EXPECT_EQ(state.td.TDStartNs, -5);
  EXPECT_EQ(state.td.TDStopNs, 57.5);
  EXPECT_TRUE(std::isfinite(state.td.TDStepNs));
}

TEST_F(TdOptions, CloseBoxHidesAndRestartsTheTemperatureTimer) {
  ts.timer1.SetEnabled(false);
  // True cancels the close and the dialog is only hidden. The timer is off while the dialog is in
  // use, so this path must start it again.
  EXPECT_TRUE(dlg.QueryUnload());
  EXPECT_FALSE(dlg.Visible);
  EXPECT_TRUE(ts.timer1.Enabled());
}

struct TdrSweep : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  std::vector<std::string> frame;
  std::vector<std::string> enhancementBoxes;
  // Declared last, since members are built in order and the controller refers to the state, the
  // services and the two recorders.
  TdrSweepController dlg{
      state, svc,
      TdrSweepLinks{[this](const std::string& a, const std::string& b, const std::string& c, int i) {
                      frame = {a, b, c, std::to_string(i)};
                    },
                    [this](const std::string& er, const std::string& vf) { enhancementBoxes = {er, vf}; }, {}, {}}};
};

TEST_F(TdrSweep, RangeOfAThousandPointsFromTenMegahertz) {
  dlg.Show();
  dlg.StartText = "10";
  dlg.CalculateRange_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kStartTooHighText}));
  // The stop is the start times the point count and may not pass 8500 MHz. 10 x 1024 is too high,
  // so the start becomes 8500 / 1024 = 8.300781, and the stop follows from that shortened figure.
  EXPECT_EQ(dlg.StartText, "8.300781");
  EXPECT_EQ(dlg.StopText, "8499.999744");
  // The span is the inverse of the start: 1 / 8.300781 MHz = 120.47 ns, or 36.117 m at 0.2998 m
  // per ns. The resolution is 1 / (2 x 8.5 GHz) = 58.82 ps.
  EXPECT_NEAR(state.td.TDMaxSpanNs, 120.4706, 1e-4);
  EXPECT_EQ(dlg.RangeNs, "120.471");
  EXPECT_EQ(dlg.Metres, "36.117");
  EXPECT_EQ(dlg.ResolutionPs, "58.82");
}

// The range's dielectric within the box's limits, 1 to 625, as its Apply takes it: a
// dielectric of "1e309" (the largest double) no longer fills the box with 309 digits.
TEST_F(TdrSweep, TheRangesDielectricKeepsTheBoxsLimits) {
  struct {
    const char *typed, *shown, *metres;
  } cases[] = {
      {"1e309", "625.00", "1.445"}, {"700", "625.00", "1.445"}, {"625", "625.00", "1.445"},
      {"4", "4.00", "18.059"},      {"0.5", "1.00", "36.117"},
  };
  for (auto c : cases) {
    dlg.StartText = "10";
    dlg.DielectricText = c.typed;
    dlg.CalculateRange_Click();
    EXPECT_EQ(dlg.DielectricText, c.shown) << c.typed;
    EXPECT_EQ(dlg.Metres, c.metres) << c.typed;
  }
  // Typed again after the calculation, so Apply has to limit the text itself.
  dlg.DielectricText = "1e309";
  dlg.ApplyParameters_Click();
  EXPECT_EQ(state.enh.EffDielectric, 625.0f);
  EXPECT_EQ(enhancementBoxes, (std::vector<std::string>{"625.00", "0.04"}));
}

TEST_F(TdrSweep, AdjustedStartsPerPointCount) {
  // The start is cut after six decimals, not rounded: 8500 / 2048 = 4.150390625 shows 4.150390.
  // Rounding up to 4.150391 would put the stop at 8500.0008 MHz, above the limit.
  for (auto [points, start] : {std::pair{512, "16.601562"}, std::pair{1024, "8.300781"},
                               std::pair{2048, "4.150390"}, std::pair{4096, "2.075195"}}) {
    ts.prompter.shown.clear();
    dlg.SelectPoints(points);
    dlg.StartText = "50";
    dlg.CalculateRange_Click();
    EXPECT_EQ(dlg.StartText, start) << points;
    EXPECT_EQ(ts.prompter.shown.size(), points == 4096 ? 2u : 1u);
  }
  ts.prompter.shown.clear();
  dlg.SelectPoints(512);
  dlg.StartText = "0.1";
  dlg.CalculateRange_Click();
  EXPECT_EQ(dlg.StartText, "0.300000") << "raised to 300 kHz, no message";
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(TdrSweep, ApplyParametersNeedsACalculatedRange) {
  dlg.ApplyParameters_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kCalculateFirstText}));
  EXPECT_TRUE(frame.empty());

  dlg.SelectPoints(2048);
  dlg.StartText = "4";
  dlg.CalculateRange_Click();
  // Makes the velocity box the source; 0.5 then gives a dielectric of 1 / 0.25 = 4.
  dlg.SelectDielectric(false);
  dlg.VelocityText = "0.5";
  dlg.ApplyParameters_Click();
  // 4 MHz times 2048 points is 8192 MHz, below the limit, so the typed start stays as it is.
  EXPECT_EQ(frame, (std::vector<std::string>{"4.00000", "8192.00000", "4.00000", "9"}));
  EXPECT_EQ(state.enh.EffDielectric, 4.0f);
  EXPECT_EQ(enhancementBoxes, (std::vector<std::string>{"4.00", "0.50"}));
  EXPECT_EQ(dlg.DielectricText, "4.00");
}

}  // namespace
}  // namespace vorn
