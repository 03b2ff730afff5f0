#pragma once
// The marks of a rectangular pane's vertical scale: the arrowhead before the
// reference text, the arrowhead at the reference level, the handle positions for the
// mouse, and (on request) the value of every inner grid line left of the pane.

#include <string>
#include <vector>

#include "state/colour_state.h"
#include "state/graph_state.h"

namespace vorn {

class GraphCanvas;
struct DisplayChannel;

// The value printed at one inner grid line.
struct ScaleLabel {
  int line;          // 1 .. divisions - 1, counted from the top edge
  std::string text;  // in the label format
  bool wide;         // stands 1.1 column widths left of the pane (room for a sign)
};

// The grid-line values of a pane with `divisions` divisions; the reference line
// carries none.
std::vector<ScaleLabel> ScaleValueLabels(int divisions, int refPosition, double scalePerDiv, double refValue);
// The text whose width sets the value column: the longest "#0.##" value (the first of
// equal lengths), with ".0" appended when the scale is below 1.
std::string ScaleColumnText(int divisions, int refPosition, double scalePerDiv, double refValue);

// Draws the scale marks of pane `pane` and writes the channel's RefArrowX, RefLineY
// and DivisionHeight. Values are printed only when `showGraphValues` is -1.
void DrawScaleValues(GraphCanvas& canvas, GraphState& g, const ColourRoles& colours, DisplayChannel& channel,
                     int pane, int refPosition, double scalePerDiv, double refValue, int16_t showGraphValues);

}  // namespace vorn
