// The reference-plane entry of Apply and Auto Ref, on traces of lines from the
// simulator's RF models.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "setup/enhancement/enhancement_dialog.h"
#include "base/format_mask.h"
#include "base/text_number.h"
#include "sim/rf_models.h"

namespace vorn {
namespace {
using sim::Cplx;
using sim::LineSpec;
using sim::Line;
using sim::SMatrix;

// Checks how a reference plane is entered by hand and how Auto Ref finds it from a trace. Fill
// writes model values into the corrected data, Activate picks the parameter the dialog works on,
// and the button handlers then store length, delay and loss for that parameter. Extended applies a
// stored plane to a value, so a test can see whether the trace ends where it should. Auto Ref
// needs a calibration that covers the active parameter and a stored length of zero, which SetUp
// and the tests provide.
struct RefPlaneTest : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  EnhancementController dlg{state, svc};

  void SetUp() override {
    state.plan.StartFreq = 300000;
    state.plan.StepFreq = (8.5e9 - 300000) / 100;
    state.plan.StopFreq = 8.5e9;
    state.plan.NumPoints = 101;
    // Auto Ref refuses to work without a calibration; the 12-term one covers all four parameters.
    state.cal.CalOn = state.cal.Cal12Term = true;
    dlg.Show();
    dlg.Text1 = "50";
    Activate("S11");
  }
  // Writes the state directly and does not tell the dialog, so its label and boxes change only
  // after ActiveChannelChanged. Index 1 is channel 2.
  void Activate(const std::string& p) {
    for (auto& c : state.display.DisplayChannels) c.IsActive = false;
    state.display.DisplayChannels[1].Parameter = p;
    state.display.DisplayChannels[1].IsActive = true;
    state.display.ActiveChannel = 2;
  }
  // Fills the corrected parameter p with the model's values at every plan point.
  void Fill(PointArray& re, PointArray& im, const std::function<Cplx(double)>& model) {
    for (int i = 1; i <= state.plan.NumPoints; ++i) {
      const Cplx v = model(state.plan.FreqOfPoint(i));
      re[static_cast<size_t>(i - 1)] = v.real();
      im[static_cast<size_t>(i - 1)] = v.imag();
    }
  }
  // What the measurement loop does to a point of parameter p with the stored plane.
  Cplx Extended(Cplx v, int i, bool reflection, double delay, double loss) const {
    // A reflection passes the extension twice, so delay and loss count double: a loss of 3 dB
    // lifts it by 6 dB, a factor of about 2. The positive phase turns back the lag that the delay
    // caused.
    const double k = reflection ? 2 : 1;
    const double f = state.plan.FreqOfPoint(i);
    return v * std::polar(1.0, 2 * M_PI * f * k * delay) * std::pow(10.0, k * loss / 20);
  }
};

TEST_F(RefPlaneTest, EntryIsStoredAsFreeSpaceLengthOfTheActiveParameter) {
  struct Case {
    int unit;
    const char* value;
    const char* dielectric;
    double metres;
  };
  // The stored length is the entry times the root of the dielectric: 30 mm at 4 gives 0.06 m. The
  // time units go through the speed of light first: 100 ps is about 0.03 m, and one nanosecond,
  // 0.299792458 m, times 1.5 gives 0.449688687 m.
  const Case cases[] = {
      {1, "30", "4", 0.06}, {3, "100", "1", 100e-12 * 299792458.0}, {0, "5", "1", 0.05}, {2, "1", "2.25", 0.449688687},
  };
  for (const Case& c : cases) {
    dlg.Ref.ListRefPlaneInput = c.unit;
    dlg.Ref.TimeInput = c.value;
    dlg.Ref.Text4 = c.dielectric;
    dlg.ApplyEnhance_Click();
    EXPECT_NEAR(state.enh.RefPlaneLengthS11, c.metres, 1e-7) << c.value;
    EXPECT_DOUBLE_EQ(state.enh.RefPlaneDelayS11, state.enh.RefPlaneLengthS11 / 299792458.0);
    EXPECT_EQ(state.enh.RefPlaneUnits, kRefPlaneUnits[c.unit]);
  }
  EXPECT_EQ(state.enh.RefPlaneLengthS21, 0.0) << "only the active parameter";

  // Shown again by the display rule: the physical length in mm.
  dlg.Ref.ListRefPlaneInput = 1;
  dlg.Ref.TimeInput = "30";
  dlg.Ref.Text4 = "4";
  dlg.ApplyEnhance_Click();
  // A text the dialog would not write, to prove that the box is filled anew. The way back divides
  // by the root of the dielectric: 0.06 m / 2 = 30 mm.
  dlg.Ref.TimeInput = "?";
  dlg.ActiveChannelChanged();
  EXPECT_EQ(dlg.Ref.TimeInput, "30");
  EXPECT_EQ(dlg.Label4, "Ch 2, measuring S11");
}

TEST_F(RefPlaneTest, DielectricVelocityFactorAndLossBoxesAreLimited) {
  struct Case {
    bool velocity;
    const char* typed;
    const char* dielectric;
    const char* vf;
  };
  // The two boxes are tied by dielectric = 1 / factor squared: 0.5 gives 4, and 9 gives 0.33. The
  // limits are 1 to 625 on the dielectric, so a factor of 0.01, which would mean 10000, ends at
  // 625 and is rewritten as 0.04.
  const Case cases[] = {{true, "0.5", "4.00", "0.50"},   {true, "0.01", "625.00", "0.04"},
                        {true, "2", "1.00", "1.00"},     {false, "0", "1.00", "1.00"},
                        {false, "700", "625.00", "0.04"}, {false, "9", "9.00", "0.33"}};
  for (const Case& c : cases) {
    // The option decides which box is read; the other is worked out from it.
    if (c.velocity) {
      dlg.Option4_Click();
      dlg.Ref.Text6 = c.typed;
    } else {
      dlg.Option3_Click();
      dlg.Ref.Text4 = c.typed;
    }
    EXPECT_EQ(dlg.Ref.Text6Ctl.Enabled, c.velocity);
    dlg.ApplyEnhance_Click();
    EXPECT_EQ(dlg.Ref.Text4, c.dielectric) << c.typed;
    EXPECT_EQ(dlg.Ref.Text6, c.vf) << c.typed;
  }
  // The loss box is limited to 0 to 50, and values inside keep their decimals.
  for (auto [typed, shown] : {std::pair{"-3", "0"}, std::pair{"80", "50"}, std::pair{"2.5", "2.5"}}) {
    dlg.Ref.Text7 = typed;
    dlg.ApplyEnhance_Click();
    EXPECT_EQ(dlg.Ref.Text7, shown);
    EXPECT_EQ(state.enh.RefPlaneLossS11, Val(shown));
  }
}

TEST_F(RefPlaneTest, AutoRefOnADelayLineGivesItsLength) {
  // At steps of about 85 MHz this line turns the phase by some 31 degrees per point, or 61 for the
  // reflection. Both are far below 180 degrees, beyond which the slope could no longer be told
  // apart from its alias.
  const LineSpec line{0.3, 0.0, 50.0, 1.0, 50.0};  // 1.0007 ns
  const double tau = 0.3 / 299792458.0;
  Fill(state.data.CorrS21Re, state.data.CorrS21Im, [&](double f) { return Line(line, f).s21; });
  // An open at the end of the same line, seen from port 1.
  Fill(state.data.CorrS11Re, state.data.CorrS11Im, [&](double f) {
    const Cplx t = Line(line, f).s21;
    return t * t;
  });
  Activate("S21");
  dlg.Command1_Click();
  EXPECT_NEAR(state.enh.RefPlaneLengthS21, tau * 299792458.0, 1e-6);
  EXPECT_DOUBLE_EQ(state.enh.RefPlaneDelayS21, state.enh.RefPlaneLengthS21 / 299792458.0);
  EXPECT_EQ(dlg.Ref.TimeInput, "300.000");
  EXPECT_FALSE(state.enh.EnhancedRefPlane);

  // The length just stored for S21 does not block this run: the refusal looks at the active
  // parameter alone.
  Activate("S11");
  dlg.Command1_Click();
  EXPECT_NEAR(state.enh.RefPlaneLengthS11, tau * 299792458.0, 1e-6) << "both ways: half the phase slope";
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(RefPlaneTest, EnhancedAutoRefBringsTheTraceToOneAtZeroDegrees) {
  // A lossy, slightly dispersive fixture on port 2 seen in S22.
  const LineSpec line{0.12, 4.0, 52.0, 0.7, 50.0};
  Fill(state.data.CorrS22Re, state.data.CorrS22Im, [&](double f) {
    const SMatrix s = Line(line, f);
    // The minus sign adds half a turn at all frequencies, which a single delay cannot remove. The
    // enhanced plane stores a delay and a loss for each point and so can take it out: at 300 kHz,
    // half a turn over two passes is about 0.83 microseconds.
    return -s.s21 * s.s12;  // a short at the far end
  });
  const PointArray s11Before = state.enh.EnRefPlaneLossS11;
  Activate("S22");
  dlg.Ref.Check5.Value = true;
  // Above the limit of 50 that holds after Auto Ref, though within the 625 that a plain Apply
  // accepts.
  dlg.Ref.Text4 = "100";
  dlg.Command1_Click();
  ASSERT_TRUE(state.enh.EnhancedRefPlane);
  EXPECT_EQ(dlg.Ref.Text4, "50.00") << "after Auto Ref the dielectric is held to 50";
  for (int i = 1; i <= 101; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    const Cplx v{state.data.CorrS22Re[k], state.data.CorrS22Im[k]};
    // Uses the point's own delay and loss. The result must be 1 at 0 degrees, as if the plane lay
    // at an ideal open.
    const Cplx out = Extended(v, i, true, state.enh.EnRefPlaneDelayS22[k], state.enh.EnRefPlaneLossS22[k]);
    EXPECT_NEAR(std::abs(out), 1.0, 1e-6) << i;
    EXPECT_NEAR(std::arg(out) * 180 / M_PI, 0.0, 2e-3) << i;
  }
  EXPECT_EQ(state.enh.EnRefPlaneLossS11, s11Before) << "the other parameters' arrays stay";
  EXPECT_GT(state.enh.RefPlaneLossDb, 0.0);

  // Unticking returns to the plain plane at once.
  dlg.Ref.Check5.Value = false;
  dlg.Check5_Click();
  EXPECT_FALSE(state.enh.EnhancedRefPlane);
}

TEST_F(RefPlaneTest, LossAtOneGigahertzComesFromThePointNearestToIt) {
  const LineSpec line{0.2, 3.0, 50.0, 1.0, 50.0};
  struct Case {
    double start, stop;
    int lossPoint;  // 0: the point nearest 1 GHz
    double scale;   // the frequency the loss is divided by the root of (GHz)
  };
  const Case cases[] = {{300000, 8.5e9, 0, 0}, {2e9, 8e9, 1, 2.0}, {300000, 5e8, 101, 0.5}};
  for (const Case& c : cases) {
    state.plan.StartFreq = c.start;
    state.plan.StopFreq = c.stop;
    state.plan.StepFreq = (c.stop - c.start) / 100;
    // The previous case left a length here, and Auto Ref refuses to run on top of one.
    state.enh.RefPlaneLengthS21 = 0;
    Fill(state.data.CorrS21Re, state.data.CorrS21Im, [&](double f) { return Line(line, f).s21; });
    Activate("S21");
    dlg.Ref.Check5.Value = true;
    dlg.Command1_Click();
    int point = c.lossPoint;
    double fGHz = c.scale;
    if (point == 0) {
      // With the first plan, (1e9 - 300000) / 84997000 = 11.76 rounds to 12. Where 1 GHz lies
      // outside the sweep, the case names the end point instead: the first for 2 to 8 GHz, the
      // last for a stop at 500 MHz.
      point = static_cast<int>(std::nearbyint((1e9 - c.start) / state.plan.StepFreq));
      fGHz = state.plan.FreqOfPoint(point) / 1e9;
    }
    // The loss of the line grows with the root of the frequency, so dividing by that root refers
    // it to 1 GHz: at 2 GHz about 0.85 dB becomes 0.6 dB.
    EXPECT_DOUBLE_EQ(state.enh.RefPlaneLossDb,
                     state.enh.EnRefPlaneLossS21[static_cast<size_t>(point - 1)] / std::sqrt(fGHz));
    // The line loses 3 dB/m at 1 GHz: 0.6 dB over 0.2 m, scaled by root f.
    EXPECT_NEAR(state.enh.RefPlaneLossDb, 0.6, 0.01) << c.start;
    EXPECT_EQ(dlg.Ref.Text7, FormatMask(state.enh.RefPlaneLossDb, "#0.00"));
  }
}

TEST_F(RefPlaneTest, AutoRefRefusals) {
  struct Case {
    const char* active;
    bool s11Only, noCal;
    double stored;
    const char* text;
    const char* title;
  };
  // No calibration, one that covers only S11 while S21 is shown, and a plane that is already set.
  // Each ends in one message, with the stored lengths as they were.
  const Case cases[] = {
      {"S11", false, true, 0, kNoCalibrationText, kAutoRefTitle},
      {"S21", true, false, 0, kNoCalForGraphText, kAutoRefTitle},
      {"S11", false, false, 0.001, kRefPlaneNotZeroText, kRefPlaneNotZeroTitle},
  };
  for (const Case& c : cases) {
    state.cal.Cal12Term = !c.s11Only && !c.noCal;
    state.cal.CalS11 = c.s11Only;
    state.enh.RefPlaneLengthS11 = c.stored;
    Activate(c.active);
    ts.prompter.shown.clear();
    dlg.Command1_Click();
    ASSERT_EQ(ts.prompter.shown.size(), 1u) << c.text;
    EXPECT_EQ(ts.prompter.shown[0].text, c.text);
    EXPECT_EQ(ts.prompter.shown[0].title, c.title);
    EXPECT_EQ(ts.prompter.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(state.enh.RefPlaneLengthS21, 0.0);
    EXPECT_EQ(state.enh.RefPlaneLengthS11, c.stored);
  }
}

TEST_F(RefPlaneTest, AutoRefInACwSweepStoresAFiniteZeroLength) {
  state.plan.CWMode = true;
  // With no frequency step the phase slope would be a division by zero, and the zero trace has no
  // finite loss in dB. Neither may reach the state, where the measurement loop would use it.
  state.plan.StepFreq = 0;
  state.data.CorrS11Re.Fill(0.0);
  state.data.CorrS11Im.Fill(0.0);
  dlg.Ref.Check5.Value = true;
  dlg.Command1_Click();
  EXPECT_EQ(state.enh.RefPlaneLengthS11, 0.0);
  for (size_t k = 0; k < 101; ++k) {
    ASSERT_TRUE(std::isfinite(state.enh.EnRefPlaneLossS11[k]));
    ASSERT_TRUE(std::isfinite(state.enh.EnRefPlaneDelayS11[k]));
  }
  EXPECT_TRUE(std::isfinite(state.enh.RefPlaneLossDb));
}

}  // namespace
}  // namespace vorn
