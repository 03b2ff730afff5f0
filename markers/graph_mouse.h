#pragma once
// Left-button work on the graph: picking and dragging a marker along its trace, the
// reference-level arrow, the scale text and the reference text of a pane.

#include <cstdint>

#include "markers/marker_links.h"
#include "markers/pointer_state.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"

namespace vorn {

class MarkersSetController;

// The point of channel 0..3's trace nearest pixel (x, y) for marker slot 0..7:
// rectangular panes by x alone, Smith and polar panes within a window around the
// marker's point (±5 % of the points, at least ±20). 0 when none is found; a pane of
// one point gives 1.
int32_t NearestTracePoint(const VnaState& s, int32_t x, int32_t y, int channel, int slot);

class GraphMouse {
public:
  GraphMouse(VnaState& state, PointerState& pointer, GraphPort& graph, MarkersSetController& markersSet,
             MarkerLinks& links)
      : s_(state), p_(pointer), graph_(graph), markersSet_(markersSet), links_(links) {}

  void PickGraphObject(int16_t x, int16_t y);
  void DragGraphObject(int16_t x, int16_t y);
  void EndGraphDrag();

private:
  bool PaneDrawn(int channel) const;
  void DragMarker(int16_t x, int16_t y);
  void DragRefPosition(int16_t y);
  void DragScale(int16_t y);
  void DragRefValue(int16_t y);
  void MakeActive(int channel);

  VnaState& s_;
  PointerState& p_;
  GraphPort& graph_;
  MarkersSetController& markersSet_;
  MarkerLinks& links_;
};

}  // namespace vorn
