#pragma once
// The general number text of the file formats and dialogs: the value rounded to 15
// significant digits (7 for a 32-bit value), trailing zeros and a trailing point
// dropped, "." as the decimal point whatever the locale, and exponent form (mantissa,
// "E", the exponent's sign and at least two digits: 1E-05, 1.5E+12) when the decimal
// exponent is below -4 or at least 15 (7 for a 32-bit value).
//
// Two spellings of it are in use:
//  - GeneralText: no leading blank, a 0 before the point below 1 ("0.5", "-0.25").
//    Numbers inside texts, boxes, result texts and the comma/quote item files.
//  - ShortText: one blank before a value that is not negative (the minus sign takes
//    its place otherwise) and no 0 before the point (" .5", "-.25", " 3"). The printed
//    number of print lines (which add one blank after it) and of graph texts.
//
// Infinities and NaN, which no stored value should hold, are written "INF", "-INF"
// and "NAN" so that a text is always produced.

#include <string>

namespace vorn {

std::string GeneralText(double v);
std::string GeneralTextSingle(float v);
// GeneralText of v rounded half to even at `decimals` places ("3.14" for 3.14159, 2).
std::string RoundedText(double v, int decimals);

// A 32-bit value in the same spelling as GeneralTextSingle, but with the fewest digits
// that read back as exactly the same value: 7 or fewer for most values, up to 9 where
// 7 digits cannot tell two neighbouring values apart. For files that must give back
// the Single they were written with.
std::string RoundTripTextSingle(float v);

// GeneralText and RoundTripTextSingle written into a buffer of at least
// kNumberTextMax bytes, without allocating (the file writers' hot path); the end of
// the text is returned.
inline constexpr int kNumberTextMax = 48;
char* WriteGeneralText(char* buf, double v);
char* WriteRoundTripTextSingle(char* buf, float v);

std::string ShortText(double v);
std::string ShortTextSingle(float v);

// Plain decimal digits of a whole number, with a minus sign when negative.
std::string IntegerText(long long v);

}  // namespace vorn
