#pragma once
// Marker readouts: the stimulus and value lines of the readout column (per marker and
// the delta block) and the short value labels beside the panes, with the conversions
// to impedance, admittance, resistance and reactance with the equivalent element,
// polar form and time-domain impedance.

#include <string>
#include <string_view>

#include "state/vna_state.h"

namespace vorn {

class GraphCanvas;

// The effective dielectric constant, 1 where the stored value is not positive.
double EffectiveDielectric(const VnaState& s);

// The stimulus line from the formatted stimulus: " ms" or " s" in CW mode, " ns" with
// the distance in time domain, " MHz" otherwise (which also sets MarkerFreqMHz to the
// stimulus in whole MHz, halves to even).
std::string StimulusReadoutText(VnaState& s, std::string_view text, bool timeDomain);
// The value line from the formatted values (see the marker readout rules): plain
// value with units (and the time-domain impedance of a reflection), Smith resistance
// and reactance with the equivalent element, admittance "R, ... mho", or polar.
std::string ValueReadoutText(VnaState& s, std::string_view first, std::string_view second, std::string_view units,
                             bool smith, bool polar, bool delta, bool admittance, int pane);
// A number of a short value label: " 12.3", " .5", " 1.2k".
std::string ShortValueText(double v);

// Printing routines of the readout column (slots count blocks from the top) and of the
// value labels beside the panes.
void FormatMarkerReadout(GraphCanvas& canvas, VnaState& s, int pane, int marker, int slot);
void FormatStimulusReadout(GraphCanvas& canvas, VnaState& s, int slot, std::string_view text, bool timeDomain);
void FormatValueReadout(GraphCanvas& canvas, VnaState& s, int slot, std::string_view first, std::string_view second,
                        std::string_view units, bool smith, bool polar, bool delta, bool admittance, int pane);
void PrintDeltaReadout(GraphCanvas& canvas, VnaState& s, int pane, int refMarker, int activeMarker);
void PrintMarkerValue(GraphCanvas& canvas, VnaState& s, int pane, int marker, int slot);
void PrintMarkerReadout(GraphCanvas& canvas, VnaState& s, int pane, int slot, std::string_view text,
                        std::string_view second, std::string_view units, bool smith, bool polar);

}  // namespace vorn
