/*
 * Fills the trace marker dialog from the marker table and writes the user's changes back to it. A
 * right press picks a marker on an active pane, loads the eight rows from that channel and, if the
 * dialog was closed, records the channel in TraceMarkersChannel. Apply and the trace buttons work
 * from that recorded channel and do nothing while it is 0, which is its value after Close.
 * Frequencies and the fixed state are written to all four channels, whereas a trace button changes
 * the recorded channel only.
 */
#include "markers/trace_markers_controller.h"

#include <algorithm>
#include <cmath>

#include "base/format_mask.h"
#include "base/text_number.h"

namespace vorn {

TraceMarkersController::TraceMarkersController(VnaState& state, PointerState& pointer, GraphPort& graph)
    : s_(state), p_(pointer), graph_(graph) {
  Form.Caption = "Trace Markers";
  Form.Visible = false;
  Frame1.Caption = "Adjust Markers";
  for (int n = 0; n < 8; ++n) {
    RowLabel[n].Caption = n == 7 ? "Marler 8" : "Marker " + std::to_string(n + 1);
    FixMk[n].Caption = "Fix";
    // These enabled flags and the "Memory" captions last only until the first fill, which sets the
    // flags of every row again.
    FixMk[n].Enabled = n >= 4;
    MkTrace[n].Caption = "Memory";
  }
  Command1.Caption = "Close";
  Command2.Caption = "Apply Freq";
}

int16_t TraceMarkersController::ShowTraceMarkers(float x, float y) {
  p_.GraphEntryActive = false;
  if (s_.graph.CanvasModeFlag != -1) return 0;
  p_.RightClickMarker = 0;
  // The search does not stop at a hit, so where markers overlap the last one wins: the highest
  // channel, and within it the highest marker number.
  for (int c = 1; c <= 4; ++c) {
    const PaneFormat& f = s_.graph.PaneFormats[c - 1];
    if (f.InUse != -1 || !s_.display.DisplayChannels[c - 1].IsActive) continue;
    for (int m = 1; m <= kMarkersPerChannel; ++m) {
      const MarkerRecord& r = s_.markers.MarkerTable[c - 1][m - 1];
      if (r.State >= 1 && std::fabs(x - r.ScreenX) < 10.0f && std::fabs(y - r.LabelY) < 10.0f) {
        p_.RightClickMarker = static_cast<int16_t>(m);
        p_.DragChannel = static_cast<int16_t>(c);
      }
    }
  }
  if (p_.RightClickMarker == 0) return 0;
  const int c = p_.DragChannel;
  const PaneFormat& f = s_.graph.PaneFormats[c - 1];
  for (int n = 0; n < 8; ++n) {
    MkVal[n].Enabled = true;
    MkVal[n].Caption.clear();
    // Enabled again below only for a marker in state 3 or 4; the caption of a disabled button is
    // left as it was.
    FixMk[n].Enabled = false;
    MkTrace[n].Enabled = true;
  }
  for (int n = 0; n < 8; ++n) {
    const MarkerRecord& r = s_.markers.MarkerTable[c - 1][n];
    if (r.State == 0) {
      MkVal[n].Enabled = false;
      MkTrace[n].Enabled = false;
    }
    if (r.State == 3 || r.State == 4) {
      FixMk[n].Enabled = true;
      FixMk[n].Caption = r.State == 3 ? "Fix" : "UnFix";
    }
    if (r.State >= 1) {
      // Points count from 1, so point 1 gives the start itself. The result is in MHz.
      MkVal[n].Caption = FormatMask((f.StimStart + f.StimStep * (r.Point - 1)) / 1e6, "###0.00000");
      MkTrace[n].Caption = r.Trace != 0 ? "Memory" : "Data";
    }
  }
  // The channel is recorded only on opening. A refill of the open dialog leaves it alone, even
  // when the rows now come from another channel.
  if (!Form.Visible) {
    p_.TraceMarkersChannel = static_cast<int16_t>(c);
    Form.Visible = true;
  }
  return 1;
}

void TraceMarkersController::Overlay() {
  graph_.ClearPicture();
  graph_.DrawTracesAndMarkers();
  graph_.RefreshPicture();
}

// Swaps states 3 and 4 wherever they occur, on all channels; markers in other states are not
// touched.
void TraceMarkersController::ToggleMarkerFix() {
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < 8; ++n) {
      auto& r = s_.markers.MarkerTable[c][n];
      if (r.State == 3) {
        r.State = 4;
        FixMk[n].Caption = "UnFix";
      } else if (r.State == 4) {
        r.State = 3;
        FixMk[n].Caption = "Fix";
      }
    }
  graph_.DrawTracesAndMarkers();
  graph_.RefreshPicture();
}

// Takes the slot from 0; the click handler has already subtracted 1 from the row.
void TraceMarkersController::ToggleMarkerTrace(int m) {
  const int c = p_.TraceMarkersChannel;
  if (m < 0 || m > 7 || c < 1 || c > 4) return;
  if (s_.display.TraceDisplayMode != "Data+" || !s_.display.DisplayChannels[c - 1].MemoryStored) return;
  auto& r = s_.markers.MarkerTable[c - 1][m];
  if (r.Trace == 1) {
    MkTrace[m].Caption = "Data";
    r.Trace = 0;
  } else if (r.Trace == 0) {
    MkTrace[m].Caption = "Memory";
    r.Trace = 1;
  }
}

void TraceMarkersController::ApplyMarkerFrequencies() {
  const int c = p_.TraceMarkersChannel;
  if (c < 1 || c > 4) return;  // closed: no pane to take the axis from
  const PaneFormat& f = s_.graph.PaneFormats[c - 1];
  const double s = f.StimStart, d = f.StimStep;
  // Point is a 16-bit field, so the last point is held to 32767 before anything is cast to it.
  const int top = std::clamp<int32_t>(f.NumPoints, 1, 32767);
  std::array<double, 8> hz{};
  // The texts are read once, before the loop, so every channel gets the same eight frequencies. An
  // empty box is meant to count as 0 and is skipped below.
  for (int n = 0; n < 8; ++n) hz[n] = Val(MkVal[n].Caption) * 1e6;
  for (auto& ch : s_.markers.MarkerTable)
    for (int n = 0; n < 8; ++n) {
      auto& r = ch[n];
      // State 4 is a fixed marker and keeps its point; state 0 is off.
      if (hz[n] <= 0.0 || r.State < 1 || r.State > 3) continue;
      // A CW pane (step 0) has one frequency for every point: the first.
      double p = d != 0.0 ? std::floor((hz[n] - s) / d + 1.5) : 1.0;
      // std::clamp passes NaN through, and casting NaN to an integer is undefined. Infinite input
      // can produce it.
      if (std::isnan(p)) p = 1.0;
      r.Point = static_cast<int16_t>(std::clamp(p, 1.0, static_cast<double>(top)));
    }
  // Has to follow the loop, so that the set-up entries take over the moved points.
  s_.markers.SyncMarkerSetup();
}

void TraceMarkersController::Command2_Click() {
  ApplyMarkerFrequencies();
  Overlay();
}

void TraceMarkersController::Command1_Click() {
  p_.TraceMarkersChannel = 0;
  Form.Visible = false;
  Overlay();
}

void TraceMarkersController::ResetMarkerTraceButtons() {
  for (auto& ch : s_.markers.MarkerTable)
    for (auto& r : ch) r.Trace = 0;
  for (auto& b : MkTrace) b.Caption = "Data";
}

}  // namespace vorn
