#pragma once
// The fixed frame of a pane: the marker legend box, the pane rectangle and one of the
// three graticules (rectangular grid, Smith chart, polar chart) with their labels.

#include <array>
#include <cstdint>
#include <vector>

#include "state/colour_state.h"
#include "state/graph_state.h"

namespace vorn {

class GraphCanvas;

// A reactance arc pair of the Smith chart: reactance x, the upper arc (centred above
// the right end of the chart) and the lower arc, start and end angles in radians,
// counterclockwise.
struct SmithArc {
  float x;
  float upperStart, upperEnd;
  float lowerStart, lowerEnd;
};
extern const std::array<SmithArc, 5> kSmithReactanceArcs;
// The resistance circles, in drawing order.
extern const std::array<double, 5> kSmithResistances;

// A label printed on a chart: its text and its top-left corner.
struct ChartLabel {
  const char* text;
  double x, y;
};
// The eleven Smith labels and the four polar labels of a chart centred at (cx, cy)
// with radius R, in printing order, positioned with the canvas's current font.
std::vector<ChartLabel> SmithLabels(GraphCanvas& canvas, double cx, double cy, double R);
std::vector<ChartLabel> PolarLabels(GraphCanvas& canvas, double cx, double cy, double R);

// The font size of the frame's caption ("MARKERS"): Int(10 k k), at most 12.
int FrameFontSize(float k);

// Draws the frame of pane `pane` at position code `position`; the pane record must
// hold its graph flags. Sets CanvasModeFlag, CanvasRect and the record's rectangle and
// position. `legendShown` -1 reserves and draws the marker legend box.
void DrawGraphGrid(GraphCanvas& canvas, GraphState& g, const ColourRoles& colours, int pane,
                   int position, int16_t legendShown);

// Selects a pen: the canvas's colour, style and width become the pen's.
void SelectPen(GraphCanvas& canvas, const LinePen& pen);

}  // namespace vorn
