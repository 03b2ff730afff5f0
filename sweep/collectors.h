#pragma once
// The collectors: called by the measurement loops whenever bytes are queued during a
// sweep, each takes the points that have started to arrive (at most a batch), and for
// each point reads it, averages it, corrects it with the terms of its calibration type,
// applies the enhancements, formats it and, when due, redraws the graph, yielding to the
// message loop after every point.
//
//   CollectS11        S11 calibration: one-port S11
//   CollectS21        S21 calibration: response S21
//   CollectS11S21     S11+S21 calibration: one-port S11 and one-path S21
//   CollectAll12Term  12-term calibration (with the enhanced-isolation update)
//   CollectAllUT      unknown-thru calibration (two error boxes)
//   CollectAllTRL     TRL/TRM calibration (12-term, then the line-impedance conversion)
//
// A collector never takes a point beyond the plan's last one: once its counter has
// reached NumPoints it leaves the queue to the loop.

#include "sweep/collector_ports.h"

namespace vorn {

// NumPoints / 100 to the nearest integer, halves to the even neighbour, at least 1.
int CollectorBatchLimit(int numPoints);

// Bytes that must be queued before a point is started: 16 (two-port 32), or 256
// (two-port 512) for a low-frequency point.
int CollectorByteThreshold(bool lowFreqPoint, bool twoPort);

// Each returns false when a point came short (its reader got fewer bytes than a point
// within the link's time-out): that point is not taken (the counter stays at it), the
// call ends at once, and the loop ends the measurement on its time-out path. True
// otherwise, also when nothing was queued.
//
// The remote library's build (vna.Variant) writes no panel text, formats nothing, never
// redraws, and takes one point per call while SotBufferedMode is on; its CollectS11
// result "OK" is CollectS11's true. Besides, in the library: the response S21 rotates by
// the scalar delay when its length is set and compensates the scalar loss whenever its
// loss is set; the one-path collector counts with PointCountS21; the two-port S11 loss
// is keyed on its loss setting, as the other three are.
bool CollectS11(CollectorContext& c);
bool CollectS21(CollectorContext& c);
bool CollectS11S21(CollectorContext& c);
bool CollectAll12Term(CollectorContext& c);
bool CollectAllUT(CollectorContext& c);
bool CollectAllTRL(CollectorContext& c);

}  // namespace vorn
