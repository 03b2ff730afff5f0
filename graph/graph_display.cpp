/*
 * Joins the canvas, the trace formatter and the drawing routines behind one object. Formatted
 * points come back through the mapping calls into the shared graph state, drawing reads that state
 * onto the canvas, and RefreshPicture then tells the view.
 */
#include "graph/graph_display.h"

#include "graph/graph_redraw.h"
#include "graph/marker_overlay.h"
#include "graph/trace_plot.h"

namespace vorn {

// formatter_ receives *this during construction; canvas_ is declared before it and so already
// exists.
GraphDisplay::GraphDisplay(VnaState& state, const Services& services, int width, int height)
    : s_(state), canvas_(width, height), formatter_(state, *this, services) {}

void GraphDisplay::MapTracePoint(int point, int channelIndex, int traceFlag, double x, double y) {
  vorn::MapTracePoint(s_.graph, point, channelIndex, traceFlag, x, y);
}

void GraphDisplay::MapTracePoints(int first, int last, std::span<const MapRun> runs) {
  vorn::MapTracePoints(s_.graph, first, last, runs);
}

void GraphDisplay::DrawTracesAndMarkers() { vorn::DrawTracesAndMarkers(canvas_, s_); }

void GraphDisplay::RefreshPicture() {
  if (onRefresh) onRefresh();
}

void GraphDisplay::Redraw(int16_t keepMarkers) {
  vorn::RedrawGraph(canvas_, s_, formatter_, keepMarkers,
                    [](void* self) { static_cast<GraphDisplay*>(self)->RefreshPicture(); }, this);
}

}  // namespace vorn
