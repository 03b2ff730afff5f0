#include "graph/graph_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "graph_test_support.h"

namespace vorn {
namespace {

TEST(NearestPixel, HalvesToEvenAndSaturates) {
  const std::pair<double, int32_t> cases[] = {
      {2.5, 2},       {3.5, 4},           {-2.5, -2},          {-3.5, -4},       {274.5, 274},
      {0.49999, 0},   {1e12, INT32_MAX},  {-1e12, INT32_MIN},  {2147483647.4, INT32_MAX},
      {std::numeric_limits<double>::infinity(), INT32_MAX},    {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& [v, n] : cases) EXPECT_EQ(NearestPixel(v), n) << v;
}

// The layers: Clear goes back to the saved background; a copy of the image taken
// earlier keeps its pixels.
TEST(GraphCanvas, BackgroundLayerAndClear) {
  test::EnsureGuiApp();
  GraphCanvas c(50, 40);
  c.FillRect(0, 0, 50, 40, 0x00FFFFFF);
  c.SetForeColour(0x00000000);
  c.Line(0, 10, 49, 10);
  c.SaveBackground();
  c.SetForeColour(0x000000FF);
  c.Line(0, 20, 49, 20);
  const QImage before = c.Image();
  EXPECT_TRUE(test::PixelIs(before, 5, 20, 0x000000FF));
  c.Clear();
  EXPECT_TRUE(test::PixelIs(c.Image(), 5, 10, 0));
  EXPECT_TRUE(test::PixelIs(c.Image(), 5, 20, 0x00FFFFFF));
  EXPECT_TRUE(test::PixelIs(before, 5, 20, 0x000000FF));  // the copy is its own
  // Saving right after clearing keeps the same background; clearing twice is harmless.
  c.SaveBackground();
  c.Clear();
  c.Clear();
  EXPECT_TRUE(test::PixelIs(c.Image(), 5, 10, 0));
  // A dotted line leaves gaps, a solid one none.
  c.SetLineStyle(2);
  c.Line(0, 30, 49, 30);
  int on = 0;
  for (int x = 0; x < 50; ++x) on += test::PixelIs(c.Image(), x, 30, 0x000000FF);
  EXPECT_GT(on, 10);
  EXPECT_LT(on, 30);
}

TEST(GraphCanvas, TextSizeFollowsTheFontSize) {
  test::EnsureGuiApp();
  GraphCanvas c(100, 100);
  c.SetFontSize(6);
  const double h6 = c.TextHeight("R"), w6 = c.TextWidth("Marker  1");
  c.SetFontSize(14);
  EXPECT_GT(c.TextHeight("R"), 1.8 * h6);
  EXPECT_GT(c.TextWidth("Marker  1"), 1.8 * w6);
  const double w14 = c.TextWidth("Marker  1");
  c.SetBold(true);
  EXPECT_GT(c.TextWidth("Marker  1"), w14);
  c.SetBold(false);
  // Printing moves to the next line at the left edge.
  c.CurrentX = 20;
  c.CurrentY = 5;
  c.Print("x");
  EXPECT_EQ(c.CurrentX, 0);
  EXPECT_NEAR(c.CurrentY, 5 + c.TextHeight("x"), 1e-9);
}

// What a shape draws over is noted in tiles, its box found from its coordinates. Shapes
// anywhere around the picture's edges (partly outside, at fractional positions, with
// wide pens, thinned polylines along an edge, texts): every pixel they change lies in
// the region the view repaints, and a clear gives back the background pixel for pixel,
// on a picture whose size is no whole number of tiles.
TEST(GraphCanvas, ShapesAroundTheEdgesAreClearedAndRepainted) {
  test::EnsureGuiApp();
  std::mt19937 rng(11);
  const int W = 97, H = 61;
  std::uniform_int_distribution<int> x(-25, W + 25), y(-25, H + 25), pen(1, 3), style(0, 2), colour(0, 0xFFFFFF);
  std::uniform_real_distribution<double> fx(-30.0, W + 5.0), fy(-15.0, H + 5.0);
  GraphCanvas c(W, H);
  for (int i = 0; i < W; i += 3) c.FillRect(i, 0, i + 2, H, 0x00101010 * (i % 7));  // stripes, so copies show
  c.SaveBackground();
  const QImage background = c.Image().copy();
  c.TakeChanged();
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    c.SetForeColour(colour(rng));
    c.SetLineWidth(pen(rng));
    c.SetLineStyle(style(rng) == 2 ? 2 : 0);
    switch (trial % 6) {
      case 0: c.Line(x(rng), y(rng), x(rng), y(rng)); break;
      case 1: c.Rectangle(x(rng), y(rng), x(rng), y(rng)); break;
      case 2: c.Ellipse(x(rng), y(rng), x(rng), y(rng)); break;
      case 3: c.Arc(fx(rng), fy(rng), 1.0 + (trial % 40), 0.3, 4.0); break;
      case 4: {
        // Along an edge and across it, with runs the thinning joins.
        std::vector<QPoint> pts;
        const int edge = trial % 4 == 0 ? 0 : W - 1;
        for (int k = 0; k < 60; ++k) pts.push_back(QPoint(edge + (k % 5 == 0 ? x(rng) % 4 : 0), -5 + k));
        c.Polyline(pts.data(), static_cast<int>(pts.size()));
        break;
      }
      default:
        c.SetFontSize(6 + trial % 10);
        c.CurrentX = fx(rng);
        c.CurrentY = fy(rng);
        c.Print("Marker 1: -12.5 dB");
    }
    if (trial % 3 != 0) continue;  // some rounds draw several shapes before the clear
    const QRegion shown = c.TakeChanged();
    const QImage& now = c.Image();
    long unshown = 0;
    for (int py = 0; py < H; ++py)
      for (int px = 0; px < W; ++px)
        if (now.pixel(px, py) != background.pixel(px, py) && !shown.contains(QPoint(px, py))) ++unshown;
    EXPECT_EQ(unshown, 0);
    c.Clear();
    ASSERT_TRUE(c.Image() == background);
  }
}

// A thin solid polyline drawn without its repeated points and with its straight runs
// joined must give exactly the pixels of the polyline of every point.
TEST(GraphCanvas, ThinnedPolylinesDrawTheSamePixels) {
  test::EnsureGuiApp();
  std::mt19937 rng(3);
  std::vector<std::vector<QPoint>> lines;
  // A trace of 10001 points across 700 pixels: smooth, noisy, flat, and a step.
  auto across = [&](auto y) {
    std::vector<QPoint> pts;
    for (int i = 0; i < 10001; ++i) pts.push_back(QPoint(50 + static_cast<int>(std::lround(i * 700.0 / 10000)), y(i)));
    lines.push_back(std::move(pts));
  };
  std::uniform_int_distribution<int> noise(-3, 3);
  across([](int i) { return 200 + static_cast<int>(std::lround(80 * std::sin(i * 0.002))); });
  across([&](int i) { return 300 + static_cast<int>(std::lround(20 * std::sin(i * 0.01))) + noise(rng); });
  across([](int) { return 120; });
  across([](int i) { return i < 5000 ? 100 : 380; });
  // A random walk that doubles back on itself, a zigzag in one column, and one point.
  std::vector<QPoint> walk{{400, 200}};
  std::uniform_int_distribution<int> step(-1, 1);
  for (int i = 0; i < 5000; ++i) walk.push_back(walk.back() + QPoint(step(rng), step(rng)));
  lines.push_back(walk);
  lines.push_back({{10, 10}, {10, 40}, {10, 20}, {10, 60}, {10, 60}, {30, 60}, {20, 60}, {50, 60}});
  lines.push_back({{77, 77}, {77, 77}, {77, 77}});
  for (std::size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    GraphCanvas thinned(800, 450), plain(800, 450);
    for (GraphCanvas* c : {&thinned, &plain}) {
      c->SetForeColour(0x00800000);
      c->SetLineStyle(0);
      c->SetLineWidth(1);
    }
    thinned.Polyline(lines[k].data(), static_cast<int>(lines[k].size()));
    plain.Painter().drawPolyline(lines[k].data(), static_cast<int>(lines[k].size()));
    EXPECT_TRUE(thinned.Image() == plain.Image());
  }
}

}  // namespace
}  // namespace vorn
