// Typing a scale or reference value on the graph: keys go in through the main window's
// key fields, the caret blinks with the caret timer, Enter takes the number.

#include <gtest/gtest.h>

#include "marker_fixture.h"

namespace vorn::test {
namespace {

constexpr int kBack = 8, kDel = -46, kLeft = -37, kRight = -39, kEnter = 13;

// Runs an entry on channel 1's scale (or reference) text with the keys given:
// positive numbers are typed characters, negative ones pressed key codes.
struct EntryRun {
  MarkerRig rig;
  void Run(bool scale, const std::string& text, const std::vector<int>& keys) {
    for (int c = 1; c < 4; ++c) rig.s.graph.PaneFormats[c].InUse = 0;
    DisplayChannel& d = rig.s.display.DisplayChannels[0];
    (scale ? d.ScaleText : d.RefText) = text;
    rig.tools.EditScaleOnGraph(static_cast<float>(scale ? d.ScaleHitX : d.RefHitX) + 9.4f,
                               static_cast<float>(scale ? d.ScaleHitY : d.RefHitY) - 9.4f);
    int phase = 0;
    for (int k : keys) {
      int ascii = k > 0 ? k : 0, code = k < 0 ? -k : 0;
      phase = 1 - phase;
      rig.tools.GraphKeys(ascii, code, phase);
      if (k == 'x') continue;
      EXPECT_EQ(ascii, 0);  // consumed
      EXPECT_EQ(code, 0);
    }
  }
};

struct EntryCase {
  bool scale;
  const char* text;
  std::vector<int> keys;
  const char* edited;  // the text as it stands at the end
  double value;
};

TEST(GraphValueEntry, KeysEditTheNumberInFrontOfTheUnits) {
  const EntryCase cases[] = {
      {true, "10.0 dB/DIV", {'5', kEnter}, "50.0 dB/DIV", 50},
      {true, "10.0 dB/DIV", {'2', '.', '5', kEnter}, "2.50 dB/DIV", 2.5},
      {false, "-20.0 dB", {kBack, kRight, kRight, kDel, kEnter}, "-2.0 dB", -2},
      {false, "-20.0 dB", {kRight, kRight, kRight, kRight, kRight, kRight, kRight, '7', kEnter}, "-20.07 dB", -20.07},
      {true, "10.0 dB/DIV", {'1', '2', '3', '4', '5', '6', '7', kEnter}, "123457 dB/DIV", 123457},
      {true, "10.0 dB/DIV", {'-', '5', kEnter}, "-5.0 dB/DIV", 0.001},  // a negative scale
      {true, "10.0 dB/DIV", {kDel, kDel, kDel, kDel, kDel, kEnter}, " dB/DIV", 0},
      {true, "10.0 dB/DIV", {kRight, kRight, kBack, kLeft, kLeft, '7', kEnter}, "7.0 dB/DIV", 7},
      {true, "0.5 U/DIV", {'x', kEnter}, "0.5 U/DIV", 0.5},  // other characters are not taken
      // A scale the header would print as "0.00 dB/DIV" becomes the smallest it shows.
      {true, "10.0 dB/DIV", {'.', '0', '0', '0', '0', '1', kEnter}, ".00001 dB/DIV", 0.001},
      {true, "10.0 dB/DIV", {'.', '0', '0', '1', kEnter}, ".001 dB/DIV", 0.001},
  };
  for (const EntryCase& c : cases) {
    EntryRun run;
    run.Run(c.scale, c.text, c.keys);
    const DisplayChannel& d = run.rig.s.display.DisplayChannels[0];
    EXPECT_FALSE(run.rig.tools.entry.Running()) << c.text;
    EXPECT_EQ(run.rig.tools.entry.Edited(), c.edited);
    EXPECT_DOUBLE_EQ(c.scale ? d.ScalePerDiv : d.RefValue, c.value) << c.edited;
    EXPECT_EQ(run.rig.graph.redraws, std::vector<bool>{true});
  }
}

TEST(GraphValueEntry, CaretBlinksOnTheCaretTimerAtThePrintPosition) {
  EntryRun run;
  run.Run(true, "10.0 dB/DIV", {});
  MarkerRig& rig = run.rig;
  EXPECT_TRUE(rig.tools.entry.Running());
  EXPECT_TRUE(rig.caret.Enabled());
  EXPECT_EQ(rig.caret.Interval(), 300u);
  int ascii = 0, code = 39;  // Right
  rig.tools.GraphKeys(ascii, code, 1);
  ascii = 0, code = 0;
  rig.tools.GraphKeys(ascii, code, 1);  // the change is shown first
  rig.tools.GraphKeys(ascii, code, 1);
  const DisplayChannel& d = rig.s.display.DisplayChannels[0];
  const auto& last = rig.text.printed.back();
  EXPECT_EQ(last.text, "1_.0 dB/DIV");
  EXPECT_EQ(last.x, d.ScaleTextX);
  EXPECT_EQ(last.y, d.ScaleTextY);
  EXPECT_EQ(last.colour, rig.s.colours.TextColour);
  rig.tools.GraphKeys(ascii, code, 0);
  EXPECT_EQ(rig.text.printed.back().text, "10.0 dB/DIV");
  // The right press of the next entry (or any press) ends it with the number shown.
  rig.tools.ShowTraceMarkers(0, 0);
  EXPECT_FALSE(rig.tools.entry.Running());
  EXPECT_FALSE(rig.caret.Enabled());
  EXPECT_DOUBLE_EQ(d.ScalePerDiv, 10.0);
}

TEST(GraphValueEntry, OnlyDrawnPanesThatAreNotSmithAreEdited) {
  for (int variant = 0; variant < 3; ++variant) {
    MarkerRig rig;
    DisplayChannel& d = rig.s.display.DisplayChannels[2];
    if (variant == 0) d.GraphType = "Smith";
    if (variant == 1) rig.s.graph.PaneFormats[2].InUse = 0;  // not drawn in this layout
    rig.tools.EditScaleOnGraph(static_cast<float>(d.ScaleHitX), static_cast<float>(d.ScaleHitY));
    EXPECT_EQ(rig.tools.entry.Running(), variant == 2) << variant;
  }
  MarkerRig rig;  // 10 pixels off is outside
  const DisplayChannel& d = rig.s.display.DisplayChannels[0];
  rig.tools.EditScaleOnGraph(static_cast<float>(d.ScaleHitX + 10), static_cast<float>(d.ScaleHitY));
  EXPECT_FALSE(rig.tools.entry.Running());
}

}  // namespace
}  // namespace vorn::test
