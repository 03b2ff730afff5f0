#pragma once
// Lengths derived from measured standard data: the offset lengths of a short and an
// open from the phase slope of their tables, and the thru's electrical length.
//
// The phase step between two neighbouring rows is wrapped into -180..180 degrees, so a
// step across the +/-180 degree line counts as the small step it is. Two rows at the
// same frequency give no slope: the result is then empty.

#include <optional>

#include "state/kit_state.h"

namespace vorn {

// Offset length (m) of a short from rows 200 and 201 of its table.
std::optional<double> ShortOffsetFromData(const StandardDataTable& shortTable);
// Offset length (m) of an open from rows 100 and 101 of its table.
std::optional<double> OpenOffsetFromData(const StandardDataTable& openTable);
// Electrical length (mm, not negative) of the thru from the S12 phase at rows 200, 201.
std::optional<double> ThruLengthMm(const ThruDataTable& thru);

}  // namespace vorn
