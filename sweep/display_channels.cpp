/*
 * Writes the start-up values into each channel record and turns a layout name into the run of
 * channels to draw.
 */
#include "sweep/display_channels.h"

namespace vorn {

void SetDisplayChannelDefaults(DisplayState& display) {
  for (DisplayChannel& c : display.DisplayChannels) {
    c.Units = "dB";
    c.RefValue = 0.0;
    c.RefPosition = 4;
    c.ScalePerDiv = 10.0;
    c.Parameter = "S11";
    c.GraphType = "LogMag";
    c.IsActive = false;
    c.MemoryStored = false;
    c.LimitsShown = false;
  }
  display.ActiveChannel = 1;
  display.ShowGraphValues = false;
  display.MarkerReadoutConvert.fill(false);
  display.TraceDisplayMode = "Data";
}

ChannelRange LayoutChannels(std::string_view layout) {
  if (layout == "one") return {1, 1};
  if (layout == "all") return {1, 4};
  if (layout == "one-two") return {1, 2};
  if (layout == "three-four") return {3, 4};
  // An unknown name gives first 1 and last 0, so Contains is false for every channel.
  return {1, 0};
}

}  // namespace vorn
