#pragma once
// The accessors between the marker set-up table and the marker table, and the
// stimulus text of a point as the marker dialogs show it.

#include <cstdint>
#include <string>

#include "state/vna_state.h"

namespace vorn {

// Point of marker slot 0..7 on channel 0..3; a negative channel reads channel 0, one
// beyond 3 reads channel 3, a slot outside 0..7 reads 0.
int16_t GetMarkerPoint(const VnaState& s, int channel, int slot);
// State of marker 1..8 on display channel 1..4 (0 outside those ranges).
int16_t GetMarkerState(const VnaState& s, int displayChannel, int marker);

// True while a display channel flagged active shows "TD".
bool MarkerTimeMode(const VnaState& s);
// Stimulus of point p: MHz "###0.0000" or ns "##0.000".
std::string PointStimulusText(const VnaState& s, int point, bool timeMode);

// The point a typed stimulus (MHz or ns) goes to: the offset from the first point is
// limited to 9000 steps, taken to the nearest point (a half going up) and kept within
// 1..NumPoints. All in double before the conversion, so far-off values and a step of 0
// cannot overflow; a step of 0 (CW) gives point 1.
int16_t StimulusToPoint(const VnaState& s, double number, bool timeMode);

}  // namespace vorn
