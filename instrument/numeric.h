#pragma once
// Small stateless routines shared by the whole program: big-endian byte splitting of
// command arguments, little-endian unpacking of instrument bytes, complex arithmetic on
// separate real and imaginary parts, and magnitude / phase / dB / SWR / power
// conversions. Their floors and clips are part of the behaviour.

#include <cmath>
#include <cstdint>
#include <span>

namespace vorn {

// The value of pi these routines use.
inline constexpr double kPi = 3.14159265;

// Splitters: bytes most significant first. They return false (and write no output from
// the failing byte on) when a byte falls outside 0..255.
bool Split4Bytes(double value, int& b1, int& b2, int& b3, int& b4);
bool Split3Bytes(int32_t value, int& hi, int& mid, int& lo);
bool Split2Bytes(int32_t value, int& hi, int& lo);
bool SplitDbl2Bytes(double value, int& hi, int& lo);
void IntToBytes(int16_t value, int& first, int& second);

// Unpackers: little-endian from the first elements of the array. An array shorter than
// the value needs gives false and a value of 0.
bool BytesToLong(std::span<const uint8_t> bytes, int32_t& value);
bool BytesToInt(std::span<const uint8_t> bytes, int16_t& value);
bool BytesToSingle(std::span<const uint8_t> bytes, float& value);
float Bytes4ToSingle(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);

void CplxSqrt(double re, double im, double& r1Re, double& r1Im, double& r2Re, double& r2Im);
float PhaseDeg(double re, double im);
void PolarToRect(double magnitude, double angle, float& re, float& im);
double MagTodB(double re, double im);
double Log10Floor(double x);
double ReflToSWR(double re, double im);
double OffsetLossFactor(double f, double loss, double delay);
double DBmToVolts(float r, double level);
double VoltsToDBm(float r, double v);

// The complex product, quotient and magnitude sit on every per-point path, so they are
// inline.
inline double CplxMag(double re, double im) { return std::sqrt(re * re + im * im); }

inline void CplxMul(double aRe, double aIm, double bRe, double bIm, double& re, double& im) {
  const double r = aRe * bRe - aIm * bIm;
  const double i = bRe * aIm + aRe * bIm;
  re = r;
  im = i;
}

// a / b with the divisor's squared magnitude floored at 1e-13, without a fallback (the
// remote library's form): false when the arithmetic overflowed or met a non-number, re
// and im then holding the IEEE results (infinite or NaN).
inline bool CplxDivNoFallback(double aRe, double aIm, double bRe, double bIm, double& re,
                              double& im) {
  double d = bRe * bRe + bIm * bIm;
  if (d < 1e-13) d = 1e-13;
  const double nRe = bRe * aRe + bIm * aIm;
  const double nIm = bRe * aIm - bIm * aRe;
  const double r = nRe / d;
  const double i = nIm / d;
  re = r;
  im = i;
  // An overflow or non-number on the way shows in d, r or i: x - x is 0 for a finite x
  // and NaN otherwise.
  return (d - d) + (r - r) + (i - i) == 0.0;
}

// a / b as above; an arithmetic failure gives (1e-6, 1e-9) instead.
inline void CplxDiv(double aRe, double aIm, double bRe, double bIm, double& re, double& im) {
  double r = 0.0;
  double i = 0.0;
  if (CplxDivNoFallback(aRe, aIm, bRe, bIm, r, i)) {
    re = r;
    im = i;
  } else {
    re = 1e-6;
    im = 1e-9;
  }
}

}  // namespace vorn
