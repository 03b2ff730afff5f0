/*
 * Checks the geometry of the graph panes and the storing of their formats. ChannelPosition turns a
 * layout name and a channel into a position code, PaneRect turns the code into a rectangle, and
 * PaneFontSize picks the matching font size. SetGraphArea combines the last two and applies the
 * font to a canvas. SetPaneFormat fills a pane record but leaves rectangle and position to its
 * callers. Exact numbers are checked at one picture size, and at other sizes just the relations
 * between panes.
 */
#include "graph/pane_layout.h"

#include <gtest/gtest.h>

#include "graph/graph_canvas.h"
#include "graph_test_support.h"

namespace vorn {
namespace {

struct PaneCase {
  int position;
  bool legend;
  GraphRect rect;
};

// The picture of 937 x 529 pixels, every position code with and without the legend.
TEST(PaneRect, EveryPositionCodeOnTheReferencePicture) {
  // Codes 1, 3, 4 and 6 are the quadrants, 2 and 5 the upper and lower half, 0 the whole area.
  // Panes of half height measure 197 pixels with or without the legend. With it the quadrants
  // shrink from 416 to 344 pixels in width and the lower ones move up by 11, from 308 to 297,
  // while code 5 keeps its rows.
  const PaneCase cases[] = {
      {0, false, {35, 44, 903, 505}},  {1, false, {26, 44, 442, 241}}, {2, false, {35, 44, 903, 241}},
      {3, false, {495, 44, 911, 241}}, {4, false, {26, 308, 442, 505}}, {5, false, {35, 308, 903, 505}},
      {6, false, {495, 308, 911, 505}}, {0, true, {35, 44, 743, 505}},  {1, true, {23, 44, 367, 241}},
      {2, true, {35, 44, 743, 241}},   {3, true, {411, 44, 755, 241}}, {4, true, {23, 297, 367, 494}},
      {5, true, {35, 308, 743, 505}},  {6, true, {411, 297, 755, 494}},
  };
  for (const PaneCase& c : cases) {
    const GraphRect r = PaneRect(937, 529, c.position, c.legend);
    EXPECT_EQ(r, c.rect) << "position " << c.position << " legend " << c.legend << ": " << r.Left << ","
                         << r.Top << "," << r.Right << "," << r.Bottom;
  }
  // An unknown code keeps the whole picture.
  EXPECT_EQ(PaneRect(937, 529, 7, false), (GraphRect{0, 0, 937, 529}));
  EXPECT_EQ(PaneRect(937, 529, -1, true), (GraphRect{0, 0, 937, 529}));
}

// The four quadrants never overlap and lie inside the picture, at any size; with the
// legend they leave the column from 0.83 W free.
TEST(PaneRect, QuadrantsStayApartAndInsideAtManySizes) {
  // The sizes are combined freely, so very wide and very tall pictures occur as well.
  for (int w : {300, 937, 1400, 1917}) {
    for (int h : {200, 529, 800, 1043}) {
      for (bool legend : {false, true}) {
        const GraphRect q1 = PaneRect(w, h, 1, legend), q3 = PaneRect(w, h, 3, legend);
        const GraphRect q4 = PaneRect(w, h, 4, legend), q6 = PaneRect(w, h, 6, legend);
        EXPECT_LT(q1.Right, q3.Left);
        EXPECT_LT(q1.Bottom, q4.Top);
        EXPECT_LT(q4.Right, q6.Left);
        EXPECT_LE(q6.Right, w);
        EXPECT_LE(q6.Bottom, h);
        if (legend) {
          // For a width of 937 the limit is 777.7, and the right quadrant ends at 755.
          EXPECT_LT(q3.Right, 0.83 * w);
          EXPECT_LT(PaneRect(w, h, 0, true).Right, 0.83 * w);
        }
      }
    }
  }
}

TEST(PaneFontSize, FollowsTheVerticalScreenFactor) {
  struct Case {
    float k;
    int quadrant, half;
  };
  // Quadrants start from size 6 and stop at 12, the larger panes start from 10 and stop at 14. A
  // factor of 1.40625 gives 8.4 and 14.06, used as 8 and 14. A factor of 2 already reaches both
  // limits, so 3 changes nothing more.
  const Case cases[] = {{1.0f, 6, 10}, {1.40625f, 8, 14}, {2.0f, 12, 14}, {0.9f, 5, 9}, {3.0f, 12, 14}};
  for (const Case& c : cases) {
    for (int pos : {1, 3, 4, 6}) EXPECT_EQ(PaneFontSize(pos, c.k), c.quadrant) << c.k;
    for (int pos : {0, 2, 5}) EXPECT_EQ(PaneFontSize(pos, c.k), c.half) << c.k;
  }
}

TEST(SetGraphArea, SetsThePaneAndTheCanvasFont) {
  test::EnsureGuiApp();
  GraphCanvas canvas(937, 529);
  // The starting values are arbitrary and must be overwritten as a whole.
  GraphRect r{1, 2, 3, 4};
  SetGraphArea(canvas, 1.40625f, r, 6, 0);
  EXPECT_EQ(r, (GraphRect{495, 308, 911, 505}));
  EXPECT_EQ(canvas.FontSize(), 8);
  SetGraphArea(canvas, 1.40625f, r, 5, -1);
  EXPECT_EQ(r, (GraphRect{35, 308, 743, 505}));
  EXPECT_EQ(canvas.FontSize(), 14);
  // A legend flag other than -1 reserves nothing.
  SetGraphArea(canvas, 1.0f, r, 0, 1);
  EXPECT_EQ(r, (GraphRect{35, 44, 903, 505}));
  EXPECT_EQ(canvas.FontSize(), 10);
}

TEST(ChannelPosition, EveryLayout) {
  struct Case {
    const char* layout;
    int positions[4];
  };
  // Channels count from 1, and -1 means the channel is not shown. An empty name acts like "all",
  // while a name without a layout, such as "two", hides all four channels.
  const Case cases[] = {
      {"all", {1, 3, 4, 6}},        {"", {1, 3, 4, 6}},          {"one", {0, -1, -1, -1}},
      {"one-two", {2, 5, -1, -1}},  {"three-four", {-1, -1, 2, 5}}, {"two", {-1, -1, -1, -1}},
  };
  for (const Case& c : cases)
    for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(ChannelPosition(c.layout, ch), c.positions[ch - 1]) << c.layout << ch;
}

TEST(SetPaneFormat, StoresTheFormatAndKeepsTheOtherAxisAndTheRectangle) {
  GraphState g;
  PaneFormat& f = g.PaneFormats[2];
  // These fields are filled beforehand because both calls below must leave them as they are.
  f.Left = 10, f.Top = 20, f.Right = 30, f.Bottom = 40, f.Position = 4;
  SetPaneFormat(g, 2, true, -1, 1e6, 2e6, -3.5, 0.1, 6.0, 201, "dB", 0, 0, 0);
  EXPECT_EQ(f.StimStart, 1e6);
  EXPECT_EQ(f.StimStep, 2e6);
  EXPECT_EQ(f.IsActive, -1);
  EXPECT_EQ(f.InUse, -1);
  EXPECT_EQ(f.RefValue, -3.5);
  // 0.1 has no exact binary form, so the stored 32-bit value equals 0.1f but not the double 0.1.
  EXPECT_EQ(f.ScalePerDiv, 0.1f);  // held as 32-bit
  EXPECT_EQ(f.RefPosition, 6);
  EXPECT_EQ(f.NumPoints, 201);
  EXPECT_EQ(f.Units, "dB");
  // A time-domain pane stores its axis in ns as 32-bit values; the Hz pair stays.
  SetPaneFormat(g, 2, false, -1, 0.25, 0.01, 0, 1, 5, 201, "U", 0, -1, 0);
  EXPECT_EQ(f.TimeStart, 0.25f);
  EXPECT_EQ(f.TimeStep, 0.01f);
  // The Hz pair still holds the values of the first call, so a pane can switch to time domain and
  // back without losing its frequency axis.
  EXPECT_EQ(f.StimStart, 1e6);
  EXPECT_EQ(f.StimStep, 2e6);
  EXPECT_EQ(f.IsActive, 0);
  EXPECT_EQ(f.IsTimeDomain, -1);
  EXPECT_EQ((GraphRect{f.Left, f.Top, f.Right, f.Bottom}), (GraphRect{10, 20, 30, 40}));
  EXPECT_EQ(f.Position, 4);
  // A pane index outside the four records changes nothing.
  SetPaneFormat(g, 4, true, -1, 0, 0, 0, 1, 5, 1, "x", 0, 0, 0);
  SetPaneFormat(g, -1, true, -1, 0, 0, 0, 1, 5, 1, "x", 0, 0, 0);
  // Record 3 is the last valid one; if index 4 were clamped to it, "x" would show up here.
  EXPECT_EQ(g.PaneFormats[3].Units, "");
}

}  // namespace
}  // namespace vorn
