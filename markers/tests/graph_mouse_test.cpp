// Left-button picks and drags on the graph, driven by synthetic pointer positions on
// a state whose panes and pick points are laid out by the fixture.

#include <gtest/gtest.h>

#include "marker_fixture.h"

namespace vorn::test {
namespace {

// One press: its offset in pixels from the marker's label and whether it should pick the marker.
struct HitCase {
  int dx, dy;
  bool hit;
};

TEST(GraphPick, MarkerHitBoxIsNinePixelsAroundTheLabel) {
  const HitCase cases[] = {{0, 0, true},   {9, 0, true},  {10, 0, false}, {-9, 9, true},
                           {0, -10, false}, {-10, 0, false}, {9, -9, true}};
  for (const HitCase& c : cases) {
    // A new rig for each case keeps a drag begun by one press from counting as a hit in the next.
    MarkerRig rig;
    rig.Marker(1, 2, 1, 30, 200, 100);
    rig.tools.PickGraphObject(static_cast<int16_t>(200 + c.dx), static_cast<int16_t>(100 + c.dy));
    EXPECT_EQ(rig.tools.pointer.DraggedMarker, c.hit ? 2 : 0) << c.dx << "," << c.dy;
  }
}

// All three candidates on channels 1 and 2 lie within nine pixels of the press. Marker 5 of
// channel 1 matches it exactly, yet marker 3 of channel 2, off by (-3, -4), must win because it
// comes last in channel and marker order.
TEST(GraphPick, LastInReachWinsAndFixedOrUndrawnMarkersCannotBePicked) {
  MarkerRig rig;
  rig.Marker(1, 5, 1, 30, 200, 100);
  rig.Marker(2, 1, 1, 30, 203, 104);
  rig.Marker(2, 3, 2, 30, 197, 96);
  rig.Marker(3, 8, 4, 30, 200, 100);  // fixed reference: not draggable
  rig.Marker(4, 6, 1, 30, 200, 100);
  rig.s.graph.PaneFormats[3].InUse = 0;  // channel 4 not drawn
  rig.tools.PickGraphObject(200, 100);
  EXPECT_EQ(rig.tools.pointer.DraggedMarker, 3);
  EXPECT_EQ(rig.tools.pointer.DragChannel, 2);
}

TEST(GraphPick, PickingAnotherChannelsMarkerMakesItActive) {
  MarkerRig rig;
  rig.s.display.DisplayChannels[2].Parameter = "S21";
  rig.s.enh.RefPlaneLengthS21 = 0.01;  // 10 mm
  rig.s.enh.RefPlaneDelayS21 = 3e-11;
  rig.s.enh.EffDielectric = 4.0f;
  rig.s.markers.MarkersOn = true;
  rig.s.markers.MarkerSetup[3].Shown = true;
  rig.Marker(3, 4, 1, 30, 300, 400);
  rig.s.graph.TraceScreenXY(2, 0, 30, 0) = 300;  // where the redraw puts it again
  rig.tools.PickGraphObject(300, 400);
  const auto& ch = rig.s.display.DisplayChannels;
  EXPECT_TRUE(ch[2].IsActive);
  EXPECT_FALSE(ch[0].IsActive || ch[1].IsActive || ch[3].IsActive);
  EXPECT_EQ(rig.s.display.ActiveChannel, 3);
  EXPECT_EQ(rig.tools.markersSet.Label2.Caption, "Ch 3, measuring S21");
  EXPECT_DOUBLE_EQ(rig.s.enh.RefPlaneDelay, 3e-11);
  EXPECT_FLOAT_EQ(rig.s.enh.RefPlaneLength, 0.01f);
  // The order of the link calls is part of the check. The list entry counts from 0, so channel 3
  // appears as 2, and the reference-plane text is 5 for a length of 10 mm with a dielectric
  // constant of 4.
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"ref plane 1 5", "active list 2", "labels"}));
  EXPECT_EQ(rig.graph.redraws, std::vector<bool>{true});
  // A marker of the active channel only rewrites the labels.
  rig.calls.clear();
  rig.tools.PickGraphObject(300, 400);
  EXPECT_EQ(rig.calls, std::vector<std::string>{"labels"});
}

TEST(GraphPick, PickEndsARunningEntryAndEndDragClearsAll) {
  MarkerRig rig;
  // With only channel 1 drawn, the press at (0, 0) below cannot land on something in another pane.
  rig.s.graph.PaneFormats[1].InUse = rig.s.graph.PaneFormats[2].InUse = rig.s.graph.PaneFormats[3].InUse = 0;
  rig.tools.EditScaleOnGraph(static_cast<float>(rig.s.display.DisplayChannels[0].ScaleHitX),
                             static_cast<float>(rig.s.display.DisplayChannels[0].ScaleHitY));
  ASSERT_TRUE(rig.tools.entry.Running());
  // The press hits nothing, which shows that ending the entry does not depend on a successful
  // pick.
  rig.tools.PickGraphObject(0, 0);
  EXPECT_FALSE(rig.tools.entry.Running());
  EXPECT_FALSE(rig.tools.pointer.GraphEntryActive);
  EXPECT_DOUBLE_EQ(rig.s.display.DisplayChannels[0].ScalePerDiv, 10.0);  // "10.0" taken
  rig.Marker(1, 1, 1, 30, 200, 100);
  rig.tools.PickGraphObject(200, 100);
  // Set by hand, because EndGraphDrag must also clear what a right click left behind.
  rig.tools.pointer.RightClickMarker = 4;
  rig.tools.EndGraphDrag();
  const PointerState& p = rig.tools.pointer;
  // These fields hold channel or marker numbers and are not negative, so a sum of 0 means that
  // each one is 0.
  EXPECT_EQ(p.DraggedMarker + p.DragChannel + p.RightClickMarker + p.RefPosDragChannel + p.ScaleDragChannel +
                p.RefDragChannel,
            0);
  EXPECT_EQ(rig.calls.back(), "restore display");
}

TEST(NearestTracePoint, RectangularPaneByXWithTiesToEvenAndTheDragLimits) {
  MarkerRig rig;  // pane 1: x 50..450, 101 points: 4 px per point
  // Rounding happens after the 1 for the first point is added: x 52 gives 1.5 and so 2, x 1000
  // gives 238.5 and so 238, x 0 gives -11.5 and so -12. Results outside 1..101 are expected here,
  // since the function leaves limiting to the drag.
  struct {
    int x, expect;
  } cases[] = {{50, 1}, {51, 1}, {52, 2}, {54, 2}, {58, 3}, {450, 101}, {1000, 238}, {0, -12}};
  for (auto c : cases) EXPECT_EQ(NearestTracePoint(rig.s, c.x, 0, 0, 0), c.expect) << c.x;
  rig.s.graph.PaneFormats[0].NumPoints = 1;
  EXPECT_EQ(NearestTracePoint(rig.s, 300, 0, 0, 0), 1);  // no division by zero
  rig.s.graph.PaneFormats[0].NumPoints = 101;

  rig.Marker(1, 2, 1, 30, 200, 100);
  rig.s.graph.TraceMaxIndex = 101.0f;
  // The same far-off positions now stop at 101 and 1, while x 130 gives 80 / 4 + 1 = 21. The new
  // point must reach all four channels and the set-up entry, or the next redraw could bring the
  // old one back.
  for (auto [x, expect] : {std::pair{1000, 101}, std::pair{0, 1}, std::pair{130, 21}}) {
    rig.tools.PickGraphObject(200, 100);
    rig.tools.DragGraphObject(static_cast<int16_t>(x), 100);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rig.s.markers.MarkerTable[c][1].Point, expect) << x;
    EXPECT_EQ(rig.s.markers.MarkerSetup[1].Point, expect);
    rig.tools.EndGraphDrag();
  }
  // Each step repaints the overlay on the stored background, no full redraw.
  EXPECT_EQ(rig.graph.calls, "cdrcdrcdr");
  EXPECT_TRUE(rig.graph.redraws.empty());
}

// Trace points of channel 1 on a diagonal line, point p at (p, p).
void Diagonal(MarkerRig& rig, int points) {
  rig.s.plan.NumPoints = points;
  rig.s.graph.PaneFormats[0].IsSmith = -1;
  for (int p = 1; p <= points; ++p) {
    // With point p at (p, p), a pointer at (q, q) is nearest to point q, so any other result comes
    // from the search window alone.
    rig.s.graph.TraceScreenXY(0, 0, p, 0) = p;
    rig.s.graph.TraceScreenXY(0, 0, p, 1) = p;
    rig.s.graph.TraceScreenXY(0, 1, p, 0) = -p;  // the memory trace elsewhere
    rig.s.graph.TraceScreenXY(0, 1, p, 1) = -p;
  }
}

TEST(NearestTracePoint, SmithAndPolarLookOnlyInAWindowAroundTheMarker) {
  // A pointer beyond the window gets the window's nearer edge: at point 100 of 201 the window is
  // 90..110, so pointer 150 gives 110 and pointer 50 gives 90.
  struct {
    int points, at, pointer, expect;
  } cases[] = {
      {101, 5, 60, 25},      // +-20 points: 1..25
      {101, 5, 3, 3},
      {101, 50, 10, 30},     // 30..70
      {201, 100, 150, 110},  // +-10 at 201 points
      {201, 100, 50, 90},
      {10001, 5000, 9000, 5500},  // +-5 %
      {10001, 9900, 10001, 10001},
      {10001, 30, 900, 530},
  };
  for (auto c : cases) {
    MarkerRig rig;
    Diagonal(rig, c.points);
    rig.Marker(1, 1, 1, static_cast<int16_t>(c.at), 0, 0);
    EXPECT_EQ(NearestTracePoint(rig.s, c.pointer, c.pointer, 0, 0), c.expect) << c.points << " " << c.at;
  }
  MarkerRig rig;
  Diagonal(rig, 101);
  rig.s.graph.PaneFormats[0].IsSmith = 0;
  rig.s.graph.PaneFormats[0].IsPolar = -1;
  // Trace 1 runs through (-p, -p), so the pointer at -40 meets point 40 exactly. A search on trace
  // 0 would give 30, the lower edge of the window 30..70.
  rig.Marker(1, 1, 1, 50, 0, 0).Trace = 1;
  EXPECT_EQ(NearestTracePoint(rig.s, -40, -40, 0, 0), 40);  // on the marker's own trace
}

TEST(GraphDrag, ScaleLadderBetweenOneHundredthAndOneHundred) {
  // Drags in one direction, -1 up and 1 down, and collects each new scale value. Sixty rounds
  // outlast the 26 steps up and the 30 down, so the rest show that the scale stays at its limit.
  auto ladder = [](int dir) {
    MarkerRig rig;  // 20 px per division: a step every 4 px
    DisplayChannel& d = rig.s.display.DisplayChannels[0];
    rig.tools.PickGraphObject(static_cast<int16_t>(d.ScaleHitX + 19), static_cast<int16_t>(d.ScaleHitY));
    EXPECT_EQ(rig.tools.pointer.ScaleDragChannel, 1);
    std::vector<double> seen;
    int y = d.ScaleHitY;
    for (int i = 0; i < 60; ++i) {
      y += dir * 3;  // less than a step: nothing
      rig.tools.DragGraphObject(static_cast<int16_t>(d.ScaleHitX), static_cast<int16_t>(y));
      y += dir * 1;
      rig.tools.DragGraphObject(static_cast<int16_t>(d.ScaleHitX), static_cast<int16_t>(y));
      if (seen.empty() || seen.back() != d.ScalePerDiv) seen.push_back(d.ScalePerDiv);
    }
    return seen;
  };
  // Upward the steps are 1 as far as 20 and then 5. The lists are compared exactly, so a ladder
  // that piles up rounding errors from adding 0.1 would fail.
  const std::vector<double> up = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 30, 35, 40,
                                  45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
  EXPECT_EQ(ladder(-1), up);
  // Downward the step shrinks with the value: 1 to reach 4, 0.5 to 1.5, 0.1 to 0.1, 0.02 to 0.02,
  // then a last 0.01.
  const std::vector<double> down = {9,   8,   7,   6,   5,   4,   3.5, 3,   2.5,  2,    1.5,  1.4,  1.3, 1.2,
                                    1.1, 1,   0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3,  0.2,  0.1,  0.08, 0.06,
                                    0.04, 0.02, 0.01};
  EXPECT_EQ(ladder(1), down);
}

TEST(GraphDrag, ScaleStepsEveryFifthOfADivision) {
  MarkerRig rig;
  DisplayChannel& d = rig.s.display.DisplayChannels[0];
  // A fifth of 40 px makes a step every 8 px. The 7 px move must not shift the starting point, or
  // the single pixel that follows could not complete the step.
  d.DivisionHeight = 40;
  d.ScalePerDiv = 0.2;
  rig.tools.PickGraphObject(static_cast<int16_t>(d.ScaleHitX), static_cast<int16_t>(d.ScaleHitY));
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.ScaleHitY - 7));
  EXPECT_DOUBLE_EQ(d.ScalePerDiv, 0.2);
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.ScaleHitY - 8));
  EXPECT_DOUBLE_EQ(d.ScalePerDiv, 0.3);
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.ScaleHitY - 16));
  EXPECT_DOUBLE_EQ(d.ScalePerDiv, 0.4);
  EXPECT_EQ(rig.graph.redraws, (std::vector<bool>{true, true}));
}

TEST(GraphDrag, ReferenceValueStepsOneDivisionWithinPlusMinusOneHundred) {
  // A step adds or subtracts one ScalePerDiv, so 95 + 10 is cut to 100. The 0.3 case expects the
  // value rounded to float precision, and in the last case 3 px is short of the 4 px step.
  struct {
    double start, scale;
    int dy;
    double expect;
  } cases[] = {{0, 10, -4, 10}, {0, 10, 4, -10}, {95, 10, -4, 100}, {-95, 10, 4, -100},
               {100, 10, -4, 100}, {0, 0.3, -4, 0.30000001192092896}, {5, 10, 3, 5}};
  for (auto c : cases) {
    MarkerRig rig;
    DisplayChannel& d = rig.s.display.DisplayChannels[1];
    d.RefValue = c.start;
    d.ScalePerDiv = c.scale;
    rig.tools.PickGraphObject(static_cast<int16_t>(d.RefHitX - 19), static_cast<int16_t>(d.RefHitY + 9));
    ASSERT_EQ(rig.tools.pointer.RefDragChannel, 2);
    rig.tools.DragGraphObject(0, static_cast<int16_t>(d.RefHitY + c.dy));
    EXPECT_DOUBLE_EQ(d.RefValue, c.expect) << c.start << " " << c.dy;
  }
}

TEST(GraphDrag, ReferenceArrowFollowsByWholeDivisionsWithinTheGrid) {
  MarkerRig rig;
  DisplayChannel& d = rig.s.display.DisplayChannels[0];
  rig.tools.PickGraphObject(static_cast<int16_t>(d.RefArrowX), static_cast<int16_t>(d.RefLineY));
  ASSERT_EQ(rig.tools.pointer.RefPosDragChannel, 1);
  // Divisions are 20 px high, so 19 px is not yet a whole one and the position stays at 4.
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.RefLineY + 19));
  EXPECT_EQ(d.RefPosition, 4);
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.RefLineY + 50));  // 2.5 -> 2
  EXPECT_EQ(d.RefPosition, 6);
  // The drag distance is measured from RefLineY, and no real redraw runs here, so the test moves
  // the line itself. Otherwise the next drag would count from the old place.
  d.RefLineY += 2 * 20;  // the redraw moves the line
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.RefLineY + 400));
  EXPECT_EQ(d.RefPosition, 9);
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.RefLineY + 400));
  EXPECT_EQ(d.RefPosition, 9);
  // Upward by more divisions than the position holds: unchanged.
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.RefLineY - 200));
  EXPECT_EQ(d.RefPosition, 9);
  // 60 px up is three divisions, from 9 to 6. The 200 px before it would have been ten, leading to
  // -1.
  rig.tools.DragGraphObject(0, static_cast<int16_t>(d.RefLineY - 60));
  EXPECT_EQ(d.RefPosition, 6);
  // Smith and polar panes have no reference arrow.
  rig.tools.EndGraphDrag();
  // The drag was ended first, so the 0 expected below can only mean that the new press picked no
  // arrow.
  rig.s.graph.PaneFormats[0].IsPolar = -1;
  rig.tools.PickGraphObject(static_cast<int16_t>(d.RefArrowX), static_cast<int16_t>(d.RefLineY));
  EXPECT_EQ(rig.tools.pointer.RefPosDragChannel, 0);
}

}  // namespace
}  // namespace vorn::test
