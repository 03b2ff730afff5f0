// "Trace Markers": opening by a right press on a marker, Apply Freq, Fix / UnFix and
// the Data / Memory buttons.

#include <gtest/gtest.h>

#include "marker_fixture.h"

namespace vorn::test {
namespace {

// Gives all panes the same axis, on which point n lies at 0.3 + 85 x (n - 1) MHz. It is set on the
// panes and not on the sweep plan because the dialog computes its frequencies from the pane.
struct TraceRig : MarkerRig {
  TraceRig() {
    s.graph.CanvasModeFlag = -1;  // drawn with the marker legend: markers displayed
    for (auto& f : s.graph.PaneFormats) {
      f.StimStart = 300e3;
      f.StimStep = 85e6;
      f.NumPoints = 101;
    }
  }
  TraceMarkersController& dlg() { return tools.traceMarkers; }
};

TEST(TraceMarkers, OpensOnlyOnAMarkerOfTheActiveChannelWhileMarkersAreDisplayed) {
  TraceRig rig;
  rig.Marker(2, 1, 1, 3, 600, 100);
  rig.Marker(1, 3, 2, 3, 100, 100);
  EXPECT_EQ(rig.tools.ShowTraceMarkers(600, 100), false);  // channel 2 is not active
  rig.s.graph.CanvasModeFlag = 0;
  EXPECT_EQ(rig.tools.ShowTraceMarkers(100, 100), false);  // markers hidden
  rig.s.graph.CanvasModeFlag = -1;
  // The press is 9 pixels off in both directions, just inside the limit of less than 10.
  EXPECT_EQ(rig.tools.ShowTraceMarkers(109, 91), true);
  EXPECT_TRUE(rig.dlg().Form.Visible);
  EXPECT_EQ(rig.tools.pointer.RightClickMarker, 3);
  EXPECT_EQ(rig.tools.pointer.TraceMarkersChannel, 1);
  // Point 3 on this axis is 0.3 + 2 x 85 = 170.3 MHz.
  EXPECT_EQ(rig.dlg().MkVal[2].Caption, "170.30000");
  EXPECT_EQ(rig.dlg().MkTrace[2].Caption, "Data");
  EXPECT_FALSE(rig.dlg().MkVal[0].Enabled);  // marker 1 is off on channel 1
  EXPECT_FALSE(rig.dlg().MkTrace[0].Enabled);
  EXPECT_EQ(rig.dlg().RowLabel[7].Caption, "Marler 8");
}

// The limit between points 1 and 2 is 0.3 + 42.5 = 42.8 MHz, hence the pair 42.79 and 42.81. Text
// that gives zero or less leaves the marker on point 40 instead of moving it to the start.
TEST(TraceMarkers, ApplyFreqTakesTheNearestPointOfThePaneAxis) {
  struct {
    const char* typed;
    int expect;
  } cases[] = {{"85.3", 2}, {"42.79", 1}, {"42.81", 2}, {"1e6", 101}, {"", 40}, {"0", 40}, {"-3", 40}};
  for (auto c : cases) {
    TraceRig rig;
    for (int ch = 1; ch <= 4; ++ch) rig.Marker(ch, 1, 1, 40, 100, 100);
    rig.tools.ShowTraceMarkers(100, 100);
    rig.dlg().MkVal[0].Caption = c.typed;
    rig.dlg().Command2_Click();
    // One typed value moves the marker on all four channels, although the dialog was opened from
    // channel 1.
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(rig.s.markers.MarkerTable[ch][0].Point, c.expect) << c.typed;
    EXPECT_EQ(rig.s.markers.MarkerSetup[0].Point, c.expect);
    // Exactly one clear, draw and refresh, in that order; opening the dialog has drawn nothing.
    EXPECT_EQ(rig.graph.calls, "cdr");
  }
  TraceRig rig;  // a CW pane: every point has the one frequency
  rig.s.graph.PaneFormats[0].StimStep = 0.0;
  rig.Marker(1, 1, 1, 40, 100, 100);
  rig.tools.ShowTraceMarkers(100, 100);
  rig.dlg().MkVal[0].Caption = "100";
  rig.dlg().Command2_Click();
  EXPECT_EQ(rig.s.markers.MarkerTable[0][0].Point, 1);
}

TEST(TraceMarkers, FixTogglesTheReferenceOnEveryChannelAndAFixedOneStays) {
  TraceRig rig;
  for (int ch = 1; ch <= 4; ++ch) {
    rig.Marker(ch, 2, 3, 10, 100, 100);
    // Marker 1 is in state 2, so its Fix button must stay disabled and the toggle must pass it by.
    rig.Marker(ch, 1, 2, 20, 300, 100);
  }
  rig.tools.ShowTraceMarkers(100, 100);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(rig.dlg().FixMk[n].Enabled, n == 1) << n;
  EXPECT_EQ(rig.dlg().FixMk[1].Caption, "Fix");
  // The row number has no influence on the result: the handler flips whichever markers are in
  // state 3 or 4.
  rig.dlg().FixMk_Click(2);
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(rig.s.markers.MarkerTable[ch][1].State, 4);
  EXPECT_EQ(rig.dlg().FixMk[1].Caption, "UnFix");
  rig.dlg().MkVal[1].Caption = "500";
  rig.dlg().Command2_Click();
  EXPECT_EQ(rig.s.markers.MarkerTable[0][1].Point, 10);  // fixed: not moved
  rig.dlg().FixMk_Click(2);
  EXPECT_EQ(rig.s.markers.MarkerTable[3][1].State, 3);
  EXPECT_EQ(rig.dlg().FixMk[1].Caption, "Fix");
}

// Each gate is tried alone: first the display mode is wrong, then the mode is right but no memory
// is stored. Only with both in place does the click change Trace.
TEST(TraceMarkers, TraceButtonWorksOnlyInDataPlusWithAStoredMemory) {
  TraceRig rig;
  rig.Marker(1, 3, 1, 10, 100, 100).Trace = 1;
  rig.tools.ShowTraceMarkers(100, 100);
  EXPECT_EQ(rig.dlg().MkTrace[2].Caption, "Memory");
  rig.dlg().MkTrace_Click(3);
  EXPECT_EQ(rig.s.markers.MarkerTable[0][2].Trace, 1);  // mode "Data": nothing
  rig.s.display.TraceDisplayMode = "Data+";
  rig.dlg().MkTrace_Click(3);
  EXPECT_EQ(rig.s.markers.MarkerTable[0][2].Trace, 1);  // no memory stored
  rig.s.display.DisplayChannels[0].MemoryStored = true;
  rig.dlg().MkTrace_Click(3);
  EXPECT_EQ(rig.s.markers.MarkerTable[0][2].Trace, 0);
  EXPECT_EQ(rig.dlg().MkTrace[2].Caption, "Data");
  rig.dlg().MkTrace_Click(3);
  EXPECT_EQ(rig.s.markers.MarkerTable[0][2].Trace, 1);
  // The reset does not ask for mode or memory, and it sets all eight captions, including those of
  // rows whose marker is off.
  rig.dlg().ResetMarkerTraceButtons();
  EXPECT_EQ(rig.s.markers.MarkerTable[0][2].Trace, 0);
  for (auto& b : rig.dlg().MkTrace) EXPECT_EQ(b.Caption, "Data");
}

// While the dialog is open, a press on another channel's marker refills the rows but does not
// change the channel whose axis Apply uses.
TEST(TraceMarkers, RefillFromAnotherChannelKeepsTheDialogsChannel) {
  TraceRig rig;
  rig.Marker(1, 1, 1, 10, 100, 100);
  rig.Marker(2, 1, 1, 50, 600, 100);
  rig.tools.ShowTraceMarkers(100, 100);
  rig.s.display.DisplayChannels[0].IsActive = false;
  rig.s.display.DisplayChannels[1].IsActive = true;
  rig.s.graph.PaneFormats[0].StimStep = 1e6;  // channel 1's axis differs
  ASSERT_TRUE(rig.tools.ShowTraceMarkers(600, 100));
  EXPECT_EQ(rig.tools.pointer.TraceMarkersChannel, 1);
  // Point 50 on channel 2's pane: 0.3 + 49 x 85 = 4165.3 MHz.
  EXPECT_EQ(rig.dlg().MkVal[0].Caption, "4165.30000");  // channel 2's marker
  rig.dlg().MkVal[0].Caption = "10.3";
  rig.dlg().Command2_Click();  // on channel 1's axis: 300 kHz + 10 x 1 MHz
  EXPECT_EQ(rig.s.markers.MarkerTable[1][0].Point, 11);
  // Closing sets the channel to 0, and that is what makes the later Apply leave the points alone.
  rig.dlg().Command1_Click();
  EXPECT_EQ(rig.tools.pointer.TraceMarkersChannel, 0);
  EXPECT_FALSE(rig.dlg().Form.Visible);
  rig.dlg().MkVal[0].Caption = "50";
  rig.dlg().Command2_Click();  // closed: no pane to work on, nothing moves
  EXPECT_EQ(rig.s.markers.MarkerTable[1][0].Point, 11);
}

}  // namespace
}  // namespace vorn::test
