#include "instrument/numeric.h"

#include <bit>
#include <cfloat>
#include <cmath>

namespace vorn {
namespace {

// Stores v (an integral value) as a byte, or fails when it is not in 0..255 (NaN fails too).
bool StoreByte(double v, int& out) {
  if (!(v >= 0.0 && v <= 255.0)) return false;
  out = static_cast<int>(v);
  return true;
}

// Nearest integer, ties to the even one (the default rounding mode).
double RoundEven(double v) { return std::nearbyint(v); }

// Narrowing to a 32-bit float with IEEE overflow to +-infinity (a plain cast of an
// out-of-range value is undefined).
float ToSingle(double v) {
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(v);
}

}  // namespace

bool Split4Bytes(double value, int& b1, int& b2, int& b3, int& b4) {
  const double q = value / 16777216.0;
  const double hi = std::floor(q);
  if (!StoreByte(hi, b1)) return false;
  const double r = (q - hi) * 16777216.0;
  if (!StoreByte(std::floor(r / 65536.0), b2)) return false;
  const double c = std::fmod(RoundEven(r), 65536.0);
  if (!StoreByte(std::floor(c / 256.0), b3)) return false;
  return StoreByte(std::fmod(RoundEven(c), 256.0), b4);
}

bool Split3Bytes(int32_t value, int& hi, int& mid, int& lo) {
  if (!StoreByte(std::floor(value / 65536.0), hi)) return false;
  const int32_t r = value % 65536;  // keeps the sign of value
  if (!StoreByte(std::floor(r / 256.0), mid)) return false;
  return StoreByte(r % 256, lo);
}

bool Split2Bytes(int32_t value, int& hi, int& lo) {
  if (!StoreByte(std::floor(value / 256.0), hi)) return false;
  return StoreByte(value % 256, lo);
}

bool SplitDbl2Bytes(double value, int& hi, int& lo) {
  if (!StoreByte(std::floor(value / 256.0), hi)) return false;
  return StoreByte(std::fmod(RoundEven(value), 256.0), lo);
}

void IntToBytes(int16_t value, int& first, int& second) {
  const auto u = static_cast<uint16_t>(value);
  first = u & 0xFF;
  second = u >> 8;
}

bool BytesToLong(std::span<const uint8_t> bytes, int32_t& value) {
  value = 0;
  if (bytes.size() < 4) return false;
  const uint32_t u = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
                     (uint32_t{bytes[3]} << 24);
  value = static_cast<int32_t>(u);
  return true;
}

bool BytesToInt(std::span<const uint8_t> bytes, int16_t& value) {
  value = 0;
  if (bytes.size() < 2) return false;
  value = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
  return true;
}

bool BytesToSingle(std::span<const uint8_t> bytes, float& value) {
  value = 0.0f;
  if (bytes.size() < 4) return false;
  value = Bytes4ToSingle(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

float Bytes4ToSingle(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
  const uint32_t u = uint32_t{b1} | (uint32_t{b2} << 8) | (uint32_t{b3} << 16) | (uint32_t{b4} << 24);
  return std::bit_cast<float>(u);
}

void CplxSqrt(double re, double im, double& r1Re, double& r1Im, double& r2Re, double& r2Im) {
  const double m = std::sqrt(re * re + im * im);
  // The sign factor im / |im| has no value for im = 0. We take such an im as +0: the
  // first root then has a non-negative imaginary part, floored to +1e-12 like any other
  // tiny one (so a positive real input gives (sqrt(re), 1e-12), a negative one
  // (0, sqrt(-re))). The callers need a root with a non-zero imaginary part.
  const double sign = im < 0.0 ? -1.0 : 1.0;
  double i = std::sqrt((m - re) / 2.0) * sign;
  // A negative im too small to move m gives -0 here, which is not below 0: its floor is
  // +1e-12, as the rule reads.
  if (std::fabs(i) < 1e-12) i = i < 0.0 ? -1e-12 : 1e-12;
  const double r = std::sqrt((re + m) / 2.0);
  r1Re = r;
  r1Im = i;
  r2Re = -r;
  r2Im = -i;
}

float PhaseDeg(double re, double im) {
  double a;
  if (std::fabs(re) < 1e-9) {
    a = std::atan(im / 1e-9);
  } else if (re >= 0.0) {
    a = std::atan(im / re);
  } else if (im >= 0.0) {
    a = std::atan(im / re) + kPi;
  } else {
    a = std::atan(im / re) - kPi;
  }
  const float a32 = ToSingle(a);
  return ToSingle(static_cast<double>(a32) * 180.0 / kPi);
}

void PolarToRect(double magnitude, double angle, float& re, float& im) {
  re = ToSingle(magnitude * std::cos(angle));
  im = ToSingle(magnitude * std::sin(angle));
}

double MagTodB(double re, double im) { return 20.0 * Log10Floor(std::sqrt(re * re + im * im)); }

double Log10Floor(double x) {
  if (x < 1e-11) x = 1e-11;
  return std::log10(x);
}

double ReflToSWR(double re, double im) {
  double g = std::sqrt(re * re + im * im);
  if (g > 0.99) g = 0.99;
  return (1.0 + g) / (1.0 - g);
}

double OffsetLossFactor(double f, double loss, double delay) {
  return std::exp(-(loss * 1e9 * delay / 50.0) * std::sqrt(f / 1e9));
}

double DBmToVolts(float r, double level) {
  return std::sqrt(static_cast<double>(r) * std::pow(10.0, level / 10.0) * 0.001);
}

double VoltsToDBm(float r, double v) {
  if (v < 1e-10) v = 1e-10;
  double rr = r;
  if (rr < 1.0) rr = 1.0;
  return 10.0 * Log10Floor(v * v / rr / 0.001);
}

}  // namespace vorn
