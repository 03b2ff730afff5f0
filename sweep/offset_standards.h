#pragma once
// Reflection of a short or open calibration standard behind a lossy offset line, at the
// 50-ohm reference plane. loss is in Gohm/s as the kit stores it, delay one way in s,
// f in Hz. The line has the impedance Zc = 50 + (1 - j) loss x 1e9 / (4 pi f) x
// sqrt(f / 1e9) and the propagation gamma l = alpha + j (alpha + 2 pi f delay) with
// alpha = loss x 1e9 x delay / 100 x sqrt(f / 1e9); both transforms are exact. Both
// return false and write nothing when f is not above 0.

namespace vorn {

// Only the step from 50 ohms into the lossy line's impedance, for a reflection referred
// to the line: (rho + Gamma) / (1 + rho Gamma), rho = (Zc - 50) / (Zc + 50).
bool OffsetLineZc(double f, double loss, double gammaRe, double gammaIm, double& outRe,
                  double& outIm);

// The whole offset: the termination Gamma (referred to 50 ohms) referred to the line's
// impedance, carried over the line's round trip and referred back to 50 ohms.
bool OffsetStdGamma(double f, double loss, double delay, double gammaRe, double gammaIm,
                    double& outRe, double& outIm);

}  // namespace vorn
