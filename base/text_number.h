#pragma once
// Text to number, and the conversions to whole numbers and 32-bit values that the
// file readers and dialogs use. "." is the only decimal point, whatever the locale.
//
// A conversion that the program's rules call an error (a text that is no number, a
// value out of range) returns its error to the caller; nothing throws.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

enum class ConvError { None, TypeMismatch, Overflow };

// "Type mismatch", "Overflow" (empty for None): the descriptions callers show.
const char* ConvErrorText(ConvError e);

template <class T>
struct Converted {
  T value{};
  ConvError error = ConvError::None;
  bool ok() const { return error == ConvError::None; }
};

// The leading number of a text: blanks (space, tab, CR, LF) anywhere in it are passed
// over; an optional sign, digits, an optional point with digits and an optional
// exponent (E or e, optional sign, digits) are taken; reading stops at the first other
// character. A text that does not begin with a number ("", "abc", "-", ".") gives 0.
// Overflow when the number is beyond the 64-bit range; far below it gives 0.
Converted<double> ValChecked(std::string_view text);
// ValChecked's value; an overflowing number gives the largest finite value of its sign.
double Val(std::string_view text);

// The whole text as one number: blanks before and after it are allowed, anything else
// is a type mismatch (also the empty text); a number beyond the 64-bit range overflows.
Converted<double> CDbl(std::string_view text);

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double v);
// v rounded to `digits` places after the point, a tie going to the even digit.
double RoundHalfEven(double v, int digits);

// To 16-bit / 32-bit whole numbers, halves to even; Overflow outside the range (and
// for NaN); a text that is no number is a type mismatch.
Converted<int16_t> CInt(double v);
Converted<int16_t> CInt(std::string_view text);
Converted<int32_t> CLng(double v);
Converted<int32_t> CLng(std::string_view text);

// To a 32-bit float, rounded to nearest; Overflow beyond its range.
Converted<float> CSng(double v);
Converted<float> CSng(std::string_view text);

// "True" / "False" (any letter case, blanks around allowed) or a number, non-zero
// being true; anything else is a type mismatch.
Converted<bool> CBool(std::string_view text);

}  // namespace vorn
