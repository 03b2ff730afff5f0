/*
 * Sends one receiver request, collects the whole reply as eight words and decodes only the
 * receivers the caller wants. The three public routines share Take for the exchange and Receiver
 * for the decoding.
 */
#include "instrument/single_readings.h"

#include <cmath>
#include <string>

#include "instrument/numeric.h"
#include "instrument/raw_decode.h"

namespace vorn {
namespace {

struct OneReading {
  std::string words[8];  // a0 I, a0 Q, a3 I, a3 Q, b0 I, b0 Q, b3 I, b3 Q
};

OneReading Take(PointStream& link) {
  OneReading r;
  link.SendUSB(kReadReceiversCmd);
  // The words must be read in array order, since Receiver finds them by position: 8 x 4 = 32
  // bytes.
  for (auto& w : r.words) w = link.ReadUSB(4);
  return r;
}

// Receiver 0 = a0, 1 = a3, 2 = b0, 3 = b3.
bool Receiver(const OneReading& r, int rx, const VnaState& state, double& re, double& im) {
  // Receiver 3 takes words 6 and 7.
  return DecodeRxValue(r.words[2 * rx], r.words[2 * rx + 1], state.plan.BandwidthIndex, 1.0, re,
                       im);
}

}  // namespace

bool ReadRxOnceA(PointStream& link, const VnaState& state, double& re, double& im) {
  const OneReading r = Take(link);
  return Receiver(r, 0, state, re, im);
}

bool ReadRxOnceB(PointStream& link, const VnaState& state, double& re, double& im) {
  const OneReading r = Take(link);
  return Receiver(r, 3, state, re, im);
}

bool ReadRxRatioOnce(PointStream& link, const VnaState& state, double& re, double& im,
                     double& magnitude) {
  const OneReading r = Take(link);
  double a0Re, a0Im, b3Re, b3Im;
  const bool okA = Receiver(r, 0, state, a0Re, a0Im);
  // Decoded even when a0 failed, so the magnitude of b3 does not depend on a0.
  const bool okB = Receiver(r, 3, state, b3Re, b3Im);
  CplxDiv(b3Re, b3Im, a0Re, a0Im, re, im);
  magnitude = std::sqrt(b3Re * b3Re + b3Im * b3Im);
  return okA && okB;
}

}  // namespace vorn
