#include "base/number_text.h"

#include <charconv>
#include <cmath>

#include "base/decimal_digits.h"

namespace vorn {

namespace {

constexpr int kDoubleDigits = 15;
constexpr int kSingleDigits = 7;

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// d rounded already; maxExp is the exponent from which exponent form is used.
std::string Compose(DecimalDigits d, int maxExp, bool leadingZero) {
  TrimTrailingZeros(d);
  std::string out;
  if (d.negative) out.push_back('-');
  if (IsZero(d)) return "0";
  const std::string& g = d.digits;
  const int e = d.exponent;
  if (e < -4 || e >= maxExp) {
    out.push_back(g[0]);
    if (g.size() > 1) {
      out.push_back('.');
      out.append(g, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(e < 0 ? '-' : '+');
    int a = e < 0 ? -e : e;
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
    return out;
  }
  if (e >= 0) {
    const size_t intDigits = static_cast<size_t>(e) + 1;
    if (g.size() <= intDigits) {
      out += g;
      out.append(intDigits - g.size(), '0');
    } else {
      out.append(g, 0, intDigits);
      out.push_back('.');
      out.append(g, intDigits, std::string::npos);
    }
    return out;
  }
  if (leadingZero) out.push_back('0');
  out.push_back('.');
  out.append(static_cast<size_t>(-e - 1), '0');
  out += g;
  return out;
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

}  // namespace

std::string GeneralText(double v) { return Double(v, true); }
std::string GeneralTextSingle(float v) { return Single(v, true); }
std::string RoundTripTextSingle(float v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  return Compose(ShortestDigits(v), kSingleDigits, true);
}
std::string ShortText(double v) { return WithSignSpace(Double(v, false)); }
std::string ShortTextSingle(float v) { return WithSignSpace(Single(v, false)); }

std::string IntegerText(long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace vorn
