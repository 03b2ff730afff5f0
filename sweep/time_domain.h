#pragma once
// The time-domain transform: the one-sided spectrum of one parameter, measured on a
// harmonic grid and delayed by 5 ns, becomes a real step response. A dc term from the
// termination, a window, the Hermitian extension, a real inverse DFT (Hartley form,
// computed through one complex FFT of half the size) and a running sum.

#include <string_view>
#include <vector>

#include "state/time_domain_state.h"

namespace vorn {

// Transform size N for a plan of numPoints: 512 -> 1024, 1024 -> 2048, 2048 -> 4096,
// 4096 -> 8192, any other count -> 2048. The transform reads input points 1 to N / 2.
int TimeDomainSize(int numPoints);
// The point counts a time-domain display supports: 512, 1024, 2048, 4096.
bool TimeDomainPointsSupported(int numPoints);

// n! as a double, 1 for n <= 0.
double Factorial(int n);
// Modified Bessel function of the first kind, order 0: 21 terms of its power series.
double BesselI0(double x);
// The Kaiser window over 0 .. m for beta: I0(beta sqrt(1 - (i/m)^2)) / I0(beta). Kept
// from one call to the next while m and beta stay the same (one a thread), so a
// transform of the same length and beta does not compute it again.
const std::vector<double>& KaiserWindow(int m, int beta);
// Re FFTWorkRe[0] = 3 X1 - 3 X2 + X3 from the real parts of elements 1 to 3, held to
// -1 ... +1.
void ExtrapolateDC(TimeDomainState& td);

// Reads TDInputRe / TDInputIm at 1 .. N/2 and writes TDStepResponse at 0 .. N.
// window: "Rect", "RaisedCos", "KaiserB" (others: no weighting); termination: "Auto",
// "Open", "Short", "Res" (others, and "Res" at -50 ohm: dc term 0); order: the Kaiser
// beta; resistance in ohms for "Res".
void ComputeTimeDomain(TimeDomainState& td, int numPoints, std::string_view window,
                       std::string_view termination, int order, double resistance);

// The same with the FFT's twiddles taken from a given value of pi in place of kPi; lets
// a check compare the algorithm with a direct sum free of the short pi.
void ComputeTimeDomainWithPi(TimeDomainState& td, int numPoints, std::string_view window,
                             std::string_view termination, int order, double resistance,
                             double pi);

}  // namespace vorn
