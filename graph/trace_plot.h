#pragma once
// Traces on the graph: mapping a value onto its pane (rectangular, Smith, polar), and
// plotting, hiding and drawing the traces of the pens. Trace 0 is the data trace, 1
// the memory trace, 2 and 3 the upper and lower limit lines.

#include <cstdint>
#include <cstddef>
#include <span>

#include "state/graph_state.h"
#include "sweep/graph_port.h"

namespace vorn {

class GraphCanvas;

// Value to pixel on a rectangular pane. A scale below 1e-14 in magnitude is raised
// to +-1e-14 in the pane record. When the arithmetic fails (a zero scale, a one-point
// pane, a result beyond 32 bits, a non-number) the outputs not yet computed keep what
// they held; y is always clamped to the pane.
void MapRectPoint(GraphState& g, int pane, int point, double value, int32_t& x, int32_t& y);
// Complex reflection value to pixel on a Smith chart (the unit circle is the chart
// circle), clamped into the pane; a non-number goes to the centre.
void MapSmithPoint(GraphState& g, int pane, double re, double im, int32_t& x, int32_t& y);
// Complex value to pixel on a polar chart, the outer ring standing for 5 times the
// scale per division; clamped into the pane, a non-number to the centre.
void MapPolarPoint(GraphState& g, int pane, double re, double im, int32_t& x, int32_t& y);

// Maps point `point` (1-based) of a trace by its pane's kind and stores the value, the
// second value and the screen position. Indexes outside the tables change nothing.
void MapTracePoint(GraphState& g, int point, int pane, int trace, double value, double im);
// MapTracePoint for points first..last, each point on every run in turn (pane
// channelIndex, trace traceFlag); each pane's mapping is worked out once.
void MapTracePoints(GraphState& g, int first, int last, std::span<const MapRun> runs);
// MapTracePoint for points 1..count of one trace whose second values are 0, point p's
// value at values[(p - 1) * stride]; a rectangular pane's mapping is worked out once.
void MapTraceValues(GraphState& g, int pane, int trace, int count, const float* values, std::ptrdiff_t stride);

// Marks a trace shown with `count` points, fills its screen positions and draws it.
// With valuesValid 0 a rectangular trace is set flat on the reference line and a
// Smith or polar trace collapses into the chart centre; otherwise a rectangular trace
// is mapped anew from its values and a Smith or polar trace keeps its positions.
// `draw` false leaves the picture alone (for a trace whose drawing would be cleared
// away before it is shown).
void PlotTrace(GraphCanvas& canvas, GraphState& g, int pane, int trace, int32_t count, int16_t valuesValid,
               bool draw = true);
// The pen part of PlotTrace alone: the trace marked shown with `count` points, its
// positions left as they are (for a trace whose positions are all mapped next).
void ShowTrace(GraphState& g, int pane, int trace, int32_t count);
void HideTrace(GraphState& g, int pane, int trace);
// Draws every shown memory and limit trace of every pane in use (from trace
// `firstTrace` on), then leaves the canvas in the data pen of pane 0.
void DrawExtraTraces(GraphCanvas& canvas, GraphState& g, int firstTrace = 1);
// Draws points 1..count of a trace's stored screen positions in its pen.
void DrawTrace(GraphCanvas& canvas, const GraphState& g, int pane, int trace, int32_t count);

}  // namespace vorn
