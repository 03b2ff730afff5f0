#include "base/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace vorn {

namespace {

// Parses the "d.ddde+XX" text of std::to_chars' scientific form.
DecimalDigits FromScientific(const char* first, const char* last) {
  DecimalDigits d;
  const char* p = first;
  if (p < last && *p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p < last && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  if (p < last && *p == 'e') {
    ++p;
    bool neg = false;
    if (p < last && (*p == '+' || *p == '-')) neg = (*p++ == '-');
    int e = 0;
    for (; p < last && *p >= '0' && *p <= '9'; ++p) e = e * 10 + (*p - '0');
    d.exponent = neg ? -e : e;
  }
  if (d.digits.empty()) d.digits = '0';
  if (IsZero(d)) {
    d.exponent = 0;
    d.negative = false;
  }
  return d;
}

template <class F>
DecimalDigits Convert(F v, int significant, int maxSignificant) {
  significant = std::clamp(significant, 1, maxSignificant);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
  return FromScientific(buf, r.ptr);
}

}  // namespace

DecimalDigits ToDecimalDigits(double v, int significant) { return Convert(v, significant, 17); }
DecimalDigits ToDecimalDigits(float v, int significant) { return Convert(v, significant, 9); }

DecimalDigits ShortestDigits(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return FromScientific(buf, r.ptr);
}

DecimalDigits RoundDigits(const DecimalDigits& d, int keep) {
  DecimalDigits r;
  r.negative = d.negative;
  r.exponent = d.exponent;
  if (keep <= 0) {
    // Only a place left of the first digit remains: it takes 1 when the value is at
    // least one half of that place (keep == 0 and first digit >= 5), else 0.
    if (keep == 0 && !d.digits.empty() && d.digits[0] >= '5') {
      r.digits = '1';
      r.exponent = d.exponent + 1;
    } else {
      r.digits = '0';
      r.exponent = 0;
      r.negative = false;
    }
    return r;
  }
  r.digits = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(keep)));
  bool up = static_cast<size_t>(keep) < d.digits.size() && d.digits[keep] >= '5';
  r.digits.resize(static_cast<size_t>(keep), '0');
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (r.digits[i] == '9') {
        r.digits[i] = '0';
      } else {
        ++r.digits[i];
        break;
      }
    }
    if (i < 0) {
      // Carry out of the top digit: 99.9 -> 100, keep the digit count.
      r.digits.insert(r.digits.begin(), '1');
      r.digits.pop_back();
      ++r.exponent;
    }
  }
  if (IsZero(r)) {
    r.exponent = 0;
    r.negative = false;
  }
  return r;
}

void TrimTrailingZeros(DecimalDigits& d) {
  size_t n = d.digits.find_last_not_of('0');
  if (n == std::string::npos) {
    d.digits = '0';
    d.exponent = 0;
    return;
  }
  d.digits.resize(n + 1);
}

}  // namespace vorn
