#pragma once
// Reflection of a short or open calibration standard behind a lossy offset line, at the
// 50-ohm reference plane. loss is in Gohm/s as the kit stores it, delay one way in s,
// f in Hz. Both return false and write nothing when f is not above 0.

namespace vorn {

// Only the step from 50 ohms into the lossy line's impedance, for a termination
// reflection the caller has already delayed and attenuated: rho + Gamma / (1 + rho Gamma).
bool OffsetLineZc(double f, double loss, double gammaRe, double gammaIm, double& outRe,
                  double& outIm);

// The whole offset: line impedance, propagation over the delay and the termination.
bool OffsetStdGamma(double f, double loss, double delay, double gammaRe, double gammaIm,
                    double& outRe, double& outIm);

}  // namespace vorn
