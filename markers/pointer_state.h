#pragma once
// The graph pointer's program-wide values: the running drag, the marker found by the
// last right click, the trace-markers dialog's channel and the on-graph entry flag.
// All 0 when nothing runs.

#include <cstdint>

namespace vorn {

struct PointerState {
  int16_t DraggedMarker = 0;      // 1..8 while a marker is dragged
  int16_t DragChannel = 0;        // display channel 1..4 of the dragged or right-clicked marker
  int16_t RefPosDragChannel = 0;  // channel whose reference arrow is dragged
  int16_t ScaleDragChannel = 0;   // channel whose scale text is dragged
  int16_t RefDragChannel = 0;     // channel whose reference text is dragged
  float ScaleAtPick = 0.0f;
  int16_t LastDragY = 0;
  int16_t RightClickMarker = 0;    // 1..8 found by the last right click
  int16_t TraceMarkersChannel = 0; // channel the trace-markers dialog was opened for
  bool GraphEntryActive = false;   // an on-graph entry runs
};

}  // namespace vorn
