#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/decimal_digits.h"

namespace vorn {

namespace {

constexpr int kDoubleDigits = 15;
constexpr int kSingleDigits = 7;

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Writes the digits g[0..n) of a value g0.g1g2... x 10^e (no trailing zeros, not all
// zero) into out; maxExp is the exponent from which exponent form is used. Returns the
// end. out holds at least kNumberTextMax bytes.
char* ComposeChars(char* out, bool negative, const char* g, size_t n, int e, int maxExp, bool leadingZero) {
  char* p = out;
  if (negative) *p++ = '-';
  auto put = [&](const char* a, size_t k) {
    for (size_t i = 0; i < k; ++i) *p++ = a[i];
  };
  if (e < -4 || e >= maxExp) {
    *p++ = g[0];
    if (n > 1) {
      *p++ = '.';
      put(g + 1, n - 1);
    }
    *p++ = 'E';
    *p++ = e < 0 ? '-' : '+';
    int a = e < 0 ? -e : e;
    if (a < 10) *p++ = '0';
    return std::to_chars(p, out + kNumberTextMax, a).ptr;
  }
  if (e >= 0) {
    const size_t intDigits = static_cast<size_t>(e) + 1;
    if (n <= intDigits) {
      put(g, n);
      for (size_t i = n; i < intDigits; ++i) *p++ = '0';
    } else {
      put(g, intDigits);
      *p++ = '.';
      put(g + intDigits, n - intDigits);
    }
    return p;
  }
  if (leadingZero) *p++ = '0';
  *p++ = '.';
  for (int i = 0; i < -e - 1; ++i) *p++ = '0';
  put(g, n);
  return p;
}

// d rounded already; maxExp is the exponent from which exponent form is used.
std::string Compose(DecimalDigits d, int maxExp, bool leadingZero) {
  TrimTrailingZeros(d);
  if (IsZero(d)) return "0";
  char buf[kNumberTextMax];
  char* end = ComposeChars(buf, d.negative, d.digits.data(), d.digits.size(), d.exponent, maxExp, leadingZero);
  return std::string(buf, end);
}

char* CopyText(char* buf, const std::string& s) {
  for (char c : s) *buf++ = c;
  return buf;
}

std::string Double(double v, bool leadingZero) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  return Compose(ToDecimalDigits(v, kDoubleDigits), kDoubleDigits, leadingZero);
}

std::string Single(float v, bool leadingZero) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  return Compose(ToDecimalDigits(v, kSingleDigits), kSingleDigits, leadingZero);
}

std::string WithSignSpace(std::string s) {
  if (s.empty() || s[0] != '-') s.insert(s.begin(), ' ');
  return s;
}

// The powers of ten that a 64-bit mantissa holds exactly.
constexpr int kExactPowers = 28;
constexpr long double kPow10[kExactPowers] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The value a > 0 rounded to 15 significant digits: n (10^14 <= n < 10^15) times
// 10^(e - 14). a times the power of ten is formed with one rounding to 64 bits, which
// puts it within 2^-14 of the exact product below 10^15; where its fraction lies that
// close to one half, or a is outside the exact powers, the answer is false and the
// caller takes the exact (slower) conversion.
bool FifteenDigits(double a, uint64_t& n, int& e) {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    return false;
  } else {
    if (!(a >= std::numeric_limits<double>::min())) return false;  // subnormal
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
    e = (binaryExponent * 1233) >> 12;  // floor(log10(a)), or one below or above it
    for (int tries = 0; tries < 3; ++tries) {
      const int p = 14 - e;
      if (p >= kExactPowers || -p >= kExactPowers) return false;
      const long double x = p >= 0 ? static_cast<long double>(a) * kPow10[p] : static_cast<long double>(a) / kPow10[-p];
      if (x >= 1e15L) {
        ++e;
        continue;
      }
      if (x < 1e14L) {
        --e;
        continue;
      }
      n = static_cast<uint64_t>(x);
      const long double frac = x - static_cast<long double>(n);
      constexpr long double kDoubt = 1.0L / 8192;  // two steps of x's last bit
      if (frac > 0.5L - kDoubt && frac < 0.5L + kDoubt) return false;
      if (frac > 0.5L) ++n;
      if (n == 1'000'000'000'000'000ULL) {
        n = 100'000'000'000'000ULL;
        ++e;
      }
      return true;
    }
    return false;
  }
}

}  // namespace

char* WriteGeneralText(char* buf, double v) {
  if (!std::isfinite(v)) return CopyText(buf, NonFiniteText(v));
  // The general form of std::to_chars at 15 digits is this text with a small "e":
  // exponent form below 1E-4 and from 1E+15, trailing zeros dropped.
  if (v == 0) {
    *buf = '0';
    return buf + 1;
  }
  uint64_t n = 0;
  int e = 0;
  if (FifteenDigits(std::abs(v), n, e)) {
    char digits[16];
    std::to_chars(digits, digits + sizeof digits, n);
    size_t count = 15;
    while (count > 1 && digits[count - 1] == '0') --count;
    return ComposeChars(buf, v < 0, digits, count, e, kDoubleDigits, true);
  }
  char* end = std::to_chars(buf, buf + kNumberTextMax, v, std::chars_format::general, kDoubleDigits).ptr;
  // The exponent, when there is one, takes at most the last five characters ("e-308").
  for (char* p = end - 1; p >= buf && p >= end - 5; --p)
    if (*p == 'e') *p = 'E';
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {  // no negative zero
    buf[0] = '0';
    return buf + 1;
  }
  return end;
}

char* WriteRoundTripTextSingle(char* buf, float v) {
  if (!std::isfinite(v)) return CopyText(buf, NonFiniteText(v));
  if (v == 0.0f) {
    *buf = '0';
    return buf + 1;
  }
  // The shortest scientific form "d.ddde+XX" gives the digits and the exponent.
  char sci[kNumberTextMax];
  char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
  const char* p = sci;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  char digits[16];
  size_t n = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  while (n > 1 && digits[n - 1] == '0') --n;
  int e = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, e);
  return ComposeChars(buf, negative, digits, n, e, kSingleDigits, true);
}

std::string GeneralText(double v) {
  char buf[kNumberTextMax];
  return std::string(buf, WriteGeneralText(buf, v));
}
std::string GeneralTextSingle(float v) { return Single(v, true); }
std::string RoundTripTextSingle(float v) {
  char buf[kNumberTextMax];
  return std::string(buf, WriteRoundTripTextSingle(buf, v));
}
std::string ShortText(double v) { return WithSignSpace(Double(v, false)); }
std::string ShortTextSingle(float v) { return WithSignSpace(Single(v, false)); }

std::string IntegerText(long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace vorn
