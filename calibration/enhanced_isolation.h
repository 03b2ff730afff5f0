#pragma once
// Enhanced isolation: the crosstalk of each direction as a linear function of the raw
// port reflections of the same sweep,
//   If = If0 + IfP1 x M11 + IfP2 x M22,   Ir = Ir0 + IrP1 x M11 + IrP2 x M22,
// solved per point from the crosstalk measured with pairs of standards on the two ports,
// and for the two-port calibrations refined above 100 MHz by a parabolic search on the
// mismatch between the model and those measurements.
//
// Points are 1-based; a point outside 1 .. NumPoints changes nothing.

#include <string_view>

#include "instrument/cplx.h"
#include "state/vna_state.h"
#include "sweep/correction.h"

namespace vorn {

// The refinement's selector: the two-kit variant's text; any other text is the
// one-kit and module variants'.
inline constexpr std::string_view kIsoInsertable = "insertable";
inline constexpr std::string_view kIsoNonInsertable = "non-insertable";

// Above this frequency (strictly) the two-port variants refine their terms.
inline constexpr double kIsoRefineAboveHz = 1e8;
// A model cost at or below this ends the refinement.
inline constexpr double kIsoCostGoal = 5e-6;

// Short/short, open/open, short/open and load/load states. The constant terms are the
// load/load crosstalk less the port terms times the load reflections; the load/load
// crosstalk as measured is kept in CalIsoLLS21 / CalIsoLLS12.
void Compute_EnhIsoTwoKit(VnaState& vna, int i);
// Short/open, open/short, load/short and short/load states.
void Compute_EnhIsoOneKit(VnaState& vna, int i);
// The one-kit variant with the electronic module's own leakage (as the receivers see
// it) taken off the states in which the module presents short/open and load/load.
void Compute_EnhIsoModule(VnaState& vna, int i, Cplx fwdSO, Cplx fwdLL, Cplx revSO, Cplx revLL);
// Forward only, port-1 open, short and load steps: If = If0 + IfP1 x M11. IfP2 keeps a
// copy of the load-step crosstalk.
void Compute_EnhIsoOnePath(VnaState& vna, int i);

// The parabolic refinement of point i.
void OptimiseIsoTerms(VnaState& vna, int i, std::string_view selector);
// Refines one real component t of a term array of point i.
void TryIsoTerm(VnaState& vna, double& t, int i, std::string_view selector);
// The vertex of the parabola through three points, with the floors of 1e-21 on the
// denominator and on the curvature.
void ParabolaVertex(double x1, double x2, double x3, double y1, double y2, double y3, double& xv,
                    double& yv);
// The mean magnitude of the eight residuals (forward and reverse, four states) between
// the model and the measured crosstalk. Leaves ErrIf / ErrIr of the point at the model
// values of the fourth state.
double IsoModelCost(VnaState& vna, int i, std::string_view selector);

// The isolation settings the computations evaluate the model with (the program's or
// the remote library's rule).
IsolationSettings ComputeIsolationSettings(const VnaState& vna, const CalLoadReadings& loads);
CalLoadReadings CalLoads(const VnaState& vna);

}  // namespace vorn
