#pragma once
// The top layer of the graph, drawn after every sweep update over the background: the
// data traces with the sweep-position tick, the marker symbols, the readouts and the
// limit-fail rings. Also placing markers on trace points.

#include <array>
#include <QPoint>
#include <cstdint>
#include <string_view>

#include "state/vna_state.h"

namespace vorn {

class GraphCanvas;

void DrawTracesAndMarkers(GraphCanvas& canvas, VnaState& s);

// Sets the marker records of channel 1..4 from the marker set-up (nothing while the
// markers are off). keep 0 puts every shown marker on the data trace at its set-up
// point; any other value keeps its trace and point.
void DrawChannelMarkers(VnaState& s, int channel, int16_t keep);

// Fills marker record (pane, marker) from the trace tables. trace -1 and point -1 take
// the record's own; a point of 0, or one outside the sweep, means the centre point.
void PlaceMarker(VnaState& s, int pane, int trace, int point, int16_t state, int marker);

void DrawMarkerSymbol(GraphCanvas& canvas, VnaState& s, int pane, int marker);

// The ring's 29 outline points around (x0, y0) for the scale sx, sy.
std::array<QPoint, 29> LimitRingPoints(int32_t x0, int32_t y0, double sx, double sy);
void DrawLimitFailRing(GraphCanvas& canvas, VnaState& s, int channel, int point);

void PrintRefPlaneNote(GraphCanvas& canvas, VnaState& s, std::string_view firstLine, std::string_view label,
                       std::string_view value);

}  // namespace vorn
