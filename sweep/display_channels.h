#pragma once
// The four display channel records: their start-up defaults and the channels each
// layout shows.

#include <string_view>

#include "state/vna_state.h"

namespace vorn {

// The display part of the start-up defaults: every channel shows S11 as "LogMag" in
// "dB", reference 0 on the fifth line, 10 per division, none active, no memory, no
// limits; channel 1 is the active channel, no values on the graph, no readout
// conversion, trace display "Data". The texts and pixel fields of the records keep
// what they hold.
void SetDisplayChannelDefaults(DisplayState& display);

// Channels shown by a layout, first to last (1-based); empty (first > last) for a
// layout the graph does not know.
struct ChannelRange {
  int first = 1;
  int last = 0;
  bool Contains(int c) const { return c >= first && c <= last; }
};
ChannelRange LayoutChannels(std::string_view layout);

}  // namespace vorn
