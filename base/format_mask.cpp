#include "base/format_mask.h"

#include <cmath>
#include <optional>

#include "base/decimal_digits.h"
#include "base/number_text.h"

namespace vorn {

namespace {

struct Mask {
  int minInt = 0;      // "0" places left of the point
  int minDec = 0;      // decimals always written
  int maxDec = 0;      // decimals at most
  bool scientific = false;
  bool expPlus = false;  // "E+": the exponent's sign always written
  int minExp = 0;        // "0" places of the exponent
};

std::optional<Mask> ParseMask(std::string_view s) {
  Mask m;
  size_t i = 0;
  bool any = false;
  for (; i < s.size() && (s[i] == '#' || s[i] == '0'); ++i) {
    any = true;
    if (s[i] == '0') ++m.minInt;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && (s[i] == '#' || s[i] == '0'); ++i) {
      any = true;
      ++m.maxDec;
      if (s[i] == '0') m.minDec = m.maxDec;
    }
  }
  if (!any) return std::nullopt;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    if (i + 1 >= s.size() || (s[i + 1] != '-' && s[i + 1] != '+')) return std::nullopt;
    m.scientific = true;
    m.expPlus = s[i + 1] == '+';
    i += 2;
    size_t start = i;
    for (; i < s.size() && (s[i] == '#' || s[i] == '0'); ++i)
      if (s[i] == '0') ++m.minExp;
    if (i == start) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return m;
}

// Digits d[k] for the decimal place 10^p (p = exponent - k); '0' outside the digits.
char DigitAt(const DecimalDigits& d, int place) {
  int k = d.exponent - place;
  if (k < 0 || k >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(k)];
}

// Writes the decimals of places -1 .. -maxDec, dropping zeros below minDec.
void AppendDecimals(std::string& out, const DecimalDigits& d, int minDec, int maxDec) {
  std::string dec;
  for (int p = 1; p <= maxDec; ++p) dec.push_back(DigitAt(d, -p));
  while (static_cast<int>(dec.size()) > minDec && dec.back() == '0') dec.pop_back();
  if (!dec.empty()) {
    out.push_back('.');
    out += dec;
  }
}

std::string Fixed(const DecimalDigits& src, const Mask& m) {
  // Keep the digits down to place 10^-maxDec.
  DecimalDigits d = RoundDigits(src, src.exponent + 1 + m.maxDec);
  std::string out;
  if (d.negative) out.push_back('-');
  std::string ip;
  for (int p = d.exponent; p >= 0; --p) ip.push_back(DigitAt(d, p));
  // Strip zeros that the value itself does not need.
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? std::string() : ip.substr(nz);
  if (static_cast<int>(ip.size()) < m.minInt) ip.insert(0, static_cast<size_t>(m.minInt) - ip.size(), '0');
  out += ip;
  AppendDecimals(out, d, m.minDec, m.maxDec);
  return out;
}

std::string Scientific(const DecimalDigits& src, const Mask& m) {
  DecimalDigits d = RoundDigits(src, 1 + m.maxDec);
  std::string out;
  if (d.negative) out.push_back('-');
  out.push_back(d.digits[0]);
  DecimalDigits frac = d;
  frac.exponent = 0;  // mantissa d1.d2d3...
  AppendDecimals(out, frac, m.minDec, m.maxDec);
  int e = IsZero(d) ? 0 : d.exponent;
  out.push_back('E');
  if (e < 0)
    out.push_back('-');
  else if (m.expPlus)
    out.push_back('+');
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (static_cast<int>(digits.size()) < m.minExp) digits.insert(0, static_cast<size_t>(m.minExp) - digits.size(), '0');
  out += digits;
  return out;
}

}  // namespace

std::string FormatMask(double value, std::string_view mask) {
  auto m = ParseMask(mask);
  if (!m || !std::isfinite(value)) return GeneralText(value);
  DecimalDigits d = ToDecimalDigits(value, 15);
  return m->scientific ? Scientific(d, *m) : Fixed(d, *m);
}

}  // namespace vorn
