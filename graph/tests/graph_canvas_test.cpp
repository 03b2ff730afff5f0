#include "graph/graph_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace vorn
