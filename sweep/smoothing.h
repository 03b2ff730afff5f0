#pragma once
// Trace smoothing (a weighted moving window over neighbouring display points) and the
// natural cubic spline through the time-domain step response.

#include <string_view>

#include "platform/prompter.h"
#include "state/display_arrays.h"
#include "state/smoothing_settings.h"
#include "state/time_domain_state.h"
#include "sweep/graph_port.h"

namespace vorn {

// Graph types whose values go through the smoothing when it is on.
bool IsSmoothedGraphType(std::string_view graphType);
// Smoothing is on and has a window: SmoothOn set and a percentage above 0.
inline bool SmoothingRuns(const SmoothingSettings& s) {
  return s.SmoothOn && s.SmoothingPercent > 0;
}
// Window length for a percentage of a plan's points: Int(percent x points / 100), at
// least 1, made odd when above 3.
int SmoothingAperture(int smoothingPercent, int numPoints);

// Smooths point n of channel c (1..4) from PlottedValues into TraceValuesSingle and
// plots the result (the point n - H, H half the window), filling the first and last H
// points from the first and last full windows.
// fmt keeps the window's weights between calls.
void SmoothTrace(DisplayArrays& arrays, TraceFormatState& fmt, int smoothingPercent,
                 int numPoints, GraphPort& graph, int channel, int point, int traceFlag);

// Number of spline knots for a plan: the transform size (2 x NumPoints for the
// supported counts).
int TDSplineKnots(int numPoints);
// Fills TDSecondDerivs from TDStepResponse over the knot grid
// t_j = (j - 1) x dt - 5 ns, dt = TDMaxSpanNs x 1e-9 / (M - 1). A TDMaxSpanNs of 0 is
// set to 10 first.
void TDSplineInit(TimeDomainState& td, int numPoints);
// The spline's value at t seconds; outside the grid the end cubics extrapolate. A zero
// knot interval shows "Cubic Spline Data Error" ("TD Computation") and gives 0.
double TDSplineEval(TimeDomainState& td, int numPoints, double t, Prompter& prompter);

}  // namespace vorn
