#include "graph/frame_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "graph/graph_canvas.h"
#include "graph/pane_layout.h"
#include "graph_test_support.h"

namespace vorn {
namespace {

constexpr int32_t kGrid = 0x00808080;
constexpr int32_t kOutline = 0x00000000;

class FrameGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureGuiApp();
    colours.OutlineColour = kOutline;
    colours.GridColour = kGrid;
    g.OutlinePen = {kOutline, 0, 1};
    g.GridPen = {kGrid, 2, 1};
  }
  // Draws pane 0 as `kind` (0 rectangular, 1 Smith, 2 polar) at `position`.
  const PaneFormat& Draw(int kind, int position, int16_t legend = 0) {
    SetPaneFormat(g, 0, true, -1, 0, 1, 0, 10, 5, 101, "dB", kind == 1 ? -1 : 0, 0, kind == 2 ? -1 : 0);
    DrawGraphGrid(canvas, g, colours, 0, position, legend);
    return g.PaneFormats[0];
  }
  GraphCanvas canvas{937, 529};
  GraphState g;
  ColourRoles colours;
};

int CountColour(const QImage& img, int x0, int y0, int x1, int y1, int32_t colour) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += test::PixelIs(img, x, y, colour);
  return n;
}

// Rows (or columns) inside the pane where a dotted grid line runs.
std::vector<int> GridRows(const QImage& img, const PaneFormat& f) {
  std::vector<int> rows;
  for (int y = f.Top + 1; y < f.Bottom; ++y)
    if (CountColour(img, f.Left + 1, y, f.Right - 1, y, kGrid) > (f.Right - f.Left) / 5) rows.push_back(y);
  return rows;
}
std::vector<int> GridColumns(const QImage& img, const PaneFormat& f) {
  std::vector<int> cols;
  for (int x = f.Left + 1; x < f.Right; ++x)
    if (CountColour(img, x, f.Top + 1, x, f.Bottom - 1, kGrid) > (f.Bottom - f.Top) / 5) cols.push_back(x);
  return cols;
}

TEST_F(FrameGridTest, RectangularGridHasTenColumnsAndTenOrTwelveRows) {
  for (int divisions : {10, 12}) {
    canvas.Clear();
    g.GridDivisions = divisions;
    const PaneFormat& f = Draw(0, 0);
    EXPECT_EQ((GraphRect{f.Left, f.Top, f.Right, f.Bottom}), (GraphRect{35, 44, 903, 505}));
    EXPECT_EQ(f.Position, 0);
    const QImage& img = canvas.Image();
    const std::vector<int> rows = GridRows(img, f);
    ASSERT_EQ(rows.size(), static_cast<size_t>(divisions - 1));
    for (int j = 1; j < divisions; ++j)
      EXPECT_EQ(rows[j - 1], NearestPixel(44 + j * 461.0 / divisions)) << divisions << " line " << j;
    const std::vector<int> cols = GridColumns(img, f);
    ASSERT_EQ(cols.size(), 9u);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(cols[i - 1], NearestPixel(35 + 868.0 * i / 10)) << i;
    // The outline is solid on all four sides.
    // The outline is solid on all four sides (the dotted grid lines end on it).
    auto edge = [&](int x0, int y0, int x1, int y1) {
      return CountColour(img, x0, y0, x1, y1, kOutline) + CountColour(img, x0, y0, x1, y1, kGrid);
    };
    EXPECT_EQ(edge(35, 44, 35, 505), 462);
    EXPECT_EQ(edge(903, 44, 903, 505), 462);
    EXPECT_EQ(edge(35, 44, 903, 44), 869);
    EXPECT_EQ(edge(35, 505, 903, 505), 869);
    EXPECT_GT(CountColour(img, 35, 44, 35, 505, kOutline), 440);
    // Afterwards the canvas is black and solid.
    EXPECT_EQ(canvas.ForeColour(), 0);
    EXPECT_EQ(canvas.LineStyle(), 0);
  }
}

TEST_F(FrameGridTest, LegendBoxIsDrawnOnEveryCallAndSetsTheCanvasMode) {
  const PaneFormat& f = Draw(0, 1, -1);
  EXPECT_EQ(g.CanvasModeFlag, -1);
  EXPECT_EQ((GraphRect{f.Left, f.Top, f.Right, f.Bottom}), (GraphRect{23, 44, 367, 241}));
  const int bx = NearestPixel(0.83 * 937), by0 = NearestPixel(0.083 * 529), by1 = NearestPixel(529 - 0.045 * 529);
  QImage img = canvas.Image();
  EXPECT_GE(CountColour(img, bx, by0, bx, by1, kOutline), by1 - by0);
  // The caption stands on the box's top edge.
  EXPECT_GT(CountColour(img, bx, 0, bx + 120, by0 - 1, colours.TextColour), 20);
  // Without the legend: no box, flag 0.
  canvas.Clear();
  Draw(0, 1, 0);
  EXPECT_EQ(g.CanvasModeFlag, 0);
  img = canvas.Image();
  EXPECT_EQ(CountColour(img, bx, by0, bx, by1, kOutline), 0);
}

TEST(FrameFontSize, CaptionFollowsTheSquareOfTheScreenFactor) {
  EXPECT_EQ(FrameFontSize(1.0f), 10);
  EXPECT_EQ(FrameFontSize(1.05f), 11);
  EXPECT_EQ(FrameFontSize(1.1f), 12);
  EXPECT_EQ(FrameFontSize(2.0f), 12);
  EXPECT_EQ(FrameFontSize(0.9f), 8);
}

// The table of reactance arcs against the chart's geometry: each arc starts or ends
// on the chart circle and ends on the circle r = 5 (x = 5: at the chart's right end).
TEST(SmithArcTable, ArcsRunFromTheChartCircleToTheResistanceFiveCircle) {
  for (const SmithArc& arc : kSmithReactanceArcs) {
    for (bool upper : {true, false}) {
      const double sign = upper ? 1.0 : -1.0;
      // Normalised reflection coefficient at angle a on the arc (centre (1, +-1/x)).
      auto gamma = [&](double a) {
        return std::pair{1.0 + std::cos(a) / arc.x, (sign + std::sin(a)) / arc.x};
      };
      // The table holds its angles to four places (3.15 for pi): within 1 % of R.
      constexpr double tol = 1e-2;
      auto onChart = [](std::pair<double, double> p) { return std::fabs(std::hypot(p.first, p.second) - 1.0) < tol; };
      auto inner = [&](std::pair<double, double> p) {
        if (arc.x == 5.0f) return std::hypot(p.first - 1.0, p.second) < tol;  // the chart's right end
        return std::fabs(std::hypot(p.first - 5.0 / 6.0, p.second) - 1.0 / 6.0) < tol;  // r = 5
      };
      const auto s = gamma(upper ? arc.upperStart : arc.lowerStart);
      const auto e = gamma(upper ? arc.upperEnd : arc.lowerEnd);
      EXPECT_TRUE((onChart(s) && inner(e)) || (onChart(e) && inner(s))) << arc.x << (upper ? " upper" : " lower");
    }
  }
}

TEST_F(FrameGridTest, SmithLabelsInOrderAroundTheChart) {
  canvas.SetFontSize(10);
  const double cx = 469, cy = 274.5, R = 230.5;
  const std::vector<ChartLabel> labels = SmithLabels(canvas, cx, cy, R);
  std::string texts;
  for (const ChartLabel& l : labels) texts += std::string(l.text) + " ";
  EXPECT_EQ(texts, "0 5 -5 2 -2 1 -1 .5 -.5 .2 -.2 ");
  const double TH = canvas.TextHeight("0");
  // "0" left of the chart's left end at the real axis; "1" above and "-1" below the chart.
  EXPECT_LT(labels[0].x + canvas.TextWidth("0"), cx - R);
  EXPECT_NEAR(labels[0].y + TH / 2, cy, 1e-9);
  EXPECT_NEAR(labels[5].y + TH, cy - R, 1e-3);
  EXPECT_GT(labels[6].y, cy + R);
  // Positive reactances above the axis, negative ones below; right half 5 and 2, left .5 and .2.
  for (size_t i = 1; i < labels.size(); ++i) {
    const bool negative = labels[i].text[0] == '-';
    if (negative)
      EXPECT_GT(labels[i].y + TH, cy) << labels[i].text;
    else
      EXPECT_LT(labels[i].y, cy) << labels[i].text;
  }
  for (int i : {1, 2, 3, 4}) EXPECT_GT(labels[i].x, cx) << labels[i].text;
  for (int i : {7, 8, 9, 10}) EXPECT_LT(labels[i].x, cx) << labels[i].text;
}

TEST_F(FrameGridTest, SmithChartCirclesAndResetPen) {
  const PaneFormat& f = Draw(1, 0);
  const QImage& img = canvas.Image();
  const double cx = 469, cy = 274.5, R = 230.5;
  // The chart circle in the outline colour: its top and bottom and left end.
  EXPECT_GT(CountColour(img, 466, 43, 472, 46, kOutline), 0);
  EXPECT_GT(CountColour(img, 466, 503, 472, 506, kOutline), 0);
  // The pane outline is not drawn for a chart.
  EXPECT_EQ(CountColour(img, 35, 100, 36, 400, kOutline), 0);
  // r = 1 crosses the real axis at the centre; r = 5 near cx + 2R/3; r = .2 near cx - 2R/3.
  for (double gx : {0.0, 2.0 / 3.0, -2.0 / 3.0}) {
    const int x = NearestPixel(cx + gx * R);
    EXPECT_GT(CountColour(img, x - 1, NearestPixel(cy) - 8, x + 1, NearestPixel(cy) + 8, kGrid), 0) << gx;
  }
  // The arc x = 1 passes through the point Gamma = j (top of the chart) and (0.6, 0.8) / (0.6, -0.8).
  for (double sign : {1.0, -1.0}) {
    const int x = NearestPixel(cx + 0.6 * R), y = NearestPixel(cy - sign * 0.8 * R);
    EXPECT_GT(CountColour(img, x - 2, y - 2, x + 2, y + 2, kGrid) + CountColour(img, x - 2, y - 2, x + 2, y + 2, kOutline), 0);
  }
  EXPECT_EQ(f.IsSmith, -1);
  EXPECT_EQ(canvas.ForeColour(), 0);
  EXPECT_EQ(canvas.LineStyle(), 0);
}

TEST_F(FrameGridTest, PolarChartHasFiveRingsAndKeepsTheGridPen) {
  Draw(2, 0);
  const QImage& img = canvas.Image();
  const double cx = 469, cy = 274.5, R = 230.5;
  // Walk out along a ray at 20 degrees (clear of the diameters) and note the rings crossed.
  std::vector<double> rings;
  double last = -10;
  for (double r = 0; r <= R + 3; r += 0.25) {
    const int x = NearestPixel(cx + r * std::cos(0.349)), y = NearestPixel(cy - r * std::sin(0.349));
    if (test::PixelIs(img, x, y, kOutline) && r - last > 3) rings.push_back(r), last = r;
  }
  ASSERT_EQ(rings.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(rings[i], R * (i + 1) / 5, 2.0) << i;
  EXPECT_EQ(canvas.ForeColour(), kGrid);
  EXPECT_EQ(canvas.LineStyle(), 2);
}

TEST_F(FrameGridTest, PolarLabelsAtTheFourEnds) {
  canvas.SetFontSize(6);
  const std::vector<ChartLabel> labels = PolarLabels(canvas, 100, 100, 50);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_STREQ(labels[0].text, "180");
  EXPECT_STREQ(labels[1].text, "0");
  EXPECT_STREQ(labels[2].text, "90");
  EXPECT_STREQ(labels[3].text, "-90");
  // "180" is placed with the width of "0", so 3.5 widths of "0" left of the circle.
  EXPECT_NEAR(labels[0].x, 50 - 3.5 * canvas.TextWidth("0"), 1e-9);
  EXPECT_GT(labels[1].x, 150);
  EXPECT_LT(labels[2].y, 50);
  EXPECT_GT(labels[3].y, 150);
}

// Four panes as the layout "all" draws them, with the legend: a picture to look at.
TEST_F(FrameGridTest, PictureOfTheFourGraticules) {
  canvas.FillRect(0, 0, 937, 529, 0x00FFFFFF);
  const int kinds[] = {0, 1, 2, 0};
  for (int ch = 1; ch <= 4; ++ch) {
    SetPaneFormat(g, ch - 1, ch == 1, -1, 0, 1, 0, 10, 5, 101, "dB", kinds[ch - 1] == 1 ? -1 : 0, 0,
                  kinds[ch - 1] == 2 ? -1 : 0);
    DrawGraphGrid(canvas, g, colours, ch - 1, ChannelPosition("all", ch), -1);
  }
  EXPECT_TRUE(canvas.Image().save(QString::fromStdString(test::OutputPath("graph_graticules.png"))));
  for (int p = 0; p < 4; ++p) EXPECT_EQ(g.PaneFormats[p].Position, ChannelPosition("all", p + 1));
}

}  // namespace
}  // namespace vorn
