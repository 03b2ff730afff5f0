/*
 * Checks the start-up values of the display state, the channel span that a layout name selects,
 * and the storage order of the per-channel point arrays. The defaults test first spoils the state,
 * so a value that the reset misses shows up. The layout and array tests compare against fixed
 * numbers, the array ones down to the flat index.
 */
#include "sweep/display_channels.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(DisplayChannels, StartUpDefaults) {
  DisplayState d;
  for (DisplayChannel& c : d.DisplayChannels) {
    c = DisplayChannel{};
    c.Units = "ns";
    c.GraphType = "Smith";
    c.Parameter = "S21";
    c.RefPosition = 0;
    c.ScalePerDiv = 2;
    c.RefValue = 3;
    c.IsActive = c.MemoryStored = c.LimitsShown = true;
    c.RefText = "kept";
    c.RefLineY = 77;
  }
  d.ActiveChannel = 3;
  d.ShowGraphValues = true;
  d.MarkerReadoutConvert.fill(true);
  d.TraceDisplayMode = "Memory+";
  SetDisplayChannelDefaults(d);
  for (const DisplayChannel& c : d.DisplayChannels) {
    EXPECT_EQ(c.Units, "dB");
    EXPECT_EQ(c.RefValue, 0.0);
    EXPECT_EQ(c.RefPosition, 4);
    EXPECT_EQ(c.ScalePerDiv, 10.0);
    EXPECT_EQ(c.Parameter, "S11");
    EXPECT_EQ(c.GraphType, "LogMag");
    EXPECT_FALSE(c.IsActive);
    EXPECT_FALSE(c.MemoryStored);
    EXPECT_FALSE(c.LimitsShown);
    EXPECT_EQ(c.RefText, "kept");  // drawn texts and pixels belong to the graph
    EXPECT_EQ(c.RefLineY, 77);
  }
  EXPECT_EQ(d.ActiveChannel, 1);
  EXPECT_FALSE(d.ShowGraphValues);
  for (bool b : d.MarkerReadoutConvert) EXPECT_FALSE(b);
  EXPECT_EQ(d.TraceDisplayMode, "Data");
}

// Names match by exact case, so "All" is as unknown as the empty string. Both give 1 to 0, an
// empty range that a loop from first to last never enters.
TEST(DisplayChannels, LayoutRanges) {
  struct Case {
    const char* layout;
    int first, last;
  } cases[] = {{"one", 1, 1}, {"all", 1, 4}, {"one-two", 1, 2}, {"three-four", 3, 4}, {"", 1, 0}, {"All", 1, 0}};
  for (const Case& c : cases) {
    const ChannelRange r = LayoutChannels(c.layout);
    EXPECT_EQ(r.first, c.first) << c.layout;
    EXPECT_EQ(r.last, c.last) << c.layout;
  }
  EXPECT_FALSE(LayoutChannels("").Contains(1));
}

TEST(DisplayArrays, IndexingAndDefaults) {
  EXPECT_EQ(ChannelPointArray<double>::Index(1, 0, 0), 0u);
  EXPECT_EQ(ChannelPointArray<double>::Index(4, 0, 0), 3u);
  EXPECT_EQ(ChannelPointArray<double>::Index(1, 1, 0), 4u);
  // The channel runs fastest, then the point, then the part: (channel - 1) + 4 x point + 40008 x
  // part. Points 0 to 10001 make 4 x 10002 = 40008 values a part, so the last index is 3 + 40004 +
  // 40008 = 80015.
  EXPECT_EQ(ChannelPointArray<double>::Index(2, 3, 1), 1u + 12u + 40008u);
  EXPECT_EQ(ChannelPointArray<double>::Index(4, 10001, 1), 80015u);
  DisplayArrays a;
  EXPECT_EQ(a.PlottedValues.size(), 80016u);
  EXPECT_EQ(a.TraceComplex(3, 17, 0), 1.0);
  EXPECT_EQ(a.TraceComplex(3, 17, 1), 0.0);
  EXPECT_EQ(a.LimitValues(2, 10001, 0), 1000.0f);
  EXPECT_EQ(a.LimitValues(2, 1, 1), -1000.0f);
  a.PlottedValues(2, 5, 1) = 7.0;
  EXPECT_EQ(a.PlottedValues[1 + 4 * 5 + 40008], 7.0);
}

}  // namespace
}  // namespace vorn
