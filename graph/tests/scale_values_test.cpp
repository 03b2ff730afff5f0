/*
 * Checks the numbers beside a graph pane and the handles at its reference line. ScaleValueLabels
 * and ScaleColumnText are compared as plain text, without a canvas. DrawScaleValues needs a
 * prepared pane, so the fixture first stores the format and then draws the grid. The drawing tests
 * compare the stored handle positions and count pixels in the text colour left of the pane.
 */
#include "graph/scale_values.h"

#include <gtest/gtest.h>

#include "graph/frame_grid.h"
#include "graph/graph_canvas.h"
#include "graph/pane_layout.h"
#include "graph_test_support.h"
#include "state/vna_state.h"

namespace vorn {
namespace {

// Puts the labels on one line, with "w" after the wide ones if asked, so a case can state values,
// order and placement in a single string.
std::string Texts(const std::vector<ScaleLabel>& labels, bool marksWide = false) {
  std::string s;
  for (const ScaleLabel& l : labels) s += l.text + (marksWide && l.wide ? "w" : "") + " ";
  return s;
}

TEST(ScaleValueLabels, TheLineValuesAndTheirFormat) {
  struct Case {
    const char* what;
    int divisions, refPosition;
    double scale, refValue;
    const char* texts;  // "w": printed 1.1 column widths left of the pane
  };
  // Line i, counted from the top, has the value refValue + (refPosition - i) * scale. The frame
  // lines and the reference line are left out: with position 4 and scale 10 the first line is 30
  // and the last, i = 9, is -50. A reference at 0 or 12 coincides with no inner line, so all nine
  // remain.
  const Case cases[] = {
      {"whole values, 10 divisions: negatives wide", 10, 4, 10, 0, "30 20 10 -10w -20w -30w -40w -50w "},
      {"reference at the top: all nine lines", 10, 0, 1, 0, "-1w -2w -3w -4w -5w -6w -7w -8w -9w "},
      {"reference in the middle", 10, 5, 1, 5, "9 8 7 6 4 3 2 1 "},
      {"scale below 1: two decimals", 10, 5, 0.5, 0, "2.00 1.50 1.00 0.50 -0.50w -1.00w -1.50w -2.00w "},
      {"scale not whole: one decimal", 10, 5, 2.5, 3, "13.0 10.5 8.0 5.5 0.5 -2.0w -4.5w -7.0w "},
      {"reference not whole: one decimal", 10, 5, 10, 0.5, "40.5 30.5 20.5 10.5 -9.5w -19.5w -29.5w -39.5w "},
      {"12 divisions: below the reference wide", 12, 6, 10, 50,
       "100 90 80 70 60 40w 30w 20w 10w 0w "},
      {"reference line outside the grid: nothing skipped", 10, 12, 1, 0, "11 10 9 8 7 6 5 4 3 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Texts(ScaleValueLabels(c.divisions, c.refPosition, c.scale, c.refValue), true), c.texts) << c.what;
}

TEST(ScaleColumnText, LongestValueWithPointZeroBelowOne) {
  EXPECT_EQ(ScaleColumnText(10, 4, 10, 0), "-10");   // "30" and "-10": the first of the longest
  // The values are compared in their plain form: -0.5 is the first with four characters, and ".0"
  // is added because the scale is below 1.
  EXPECT_EQ(ScaleColumnText(10, 5, 0.5, 0), "-0.5.0");
  EXPECT_EQ(ScaleColumnText(10, 5, 2.5, 3), "10.5");
  EXPECT_EQ(ScaleColumnText(12, 6, 10, 50), "100");
}

class DrawScaleValuesTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureGuiApp();
    SetPaneFormat(g, 1, false, -1, 0, 1, 0, 10, 4, 101, "dB", 0, 0, 0);
    // Position 5 sets the rectangle from which the expected coordinates below are worked out.
    DrawGraphGrid(canvas, g, colours, 1, 5, 0);  // bottom half: 35, 308, 903, 505
  }
  // The rows from 300 to 509 enclose the pane at 308 to 505 with a small margin, so text next to
  // the outer lines is counted too.
  int TextPixelsLeftOf(int x) {
    const QImage& img = canvas.Image();
    int n = 0;
    for (int y = 300; y < 510; ++y)
      for (int xx = 0; xx < x; ++xx) n += test::PixelIs(img, xx, y, colours.TextColour);
    return n;
  }
  GraphCanvas canvas{937, 529};
  GraphState g;
  ColourRoles colours;
  DisplayChannel ch;
};

TEST_F(DrawScaleValuesTest, HandlesAreWrittenAndValuesOnlyOnRequest) {
  canvas.SetFontSize(10);
  // Measured at size 10, since the expected distances are multiples of this width.
  const double TWR = canvas.TextWidth("R");
  DrawScaleValues(canvas, g, colours, ch, 1, 4, 10, 0, 0);
  EXPECT_EQ(g.CanvasRect, (GraphRect{35, 308, 903, 505}));
  // 308 + 78.8 = 386.8, so the handle lies at pixel 387.
  EXPECT_EQ(ch.RefLineY, NearestPixel(308 + 4 * 197 / 10.0));
  EXPECT_EQ(ch.DivisionHeight, 20);  // 19.7
  EXPECT_LT(ch.RefArrowX, 35);
  EXPECT_GT(ch.RefArrowX, 35 - TWR);
  // Only the two arrowheads: nothing further left than the level arrow.
  const int arrowLeft = NearestPixel(35 - 1.1 * TWR);
  EXPECT_EQ(TextPixelsLeftOf(arrowLeft), 0);
  EXPECT_GT(TextPixelsLeftOf(35), 0);
  EXPECT_EQ(canvas.LineStyle(), 0);

  DrawScaleValues(canvas, g, colours, ch, 1, 4, 10, 0, -1);
  // The same area that was empty without values must now hold their digits.
  EXPECT_GT(TextPixelsLeftOf(arrowLeft), 50);
  EXPECT_FALSE(canvas.Bold());
}

TEST_F(DrawScaleValuesTest, PictureOfAPaneWithValues) {
  g.GridDivisions = 10;
  DrawScaleValues(canvas, g, colours, ch, 1, 4, 10, 0, -1);
  // Only the saving is checked; the picture itself is there to be looked at.
  EXPECT_TRUE(canvas.Image().save(QString::fromStdString(test::OutputPath("graph_scale_values.png"))));
}

}  // namespace
}  // namespace vorn
