#pragma once
// The one full redraw of the graph: background, panes with their frames, grids and
// annotation, memory traces (with the trace hold), limit lines, data traces, markers
// and readouts, then a fresh formatting of every channel's measured data.

#include <cstdint>

#include "state/vna_state.h"

namespace vorn {

class GraphCanvas;
class TraceFormatter;

// keepMarkers 0 puts every shown marker back on the data trace at its set-up point;
// -1 leaves each marker on its trace and point. `refresh` shows the picture.
void RedrawGraph(GraphCanvas& canvas, VnaState& s, TraceFormatter& formatter, int16_t keepMarkers,
                 void (*refresh)(void*) = nullptr, void* refreshContext = nullptr);

// mode -1 makes the current image the background; any other value first fills the
// picture with the graph background colour.
void PaintGraph(GraphCanvas& canvas, const VnaState& s, int16_t mode);
// Width 1, solid, the role colours for the trace pens of every pane; the grid and
// outline pens.
void SetDefaultTracePens(VnaState& s);
// "[Zo=50]" at the top-right corner of the picture.
void PrintSystemImpedance(GraphCanvas& canvas, VnaState& s);

}  // namespace vorn
