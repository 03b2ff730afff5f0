#pragma once
// The decimal digits of a binary floating-point value, as the number texts and masks
// build on them: value = 0.d1d2d3... x 10^(exponent + 1), that is d1.d2d3... x 10^exponent.
// Produced with std::to_chars, so the digits never depend on the locale.

#include <string>

namespace vorn {

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits, no leading zeros; "0" for zero
  int exponent = 0;    // decimal exponent of the first digit
};

// v rounded to `significant` digits (1 to 17), trailing zeros kept. v must be finite.
DecimalDigits ToDecimalDigits(double v, int significant);
// The same for a 32-bit value, with the digits of its own precision (1 to 9).
DecimalDigits ToDecimalDigits(float v, int significant);

// The fewest digits that convert back to exactly v (at most 9). v must be finite.
DecimalDigits ShortestDigits(float v);

// Rounds the digits at `keep` digits (counted from the first), halves away from zero.
// keep <= 0 rounds at a place left of the first digit: the result is zero, or a single
// "1" one place up when the dropped digits are at least one half of that place.
// The result has exactly max(keep, 1) digits (a carry out of the top moves the exponent).
DecimalDigits RoundDigits(const DecimalDigits& d, int keep);

// Drops trailing zero digits (keeps at least one digit).
void TrimTrailingZeros(DecimalDigits& d);

inline bool IsZero(const DecimalDigits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

}  // namespace vorn
