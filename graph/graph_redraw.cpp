#include "graph/graph_redraw.h"

#include <algorithm>

#include "base/format_mask.h"
#include "graph/channel_annotation.h"
#include "graph/graph_canvas.h"
#include "graph/marker_overlay.h"
#include "graph/pane_layout.h"
#include "graph/trace_hold.h"
#include "graph/trace_plot.h"
#include "sweep/trace_format.h"

namespace vorn {

namespace {

// The live corrected arrays of a parameter; false for any other text.
bool LiveArrays(PointData& d, const std::string& parameter, PointArray*& re, PointArray*& im) {
  if (parameter == "S11") re = &d.CorrS11Re, im = &d.CorrS11Im;
  else if (parameter == "S22") re = &d.CorrS22Re, im = &d.CorrS22Im;
  else if (parameter == "S21") re = &d.CorrS21Re, im = &d.CorrS21Im;
  else if (parameter == "S12") re = &d.CorrS12Re, im = &d.CorrS12Im;
  else return false;
  return true;
}

}  // namespace

void PaintGraph(GraphCanvas& canvas, const VnaState& s, int16_t mode) {
  if (mode != -1) canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), s.colours.GraphBackColour);
  canvas.SaveBackground();
}

void SetDefaultTracePens(VnaState& s) {
  GraphState& g = s.graph;
  const int32_t colours[kTracesPerPane] = {s.colours.DataTraceColour, s.colours.MemoryTraceColour,
                                           s.colours.LimitLineColour, s.colours.LimitLineColour};
  for (auto& pane : g.TracePens)
    for (int t = 0; t < kTracesPerPane; ++t) {
      pane[t].PenWidth = 1;
      pane[t].PenStyle = 0;
      pane[t].PenColour = colours[t];
    }
  g.GridPen = {s.colours.GridColour, 2, 1};
  g.OutlinePen = {s.colours.OutlineColour, 0, 1};
}

void PrintSystemImpedance(GraphCanvas& canvas, VnaState& s) {
  SetCanvasToPicture(canvas, s.graph);
  const std::string text = "[Zo=" + FormatMask(s.enh.SystemZo, "##0") + "]";
  const double w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  canvas.SetForeColour(s.colours.TextColour);
  canvas.CurrentX = s.graph.CanvasRect.Right - 1.1 * w;
  canvas.CurrentY = s.graph.CanvasRect.Top + 0.1 * h;
  canvas.Print(text);
}

void RedrawGraph(GraphCanvas& canvas, VnaState& s, TraceFormatter& formatter, int16_t keepMarkers,
                 void (*refresh)(void*), void* refreshContext) {
  GraphState& g = s.graph;
  DisplayState& d = s.display;
  const int n = s.plan.NumPoints;
  auto show = [&] {
    if (refresh) refresh(refreshContext);
  };

  g.GridDivisions = d.ChannelLayout == "one" ? 12 : 10;
  if (d.ChannelLayout.empty()) d.ChannelLayout = "all";
  // The channels drawn, in drawing order, with their position codes.
  int drawn[kGraphPanes];
  int count = 0;
  for (int c = 1; c <= kGraphPanes; ++c)
    if (ChannelPosition(d.ChannelLayout, c) >= 0) drawn[count++] = c;
  const bool known = d.ChannelLayout == "all" || count > 0;

  // The background is the blank picture, the impedance note, the channels' frames and
  // texts, and the memory and limit traces. It is built on the picture and saved once,
  // when whole: no clearing in between would have found anything drawn since the last
  // save, so intermediate saves and clearings are left out. Without a known layout the
  // blank picture alone is the background (the note is drawn after it and cleared).
  canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), s.colours.GraphBackColour);
  if (!known) PaintGraph(canvas, s, -1);
  canvas.CurrentX = 0.0;
  canvas.CurrentY = 0.0;
  SetDefaultTracePens(s);
  if (s.enh.ZoConversionOn) PrintSystemImpedance(canvas, s);

  if (known) {
    if (d.ChannelLayout != "all")
      for (int p = 0; p < kGraphPanes; ++p)
        SetPaneFormat(g, p, false, 0, s.plan.StartFreq, s.plan.StepFreq, 0, 1, 5, n, "dB", 0, 0, 0);

    for (int i = 0; i < count; ++i) {
      DrawChannelLabels(canvas, s, drawn[i], ChannelPosition(d.ChannelLayout, drawn[i]), keepMarkers);
      DrawChannelMarkers(s, drawn[i], keepMarkers);
    }
    for (int i = 0; i < count; ++i)
      for (int t = 1; t <= 3; ++t) HideTrace(g, drawn[i] - 1, t);

    if (d.TraceDisplayMode == "Data+") {
      for (int i = 0; i < count; ++i) {
        const int c = drawn[i], p = c - 1;
        const DisplayChannel& ch = d.DisplayChannels[p];
        if (ch.Parameter != ch.MemoryParameter || !ch.MemoryStored) continue;
        // A provisional flat trace, mapped over point by point below; never drawn.
        PlotTrace(canvas, g, p, 1, n, 0, false);
        PointArray* liveRe = nullptr;
        PointArray* liveIm = nullptr;
        const bool live = LiveArrays(s.data, ch.Parameter, liveRe, liveIm);
        // The hold of a point reads the live point and its memory point only, so the
        // whole trace is held before it is formatted.
        const int points = std::min(n, kDisplayPointSlots - 1);
        if (live && ch.GraphType != "TD" && d.MemoryHold != 0) {
          const TraceHoldTest held(s.data, d.MemoryHold == 1, ch.Parameter, ch.GraphType);
          for (int point = 1; point <= points; ++point)
            if (held(point, s.arrays.MemoryTrace(c, point, 0), s.arrays.MemoryTrace(c, point, 1))) {
              s.arrays.MemoryTrace(c, point, 0) = (*liveRe)[point - 1];
              s.arrays.MemoryTrace(c, point, 1) = (*liveIm)[point - 1];
            }
        }
        formatter.FormatPoints(&s.arrays.MemoryTrace(c, 1, 0), &s.arrays.MemoryTrace(c, 1, 1), kDisplayChannels,
                               points, ch.Parameter, 1, c);
      }
      DrawExtraTraces(canvas, g);
    }

    if (s.limits.LimitsActive) {
      // Each channel's limit lines mapped, then every shown limit trace drawn. The
      // memory traces are drawn already (panes do not overlap, so drawing them again
      // would change no pixel).
      bool any = false;
      for (int i = 0; i < count; ++i) {
        const int c = drawn[i], p = c - 1;
        const DisplayChannel& ch = d.DisplayChannels[p];
        if (ch.GraphType == "Smith" || !ch.LimitsShown) continue;
        // Shown, with every point's position mapped from its limit value just below
        // (a provisional flat trace first would be overwritten point by point).
        ShowTrace(g, p, 2, n);
        ShowTrace(g, p, 3, n);
        const int limitPoints = std::min(n, kDisplayPointSlots - 1);
        MapTraceValues(g, p, 2, limitPoints, &s.arrays.LimitValues(c, 1, 0), kDisplayChannels);
        MapTraceValues(g, p, 3, limitPoints, &s.arrays.LimitValues(c, 1, 1), kDisplayChannels);
        any = true;
      }
      if (any) DrawExtraTraces(canvas, g, 2);
    }
    PaintGraph(canvas, s, -1);

    // The data traces: shown, and flat until the first redraw has plotted them. The
    // overlay is drawn once, after the formatting pass below has mapped them afresh;
    // one drawn here would be cleared before it could be seen.
    for (int i = 0; i < count; ++i) PlotTrace(canvas, g, drawn[i] - 1, 0, n, g.TracesInitialised, false);
    g.TracesInitialised = -1;
  }

  // Every measured parameter formatted anew with the current display settings. A
  // channel whose parameter is not the pass's first gives the second one, so a
  // parameter can come round again; a repeated pass of one parameter writes the same
  // values again and is skipped, unless a channel shows a time-domain response (its
  // transform alternates between sweeps, counting the passes).
  bool anyTd = false;
  for (int c = 1; c <= kGraphPanes; ++c) anyTd = anyTd || d.DisplayChannels[c - 1].GraphType == "TD";
  bool formatted[2] = {false, false};
  auto firstTime = [&](bool first) {
    bool& done = formatted[first ? 0 : 1];
    const bool again = done && !anyTd;
    done = true;
    return !again;
  };
  const int last = std::min(n, kMaxPoints);
  g.FormatReversePass = 0;
  for (int c = 1; c <= kGraphPanes; ++c) {
    const bool s11 = d.DisplayChannels[c - 1].Parameter == "S11";
    if (!firstTime(s11)) continue;
    formatter.FormatPoints(s11 ? s.data.CorrS11Re.data() : s.data.CorrS21Re.data(),
                           s11 ? s.data.CorrS11Im.data() : s.data.CorrS21Im.data(), 1, last, s11 ? "S11" : "S21", 0);
  }
  g.FormatReversePass = -1;
  formatted[0] = formatted[1] = false;
  for (int c = 1; c <= kGraphPanes; ++c) {
    const bool s22 = d.DisplayChannels[c - 1].Parameter == "S22";
    if (!firstTime(s22)) continue;
    formatter.FormatPoints(s22 ? s.data.CorrS22Re.data() : s.data.CorrS12Re.data(),
                           s22 ? s.data.CorrS22Im.data() : s.data.CorrS12Im.data(), 1, last, s22 ? "S22" : "S12", 0);
  }
  canvas.Clear();
  DrawTracesAndMarkers(canvas, s);
  show();
}

}  // namespace vorn
