/*
 * Checks how trace values become pixel positions and how traces are then shown, hidden and drawn.
 * The mapping tests call the rectangular, Smith and polar functions on one pane of known size,
 * where the expected pixels can be worked out by hand. Batch mapping is compared with
 * MapTracePoint called point by point, since failed mappings make results depend on call order.
 * The fixture tests add a canvas and look at the trace records, the stored positions and a few
 * drawn pixels.
 */
#include "graph/trace_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/graph_canvas.h"
#include "graph/pane_layout.h"
#include "graph_test_support.h"

namespace vorn {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The reference pane: 35, 44, 903, 505 (W 868, H 461, centre 469, 274), 101 points.
GraphState ReferencePane(int16_t isSmith, int16_t isPolar, double scale, int divisions = 12) {
  // The edges are set after SetPaneFormat, so the pixel expectations rest on these four numbers.
  GraphState g;
  g.GridDivisions = divisions;
  SetPaneFormat(g, 0, true, -1, 1e6, 1e6, 0.0, scale, 5, 101, "dB", isSmith, 0, isPolar);
  PaneFormat& f = g.PaneFormats[0];
  f.Left = 35, f.Top = 44, f.Right = 903, f.Bottom = 505;
  return g;
}

TEST(MapRectPoint, PointsOnTheReferencePane) {
  struct Case {
    int point;
    double value;
    int divisions;
    int x, y;
  };
  const Case cases[] = {
      {51, -20.0, 12, 469, 313},  // two divisions below the reference line
      {51, 0.0, 12, 469, 236},    // the reference line, 5 divisions down
      {1, 0.0, 12, 35, 236},      // first point on the left edge
      {101, 0.0, 12, 903, 236},   // last point on the right edge
      {1, 50.0, 12, 35, 44},      // the top edge is 5 divisions up
      {1, -70.0, 12, 35, 505},    // the bottom edge 7 divisions down
      {1, 1000.0, 12, 35, 44},    // far above: clamped to the top
      {1, -1e6, 12, 35, 505},     // far below: clamped to the bottom
      {1, 0.0, 10, 35, 274},      // 10 divisions: reference line at the middle
      {101, -20.0, 10, 903, 367},
  };
  for (const Case& c : cases) {
    GraphState g = ReferencePane(0, 0, 10.0, c.divisions);
    int32_t x = -7, y = -7;
    MapRectPoint(g, 0, c.point, c.value, x, y);
    EXPECT_EQ(x, c.x) << c.point << " " << c.value;
    EXPECT_EQ(y, c.y) << c.point << " " << c.value;
  }
}

// The mapping has a side effect on the pane: a nonzero scale smaller than 1e-14 in size is
// replaced by 1e-14 with its sign kept. Zero is not raised. At the reference value the scale
// cancels out of the formula, which is why y is 236 for negative scales too.
TEST(MapRectPoint, TinyScalesAreRaisedInThePaneRecord) {
  struct Case {
    double scale;
    float stored;
  };
  const Case cases[] = {{1e-20, 1e-14f}, {-1e-20, -1e-14f}, {1e-13, 1e-13f}, {0.0, 0.0f}};
  for (const Case& c : cases) {
    GraphState g = ReferencePane(0, 0, c.scale);
    int32_t x = 0, y = 0;
    MapRectPoint(g, 0, 51, 0.0, x, y);
    EXPECT_EQ(g.PaneFormats[0].ScalePerDiv, c.stored) << c.scale;
    if (c.scale != 0.0) {
      EXPECT_EQ(y, 236) << c.scale;  // the reference value still lands on its line
    }
  }
}

// A failed mapping keeps what the outputs held before; y is still clamped.
TEST(MapRectPoint, FailuresKeepThePreviousCoordinates) {
  struct Case {
    const char* what;
    double scale;
    int numPoints;
    double value;
    int32_t x0, y0;  // before the call
    int32_t x, y;    // after
  };
  // x is worked out before y, so a zero scale or an unusable value still moves x to 469 and keeps
  // only y. A one-point pane has no horizontal step, and both outputs stay. The clamp runs in
  // either case, turning a left-over 9999 into 505 and -5 into 44.
  const Case cases[] = {
      {"zero scale", 0.0, 101, -20.0, 100, 300, 469, 300},
      {"zero scale, previous y outside", 0.0, 101, -20.0, 100, 9999, 469, 505},
      {"one-point pane", 10.0, 1, -20.0, 100, 300, 100, 300},
      {"one-point pane, previous y above", 10.0, 1, -20.0, 100, -5, 100, 44},
      {"NaN value", 10.0, 101, kNaN, 100, 300, 469, 300},
      {"infinite value", 10.0, 101, kInf, 100, 300, 469, 300},
      {"value beyond 32 bits", 10.0, 101, 1e300, 100, 300, 469, 300},
  };
  for (const Case& c : cases) {
    GraphState g = ReferencePane(0, 0, c.scale);
    g.PaneFormats[0].NumPoints = c.numPoints;
    int32_t x = c.x0, y = c.y0;
    MapRectPoint(g, 0, 51, c.value, x, y);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
}

TEST(MapChartPoints, SmithAndPolarIncludingEdgeCentreAndNonNumbers) {
  struct Case {
    const char* what;
    bool polar;
    double scale;
    double re, im;
    int32_t x, y;
  };
  // Both charts use half the pane height, 230.5, as the radius of magnitude 1, here with a polar
  // scale of 0.2. For 0.5 the offset is 115.25, so x = 469 + 115.25 gives 584. The centre is
  // rounded to 469, 274 before the offset is added. A polar scale of zero divides to infinity and
  // clamps to the edge, while zero over zero is not a number and takes the centre.
  const Case cases[] = {
      {"Smith", false, 1, 0.5, -0.5, 584, 389},
      {"Smith centre", false, 1, 0, 0, 469, 274},
      {"Smith unit circle right", false, 1, 1, 0, 700, 274},  // 469 + 230.5 = 699.5 -> 700 (even)
      {"Smith unit circle top", false, 1, 0, 1, 469, 44},      // 274 - 230.5 = 43.5 -> 44
      {"Smith beyond: clamped", false, 1, 5, -5, 903, 505},
      {"Smith far left", false, 1, -1e30, 1e30, 35, 44},
      {"Smith +inf", false, 1, kInf, kInf, 903, 44},
      {"Smith -inf", false, 1, -kInf, -kInf, 35, 505},
      {"Smith NaN", false, 1, kNaN, kNaN, 469, 274},
      {"Smith NaN re only", false, 1, kNaN, 0.5, 469, 159},
      {"polar", true, 0.2, 0.5, 0.5, 584, 159},
      {"polar outer ring", true, 0.2, 1.0, 0, 700, 274},
      {"polar centre", true, 0.2, 0, 0, 469, 274},
      {"polar zero scale", true, 0, 0.5, -0.5, 903, 505},
      {"polar zero scale, zero value", true, 0, 0, 0, 469, 274},
      {"polar NaN", true, 0.2, kNaN, kNaN, 469, 274},
      {"polar -inf", true, 0.2, -kInf, kInf, 35, 44},
  };
  // The pane flags are set to match the chart, but the mapping functions are called directly and
  // do not consult them.
  for (const Case& c : cases) {
    GraphState g = ReferencePane(c.polar ? 0 : -1, c.polar ? -1 : 0, c.scale);
    int32_t x = -1, y = -1;
    if (c.polar)
      MapPolarPoint(g, 0, c.re, c.im, x, y);
    else
      MapSmithPoint(g, 0, c.re, c.im, x, y);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
}

// MapTracePoint chooses the mapping by the pane's kind and stores both values.
TEST(MapTracePoint, ChoosesByPaneKindAndStores) {
  struct Case {
    int16_t isSmith, isPolar;
    double scale;
    int32_t x, y;
  };
  // Only -1 selects a chart. The last row has a Smith flag of 1 and is mapped as rectangular: 505
  // - 70.5 * 461 / 120 = 234.2, so y is 234.
  const Case cases[] = {{-1, 0, 1.0, 584, 389}, {0, -1, 0.2, 584, 389}, {0, 0, 0.1, 469, 44}, {1, 0, 10.0, 469, 234}};
  for (const Case& c : cases) {
    GraphState g = ReferencePane(c.isSmith, c.isPolar, c.scale);
    MapTracePoint(g, 51, 0, 1, 0.5, -0.5);
    EXPECT_EQ(g.TraceValues(0, 1, 51, 0), 0.5);
    EXPECT_EQ(g.TraceValues(0, 1, 51, 1), -0.5);
    EXPECT_EQ(g.TraceScreenXY(0, 1, 51, 0), c.x) << c.isSmith << c.isPolar;
    EXPECT_EQ(g.TraceScreenXY(0, 1, 51, 1), c.y) << c.isSmith << c.isPolar;
  }
  // Outside the tables: nothing is stored or changed.
  GraphState g = ReferencePane(0, 0, 10);
  g.MapX = 3, g.MapY = 4;
  // One index at a time is just past its table: point 10002, pane 4, trace 4. The marker pair 3, 4
  // must survive all three calls.
  MapTracePoint(g, 10002, 0, 0, 1, 1);
  MapTracePoint(g, 1, 4, 0, 1, 1);
  MapTracePoint(g, 1, 0, 4, 1, 1);
  EXPECT_EQ(g.MapX, 3);
  EXPECT_EQ(g.MapY, 4);
}

// Every stored value and position of the panes' traces, and the shared coordinate pair.
void ExpectSameTraces(const GraphState& a, const GraphState& b, const char* what) {
  // NaN differs from itself, so two NaN values are accepted as the same; the test data stores them
  // on purpose.
  auto same = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
  // Reporting stops after three differences, as one wrong mapping could otherwise print thousands
  // of lines.
  int differences = 0;
  for (int p = 0; p < kGraphPanes; ++p)
    for (int t = 0; t < kTracesPerPane; ++t)
      for (int i = 0; i < kTracePointSlots; ++i)
        for (int k = 0; k < 2; ++k)
          if (!same(a.TraceValues(p, t, i, k), b.TraceValues(p, t, i, k)) ||
              a.TraceScreenXY(p, t, i, k) != b.TraceScreenXY(p, t, i, k))
            if (++differences <= 3) ADD_FAILURE() << what << ": pane " << p << " trace " << t << " point " << i;
  EXPECT_EQ(a.MapX, b.MapX) << what;
  EXPECT_EQ(a.MapY, b.MapY) << what;
  // The scale is compared as well because mapping can raise it in the pane record.
  for (int p = 0; p < kGraphPanes; ++p) EXPECT_EQ(a.PaneFormats[p].ScalePerDiv, b.PaneFormats[p].ScalePerDiv) << what;
}

TEST(MapTracePoints, ARunMapsAsItsPointsOneByOne) {
  // Four panes (rectangular, Smith, polar, and a rectangular one whose arithmetic can
  // fail) and runs on them, some outside the tables; values that fail the mapping
  // leave the previous run's coordinates, so the order of the calls shows.
  struct Case {
    const char* what;
    double scale3;
    int points3;
    int first, last;
  };
  const Case cases[] = {
      {"ordinary panes", 10.0, 101, 1, 80},
      {"tiny scale raised on the first point", 1e-20, 101, 1, 80},
      {"one-point pane keeps the previous x", 10.0, 1, 1, 80},
      {"zero scale keeps the previous y", 0.0, 101, 1, 80},
      {"run over the last slot", 10.0, 101, 9990, 10010},
      {"run from slot 0", 10.0, 101, 0, 12},
  };
  const int n = 10010 + 1;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    // Most values run from -30 to 14.5 in half steps. The NaN, infinite and huge ones are spread
    // with periods 17, 23 and 29, so that failures fall on different points in runs that start at
    // different offsets.
    x[i] = (i % 17 == 5) ? kNaN : (i % 23 == 9) ? kInf : (i % 29 == 3) ? 1e300 : -30.0 + 0.5 * (i % 90);
    y[i] = 0.01 * (i % 50) - 0.25;
  }
  for (const Case& c : cases) {
    // Builds a fresh state for each side of a comparison, because mapping changes the shared pair
    // and possibly the scale of pane 3. The starting pair 11, 22 shows what a failure on the very
    // first point leaves behind.
    auto setUp = [&] {
      GraphState g = ReferencePane(0, 0, 10.0);
      SetPaneFormat(g, 1, true, -1, 1e6, 1e6, 0.0, 1.0, 5, 101, "U", -1, 0, 0);
      SetPaneFormat(g, 2, true, -1, 1e6, 1e6, 0.0, 0.2, 5, 101, "U", 0, 0, -1);
      SetPaneFormat(g, 3, true, -1, 1e6, 1e6, -10.0, c.scale3, 5, c.points3, "dB", 0, 0, 0);
      for (int p = 1; p < 4; ++p) {
        PaneFormat& f = g.PaneFormats[p];
        f.Left = 35 + 10 * p, f.Top = 44, f.Right = 903, f.Bottom = 505 - 7 * p;
      }
      g.MapX = 11, g.MapY = 22;
      return g;
    };
    // Pane 3 comes first and last in the list, so a failed point there inherits coordinates from
    // another pane. The runs on pane 4 and on trace 4 are outside the tables and must neither
    // store anything nor disturb the pair.
    const MapRun runs[] = {
        {3, 2, x.data(), nullptr, 1}, {0, 0, x.data() + 1, nullptr, 2}, {1, 1, y.data(), x.data(), 1},
        {4, 0, x.data(), nullptr, 1}, {2, 0, y.data(), y.data(), 1},    {0, 4, x.data(), nullptr, 1},
        {3, 3, x.data() + 2, nullptr, 1},
    };
    GraphState run = setUp(), each = setUp();
    MapTracePoints(run, c.first, c.last, runs);
    // Points form the outer loop and runs the inner one. Swapping them would change which
    // coordinates a failed point inherits, and the comparison would no longer describe what
    // MapTracePoints does.
    for (int p = c.first; p <= c.last; ++p)
      for (const MapRun& r : runs) {
        // Values are indexed from the start of the run, not from slot 0: point 9990 of the run
        // 9990 to 10010 reads the first value.
        const std::ptrdiff_t k = p - c.first;
        MapTracePoint(each, p, r.channelIndex, r.traceFlag, r.x[k * r.stride], r.y ? r.y[k * r.stride] : 0.0);
      }
    ExpectSameTraces(run, each, c.what);

    // A single trace of 32-bit values, and the same on a chart pane.
    std::vector<float> values(2 * 200);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(x[i]);
    for (int pane : {3, 1}) {
      GraphState one = setUp(), loop = setUp();
      MapTraceValues(one, pane, 2, 150, values.data(), 2);
      // With stride 2, point 1 reads values[0] and point 150 reads values[298], and the imaginary
      // part is zero throughout.
      for (int p = 1; p <= 150; ++p) MapTracePoint(loop, p, pane, 2, values[2 * (p - 1)], 0.0);
      ExpectSameTraces(one, loop, c.what);
    }
  }
}

class PlotTraceTest : public ::testing::Test {
protected:
  void SetUp() override { test::EnsureGuiApp(); }
  // Large enough to contain the reference pane, whose right and bottom edges are 903 and 505.
  GraphCanvas canvas{937, 529};
};

// With the valid flag at 0 the stored values are replaced: by the reference value on a rectangular
// pane, by zero on a chart. A Smith flag of 1 is not rectangular for PlotTrace either, so it also
// ends at the centre.
TEST_F(PlotTraceTest, ValuesInvalidSetsRectFlatAndChartsToTheCentre) {
  for (int16_t smith : {int16_t{0}, int16_t{-1}, int16_t{1}}) {
    GraphState g = ReferencePane(smith, 0, 10);
    g.PaneFormats[0].RefValue = 3.0;
    // Recognisable values are stored first, so that a value left unreplaced would show.
    for (int i = 1; i <= 101; ++i) g.TraceValues(0, 0, i, 0) = i, g.TraceValues(0, 0, i, 1) = -i;
    PlotTrace(canvas, g, 0, 0, 101, 0);
    EXPECT_EQ(g.TracePens[0][0].TraceShown, -1);
    EXPECT_EQ(g.TracePens[0][0].PointCount, 101);
    EXPECT_EQ(g.TraceMaxIndex, 101.0f);
    for (int i : {1, 50, 101}) {
      if (smith == 0) {
        EXPECT_EQ(g.TraceValues(0, 0, i, 0), 3.0);
        EXPECT_EQ(g.TraceScreenXY(0, 0, i, 1), 236);  // the reference line
      } else {
        EXPECT_EQ(g.TraceValues(0, 0, i, 0), 0.0);
        EXPECT_EQ(g.TraceValues(0, 0, i, 1), 0.0);
        EXPECT_EQ(g.TraceScreenXY(0, 0, i, 0), 469) << smith;
        EXPECT_EQ(g.TraceScreenXY(0, 0, i, 1), 274) << smith;
      }
    }
  }
}

TEST_F(PlotTraceTest, ValuesValidRemapsRectAndKeepsChartPositions) {
  GraphState g = ReferencePane(0, 0, 10);
  for (int i = 1; i <= 101; ++i) MapTracePoint(g, i, 0, 0, -20.0, 0.0);
  // At a reference of 0 the trace lay at y = 313. With the reference at -20 the same stored value
  // must move to 236, which proves the positions were worked out again.
  g.PaneFormats[0].RefValue = -20.0;  // the reference moves to the trace
  PlotTrace(canvas, g, 0, 0, 101, -1);
  EXPECT_EQ(g.TraceScreenXY(0, 0, 60, 1), 236);
  EXPECT_EQ(g.TraceValues(0, 0, 60, 0), -20.0);

  GraphState s = ReferencePane(-1, 0, 1);
  for (int i = 1; i <= 101; ++i) MapTracePoint(s, i, 0, 0, 0.5, -0.5);
  // With this edge the height is 356 and a new mapping would give 558, 311. Finding 584, 389 shows
  // that chart positions were left as stored.
  s.PaneFormats[0].Bottom = 400;  // a mapping now would land elsewhere
  PlotTrace(canvas, s, 0, 0, 101, -1);
  EXPECT_EQ(s.TraceScreenXY(0, 0, 60, 0), 584);
  EXPECT_EQ(s.TraceScreenXY(0, 0, 60, 1), 389);
  EXPECT_EQ(s.TracePens[0][0].TraceShown, -1);
}

TEST_F(PlotTraceTest, CountsBeyondTheTablesStopAtTheLastSlot) {
  GraphState g = ReferencePane(0, 0, 10);
  g.PaneFormats[0].NumPoints = 10001;
  PlotTrace(canvas, g, 0, 0, 20000, 0);
  // The count is recorded as passed, even when it is beyond the tables or negative; only the loops
  // are limited.
  EXPECT_EQ(g.TracePens[0][0].PointCount, 20000);
  EXPECT_EQ(g.TraceScreenXY(0, 0, 10001, 0), 903);
  PlotTrace(canvas, g, 0, 0, 0, 0);  // nothing to draw
  PlotTrace(canvas, g, 0, 0, -5, 0);
  EXPECT_EQ(g.TracePens[0][0].PointCount, -5);
}

// Drawn pixels: a hidden memory trace stays off the picture, a shown one is drawn, and
// the canvas ends in the data pen of pane 0.
TEST_F(PlotTraceTest, HideTraceKeepsATraceOffTheExtraTraces) {
  GraphState g = ReferencePane(0, 0, 10);
  for (int t = 0; t < 4; ++t) g.TracePens[0][t] = {0, 1, 0, 0x000000FF + t, 0};
  g.TracePens[0][0].PenColour = 0x00800000;
  g.TracePens[0][0].PenStyle = 0;
  g.TracePens[0][1].PenColour = 0x00008080;
  // Point 51 of this flat trace is at 469, 313, the pixel examined below.
  for (int i = 1; i <= 101; ++i) MapTracePoint(g, i, 0, 1, -20.0, 0.0);
  g.TracePens[0][1].TraceShown = -1;
  g.TracePens[0][1].PointCount = 101;

  canvas.Clear();
  HideTrace(g, 0, 1);
  DrawExtraTraces(canvas, g);
  EXPECT_FALSE(test::PixelIs(canvas.Image(), 469, 313, 0x00008080));
  EXPECT_EQ(canvas.ForeColour(), 0x00800000);

  // Setting the flag alone brings the trace back, since hiding it left its positions and count in
  // place.
  g.TracePens[0][1].TraceShown = -1;
  DrawExtraTraces(canvas, g);
  EXPECT_TRUE(test::PixelIs(canvas.Image(), 469, 313, 0x00008080));
  // A pane not in use draws none of its traces.
  canvas.Clear();
  g.PaneFormats[0].InUse = 0;
  DrawExtraTraces(canvas, g);
  EXPECT_FALSE(test::PixelIs(canvas.Image(), 469, 313, 0x00008080));
}

}  // namespace
}  // namespace vorn
