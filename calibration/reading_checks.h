#pragma once
// The checks an error-term computation makes before it changes any term: every reading
// it uses is a finite number at every plan point, and the three standards of each port
// can be told apart (two equal readings or two equal models leave the solution
// singular). A refusal names the first frequency where a check fails, and what failed.

#include <string>
#include <vector>

#include "calibration/standard_models.h"
#include "calibration/three_standard_solution.h"
#include "state/vna_state.h"

namespace vorn::cal {

// A frequency for a message: 300 kHz, 1.5 GHz (up to six significant digits, ".").
std::string FrequencyText(double hz);

// A per-point reading array a computation uses, by the name a refusal gives it.
struct NamedReading {
  const char* name;
  const PointArray* re;
  const PointArray* im;
};
inline NamedReading Reading(const char* name, const CplxPointArray& a) { return {name, &a.Re, &a.Im}; }

// The readings of the isolation standards (the enhanced isolation's crosstalk).
std::vector<NamedReading> IsolationReadings(const CalStandards& c);

// What the two-port computations with a thru read: both ports' load, short and open,
// the thru's four readings, the isolation, and with enhanced the isolation standards.
std::vector<NamedReading> TwoPortReadings(const VnaState& vna, bool enhanced);

// The refusal for the reading of the given name at index k.
std::string NotANumber(const VnaState& vna, const char* name, int k);

// kComputeOk, or the refusal naming the first plan point (and the reading) whose value
// is not a finite number.
std::string CheckFinite(const VnaState& vna, const std::vector<NamedReading>& readings);

// Whether every reading holds finite numbers at the indices [first, last): the test a
// chunk of a computation makes of its own points; CheckFinite then names what failed.
bool AllFinite(const std::vector<NamedReading>& readings, int first, int last);

// The refusal for the three standards of one port at frequency f, in the order load,
// short, open (g their models, m their readings; port names the port in the message,
// "Port 1"), or "" when they can be solved: every value a finite number, no two models
// the same (to 1e-9 of the larger) and no two readings (to 1e-6: a duplicated reading).
std::string CheckThreeStandards(const Cplx g[3], const Cplx m[3], double f, const char* port);

// The refusal for two standards ("Port 1 Short", "Open") that read the same at
// frequency f.
std::string ReadTheSame(const std::string& first, const std::string& second, double f);

// The refusal for a port's solved box at frequency f, or "" when every term is a finite
// number and the tracking is not nil.
std::string CheckPortErrorBox(const PortErrorBox& b, double f, const char* port);

// The error box of one port ("Port 1" or "Port 2") at every plan point (index k =
// point - 1) from the standards of kit port kp (open floor as given) and the readings of
// the port's load, short and open. Returns kComputeOk, or the refusal naming the first
// point where a model is not finite or two standards cannot be told apart; boxes is
// then incomplete.
std::string SolvePortAtEveryPoint(const VnaState& vna, const StandardModels& models, int kp,
                                  double openFloor, const char* port, const CplxPointArray& load,
                                  const CplxPointArray& shrt, const CplxPointArray& open,
                                  std::vector<PortErrorBox>& boxes);

// The checks and both ports' boxes of a two-port computation: the two-port readings
// (enhanced: with the isolation standards) finite, port 1 from kit port 0 and port 2
// from kit port kp2. kComputeOk or the first refusal.
std::string SolveBothPorts(const VnaState& vna, const StandardModels& models, int kp2, bool enhanced,
                           std::vector<PortErrorBox>& boxes1, std::vector<PortErrorBox>& boxes2);

}  // namespace vorn::cal
