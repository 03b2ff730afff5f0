#include "base/format_mask.h"

#include <cmath>
#include <cstdint>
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

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kPow10Int[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                  10000000ull, 100000000ull, 1000000000ull, 10000000000ull};

// The value scaled to its last written place, rounded half away from zero, without
// the detour through 15 decimal digits: false when that detour could change the result
// (a value within a few units of 1e-15 of a tie) or the value is out of this range.
bool RoundScaled(double scaled, uint64_t& n) {
  if (!(scaled < 1e15)) return false;
  const double whole = std::floor(scaled);
  const double frac = scaled - whole;  // exact below 2^52
  if (std::fabs(frac - 0.5) <= scaled * 1e-14 + 1e-15) return false;
  n = static_cast<uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  return true;
}

// Appends the maxDec digits of `dec`, the trailing zeros beyond minDec dropped, after
// the decimal point.
void AppendDecimalsOf(char*& o, uint64_t dec, int minDec, int maxDec) {
  char digits[12] = {};
  for (int k = maxDec - 1; k >= 0; --k) {
    digits[k] = static_cast<char>('0' + dec % 10);
    dec /= 10;
  }
  int n = maxDec;
  while (n > 0 && n > minDec && digits[n - 1] == '0') --n;
  if (n == 0) return;
  *o++ = '.';
  for (int k = 0; k < n; ++k) *o++ = digits[k];
}

char* AppendUnsigned(char* o, uint64_t v, int minDigits) {
  char digits[24];
  int n = 0;
  while (v > 0) {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  while (n < minDigits) digits[n++] = '0';
  while (n > 0) *o++ = digits[--n];
  return o;
}

bool FastFixed(double value, const Mask& m, std::string& out) {
  if (m.maxDec > 10 || m.minInt > 20) return false;
  uint64_t n = 0;
  if (!RoundScaled(std::fabs(value) * kPow10[m.maxDec], n)) return false;
  char buf[64];
  char* o = buf;
  if (value < 0 && n != 0) *o++ = '-';
  o = AppendUnsigned(o, n / kPow10Int[m.maxDec], m.minInt);
  AppendDecimalsOf(o, n % kPow10Int[m.maxDec], m.minDec, m.maxDec);
  out.assign(buf, o);
  return true;
}

bool FastScientific(double value, const Mask& m, std::string& out) {
  if (m.maxDec > 9 || m.minExp > 20) return false;
  const double a = std::fabs(value);
  int e = 0;
  uint64_t n = 0;
  if (a != 0.0) {
    if (!(a >= 1e-22 && a < 1e22)) return false;
    e = static_cast<int>(std::floor(std::log10(a)));
    double mant = 0.0;
    for (int tries = 0; tries < 3; ++tries) {
      if (e < -22 || e > 22) return false;
      mant = e >= 0 ? a / kPow10[e] : a * kPow10[-e];
      if (mant >= 10.0) {
        ++e;
      } else if (mant < 1.0) {
        --e;
      } else {
        break;
      }
    }
    if (!(mant >= 1.0 && mant < 10.0)) return false;
    if (!RoundScaled(mant * kPow10[m.maxDec], n)) return false;
    if (n >= kPow10Int[m.maxDec + 1]) {  // 9.9996 -> 10.00: one place up
      n /= 10;
      ++e;
    }
  }
  char buf[64];
  char* o = buf;
  if (value < 0 && n != 0) *o++ = '-';
  *o++ = static_cast<char>('0' + n / kPow10Int[m.maxDec]);
  AppendDecimalsOf(o, n % kPow10Int[m.maxDec], m.minDec, m.maxDec);
  *o++ = 'E';
  if (e < 0) {
    *o++ = '-';
  } else if (m.expPlus) {
    *o++ = '+';
  }
  o = AppendUnsigned(o, static_cast<uint64_t>(e < 0 ? -e : e), m.minExp > 0 ? m.minExp : 1);
  out.assign(buf, o);
  return true;
}

std::string Digitwise(double value, const Mask& m) {
  DecimalDigits d = ToDecimalDigits(value, 15);
  return m.scientific ? Scientific(d, m) : Fixed(d, m);
}

}  // namespace

std::string FormatMaskDigitwise(double value, std::string_view mask) {
  auto m = ParseMask(mask);
  if (!m || !std::isfinite(value)) return GeneralText(value);
  return Digitwise(value, *m);
}

std::string FormatMask(double value, std::string_view mask) {
  auto m = ParseMask(mask);
  if (!m || !std::isfinite(value)) return GeneralText(value);
  std::string out;
  if (m->scientific ? FastScientific(value, *m, out) : FastFixed(value, *m, out)) return out;
  return Digitwise(value, *m);
}

}  // namespace vorn
