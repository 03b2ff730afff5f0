#pragma once
// "Trace Markers": the eight markers of the active channel with their stimulus, opened
// by a right click on one of them; moves markers to typed frequencies, fixes the
// reference marker and moves markers between the data and the memory trace.

#include <array>

#include "controls/dialog_control.h"
#include "markers/pointer_state.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"

namespace vorn {

class TraceMarkersController {
public:
  TraceMarkersController(VnaState& state, PointerState& pointer, GraphPort& graph);

  DialogControl Form;
  DialogControl Frame1;                   // "Adjust Markers"
  std::array<DialogControl, 8> RowLabel;  // "Marker 1" .. "Marler 8"
  std::array<DialogControl, 8> MkVal;     // Mk1Val..Mk8Val (Caption holds the text)
  std::array<DialogControl, 8> FixMk;     // FixMk1..FixMk8
  std::array<DialogControl, 8> MkTrace;   // Mk1Trace..Mk8Trace
  DialogControl Command1, Command2;       // "Close", "Apply Freq"

  // 1 when a marker of the active channel is under (x, y): the dialog is filled and
  // shown; 0 otherwise.
  int16_t ShowTraceMarkers(float x, float y);
  void ToggleMarkerFix();
  void ToggleMarkerTrace(int slot);  // 0..7
  void ApplyMarkerFrequencies();
  void ResetMarkerTraceButtons();

  void Command1_Click();
  void Command2_Click();
  void FixMk_Click(int) { ToggleMarkerFix(); }
  void MkTrace_Click(int row) { ToggleMarkerTrace(row - 1); }  // row 1..8

private:
  void Overlay();

  VnaState& s_;
  PointerState& p_;
  GraphPort& graph_;
};

}  // namespace vorn
