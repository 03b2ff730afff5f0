#pragma once
// The devices of the four demonstrations and the sweep plans they are shown with.
//
// Each device is an RF model, not a curve: a cascade of ABCD matrices of real lumped
// filter prototypes (with finite Q) and transmission lines, converted to S parameters
// in a 50-ohm system.
//   1 attenuator: a 10 dB pad between two short lossy connector lines;
//   2 band-pass filter: 5th-order 0.1 dB Chebyshev, 1 GHz centre, 10 % bandwidth, Q 180;
//   3 low-pass filter: 7th-order 0.1 dB Chebyshev LC ladder, 1 GHz cut-off, Q 120;
//   4 stepped-impedance line: 50 / 75 / 35 / 50 ohm sections of 60 mm each (air-spaced,
//     velocity factor 0.7), seen in the time domain.

#include <string>
#include <vector>

#include "sim/rf_models.h"

namespace vorn::sim {

inline constexpr int kDemoSets = 4;

struct DemoSet {
  int number = 0;        // 1 to 4
  std::string name;      // as the Select Demo dialog names it
  double startHz = 0.0;  // the plan the set's calibration file sets
  double stopHz = 0.0;
  int points = 0;        // at most 1024: a demo sweep reply is at most 65536 bytes
  TwoPortFn device;
};

// Set 1 to 4; any other number gives set 2.
const DemoSet& DemoSetInfo(int number);

// The frequency of plan point i (1-based) of a set.
double DemoPointFrequency(const DemoSet& set, int i);

// ABCD (chain) parameters of a two-port and their conversion to S parameters.
struct Abcd {
  Cplx a = 1.0, b = 0.0, c = 0.0, d = 1.0;
};
Abcd operator*(const Abcd& x, const Abcd& y);
Abcd SeriesImpedance(Cplx z);
Abcd ShuntAdmittance(Cplx y);
// A lossless-or-lossy uniform line of impedance z and propagation gamma x length.
Abcd LineAbcd(Cplx z, Cplx gammaLength);
SMatrix AbcdToS(const Abcd& m, double z0 = 50.0);

// Element values g1 .. gn of a Chebyshev low-pass prototype (source and load 1 ohm,
// odd order).
std::vector<double> ChebyshevPrototype(int order, double rippleDb);

// The four devices on their own (also used by tests of what the demo should show).
SMatrix DemoAttenuator(double f);
SMatrix DemoBandPass(double f);
SMatrix DemoLowPass(double f);
SMatrix DemoSteppedLine(double f);

}  // namespace vorn::sim
