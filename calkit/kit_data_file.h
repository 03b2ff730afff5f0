#pragma once
// The standard data file (".dat"): 201 rows in ascending frequency, each the frequency
// in MHz and the real and imaginary part of one standard (eight values S11, S21, S12,
// S22 as pairs for a thru). Numbers are separated by commas, blanks or line ends; the
// 201 groups are taken in sequence and anything after them is ignored.

#include <string>
#include <string_view>

#include "calkit/kit_file.h"
#include "state/kit_state.h"

namespace vorn {

// Parse into `out` (frequencies in Hz). On failure `out` is left as it was.
KitReadResult ParseKitDataFile(std::string_view bytes, StandardDataTable& out);
KitReadResult ParseKitThruDataFile(std::string_view bytes, ThruDataTable& out);

}  // namespace vorn
