#pragma once
// The marker subsystem as the program holds it: the two marker dialogs, the graph
// mouse, the on-graph entry and their shared pointer state, with the handlers the
// main window's graph events reach.

#include "markers/graph_mouse.h"
#include "markers/graph_value_entry.h"
#include "markers/marker_links.h"
#include "markers/markers_set_controller.h"
#include "markers/pointer_state.h"
#include "markers/trace_markers_controller.h"

namespace vorn {

class MarkerTools {
public:
  // caret: the main window's caret timer (Timer5), may be null.
  MarkerTools(VnaState& state, GraphPort& graph, EntryTextPort& entryText, Timer* caret)
      : markersSet(state, graph, links),
        traceMarkers(state, pointer, graph),
        mouse(state, pointer, graph, markersSet, links),
        entry(state, pointer, entryText, caret),
        editor(state, pointer, entry, graph) {}

  // Left press. A press also ends a running on-graph entry, taking its number.
  void PickGraphObject(int16_t x, int16_t y) {
    mouse.PickGraphObject(x, y);
    entry.Stop();
  }
  void DragGraphObject(int16_t x, int16_t y) { mouse.DragGraphObject(x, y); }
  void EndGraphDrag() { mouse.EndGraphDrag(); }
  // Right press: the trace-markers dialog, else the on-graph entry.
  bool ShowTraceMarkers(float x, float y) {
    const bool found = traceMarkers.ShowTraceMarkers(x, y) != 0;
    entry.Stop();
    return found;
  }
  void EditScaleOnGraph(float x, float y) { editor.EditScaleOnGraph(x, y); }
  // After every key event and caret tick on the graph picture.
  void GraphKeys(int& keyAscii, int& keyCode, int caretPhase) { entry.Step(keyAscii, keyCode, caretPhase); }

  MarkerLinks links;
  PointerState pointer;
  MarkersSetController markersSet;
  TraceMarkersController traceMarkers;
  GraphMouse mouse;
  GraphValueEntry entry;
  OnGraphEditor editor;
};

}  // namespace vorn
