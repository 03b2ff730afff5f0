#pragma once
// The annotation of one display channel: its pane format, frame and grid, the texts
// around the pane (scale, reference, title, start and stop) and, for the active
// channel, the marker headers of the readout column. Also the small routines that
// place one text each.

#include <string>
#include <string_view>
#include <vector>

#include "state/vna_state.h"

namespace vorn {

class GraphCanvas;

// Text builders.
std::string ScalePerDivText(double scalePerDiv, std::string_view units);  // "10.0 dB/DIV"
std::string RefValueText(double refValue, std::string_view units);        // "-3.5 dB"
// The title by graph type: "S21 LogMag", "S11TD (KB  5)", "S11 Reflection Z",
// "S11 linear  0.2 U/div".
std::string GraphTitleText(const DisplayChannel& c, const TimeDomainState& td);
std::string StartStimulusText(const VnaState& s, bool timeDomain);
std::string StopStimulusText(const VnaState& s, bool timeDomain);

// A header line of the readout column.
struct MarkerHeader {
  int slot;
  std::string text;
};
// The headers the active channel prints: the delta header in slot 0 for each shown
// reference row, then "Marker  k" for each shown row k in slot offset + k - 1.
std::vector<MarkerHeader> MarkerHeaders(const MarkerState& m);

// The whole annotation of channel 1..4 at a position code. keepMarkers is not used.
void DrawChannelLabels(GraphCanvas& canvas, VnaState& s, int channel, int position, int16_t keepMarkers);

// The text routines. Pane routines work in the pane's rectangle; the header and the
// user label in the whole picture.
void PrintScalePerDiv(GraphCanvas& canvas, VnaState& s, int pane, std::string_view text);
void PrintReferenceValue(GraphCanvas& canvas, VnaState& s, int pane, std::string_view text);
void PrintGraphTitle(GraphCanvas& canvas, VnaState& s, int pane, bool smith, bool polar, std::string_view text);
void PrintStartStimulus(GraphCanvas& canvas, VnaState& s, int pane, bool smith, bool polar, std::string_view text);
void PrintStopStimulus(GraphCanvas& canvas, VnaState& s, int pane, bool smith, bool polar, std::string_view text);
void PrintMarkerHeader(GraphCanvas& canvas, VnaState& s, int slot, std::string_view text);
void PrintUserLabel(GraphCanvas& canvas, VnaState& s, std::string_view text);

// Whole part of the vertical screen factor times n: the font size of the readout
// column (n = 8) and of the value labels (6 or 8).
int ReadoutFontSize(float k, int n);
// The whole picture as the working rectangle.
void SetCanvasToPicture(const GraphCanvas& canvas, GraphState& g);

}  // namespace vorn
