#pragma once
// A state with one drawn pane per channel, the marker tools on a recording graph, and
// a recording of what the tools asked of other dialogs.

#include <string>
#include <vector>

#include "graph/marker_overlay.h"
#include "markers/marker_tools.h"
#include "platform/timer_host.h"
#include "sweep/graph_port.h"

namespace vorn::test {

struct RecordingEntryText final : EntryTextPort {
  struct Printed {
    int32_t x, y;
    std::string text;
    int32_t colour;
  };
  void PrintAt(int32_t x, int32_t y, std::string_view text, int32_t colour) override {
    printed.push_back({x, y, std::string(text), colour});
  }
  std::vector<Printed> printed;
};

// Records like RecordingGraphPort and places the markers of every drawn pane as the
// graph's redraw does, with the graph's own placement.
struct PlacingGraphPort final : GraphPort {
  explicit PlacingGraphPort(VnaState& s) : s_(s) {}
  void MapTracePoint(int, int, int, double, double) override {}
  void ClearPicture() override { calls.push_back('c'); }
  void DrawTracesAndMarkers() override { calls.push_back('d'); }
  void RefreshPicture() override { calls.push_back('r'); }
  void RedrawGraph(bool keep) override {
    redraws.push_back(keep);
    for (int c = 1; c <= 4; ++c) {
      if (s_.graph.PaneFormats[c - 1].InUse != -1) continue;
      for (int m = 0; m < kMarkersPerChannel; ++m) {
        auto& r = s_.markers.MarkerTable[c - 1][m];
        if (!s_.markers.MarkersOn || !s_.markers.MarkerSetup[m].Shown) r.State = r.Trace = 0;
      }
      DrawChannelMarkers(s_, c, keep ? -1 : 0);
    }
  }
  VnaState& s_;
  std::vector<bool> redraws;
  std::string calls;
};

struct MarkerRig {
  VnaState s;
  PlacingGraphPort graph{s};
  RecordingEntryText text;
  FakeTimer caret;
  MarkerTools tools{s, graph, text, &caret};
  std::vector<std::string> calls;

  MarkerRig(const MarkerRig&) = delete;
  MarkerRig() {
    auto& l = tools.links;
    l.MarkersButtonOn = [this](bool on) { calls.push_back(on ? "button on" : "button off"); };
    l.SelectDisplayActiveChannel = [this](int i) { calls.push_back("active list " + std::to_string(i)); };
    l.RestoreSelectedDisplay = [this] { calls.push_back("restore display"); };
    l.ShowRefPlane = [this](int unit, const std::string& t) {
      calls.push_back("ref plane " + std::to_string(unit) + " " + t);
    };
    l.UpdateActiveChannelLabels = [this] { calls.push_back("labels"); };
    s.display.DisplayChannels[0].IsActive = true;
    // Four quadrant panes of 400 x 200 pixels, 20 px per division.
    for (int c = 0; c < 4; ++c) {
      PaneFormat& f = s.graph.PaneFormats[c];
      f.Left = 50 + (c % 2) * 500;
      f.Right = f.Left + 400;
      f.Top = 30 + (c / 2) * 300;
      f.Bottom = f.Top + 200;
      f.InUse = -1;
      f.NumPoints = s.plan.NumPoints;
      f.StimStart = s.plan.StartFreq;
      f.StimStep = s.plan.StepFreq;
      DisplayChannel& d = s.display.DisplayChannels[c];
      d.DivisionHeight = 20;
      d.RefLineY = f.Top + 4 * 20;
      d.RefArrowX = f.Left - 6;
      d.ScaleHitX = f.Right - 30;
      d.ScaleHitY = f.Top - 8;
      d.RefHitX = f.Left + 20;
      d.RefHitY = f.Top - 8;
      d.ScaleTextX = f.Right - 60;
      d.ScaleTextY = f.Top - 16;
      d.RefTextX = f.Left + 10;
      d.RefTextY = f.Top - 16;
      d.ScaleText = "10.0 dB/DIV";
      d.RefText = "0.0 dB";
    }
    s.graph.TraceMaxIndex = static_cast<float>(s.plan.NumPoints);
  }

  // Marker m (1..8) of channel c (1..4) shown at a label position.
  MarkerRecord& Marker(int c, int m, int16_t state, int16_t point, int32_t x, int32_t labelY) {
    MarkerRecord& r = s.markers.MarkerTable[c - 1][m - 1];
    r.Number = static_cast<int16_t>(m);
    r.State = state;
    r.Point = point;
    r.ScreenX = x;
    r.LabelY = labelY;
    return r;
  }
};

}  // namespace vorn::test
