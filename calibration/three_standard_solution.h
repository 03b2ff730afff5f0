#pragma once
// The error box of one port from three known reflection standards.
//
// The box M = e00 + e01e10 G / (1 - e11 G) is the linear equation
// e00 + e11 (G M) - D G = M in e00, e11 and D = e00 e11 - e01e10; the load, short and
// open give three rows (1, G M, -G) = M, solved by Cramer's rule.

#include "instrument/cplx.h"

namespace vorn {

struct PortErrorBox {
  Cplx directivity, sourceMatch, tracking;
};

// Rows in the order load, short, open: g the standards' true reflections, m their
// measured values. A singular system (two equal rows) gives all three terms 0.
PortErrorBox SolveThreeStandards(Cplx gL, Cplx gS, Cplx gO, Cplx mL, Cplx mS, Cplx mO);

}  // namespace vorn
