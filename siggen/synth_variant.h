#pragma once
// Conversions of the library's Variant parameters. A text must be a number as a
// whole (blanks around allowed); otherwise std::invalid_argument("Type mismatch").
// Out of the target type's range: std::overflow_error("Overflow").

#include <cstdint>
#include <string>

#include "siggen/include/synvex01_vorn.h"

namespace vorn {

double VariantToDouble(const Synvex01Variant& v);
float VariantToSingle(const Synvex01Variant& v);
int16_t VariantToInt16(const Synvex01Variant& v);
int32_t VariantToInt32(const Synvex01Variant& v);
// A number as its general text; Empty as "".
std::string VariantToText(const Synvex01Variant& v);

}  // namespace vorn
