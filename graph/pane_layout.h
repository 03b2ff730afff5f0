#pragma once
// The panes of the graph picture: the rectangle of each position code, the font size
// of a pane, the position each layout gives a channel, and the pane records.

#include <cstdint>
#include <string_view>

#include "state/graph_state.h"

namespace vorn {

class GraphCanvas;

// The pane of a position code (0 whole, 1 top-left, 2 top half, 3 top-right,
// 4 bottom-left, 5 bottom half, 6 bottom-right) in a picture of width x height pixels,
// narrower when the marker legend column is reserved. Any other code gives the whole
// picture.
GraphRect PaneRect(int width, int height, int position, bool legendShown);

// The font size (points) of a pane: Int(6 k) up to 12 for the quadrants, Int(10 k) up
// to 14 for the halves and the whole picture; k the vertical screen factor.
int PaneFontSize(int position, float k);

// The position code of channel 1..4 in a layout; -1 when the layout does not draw the
// channel. An empty layout counts as "all".
int ChannelPosition(std::string_view layout, int channel);

// The pane of `position` into `rect`, with the picture's font set to the pane's size.
void SetGraphArea(GraphCanvas& canvas, float k, GraphRect& rect, int position, int16_t legendShown);

// Everything of pane record `pane` but its rectangle and position. The x axis goes to
// StimStart / StimStep (frequency, 64-bit) or, for a time-domain pane, to TimeStart /
// TimeStep (ns, 32-bit); the other pair keeps its values. Pane indexes outside 0..3
// change nothing.
void SetPaneFormat(GraphState& g, int pane, bool isActive, int16_t inUse, double xStart, double xStep,
                   double refValue, double scalePerDiv, double refPosition, int32_t numPoints,
                   std::string_view units, int16_t isSmith, int16_t isTimeDomain, int16_t isPolar);

}  // namespace vorn
