/*
 * Turns text into numbers in two stages: Gather scans the characters into a plain ASCII body plus
 * sign and rough size, and FromGathered hands that body to std::from_chars and settles overflow
 * and underflow. ValChecked takes the leading number and ignores what follows, while CDbl demands
 * that the scan reach the end of the trimmed text. The other text conversions go through CDbl and
 * pass its error on before they narrow the double, so range rules for whole numbers and floats sit
 * in ToWhole and CSng.
 */
#include "base/text_number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace vorn {

namespace {

// Compared by hand so the result depends neither on the locale nor on whether char is signed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number gathered from text, as a clean ASCII form for std::from_chars.
struct Gathered {
  bool found = false;     // at least one mantissa digit
  bool negative = false;
  // The sign stays out because std::from_chars accepts no leading '+'; FromGathered applies it at
  // the end.
  std::string body;       // digits [. digits] [e [-] digits], no sign
  long long magnitude = 0;  // rough decimal exponent, to tell overflow from underflow
};

Converted<double> FromGathered(const Gathered& g) {
  Converted<double> r;
  if (!g.found) return r;
  double v = 0;
  auto res = std::from_chars(g.body.data(), g.body.data() + g.body.size(), v, std::chars_format::general);
  // from_chars reports too large and too small with the same code and leaves v untouched, so
  // magnitude decides: "1e400" has 1 + 400 = 401 and overflows, "1e-400" has 1 - 400 = -399 and
  // becomes 0.
  if (res.ec == std::errc::result_out_of_range) {
    if (g.magnitude > 0) {
      r.error = ConvError::Overflow;
      r.value = g.negative ? -DBL_MAX : DBL_MAX;
      return r;
    }
    v = 0;
  } else if (res.ec != std::errc() || std::isinf(v)) {
    r.error = ConvError::Overflow;
    r.value = g.negative ? -DBL_MAX : DBL_MAX;
    return r;
  }
  r.value = g.negative ? -v : v;
  if (r.value == 0) r.value = 0;  // no negative zero
  return r;
}

// Reads a number from s at i. With skipBlanks, blanks inside the number are passed
// over (the leading-number rule). Stops at the first character that is no part of it.
Gathered Gather(std::string_view s, size_t& i, bool skipBlanks) {
  Gathered g;
  auto skip = [&] {
    if (skipBlanks)
      while (i < s.size() && IsBlank(s[i])) ++i;
  };
  skip();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    g.negative = s[i] == '-';
    ++i;
    skip();
  }
  long long intDigits = 0;
  long long leadingFracZeros = 0;
  bool seenNonZero = false;
  size_t save = i;
  // Blanks are skipped after each digit, so Val reads "1 2" as 12; CDbl stops at the blank and
  // reports a mismatch.
  for (; i < s.size(); skip()) {
    if (IsDigit(s[i])) {
      g.body.push_back(s[i]);
      g.found = true;
      if (s[i] != '0') seenNonZero = true;
      // Leading zeros don't count: "007" gives 1.
      if (seenNonZero) ++intDigits;
      ++i;
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    skip();
    g.body.push_back('.');
    for (; i < s.size(); skip()) {
      if (!IsDigit(s[i])) break;
      g.body.push_back(s[i]);
      g.found = true;
      if (!seenNonZero) {
        if (s[i] == '0')
          ++leadingFracZeros;
        else
          seenNonZero = true;
      }
      ++i;
    }
  }
  if (!g.found) {
    i = save;
    g.body.clear();
    return g;
  }
  // "123" gives 3 and "0.001" gives -2. An all-zero mantissa gets -1000000, which stays negative
  // even after the largest capped exponent, 999999, so "0e999999" can never count as overflow.
  g.magnitude = seenNonZero ? (intDigits > 0 ? intDigits : -leadingFracZeros) : -1000000;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    size_t back = i;
    ++i;
    skip();
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      eneg = s[i] == '-';
      ++i;
      skip();
    }
    std::string ed;
    for (; i < s.size(); skip()) {
      if (!IsDigit(s[i])) break;
      ed.push_back(s[i]);
      ++i;
    }
    if (ed.empty()) {
      i = back;  // "1e" or "1e+": the number ends before the E
    } else {
      size_t nz = ed.find_first_not_of('0');
      ed = nz == std::string::npos ? "0" : ed.substr(nz);
      // The cap also keeps std::stoll below from throwing on a long exponent.
      if (ed.size() > 6) ed = "999999";  // far beyond any double either way
      g.body.push_back('e');
      if (eneg) g.body.push_back('-');
      g.body += ed;
      long long e = std::stoll(ed);
      g.magnitude += eneg ? -e : e;
    }
  }
  return g;
}

template <class I>
Converted<I> ToWhole(double v) {
  Converted<I> r;
  // NaN needs its own test: both range comparisons would be false for it, and casting it to an
  // integer is undefined.
  if (std::isnan(v)) {
    r.error = ConvError::Overflow;
    return r;
  }
  // Rounding comes before the range test, so for 16 bits 32767.5 becomes 32768 and overflows,
  // while -32768.5 becomes -32768 and fits. Infinities pass through unchanged and fail the test.
  double x = RoundHalfEven(v);
  // Range test in double: both limits of 16- and 32-bit types are exact doubles.
  if (x < static_cast<double>(std::numeric_limits<I>::min()) ||
      x > static_cast<double>(std::numeric_limits<I>::max())) {
    r.error = ConvError::Overflow;
    return r;
  }
  r.value = static_cast<I>(x);
  return r;
}

template <class I>
Converted<I> ToWhole(std::string_view text) {
  auto d = CDbl(text);
  if (!d.ok()) return {I{}, d.error};
  return ToWhole<I>(d.value);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const char* ConvErrorText(ConvError e) {
  switch (e) {
    case ConvError::None: return "";
    case ConvError::TypeMismatch: return "Type mismatch";
    case ConvError::Overflow: return "Overflow";
  }
  return "";
}

Converted<double> ValChecked(std::string_view text) {
  size_t i = 0;
  return FromGathered(Gather(text, i, true));
}

double Val(std::string_view text) { return ValChecked(text).value; }

Converted<double> CDbl(std::string_view text) {
  std::string_view t = Trim(text);
  size_t i = 0;
  Gathered g = Gather(t, i, false);
  // i counts within the trimmed view, so it must be compared with t, not text. "1e" stops before
  // the E and is a mismatch here, though Val gives 1.
  if (!g.found || i != t.size()) return {0.0, ConvError::TypeMismatch};
  return FromGathered(g);
}

double RoundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  double f = std::floor(v);
  double diff = v - f;  // exact for doubles
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  // A tie: f is kept if even, else the next number up is even. For -2.5, f is -3, so the result is
  // -2.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

double RoundHalfEven(double v, int digits) {
  // 10^22 is the largest power of ten a double holds exactly; other digit counts return v
  // unchanged.
  if (!std::isfinite(v) || digits < 0 || digits > 22) return digits == 0 ? RoundHalfEven(v) : v;
  double scale = std::pow(10.0, digits);
  // The tie is judged on the scaled product: 0.125 to 2 places gives 12.5, then 12, then 0.12.
  double y = v * scale;
  // Scaling can overflow only for values so large that they have no fraction to round.
  if (!std::isfinite(y)) return v;
  return RoundHalfEven(y) / scale;
}

Converted<int16_t> CInt(double v) { return ToWhole<int16_t>(v); }
Converted<int16_t> CInt(std::string_view text) { return ToWhole<int16_t>(text); }
Converted<int32_t> CLng(double v) { return ToWhole<int32_t>(v); }
Converted<int32_t> CLng(std::string_view text) { return ToWhole<int32_t>(text); }

Converted<float> CSng(double v) {
  Converted<float> r;
  // Unlike the whole-number conversions, NaN passes through without an error.
  if (std::isnan(v)) {
    r.value = std::numeric_limits<float>::quiet_NaN();
    return r;
  }
  if (std::isinf(v)) {
    r.error = ConvError::Overflow;
    return r;
  }
  // Values that round to FLT_MAX are still in range; beyond that overflow.
  constexpr double kLimit = static_cast<double>(FLT_MAX) * (1.0 + 0x1p-25);
  if (std::fabs(v) >= kLimit) {
    r.error = ConvError::Overflow;
    return r;
  }
  // Values between FLT_MAX and kLimit are clamped first, so the cast never sees a double outside
  // float's range.
  float f = static_cast<float>(std::fabs(v) > FLT_MAX ? std::copysign(static_cast<double>(FLT_MAX), v) : v);
  r.value = f;
  return r;
}

Converted<float> CSng(std::string_view text) {
  auto d = CDbl(text);
  if (!d.ok()) return {0.0f, d.error};
  return CSng(d.value);
}

Converted<bool> CBool(std::string_view text) {
  std::string_view t = Trim(text);
  if (EqualsNoCase(t, "true")) return {true, ConvError::None};
  if (EqualsNoCase(t, "false")) return {false, ConvError::None};
  // The empty text matches neither word and ends here as a type mismatch.
  auto d = CDbl(t);
  if (!d.ok()) return {false, d.error};
  return {d.value != 0, ConvError::None};
}

}  // namespace vorn
