#pragma once
// The writers of the calibration file ("calfile04", 16 tagged sections) and the status
// file ("statusfile04", the display set-up alone). Each returns the whole file as bytes;
// the save commands write them to a temporary name and rename it into place.
//
// The remote library's calibration file (a library-variant state) has no display,
// marker, limit or module sections and adds "[rawportmatch]", the port-1 and port-2
// loads measured; its "[TRL]" section ends it, after the sections its older files had.
//
// Writing changes no state except that the marker set-up points are first brought up
// to date from channel 1's markers.

#include <string>

#include "state/vna_state.h"

namespace vorn {

std::string WriteCalFile(VnaState& state);
std::string WriteStatusFile(VnaState& state);

}  // namespace vorn
