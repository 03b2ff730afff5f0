/*
 * Checks the texts that describe a marker, from the single formatting functions up to whole
 * readouts. The first tests pass strings or numbers straight to the formatters and compare the
 * result, along with the marker frequency they leave in the state. The fixture tests fill a pane
 * and marker records, call the print functions and compare the canvas log. The stimulus text comes
 * before the value text, because it stores the frequency from which the Smith readout works out
 * its capacitance or inductance.
 */
#include "graph/marker_readout.h"

#include <gtest/gtest.h>

#include "base/format_mask.h"
#include "graph/graph_canvas.h"
#include "graph_test_support.h"

namespace vorn {
namespace {

TEST(StimulusReadoutText, EveryStimulusKind) {
  struct Case {
    const char* what;
    bool cw, td;
    const char* text;
    const char* line;
    double markerMHz;  // -1: unchanged
  };
  // The text keeps its decimals while the stored frequency is rounded to whole MHz, halves going
  // to the even neighbour. CW mode takes precedence over time domain and changes to seconds only
  // above 1000 ms.
  const Case cases[] = {
      {"frequency", false, false, "50.0000", "50.0000 MHz", 50},
      {"1.5 MHz to the even neighbour", false, false, "1.5000", "1.5000 MHz", 2},
      {"2.5 MHz to the even neighbour", false, false, "2.5000", "2.5000 MHz", 2},
      {"0.2 MHz", false, false, "0.2000", "0.2000 MHz", 0},
      {"CW above 1000 ms in seconds", true, false, "1500.0", "1.500 s", -1},
      {"CW exactly 1000 ms", true, false, "1000.0", "1000.0 ms", -1},
      {"CW before time domain", true, true, "12.0", "12.0 ms", -1},
      {"time domain with the distance", false, true, "1.2500", "1.2500 ns, 0.3747 m", -1},
      {"negative time", false, true, "-2.0000", "-2.0000 ns, -0.5996 m", -1},
  };
  for (const Case& c : cases) {
    VnaState s;
    s.plan.CWMode = c.cw;
    // 123 is a mark: if it is still there after the call, the frequency was not written.
    s.graph.MarkerFreqMHz = 123;
    EXPECT_EQ(StimulusReadoutText(s, c.text, c.td), c.line) << c.what;
    EXPECT_EQ(s.graph.MarkerFreqMHz, c.markerMHz < 0 ? 123 : c.markerMHz) << c.what;
  }
  // The distance shrinks with the square root of the dielectric constant.
  VnaState s;
  s.enh.EffDielectric = 4;
  // 1.25 ns at 0.299792 m per ns is 0.3747 m; divided by the square root of 4 this gives 0.1874 m.
  EXPECT_EQ(StimulusReadoutText(s, "1.2500", true), "1.2500 ns, 0.1874 m");
  s.enh.EffDielectric = 0;  // a damaged value counts as 1
  EXPECT_EQ(StimulusReadoutText(s, "1.2500", true), "1.2500 ns, 0.3747 m");
}

TEST(ValueReadoutText, EveryValueForm) {
  struct Case {
    const char* what;
    const char* parameter;
    const char* graphType;
    double markerMHz;
    const char *first, *second, *units;
    bool smith, polar, delta, admittance;
    const char* line;
  };
  // Reflection rho becomes 50 * (1 + rho) / (1 - rho) ohms: 0.250 gives 50 * 1.25 / 0.75 = 83.3.
  // With 0.999 the divisor is held at 0.002, giving 49975. A negative Smith reactance reads as a
  // capacitance, 1 / (2 pi * 50 MHz * 10) = 318.31 pF, a positive one as an inductance, 10 / (2 pi
  // * 50 MHz) = 31.83 nH. Delta readouts carry neither, and \xB0 is the degree sign as a single
  // Latin-1 byte.
  const Case cases[] = {
      {"plain value", "S21", "LogMag", 0, "-3.012", "0.000", "dB", false, false, false, false, "-3.012 dB"},
      {"time-domain reflection as impedance", "S11", "TD", 0, "0.250", "0.000", "U", false, false, false, false,
       "0.250 U,  83.3ohms"},
      {"rho 0.999 uses the floor 0.002", "S22", "TD", 0, "0.999", "0.000", "U", false, false, false, false,
       "0.999 U,  49975.0ohms"},
      {"rho -0.999: -1 - rho floored", "S11", "TD", 0, "-0.999", "0.000", "U", false, false, false, false,
       "-0.999 U,  0.0ohms"},
      {"transmission TD: no impedance", "S21", "TD", 0, "0.250", "0.000", "U", false, false, false, false, "0.250 U"},
      {"delta: no impedance", "S11", "TD", 0, "0.250", "0.000", "U", false, false, true, false, "0.250 U"},
      {"Smith capacitance at 50 MHz", "S11", "Smith", 50, "50.000", "-10.000", "U", true, false, false, false,
       "50.000,  -10.000 j,  318.31pF"},
      {"Smith inductance at 50 MHz", "S11", "Smith", 50, "50.000", "10.000", "U", true, false, false, false,
       "50.000,  10.000 j,  31.83nH"},
      {"Smith reactance 0: 0.00pH", "S11", "Smith", 50, "50.000", "0.000", "U", true, false, false, false,
       "50.000,  0.000 j,  0.00pH"},
      {"Smith microhenry", "S11", "Smith", 1, "1.000", "100.000", "U", true, false, false, false,
       "1.000,  100.000 j,  15.92uH"},
      {"Smith below 0.3 MHz uses 0.3", "S11", "Smith", 0, "5.000", "-1000.000", "U", true, false, false, false,
       "5.000,  -1000.000 j,  530.52pF"},
      {"Smith delta: no element", "S11", "Smith", 50, "1.000", "-2.000", "U", true, false, true, false,
       "1.000,  -2.000 j"},
      {"admittance", "S11", "LinMag", 0, "0.000", "10000000.000", "U", false, false, false, true,
       "0.000R, 10000000.000mho"},
      {"polar", "S21", "Polar linear", 0, "0.50", "45.00", "U", false, true, false, false, "0.50U,  45.00\xB0"},
  };
  for (const Case& c : cases) {
    VnaState s;
    s.display.DisplayChannels[0].Parameter = c.parameter;
    s.display.DisplayChannels[0].GraphType = c.graphType;
    s.graph.MarkerFreqMHz = c.markerMHz;
    EXPECT_EQ(ValueReadoutText(s, c.first, c.second, c.units, c.smith, c.polar, c.delta, c.admittance, 0), c.line)
        << c.what;
  }
  VnaState s;
  // At 0 MHz the capacitance formula would divide by zero, hence the lower limit of 0.3. The
  // returned text is ignored here, since the check is about the value left in the state.
  s.graph.MarkerFreqMHz = 0.1;
  ValueReadoutText(s, "1.000", "1.000", "U", true, false, false, false, 0);
  EXPECT_EQ(s.graph.MarkerFreqMHz, 0.3);  // raised and stored
}

TEST(ShortValueText, ShortFormWithThousands) {
  // A blank takes the place of the minus sign, the zero before the decimal point is dropped, and
  // at most two decimals remain without trailing zeros. The change to "k" looks at the value
  // before rounding, so 999.996 prints as 1000 and not as 1k.
  const std::pair<double, const char*> cases[] = {
      {12.30, " 12.3"}, {0.5, " .5"},   {1234.5, " 1.2k"}, {-0.25, "-.25"}, {0, " 0"},
      {-1500, "-1.5k"}, {999.996, " 1000"}, {3, " 3"},   {-12.345, "-12.35"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(ShortValueText(v), text) << v;
}

// The readouts of one marker through the whole chain, read from what was printed.
class ReadoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureGuiApp();
    canvas.SetPrintLog(&log);
    PaneFormat& f = s.graph.PaneFormats[0];
    // Flags in the pane record use -1 for true.
    f.InUse = -1, f.IsActive = -1, f.NumPoints = 101;
    // With start and step both 1 MHz, point n reads n MHz in the expected texts.
    f.StimStart = 1e6, f.StimStep = 1e6;
    f.Units = 'U';
    f.Left = 26, f.Top = 44, f.Right = 442, f.Bottom = 241;
  }
  // Joins the printed pieces with a bar after each, so one comparison covers their text, number
  // and order.
  std::string Lines() const {
    std::string out;
    for (const PrintedText& p : log) out += p.text + "|";
    return out;
  }
  GraphCanvas canvas{937, 529};
  VnaState s;
  std::vector<PrintedText> log;
};

TEST_F(ReadoutTest, SmithMarkerReadsResistanceReactanceAndElement) {
  s.graph.PaneFormats[0].IsSmith = -1;
  s.display.DisplayChannels[0].GraphType = "Smith";
  MarkerRecord& r = s.markers.MarkerTable[0][0];
  // Z = 50 - j10: gamma = (Z - 50) / (Z + 50).
  r.Point = 50;  // 50 MHz
  // Multiplying both parts of the fraction by 100 + j10 gives (100 - j1000) / 10100, hence these
  // two values.
  r.ValueX = 100.0 / 10100.0;  // (-j10) / (100 - j10)
  r.ValueY = -1000.0 / 10100.0;
  FormatMarkerReadout(canvas, s, 0, 0, 0);
  EXPECT_EQ(Lines(), "50.0000 MHz|50.000,  -10.000 j,  318.31pF|");
  PrintMarkerValue(canvas, s, 0, 0, 0);
  // The log still holds the two readout lines, so the label is its last entry. The second blank
  // after the colon is the sign place of the short number form.
  EXPECT_EQ(log.back().text, "1:  50, -10j");
}

TEST_F(ReadoutTest, ConvertedLinMagWithZeroImpedance) {
  s.display.DisplayChannels[0].GraphType = "LinMag";
  s.display.MarkerReadoutConvert[0] = true;
  // The conversion reads the complex trace and not the marker values. It counts channels from 1,
  // so channel 1 belongs to pane 0. Gamma -1 gives Z = 0, and the admittance prints as 10000000
  // instead of dividing by zero.
  s.arrays.TraceComplex(1, 20, 0) = -1.0;  // a short: Z = 0
  s.arrays.TraceComplex(1, 20, 1) = 0.0;
  s.markers.MarkerTable[0][0].Point = 20;
  FormatMarkerReadout(canvas, s, 0, 0, 3);
  EXPECT_EQ(Lines(), "20.0000 MHz|0.000R, 10000000.000mho|");
}

TEST_F(ReadoutTest, PolarMarkerReadsMagnitudeAndPhase) {
  s.graph.PaneFormats[0].IsPolar = -1;
  MarkerRecord& r = s.markers.MarkerTable[0][0];
  r.Point = 1;
  // With x at 0 the quotient y / x does not exist, yet the phase must come out as 90 degrees. The
  // magnitude is the distance from the centre, 0.5.
  r.ValueX = 0.0;
  r.ValueY = 0.5;
  FormatMarkerReadout(canvas, s, 0, 0, 0);
  EXPECT_EQ(Lines(), "1.0000 MHz|0.50U,  90.00\xB0|");
}

TEST_F(ReadoutTest, DeltaOnTheSamePointIsZero) {
  // Both markers share point and value, so the span and the difference are zero. The same records
  // serve the converted readout below, where the zero difference must end in the 10000000 limit.
  s.markers.MarkerTable[0][0] = {1, 3, 0, 40, -3.0, 0.0, 0, 0, 0};
  s.markers.MarkerTable[0][1] = {2, 2, 0, 40, -3.0, 0.0, 0, 0, 0};
  PrintDeltaReadout(canvas, s, 0, 0, 1);
  EXPECT_EQ(Lines(), "0.0000 MHz|0.000 U|");
  log.clear();
  s.display.DisplayChannels[0].GraphType = "Real";
  s.display.MarkerReadoutConvert[0] = true;
  PrintDeltaReadout(canvas, s, 0, 0, 1);
  EXPECT_EQ(Lines(), "0.0000 MHz|0.000R, 10000000.000mho|");
  // A span: the active marker 10 points above the reference.
  log.clear();
  s.display.MarkerReadoutConvert[0] = false;
  // The readout is active minus reference: points 50 - 40 make 10 MHz, and -1.5 - (-3.0) makes
  // 1.500.
  s.markers.MarkerTable[0][1] = {2, 2, 0, 50, -1.5, 0.0, 0, 0, 0};
  PrintDeltaReadout(canvas, s, 0, 0, 1);
  EXPECT_EQ(Lines(), "10.0000 MHz|1.500 U|");
}

TEST_F(ReadoutTest, ValueLabelsByLayout) {
  MarkerRecord& r = s.markers.MarkerTable[0][2];
  r.ValueX = -12.3;
  for (const char* layout : {"all", "one-two", "one"}) {
    log.clear();
    s.display.ChannelLayout = layout;
    PrintMarkerValue(canvas, s, 0, 2, 2);
    // Labels appear in the layouts with several panes, at size 6 in quadrants and 8 in halves. A
    // single large pane gets none, so the log is empty and the checks on its first entry are
    // skipped.
    if (std::string(layout) == "one") {
      EXPECT_TRUE(log.empty());
      continue;
    }
    ASSERT_EQ(log.size(), 1u) << layout;
    EXPECT_EQ(log[0].text, "3: -12.3");
    EXPECT_EQ(log[0].fontSize, std::string(layout) == "all" ? 6 : 8);
  }
  // Smith and polar panes label markers 1 to 6 only.
  s.display.ChannelLayout = "all";
  s.graph.PaneFormats[0].IsSmith = -1;
  log.clear();
  // Eight markers are offered, and indexes 6 and 7 must print nothing.
  for (int m = 0; m < 8; ++m) PrintMarkerValue(canvas, s, 0, m, m);
  EXPECT_EQ(log.size(), 6u);
}

}  // namespace
}  // namespace vorn
