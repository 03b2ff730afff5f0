#pragma once
// The plots of captured sweeps on the dialog's graph: by frequency (up to 16 listed
// sweeps of each ticked parameter, a trace each) and at one frequency (a trace per
// parameter against sweep number, each sweep a short step), in one of five Y formats,
// optionally normalised to a reference sweep; and the sweep list typed by the user.

#include <array>
#include <string>
#include <vector>

#include "trigger_capture/capture_graph.h"
#include "trigger_capture/capture_set.h"

namespace vorn {

// Element 0: the number n of sweeps listed; 1..n: the sweeps in ascending order.
// Entries are counted in 32 bits and the list holds at most 1024 of them.
using SweepList = std::vector<int>;
inline constexpr int kSweepListSize = kCaptureSweeps + 2;
inline constexpr int kPlotMaxSweeps = 16;

// The upper-cased sweep text ("1-6, 7, 8, 11-14") of a capture of `captured` sweeps.
SweepList ParseSweepList(const std::string& text, int captured);

// The five Y formats (index into the dialog's format list; -1: none chosen).
enum class PlotFormat { LogMag = 0, Phase = 1, LinMag = 2, Real = 3, Imag = 4 };

// Trace colour of the by-frequency view for parameter q (0 S11 .. 3 S22) at list
// position 1..16.
Rgb TraceColour(int q, int position);

struct PlotRequest {
  double yMin = -40.0, yMax = 10.0;
  int formatIndex = 0;  // -1 none
  std::array<bool, 4> params{};
  SweepList list;
  int refSweep = 0;  // 0: not normalised
  int point = 1;     // the single-frequency view's point
};

void PlotSweeps(CaptureGraph& graph, const CaptureSet& set, const PlotRequest& r);
void PlotSingleFreq(CaptureGraph& graph, const CaptureSet& set, const PlotRequest& r);

}  // namespace vorn
