#pragma once
// Conversions of the remote methods' variant arguments to the numbers and texts the
// methods need, and of numbers to result texts. "." is the decimal point whatever the
// locale, in both directions.
//
// A text argument converts to a number only when the whole text is one number (blanks
// around it allowed); an empty argument is 0 or "". A conversion that fails reports a
// type mismatch or an overflow, as the automation conversions do.

#include <string>

#include "base/text_number.h"
#include "remote/include/vorn_variant.h"

namespace vorn::remote {

Converted<double> ToDouble(const VornVariant& v);
Converted<float> ToSingle(const VornVariant& v);
// ToSingle for an argument the method then checks against its range: a NaN or an
// infinity stays what it is, so that the check refuses it as out of range.
Converted<float> ToRangedSingle(const VornVariant& v);
// For a number a method computes with or stores: a NaN or an infinity fails the
// conversion (a type mismatch), so that the method answers as for a bad value.
Converted<double> ToFiniteDouble(const VornVariant& v);
Converted<float> ToFiniteSingle(const VornVariant& v);
Converted<int16_t> ToInt16(const VornVariant& v);
Converted<int32_t> ToInt32(const VornVariant& v);
// A NaN or an infinity is no Boolean (a type mismatch).
Converted<bool> ToBool(const VornVariant& v);
// The text of a value: texts as they are, numbers in the general number text, Booleans
// "True" / "False", empty "".
std::string ToText(const VornVariant& v);

}  // namespace vorn::remote
