/*
 * Builds the texts around a channel's graph and prints them at positions worked out from the
 * pane's rectangle and the measured size of each text. DrawChannelLabels runs the sequence for one
 * channel: pane format, grid, scale texts, title, stimulus texts, then markers. The text builders
 * only format state, while the printers draw and, for the scale and reference texts, also store
 * text and position in the DisplayChannel. GraphState's CanvasRect is shared by them all: a
 * printer that needs a pane or the whole picture sets it first and leaves it so.
 */
#include "graph/channel_annotation.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "graph/frame_grid.h"
#include "graph/graph_canvas.h"
#include "graph/marker_overlay.h"
#include "graph/pane_layout.h"
#include "graph/scale_values.h"

namespace vorn {

namespace {

struct PaneBox {
  double L, T, R, B, W, H;
};

// Reading a pane also makes it the current CanvasRect. Width and height are subtracted as doubles,
// so the layout fractions lose nothing to integer rounding. The index is not checked here; callers
// test ValidPane first.
PaneBox LoadPane(GraphState& g, int pane) {
  const PaneFormat& f = g.PaneFormats[pane];
  g.CanvasRect = {f.Left, f.Top, f.Right, f.Bottom};
  return {double(f.Left), double(f.Top), double(f.Right), double(f.Bottom), double(f.Right) - f.Left,
          double(f.Bottom) - f.Top};
}

void PrintAt(GraphCanvas& canvas, double x, double y, std::string_view text) {
  canvas.CurrentX = x;
  canvas.CurrentY = y;
  canvas.Print(text);
}

bool ValidPane(int pane) { return pane >= 0 && pane < kGraphPanes; }

}  // namespace

// Rounds down: k = 1.3 and n = 8 give 10.4, so 10. An infinite or NaN product returns n unscaled,
// as converting it to int would be undefined.
int ReadoutFontSize(float k, int n) {
  const float v = k * static_cast<float>(n);
  if (!std::isfinite(v)) return n;
  return static_cast<int>(std::floor(v));
}

void SetCanvasToPicture(const GraphCanvas& canvas, GraphState& g) {
  g.CanvasRect = {0, 0, canvas.Width(), canvas.Height()};
}

// Steps under 0.1 take the mask with one more decimal place, so that 0.025 keeps its last digit.
std::string ScalePerDivText(double scalePerDiv, std::string_view units) {
  return FormatMask(scalePerDiv, scalePerDiv >= 0.1 ? "#0.0#" : "#0.00#") + " " + std::string(units) + "/DIV";
}

std::string RefValueText(double refValue, std::string_view units) {
  return FormatMask(refValue, "#0.0#") + " " + std::string(units);
}

// The two blanks after "linear" matter: PrintGraphTitle searches for them to separate the title
// from the scale. In the time domain, a window name other than "Rect" or "KaiserB" is titled
// "Hann".
std::string GraphTitleText(const DisplayChannel& c, const TimeDomainState& td) {
  if (c.GraphType == "TD") {
    std::string window = td.TDWindow == "Rect" ? "Rect"
                         : td.TDWindow == "KaiserB" ? "KB " + ShortText(td.KaiserOrder)
                                                    : "Hann";
    return c.Parameter + "TD (" + window + ")";
  }
  if (c.GraphType == "Smith") return c.Parameter + " Reflection Z";
  if (c.GraphType == "Polar linear")
    return c.Parameter + " linear  " + FormatMask(c.ScalePerDiv, "#0.0#") + " " + c.Units + "/div";
  return c.Parameter + " " + c.GraphType;
}

std::string StartStimulusText(const VnaState& s, bool timeDomain) {
  if (timeDomain) return FormatMask(s.td.TDStartNs, "###0.0000") + " ns";
  return FormatMask(s.plan.StartFreq / 1e6, "###0.0000") + " MHz";
}

// Time domain is tested before CW mode, so it wins when both hold. In CW mode the time per point
// stands in place of a stop frequency.
std::string StopStimulusText(const VnaState& s, bool timeDomain) {
  if (timeDomain) return FormatMask(s.td.TDStopNs, "###0.0000") + " ns";
  if (s.plan.CWMode) return FormatMask(s.plan.CWTime, "###0.0") + " ms/pt";
  return FormatMask(s.plan.StopFreq / 1e6, "###0.0000") + " MHz";
}

// Slots follow the marker number, not the count of headers, so a hidden marker leaves a gap. With
// marker 1 shown as reference and marker 2 shown and active, "delta (2-1)" takes slot 0 and pushes
// Marker 1 to slot 1 and Marker 2 to slot 2. If several are active, the highest number counts.
std::vector<MarkerHeader> MarkerHeaders(const MarkerState& m) {
  std::vector<MarkerHeader> out;
  int active = 0;
  for (int k = 1; k <= kMarkersPerChannel; ++k)
    if (m.MarkerSetup[k - 1].Active) active = k;
  bool foundActive = false;
  for (int k = 1; k <= kMarkersPerChannel; ++k) {
    const MarkerSetupEntry& row = m.MarkerSetup[k - 1];
    if (!(row.Shown && row.Reference)) continue;
    out.push_back({0, "delta (" + ShortText(active) + "-" + ShortText(k) + ")"});
    if (active != 0) foundActive = true;
  }
  const int offset = foundActive ? 1 : 0;
  for (int k = 1; k <= kMarkersPerChannel; ++k)
    if (m.MarkerSetup[k - 1].Shown) out.push_back({offset + k - 1, "Marker " + ShortText(k)});
  return out;
}

// Right-aligned on the pane's edge, one text height above it. The hit point lies a quarter of the
// way into the text at mid-height: with R = 500, T = 100, w = 80 and h = 16 the text starts at
// (420, 84) and the hit point is (440, 92). Stored positions are rounded to pixels, the drawn one
// is not.
void PrintScalePerDiv(GraphCanvas& canvas, VnaState& s, int pane, std::string_view text) {
  if (!ValidPane(pane)) return;
  const PaneBox b = LoadPane(s.graph, pane);
  canvas.SetLineStyle(0);
  const double w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  DisplayChannel& c = s.display.DisplayChannels[pane];
  c.ScaleText = std::string(text);
  c.ScaleTextX = NearestPixel(b.R - w);
  c.ScaleTextY = NearestPixel(b.T - h);
  c.ScaleHitX = NearestPixel(b.R - 0.75 * w);
  c.ScaleHitY = NearestPixel(b.T - 0.5 * h);
  PrintAt(canvas, b.R - w, b.T - h, text);
}

void PrintReferenceValue(GraphCanvas& canvas, VnaState& s, int pane, std::string_view text) {
  if (!ValidPane(pane)) return;
  const PaneBox b = LoadPane(s.graph, pane);
  canvas.SetLineStyle(0);
  const double w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  const double x = b.L + canvas.TextWidth("Re");
  DisplayChannel& c = s.display.DisplayChannels[pane];
  c.RefText = std::string(text);
  c.RefTextX = NearestPixel(x);
  c.RefTextY = NearestPixel(b.T - h);
  c.RefHitX = NearestPixel(x + 0.25 * w);
  c.RefHitY = NearestPixel(b.T - 0.5 * h);
  PrintAt(canvas, x, b.T - h, text);
}

void PrintGraphTitle(GraphCanvas& canvas, VnaState& s, int pane, bool smith, bool polar, std::string_view text) {
  if (!ValidPane(pane)) return;
  const PaneBox b = LoadPane(s.graph, pane);
  canvas.SetLineStyle(0);
  if (polar) {
    // Split after "linear" and its two blanks: the rest is the scale text.
    const std::size_t at = text.find("linear  ");
    // r is the index of the final "r" of "linear". In "S11 linear  10.0 dB/div" the match is at 4,
    // r is 9 and the cut is 12, just past both blanks. Without a match the last "r" is used, and
    // without any "r" the whole text is the first part; the min keeps substr in range.
    const std::size_t r = at != std::string_view::npos ? at + 5 : text.rfind('r');
    const std::size_t cut = r == std::string_view::npos ? text.size() : std::min(text.size(), r + 3);
    const std::string_view first = text.substr(0, cut), second = text.substr(cut);
    const double w1 = canvas.TextWidth(first), h1 = canvas.TextHeight(first);
    // With W = 800 and H = 400 the title starts 120 right of the pane's left edge. Its 2.1 text
    // heights leave room for a row of text directly above the pane.
    const double x = b.L + 0.4 * b.W - 0.5 * b.H, y = b.T - 2.1 * h1;
    PrintAt(canvas, x, y, first);
    DisplayChannel& c = s.display.DisplayChannels[pane];
    // Polar graphs skip PrintScalePerDiv, so the channel's scale text and positions are recorded
    // here.
    c.ScaleText = std::string(second);
    c.ScaleTextX = NearestPixel(x + w1);
    c.ScaleTextY = NearestPixel(y);
    c.ScaleHitX = NearestPixel(x + w1 + 0.2 * w1);
    c.ScaleHitY = NearestPixel(y + 0.5 * h1);
    PrintAt(canvas, x + w1, y, second);
    return;
  }
  const double h = canvas.TextHeight(text);
  PrintAt(canvas, smith ? b.L + 0.4 * b.W - 0.5 * b.H : b.L, b.T - 2.1 * h, text);
}

void PrintStartStimulus(GraphCanvas& canvas, VnaState& s, int pane, bool smith, bool polar, std::string_view text) {
  if (!ValidPane(pane)) return;
  const PaneBox b = LoadPane(s.graph, pane);
  canvas.SetLineStyle(0);
  PrintAt(canvas, smith || polar ? b.L + 0.4 * b.W - 0.5 * b.H : b.L, b.B, text);
}

void PrintStopStimulus(GraphCanvas& canvas, VnaState& s, int pane, bool smith, bool polar, std::string_view text) {
  if (!ValidPane(pane)) return;
  const PaneBox b = LoadPane(s.graph, pane);
  canvas.SetLineStyle(0);
  const double w = canvas.TextWidth(text);
  // Mirrors the start text: for Smith and polar its right end is as far inside the right edge as
  // the start text is inside the left.
  PrintAt(canvas, smith || polar ? b.R - w - 0.4 * b.W + 0.5 * b.H : b.R - w, b.B, text);
}

void PrintMarkerHeader(GraphCanvas& canvas, VnaState& s, int slot, std::string_view text) {
  const double oldSize = canvas.FontSize();
  // The size must be set before the text is measured, since both centring and row height use it.
  // Afterwards the old size returns and bold is switched off.
  canvas.SetFontSize(ReadoutFontSize(s.graph.ScreenScale[0], 8));
  canvas.SetBold(true);
  SetCanvasToPicture(canvas, s.graph);
  const double L = 0, T = 0, W = canvas.Width(), H = canvas.Height();
  const double w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  // Centred in the band from 0.83 to 0.98 of the picture's width. Slots are 3.6 text heights
  // apart, so with h = 10 slot 2 sits 72 below slot 0.
  PrintAt(canvas, L + 0.83 * W + (0.15 * W - w) / 2, T + 0.15 * H + h + slot * 4 * 0.9 * h, text);
  canvas.SetFontSize(oldSize);
  canvas.SetBold(false);
}

void PrintUserLabel(GraphCanvas& canvas, VnaState& s, std::string_view text) {
  // The width comes from the CanvasRect left by earlier drawing, so it must be read before Left
  // and Top are zeroed.
  const double W = static_cast<double>(s.graph.CanvasRect.Right) - s.graph.CanvasRect.Left;
  s.graph.CanvasRect.Left = 0;
  s.graph.CanvasRect.Top = 0;
  const bool all = s.display.ChannelLayout == "all";
  const bool markers = s.markers.MarkersOn;
  const double f = all ? (markers ? 0.204 : 0.55) : (markers ? 0.415 : 0.44);
  const double w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  // f is where the label's centre falls: W = 1000, w = 100 and f = 0.55 start it at 500.
  PrintAt(canvas, std::floor(f * W - 0.5 * w), 0.1 * h, text);
}

// Channels count from 1 and panes from 0; a channel outside the range draws nothing.
void DrawChannelLabels(GraphCanvas& canvas, VnaState& s, int channel, int position, int16_t) {
  if (channel < 1 || channel > kGraphPanes) return;
  const int pane = channel - 1;
  DisplayChannel& c = s.display.DisplayChannels[pane];
  const bool smith = c.GraphType == "Smith", polar = c.GraphType == "Polar linear", td = c.GraphType == "TD";
  // A time domain channel passes its start and step in ns in place of the frequencies. Flags go as
  // -1 for true and 0 for false.
  SetPaneFormat(s.graph, pane, c.IsActive, -1, td ? s.td.TDStartNs : s.plan.StartFreq,
                td ? s.td.TDStepNs : s.plan.StepFreq, c.RefValue, c.ScalePerDiv, c.RefPosition, s.plan.NumPoints,
                c.Units, smith ? -1 : 0, td ? -1 : 0, polar ? -1 : 0);
  const int16_t markersOn = s.markers.MarkersOn ? -1 : 0;
  DrawGraphGrid(canvas, s.graph, s.colours, pane, position, markersOn);
  canvas.SetForeColour(s.colours.TextColour);
  if (!smith && !polar) {
    DrawScaleValues(canvas, s.graph, s.colours, c, pane, c.RefPosition, c.ScalePerDiv, c.RefValue,
                    s.display.ShowGraphValues ? -1 : 0);
    PrintScalePerDiv(canvas, s, pane, ScalePerDivText(c.ScalePerDiv, c.Units));
    PrintReferenceValue(canvas, s, pane, RefValueText(c.RefValue, c.Units));
  }
  PrintGraphTitle(canvas, s, pane, smith, polar, GraphTitleText(c, s.td));
  PrintStartStimulus(canvas, s, pane, smith, polar, StartStimulusText(s, td));
  PrintStopStimulus(canvas, s, pane, smith, polar, StopStimulusText(s, td));

  if (!s.markers.MarkersOn) {
    for (int m = 0; m < kMarkersPerChannel; ++m)
      PlaceMarker(s, pane, 0, s.markers.MarkerTable[pane][m].Point, 0, m);
    return;
  }
  for (int k = 1; k <= kMarkersPerChannel; ++k)
    if (!s.markers.MarkerSetup[k - 1].Shown) PlaceMarker(s, pane, 0, s.markers.MarkerTable[pane][k - 1].Point, 0, k - 1);
  // Headers are placed on the whole picture rather than the pane, so printing them for more than
  // the active channel would stack them on the same spot.
  if (c.IsActive)
    for (const MarkerHeader& h : MarkerHeaders(s.markers)) PrintMarkerHeader(canvas, s, h.slot, h.text);
}

}  // namespace vorn
