// A marker dragged on the real graph picture: the redraw lays out the panes and puts
// the marker's label where the pick looks for it.

#include <gtest/gtest.h>

#include "graph/graph_display.h"
#include "markers/marker_tools.h"
#include "platform/tests/qt_test_app.h"

namespace vorn {
namespace {

TEST(GraphDragEndToEnd, MarkerPickedAtItsLabelFollowsThePointerAlongTheTrace) {
  TestApp();
  VnaState s;
  TestServices ts;
  GraphDisplay display(s, ts.Get(), 1000, 700);
  s.display.ChannelLayout = "one";
  s.display.DisplayChannels[0].IsActive = true;
  for (int i = 1; i <= s.plan.NumPoints; ++i) s.data.CorrS11Re[i] = 0.1 + 0.005 * i;
  s.markers.MarkersOn = true;
  s.markers.MarkerSetup[0] = {true, false, true, 20};
  CanvasEntryText text(display.Canvas());
  MarkerTools tools(s, display, text, nullptr);
  display.Redraw(0);
  const MarkerRecord& r = s.markers.MarkerTable[0][0];
  ASSERT_EQ(r.State, 2);
  ASSERT_EQ(r.Point, 20);
  const int32_t x20 = s.graph.TraceScreenXY(0, 0, 20, 0);
  const int32_t x60 = s.graph.TraceScreenXY(0, 0, 60, 0);
  tools.PickGraphObject(static_cast<int16_t>(r.ScreenX), static_cast<int16_t>(r.LabelY));
  ASSERT_EQ(tools.pointer.DraggedMarker, 1);
  tools.DragGraphObject(static_cast<int16_t>(x60), static_cast<int16_t>(r.LabelY));
  EXPECT_EQ(r.Point, 60);
  EXPECT_EQ(r.ScreenX, x60);  // the overlay moved the symbol
  EXPECT_NE(x20, x60);
  EXPECT_EQ(s.markers.MarkerSetup[0].Point, 60);
  tools.EndGraphDrag();
  display.Redraw(0);
  EXPECT_EQ(r.Point, 60);
}

}  // namespace
}  // namespace vorn
