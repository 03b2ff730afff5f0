/*
 * Checks how markers, the limit ring and the sweep tick follow the program state. The fixture
 * fills a VnaState with four panes in the "all" layout, each holding one rising trace of 101
 * points. The tests then change markers, layout or calibration progress and call the drawing
 * functions. Results are read from three places: the marker records, the pixels of the canvas and
 * the log of printed texts. Panes and markers are indexed from 0, trace points from 1.
 */
#include "graph/marker_overlay.h"

#include <gtest/gtest.h>

#include "graph/graph_canvas.h"
#include "graph/graph_redraw.h"
#include "graph/pane_layout.h"
#include "graph/trace_plot.h"
#include "graph_test_support.h"

namespace vorn {
namespace {

class OverlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureGuiApp();
    // The canvas writes into the log of the fixture, so a test can look up what was printed.
    canvas.SetPrintLog(&log);
    s.plan.NumPoints = 101;
    SetDefaultTracePens(s);
    for (int p = 0; p < 4; ++p) {
      const GraphRect r = PaneRect(937, 529, ChannelPosition("all", p + 1), false);
      // Only pane 0 is made active. The axis starts at 1e6 Hz with steps of 1e6 Hz, so point n
      // lies at n MHz.
      SetPaneFormat(s.graph, p, p == 0, -1, 1e6, 1e6, 0, 10, 5, 101, "dB", 0, 0, 0);
      PaneFormat& f = s.graph.PaneFormats[p];
      // SetPaneFormat leaves the rectangle alone, so the frame is copied in by hand before any
      // point is mapped.
      f.Left = r.Left, f.Top = r.Top, f.Right = r.Right, f.Bottom = r.Bottom;
      // Point i gets the value -20 + 0.1 * i, so point 51 holds -14.9, the value the readout test
      // expects.
      for (int i = 1; i <= 101; ++i) MapTracePoint(s.graph, i, p, 0, -20.0 + 0.1 * i, 0.0);
      s.graph.TracePens[p][0].TraceShown = -1;
      s.graph.TracePens[p][0].PointCount = 101;
    }
  }
  // A text counts only if it equals one whole printed piece; parts of a longer line do not match.
  bool Printed(const std::string& text) const {
    for (const PrintedText& p : log)
      if (p.text == text) return true;
    return false;
  }
  GraphCanvas canvas{937, 529};
  VnaState s;
  std::vector<PrintedText> log;
};

TEST_F(OverlayTest, PlaceMarkerResolvesThePoint) {
  struct Case {
    int numPoints, recordPoint, point, placed;
  };
  // With -1 the point kept in the record is used, otherwise the one passed in. A result of 0 or
  // above NumPoints falls back to the middle, NumPoints / 2 + 1 in whole numbers: 51 for 101
  // points and for 100. An explicit 0 therefore gives 51 even though the record holds 7.
  const Case cases[] = {
      {101, 0, -1, 51}, {100, 0, -1, 51}, {101, 120, -1, 51}, {101, 7, -1, 7},
      {101, 7, 0, 51},  {101, 7, 33, 33}, {101, 7, 20000, 51},
  };
  for (const Case& c : cases) {
    s.plan.NumPoints = c.numPoints;
    s.markers.MarkerTable[0][2].Point = static_cast<int16_t>(c.recordPoint);
    PlaceMarker(s, 0, 0, c.point, 2, 2);
    const MarkerRecord& r = s.markers.MarkerTable[0][2];
    EXPECT_EQ(r.Point, c.placed) << c.numPoints << " " << c.recordPoint << " " << c.point;
    EXPECT_EQ(r.Number, 3);
    EXPECT_EQ(r.State, 2);
    // Place and value must be those of the resolved point, not of the point asked for.
    EXPECT_EQ(r.ScreenX, s.graph.TraceScreenXY(0, 0, c.placed, 0));
    EXPECT_EQ(r.ValueX, s.graph.TraceValues(0, 0, c.placed, 0));
  }
}

TEST_F(OverlayTest, DrawChannelMarkersByKeepFlag) {
  s.markers.MarkersOn = true;
  // The three flags decide the state checked below: true, false, true gives 2; true, true, false
  // gives 3; all false gives 0. The number is the set-up point.
  s.markers.MarkerSetup[0] = {true, false, true, 10};
  s.markers.MarkerSetup[1] = {true, true, false, 20};
  s.markers.MarkerSetup[2] = {false, false, false, 30};
  MarkerRecord& m2 = s.markers.MarkerTable[0][1];
  // Trace 1 and point 77 differ from the data trace and the set-up point 20, so the checks show
  // which source was used.
  m2.Trace = 1;
  m2.Point = 77;
  DrawChannelMarkers(s, 1, -1);  // keeps trace and point
  EXPECT_EQ(m2.Trace, 1);
  EXPECT_EQ(m2.Point, 77);
  EXPECT_EQ(m2.State, 3);
  EXPECT_EQ(s.markers.MarkerTable[0][0].State, 2);
  EXPECT_EQ(s.markers.MarkerTable[0][2].State, 0);
  m2.State = 4;  // fixed: stays fixed
  DrawChannelMarkers(s, 1, 0);  // back on the data trace at the set-up point
  EXPECT_EQ(m2.Trace, 0);
  EXPECT_EQ(m2.Point, 20);
  EXPECT_EQ(m2.State, 4);
  EXPECT_EQ(s.markers.MarkerTable[0][0].Point, 10);
  // Markers off: the records stay as they are.
  s.markers.MarkersOn = false;
  // If the call still touched the records, the point would become 90; it has to keep the 10 from
  // the call before.
  s.markers.MarkerSetup[0].Point = 90;
  DrawChannelMarkers(s, 1, 0);
  EXPECT_EQ(s.markers.MarkerTable[0][0].Point, 10);
}

TEST_F(OverlayTest, SymbolSideLabelAndFixedReference) {
  // Pane 0 runs from y 44; a point near the top gets its symbol below.
  struct Case {
    int16_t state;
    double value;  // y of the trace point follows it
    bool below;
  };
  // The reference 0 lies at position 5 with 10 per division, so the top line is 50. The value 45
  // is half a division under it and leaves no room above; -20 is seven divisions down. The side
  // must not depend on the state.
  const Case cases[] = {{1, 45, true}, {1, -20, false}, {2, 45, true}, {2, -20, false},
                        {3, 45, true}, {3, -20, false}, {4, 45, true}, {4, -20, false}};
  for (const Case& c : cases) {
    MapTracePoint(s.graph, 40, 0, 0, c.value, 0);
    MarkerRecord& r = s.markers.MarkerTable[0][0];
    // The record is reset so that a label position from the previous case cannot satisfy the
    // check.
    r = {1, 1, 0, 40, 0, 0, 0, 0, 0};
    PlaceMarker(s, 0, 0, 40, c.state, 0);
    DrawMarkerSymbol(canvas, s, 0, 0);
    if (c.below)
      EXPECT_GT(r.LabelY, r.ScreenY) << c.state;
    else
      EXPECT_LT(r.LabelY, r.ScreenY) << c.state;
    EXPECT_EQ(canvas.ForeColour(), s.colours.DataTraceColour);
  }
  // A fixed reference keeps its place and values while the trace moves.
  MarkerRecord& r = s.markers.MarkerTable[0][0];
  // The last case left point 40 at -20, and state 4 freezes that place. Moving the point to 0
  // afterwards shifts the trace by two divisions, so a marker that followed would be noticed.
  PlaceMarker(s, 0, 0, 40, 4, 0);
  const int32_t y = r.ScreenY;
  const double v = r.ValueX;
  MapTracePoint(s.graph, 40, 0, 0, 0.0, 0);
  DrawMarkerSymbol(canvas, s, 0, 0);
  EXPECT_EQ(r.ScreenY, y);
  EXPECT_EQ(r.ValueX, v);
  r.State = 3;  // a following reference moves
  DrawMarkerSymbol(canvas, s, 0, 0);
  EXPECT_NE(r.ScreenY, y);
  EXPECT_EQ(r.ValueX, 0.0);
}

TEST(LimitRingPoints, TheOutlineAroundTheFailingPoint) {
  // Outline coordinates are scaled by a quarter of the two sizes: 21 / 4 = 5.25 pixels across and
  // 13 / 4 = 3.25 down. The y of the outline points up, so (0, -4) lands 13 pixels below the
  // centre at 163.
  const std::array<QPoint, 29> p = LimitRingPoints(200, 150, 21, 13);
  EXPECT_EQ(p[0], QPoint(181, 125));
  EXPECT_EQ(p[7], QPoint(207, 150));   // (1.5, 0): 200 + floor(7.875)
  EXPECT_EQ(p[12], QPoint(200, 163));  // (0, -4)
  EXPECT_EQ(p[28], QPoint(209, 124));  // (1.9, 8): floor(9.975), floor(-26)
}

TEST_F(OverlayTest, LimitRingOnlyForChannelsOfTheLayout) {
  const int red = 0x000000FF;
  for (const char* layout : {"one-two", "all"}) {
    canvas.Clear();
    s.display.ChannelLayout = layout;
    // Index 2 stands for channel three, which "one-two" does not show and "all" does.
    DrawLimitFailRing(canvas, s, 2, 50);
    const QImage& img = canvas.Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += test::PixelIs(img, x, y, red);
    if (std::string(layout) == "all")
      EXPECT_GT(n, 40);
    else
      EXPECT_EQ(n, 0);
  }
}

TEST_F(OverlayTest, SweepTickOnlyOnChannelsOfTheRunningCalibration) {
  s.cal.CalS11 = true;
  // 30 of the 101 points are done, so the tick belongs at point 30 of the S11 channel. The S21
  // channel has no part in this calibration.
  s.run.PointCountS11 = 30;
  s.display.DisplayChannels[0].Parameter = "S11";
  s.display.DisplayChannels[1].Parameter = "S21";
  DrawTracesAndMarkers(canvas, s);
  const QImage& img = canvas.Image();
  auto tickPixels = [&](int pane) {
    const int x = s.graph.TraceScreenXY(pane, 0, 30, 0), y = s.graph.TraceScreenXY(pane, 0, 30, 1);
    int n = 0;
    // The probe reads five pixels straight above the trace point and leaves out the two rows
    // nearest to it, so the trace line itself is not counted as a tick.
    for (int yy = y - 6; yy <= y - 2; ++yy) n += test::PixelIs(img, x, yy, s.colours.DataTraceColour);
    return n;
  };
  EXPECT_GE(tickPixels(0), 3);
  EXPECT_EQ(tickPixels(1), 0);
  // A completed sweep shows no tick.
  canvas.Clear();
  s.run.PointCountS11 = 101;
  DrawTracesAndMarkers(canvas, s);
  EXPECT_EQ(tickPixels(0), 0);
}

TEST_F(OverlayTest, ReadoutsAndNoteOnlyWithAMarkerOnTheActivePane) {
  s.markers.MarkersOn = true;
  DrawTracesAndMarkers(canvas, s);
  // Switching markers on prints nothing as long as no record holds a placed marker.
  EXPECT_TRUE(log.empty());
  // One marker each on the active pane 0 and on pane 1. Both get a label at the trace, while the
  // heading and the reference plane note are looked for once.
  s.markers.MarkerTable[0][0] = {1, 1, 0, 51, 0, 0, 0, 0, 0};
  s.markers.MarkerTable[1][0] = {1, 1, 0, 51, 0, 0, 0, 0, 0};
  s.enh.RefPlaneLength = 0.01235f;
  DrawTracesAndMarkers(canvas, s);
  EXPECT_TRUE(Printed("Graph 1 S11"));
  EXPECT_TRUE(Printed("Ref Plane 12.35 mm"));
  EXPECT_TRUE(Printed("51.0000 MHz"));
  EXPECT_TRUE(Printed("-14.900 dB"));
  EXPECT_TRUE(Printed("1: -14.9"));  // both panes get the value label
  int labels = 0;
  for (const PrintedText& p : log) labels += p.text == "1: -14.9";
  EXPECT_EQ(labels, 2);
}

}  // namespace
}  // namespace vorn
