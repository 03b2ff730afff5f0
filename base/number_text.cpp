#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/decimal_digits.h"
#include "base/text_number.h"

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
    std::memcpy(p, a, k);
    p += k;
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

__extension__ typedef unsigned __int128 Uint128;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// v < 10^8 as exactly 8 digits, in two independent halves of two pairs each.
inline void WriteEightDigits(char* p, uint32_t v) {
  const uint32_t hi = v / 10000, lo = v % 10000;
  std::memcpy(p, kDigitPairs + 2 * (hi / 100), 2);
  std::memcpy(p + 2, kDigitPairs + 2 * (hi % 100), 2);
  std::memcpy(p + 4, kDigitPairs + 2 * (lo / 100), 2);
  std::memcpy(p + 6, kDigitPairs + 2 * (lo % 100), 2);
}

// n < 10^15 as exactly 15 digits into out[0..15) (out holds 16).
inline void WriteFifteenDigits(char* out, uint64_t n) {
  char both[16];
  WriteEightDigits(both, static_cast<uint32_t>(n / 100'000'000));  // 7 digits and a leading 0
  WriteEightDigits(both + 8, static_cast<uint32_t>(n % 100'000'000));
  std::memcpy(out, both + 1, 15);
}

// The value a > 0 rounded to 15 significant digits exactly, in whole numbers: a is
// m x 2^q, and m x 10^(14 - e) shifted right by -q gives n with the bits shifted out
// as the remainder that decides the rounding. For 10^-5 <= a < 10^15 (the power of ten
// within 64 bits), which is most of what a calibration holds; false otherwise, and on
// an exact half (left to the exact conversion's tie rule).
bool FifteenDigitsInIntegers(double a, uint64_t& n, int& e) {
  static constexpr uint64_t kPow10Int[20] = {1ULL,
                                             10ULL,
                                             100ULL,
                                             1000ULL,
                                             10000ULL,
                                             100000ULL,
                                             1000000ULL,
                                             10000000ULL,
                                             100000000ULL,
                                             1000000000ULL,
                                             10000000000ULL,
                                             100000000000ULL,
                                             1000000000000ULL,
                                             10000000000000ULL,
                                             100000000000000ULL,
                                             1000000000000000ULL,
                                             10000000000000000ULL,
                                             100000000000000000ULL,
                                             1000000000000000000ULL,
                                             10000000000000000000ULL};
  if (!(a >= 1e-5 && a < 1e15)) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int shift = 1075 - biased;  // a = m x 2^-shift, shift from 3 to 70 here
  e = ((biased - 1023) * 1233) >> 12;  // floor(log10(a)), or one below or above it
  for (int tries = 0; tries < 3; ++tries) {
    const int p = 14 - e;
    if (p < 0 || p > 19) return false;
    const Uint128 x = static_cast<Uint128>(m) * kPow10Int[p];
    uint64_t q = static_cast<uint64_t>(x >> shift);
    if (q >= 1'000'000'000'000'000ULL) {
      ++e;
      continue;
    }
    if (q < 100'000'000'000'000ULL) {
      --e;
      continue;
    }
    const Uint128 rest = x - (static_cast<Uint128>(q) << shift);
    const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
    if (rest == half) return false;
    if (rest > half) ++q;
    if (q == 1'000'000'000'000'000ULL) {
      q = 100'000'000'000'000ULL;
      ++e;
    }
    n = q;
    return true;
  }
  return false;
}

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
  if (FifteenDigitsInIntegers(std::abs(v), n, e) || FifteenDigits(std::abs(v), n, e)) {
    char digits[16];
    WriteFifteenDigits(digits, n);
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

std::string RoundedText(double v, int decimals) { return GeneralText(RoundHalfEven(v, decimals)); }

}  // namespace vorn
