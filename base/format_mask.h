#pragma once
// Picture masks for numbers: "###0.0000", "#0.00###", "##0.00", "0.00#E-#",
// "0.0000E-00", "0000", "#######.00", "#0.0E+00" and the like.
//
//  - Left of the point, every integer digit of the value is written; a "0" place makes
//    the text at least that many digits long (leading zeros), a "#" place adds nothing.
//  - Right of the point, the places give the most decimals (all places) and the least
//    (up to the last "0" place); the value is rounded at the most, halves away from
//    zero, and trailing zeros beyond the least are dropped. No point is written when
//    no decimal remains.
//  - "E-" or "E+" followed by digit places gives scientific form with one digit before
//    the point (1 to 9.99.. for a value that is not zero); "E-" writes a minus sign for
//    a negative exponent only, "E+" always writes the sign; the exponent has at least as
//    many digits as there are "0" places after the E. Zero has exponent 0.
//  - A minus sign precedes a negative value, unless the value rounds to zero.
//  - No thousands separators; "." is the decimal point whatever the locale.
//
// Rounding starts from the value's 15-significant-digit decimal form, so a value
// written as 1.005 rounds to 1.01 under "0.00".
//
// A mask outside this grammar gives the general number text of the value.

#include <string>
#include <string_view>

namespace vorn {

std::string FormatMask(double value, std::string_view mask);

// The same text built digit by digit from the 15-digit decimal form: FormatMask takes
// a shorter road where the result cannot differ, and this one elsewhere.
std::string FormatMaskDigitwise(double value, std::string_view mask);

}  // namespace vorn
