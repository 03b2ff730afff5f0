/*
 * Checks the texts around a pane in two stages: first the functions that only build strings, then
 * the drawing calls that place them. The drawing tests attach a print log to the canvas, so each
 * text can be looked up with its position, colour and font instead of being read from pixels. They
 * also check what drawing writes back into the shared state: the pane record, the channel's text
 * fields and the marker table.
 */
#include "graph/channel_annotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graph/graph_canvas.h"
#include "graph/marker_overlay.h"
#include "graph/pane_layout.h"
#include "graph_test_support.h"
#include "state/display_values.h"

namespace vorn {
namespace {

TEST(AnnotationTexts, ScaleReferenceAndTitles) {
  EXPECT_EQ(ScalePerDivText(0.1, "dB"), "0.1 dB/DIV");
  EXPECT_EQ(ScalePerDivText(0.05, "dB"), "0.05 dB/DIV");
  EXPECT_EQ(ScalePerDivText(0.005, "U"), "0.005 U/DIV");
  // Whole numbers keep one decimal, while smaller steps show as many as they need, here up to
  // three.
  EXPECT_EQ(ScalePerDivText(10, "dB"), "10.0 dB/DIV");
  EXPECT_EQ(ScalePerDivText(2.25, "deg"), "2.25 deg/DIV");
  EXPECT_EQ(RefValueText(-3.5, "dB"), "-3.5 dB");
  EXPECT_EQ(RefValueText(0, "ns"), "0.0 ns");

  struct Case {
    const char* parameter;
    const char* type;
    const char* window;
    int kaiser;
    double scale;
    const char* units;
    const char* title;
  };
  // Only the time-domain rows name a window in the title, and the Kaiser order is padded to two
  // places, so 5 gives "KB  5". The polar row carries its scale inside the title, which the other
  // rows leave out.
  const Case cases[] = {
      {"S21", "LogMag", "Rect", 0, 10, "dB", "S21 LogMag"},
      {"S12", "Group Delay", "Rect", 0, 10, "ns", "S12 Group Delay"},
      {"S11", "TD", "KaiserB", 5, 0.1, "U", "S11TD (KB  5)"},
      {"S11", "TD", "RaisedCos", 0, 0.1, "U", "S11TD (Hann)"},
      {"S22", "TD", "Rect", 0, 0.1, "U", "S22TD (Rect)"},
      {"S11", "Smith", "Rect", 0, 1, "U", "S11 Reflection Z"},
      {"S22", "Polar linear", "Rect", 0, 0.2, "U", "S22 linear  0.2 U/div"},
  };
  for (const Case& c : cases) {
    DisplayChannel ch;
    ch.Parameter = c.parameter;
    ch.GraphType = c.type;
    ch.ScalePerDiv = c.scale;
    ch.Units = c.units;
    TimeDomainState td;
    td.TDWindow = c.window;
    td.KaiserOrder = c.kaiser;
    EXPECT_EQ(GraphTitleText(ch, td), c.title);
  }
}

// The display values' rule stops where the header texts stop showing the value: its
// limits print as they are, a step beyond them no more.
TEST(AnnotationTexts, TheDisplayValueLimitsAreWhatTheHeaderShows) {
  EXPECT_EQ(ScalePerDivText(kSmallestShownScale, "dB"), "0.001 dB/DIV");
  // 0.49 of the limit 0.001 is 0.00049, which rounds to zero at three decimals, so the header
  // would no longer show the scale.
  EXPECT_EQ(ScalePerDivText(kSmallestShownScale * 0.49, "dB"), "0.00 dB/DIV");
  EXPECT_EQ(ScalePerDivText(kLargestShownDisplayValue, "dB"), "999999999999999.0 dB/DIV");
  EXPECT_EQ(RefValueText(-kLargestShownDisplayValue, "dB"), "-999999999999999.0 dB");
  // Just the lengths are compared: the test demands that 1e15 leaves the 15-digit form, without
  // fixing how it prints instead.
  EXPECT_NE(RefValueText(1e15, "dB").size(), RefValueText(kLargestShownDisplayValue, "dB").size());
  DisplayChannel polar;
  polar.Parameter = "S11";
  polar.GraphType = "Polar linear";
  polar.Units = "U";
  polar.ScalePerDiv = kSmallestShownPolarScale;
  EXPECT_EQ(GraphTitleText(polar, {}), "S11 linear  0.01 U/div");
  // The polar title shows fewer decimals, so 0.001, still visible in a rectangular header, prints
  // as 0.0 here. That is why polar has its own, larger limit.
  polar.ScalePerDiv = kSmallestShownScale;
  EXPECT_EQ(GraphTitleText(polar, {}), "S11 linear  0.0 U/div");
  EXPECT_EQ(SmallestShownScale("Polar linear"), kSmallestShownPolarScale);
  EXPECT_EQ(SmallestShownScale("LogMag"), kSmallestShownScale);
}

TEST(AnnotationTexts, StartAndStopByMode) {
  VnaState s;
  s.plan.StartFreq = 300e3;
  s.plan.StopFreq = 8.5e9;
  s.td.TDStartNs = -5;
  s.td.TDStopNs = 57.5;
  EXPECT_EQ(StartStimulusText(s, false), "0.3000 MHz");
  EXPECT_EQ(StopStimulusText(s, false), "8500.0000 MHz");
  EXPECT_EQ(StartStimulusText(s, true), "-5.0000 ns");
  EXPECT_EQ(StopStimulusText(s, true), "57.5000 ns");
  // In CW mode the start text still shows the frequency, but the stop text changes to the time per
  // point.
  s.plan.CWMode = true;
  s.plan.CWTime = 2.0;
  s.plan.StartFreq = 1e9;
  EXPECT_EQ(StartStimulusText(s, false), "1000.0000 MHz");
  EXPECT_EQ(StopStimulusText(s, false), "2.0 ms/pt");
  EXPECT_EQ(StopStimulusText(s, true), "57.5000 ns");  // time domain before CW
}

// Joins slot and text of every header into one string, so a single comparison covers order, slots
// and wording.
std::string Headers(const MarkerState& m) {
  std::string out;
  for (const MarkerHeader& h : MarkerHeaders(m)) out += std::to_string(h.slot) + ":" + h.text + "|";
  return out;
}

// Marker k normally takes slot k - 1. When a reference and an active marker both exist, the delta
// header takes slot 0 and marker k moves to slot k. Without an active marker the delta header
// still prints, with 0 as its number, but nothing moves, so marker 1 shares slot 0 with it.
TEST(MarkerHeaders, SlotsFollowTheMarkerNumbers) {
  struct Row {
    int k;
    bool ref, active;
  };
  struct Case {
    const char* what;
    std::vector<Row> shown;
    std::vector<int> activeHidden;  // rows flagged active but not shown
    const char* headers;
  };
  const Case cases[] = {
      {"none", {}, {}, ""},
      {"1 and 3: slot 1 stays empty", {{1, false, false}, {3, false, false}}, {}, "0:Marker  1|2:Marker  3|"},
      {"reference 1, active 2", {{1, true, false}, {2, false, true}}, {},
       "0:delta ( 2- 1)|1:Marker  1|2:Marker  2|"},
      {"reference without active: headers over the delta header", {{1, true, false}, {2, false, false}}, {},
       "0:delta ( 0- 1)|0:Marker  1|1:Marker  2|"},
      {"the last active row counts, shown or not", {{2, true, false}}, {5}, "0:delta ( 5- 2)|2:Marker  2|"},
  };
  for (const Case& c : cases) {
    MarkerState m;
    for (const Row& r : c.shown) m.MarkerSetup[r.k - 1] = {true, r.ref, r.active, 0};
    // Sets just the active flag, so the row stays hidden but can still supply the first number of
    // the delta header.
    for (int k : c.activeHidden) m.MarkerSetup[k - 1].Active = true;
    EXPECT_EQ(Headers(m), c.headers) << c.what;
  }
}

class ChannelLabelsTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureGuiApp();
    canvas.SetPrintLog(&log);
    s.colours.TextColour = 0x00112233;
    // Starts every marker of channel 1 as switched on, so a later 0 proves that drawing switched
    // it off.
    for (int m = 0; m < kMarkersPerChannel; ++m) s.markers.MarkerTable[0][m].State = 1;
  }
  // Returns the first exact match, or null when the text was not printed. The pointer leads into
  // the log, so clearing the log or printing more can make it invalid.
  const PrintedText* Find(const std::string& text) const {
    for (const PrintedText& p : log)
      if (p.text == text) return &p;
    return nullptr;
  }
  GraphCanvas canvas{937, 529};
  VnaState s;
  std::vector<PrintedText> log;
};

TEST_F(ChannelLabelsTest, RectangularPaneTextsAndTheirRecordedPositions) {
  DisplayChannel& c = s.display.DisplayChannels[0];
  c.Parameter = "S21";
  c.ScalePerDiv = 10;
  c.RefValue = 0;
  c.IsActive = true;
  DrawChannelLabels(canvas, s, 1, 0, -1);
  const PaneFormat& f = s.graph.PaneFormats[0];
  EXPECT_EQ(f.InUse, -1);
  EXPECT_EQ(f.IsActive, -1);
  EXPECT_EQ((GraphRect{f.Left, f.Top, f.Right, f.Bottom}), (GraphRect{35, 44, 903, 505}));
  const PrintedText* scale = Find("10.0 dB/DIV");
  const PrintedText* ref = Find("0.0 dB");
  const PrintedText* title = Find("S21 LogMag");
  // Must be an ASSERT, because the pointers are dereferenced below.
  ASSERT_TRUE(scale && ref && title && Find("0.3000 MHz") && Find("8500.0000 MHz"));
  EXPECT_EQ(c.ScaleText, "10.0 dB/DIV");
  EXPECT_EQ(c.ScaleTextX, NearestPixel(scale->x));
  EXPECT_EQ(c.ScaleTextY, NearestPixel(scale->y));
  // Right-aligned on the pane's right edge, one line above the pane.
  EXPECT_NEAR(scale->x + canvas.TextWidth("10.0 dB/DIV"), 903, 1e-9);
  EXPECT_LT(scale->y, 44);
  EXPECT_EQ(c.RefText, "0.0 dB");
  EXPECT_EQ(c.RefTextX, NearestPixel(ref->x));
  EXPECT_GT(ref->x, 35);
  EXPECT_LT(title->y, ref->y);  // the title two lines above
  for (const PrintedText& p : log) EXPECT_EQ(p.colour, 0x00112233) << p.text;
  // Markers off: every marker of the channel switched off, no header.
  for (int m = 0; m < kMarkersPerChannel; ++m) EXPECT_EQ(s.markers.MarkerTable[0][m].State, 0);
  EXPECT_EQ(Find("Marker  1"), nullptr);
}

TEST_F(ChannelLabelsTest, SmithKeepsTheScaleAndReferenceFieldsPolarRecordsItsScale) {
  DisplayChannel& c = s.display.DisplayChannels[1];
  // Marker values that drawing a Smith pane must leave untouched; a rectangular pane would
  // overwrite them.
  c.ScaleText = "old";
  c.RefText = "old ref";
  c.ScaleTextX = 7;
  c.GraphType = "Smith";
  DrawChannelLabels(canvas, s, 2, 3, -1);
  EXPECT_EQ(c.ScaleText, "old");
  EXPECT_EQ(c.RefText, "old ref");
  EXPECT_EQ(c.ScaleTextX, 7);
  EXPECT_EQ(log.size(), 11u + 3u);  // chart labels, title, start, stop
  EXPECT_TRUE(Find("S11 Reflection Z"));

  // The log is emptied but the channel fields are not, so "old ref" must now survive the polar
  // drawing as well.
  log.clear();
  c.GraphType = "Polar linear";
  c.ScalePerDiv = 0.2;
  c.Units = "U";
  DrawChannelLabels(canvas, s, 2, 3, -1);
  EXPECT_EQ(c.ScaleText, "0.2 U/div");
  EXPECT_EQ(c.RefText, "old ref");
  // The polar title is printed in two pieces, which gives the scale a position of its own to
  // record. The second piece must start exactly where the first ends.
  const PrintedText* first = Find("S11 linear  ");
  const PrintedText* second = Find("0.2 U/div");
  ASSERT_TRUE(first && second);
  EXPECT_NEAR(second->x, first->x + canvas.TextWidth("S11 linear  "), 1e-9);
  EXPECT_EQ(c.ScaleTextX, NearestPixel(second->x));
}

TEST_F(ChannelLabelsTest, HeadersOnlyOnTheActiveChannelInTheReadoutColumn) {
  s.markers.MarkersOn = true;
  // Markers 1 and 3 are shown and 3 is the active one; marker 2 stays hidden. The channel itself
  // is inactive for the first drawing.
  s.markers.MarkerSetup[0] = {true, false, false, 10};
  s.markers.MarkerSetup[2] = {true, false, true, 30};
  s.display.DisplayChannels[0].IsActive = false;
  DrawChannelLabels(canvas, s, 1, 1, -1);
  EXPECT_EQ(Find("Marker  1"), nullptr);
  // The hidden rows are switched off, the shown ones left to the marker placing.
  EXPECT_EQ(s.markers.MarkerTable[0][1].State, 0);
  EXPECT_EQ(s.markers.MarkerTable[0][0].State, 1);

  // The log still holds the first drawing, but that one printed no headers, so the matches below
  // come from this second call.
  s.display.DisplayChannels[0].IsActive = true;
  DrawChannelLabels(canvas, s, 1, 1, -1);
  const PrintedText* h1 = Find("Marker  1");
  const PrintedText* h3 = Find("Marker  3");
  ASSERT_TRUE(h1 && h3);
  EXPECT_TRUE(h1->bold);
  EXPECT_EQ(h1->fontSize, 8);
  // Centred in the column from 83 % to 98 % of the width, 2 x 3.6 lines apart.
  canvas.SetFontSize(8);
  // Text width depends on the current font, so the header's size and weight are set again before
  // measuring.
  canvas.SetBold(true);
  // 0.905 is the midpoint of 0.83 and 0.98, so the text's centre is expected at about 848 of 937
  // pixels.
  EXPECT_NEAR(h1->x + canvas.TextWidth("Marker  1") / 2, 0.905 * 937, 1e-9);
  canvas.SetBold(false);
  EXPECT_GT(h3->y - h1->y, 40);
  EXPECT_FALSE(canvas.Bold());
}

TEST_F(ChannelLabelsTest, UserLabelPlacedByLayoutAndLegend) {
  struct Case {
    const char* layout;
    bool markers;
    double f;
  };
  const Case cases[] = {{"all", false, 0.55}, {"all", true, 0.204}, {"one", false, 0.44}, {"one-two", true, 0.415}};
  for (const Case& c : cases) {
    log.clear();
    s.display.ChannelLayout = c.layout;
    s.markers.MarkersOn = c.markers;
    // Set again for each case, because PrintUserLabel moves the rectangle's left and top to 0 and
    // the label's place depends on the width found here.
    s.graph.CanvasRect = {35, 44, 935, 505};  // as the last pane left it: W = 900
    PrintUserLabel(canvas, s, "DUT 7");
    ASSERT_EQ(log.size(), 1u);
    // The fraction gives the label's centre: 0.55 of 900 is 495, from which half the text width is
    // taken before rounding down.
    EXPECT_EQ(log[0].x, std::floor(c.f * 900 - 0.5 * canvas.TextWidth("DUT 7"))) << c.layout;
    EXPECT_NEAR(log[0].y, 0.1 * canvas.TextHeight("DUT 7"), 1e-9);
    EXPECT_EQ(s.graph.CanvasRect.Left, 0);
    EXPECT_EQ(s.graph.CanvasRect.Top, 0);
  }
}

}  // namespace
}  // namespace vorn
