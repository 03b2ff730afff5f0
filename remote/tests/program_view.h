#pragma once
// The program beside the library: a program-variant state runs the program's two-port
// collector with its display channels over the bytes of a sweep, and GetData of the
// library is compared with what the program plots.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/point_stream.h"
#include "remote/tests/remote_rig.h"
#include "state/cal_in_force.h"
#include "sweep/collector_adapters.h"
#include "sweep/collectors.h"
#include "sweep/graph_port.h"
#include "sweep/point_readers.h"
#include "sweep/trace_format.h"

namespace vorn::remote::test {

// The value texts of a GetData answer ("x,v,x,v,...").
inline std::vector<double> GetDataValues(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  std::string x, v;
  while (std::getline(in, x, ',') && std::getline(in, v, ',')) out.push_back(std::stod(v));
  return out;
}

// The four channels the comparison shows: the parameter, its graph type and GetData's
// format of the same values.
struct ShownChannel {
  const char* param;
  const char* graphType;
  const char* format;
};
inline constexpr ShownChannel kShownChannels[] = {
    {"S11", "LogMag", "LOGMAG"}, {"S21", "Phase", "PHASE"}, {"S12", "LogMag", "LOGMAG"}, {"S22", "Phase", "PHASE"}};

// The program measures the bytes of one two-direction sweep with the calibration in
// `prog` (the collector of the unknown thru, of TRL or of the 12 terms) and plots the four
// channels; prog's corrected data and plotted values are then the program's.
inline void ProgramMeasures(VnaState& prog, const std::string& bytes) {
  prog.Variant = BuildVariant::Program;
  for (int c = 0; c < 4; ++c) {
    prog.display.DisplayChannels[c].Parameter = kShownChannels[c].param;
    prog.display.DisplayChannels[c].GraphType = kShownChannels[c].graphType;
  }
  prog.display.ChannelLayout = "all";
  prog.run.PointCountAll = 0;
  prog.data = PointData();
  TestServices ts;
  Services svc = ts.Get();
  MemoryPointStream stream(bytes);
  PointReaders readers(prog, stream, svc);
  RecordingGraphPort graph;
  TraceFormatter fmt(prog, graph, svc);
  MovingAverages averages;
  CollectorStack stack(prog, svc, readers, MemoryQueue(stream), averages, fmt, graph);
  const int n = prog.plan.NumPoints;
  for (int guard = 0; prog.run.PointCountAll < n && guard < 1000; ++guard) {
    CollectorContext ctx = stack.Context();
    const CalInForce cal = CalInForceOf(prog.cal);
    ASSERT_TRUE(cal == CalInForce::UnknownThru ? CollectAllUT(ctx)
                : cal == CalInForce::TRL       ? CollectAllTRL(ctx)
                                               : CollectAll12Term(ctx));
  }
  ASSERT_EQ(prog.run.PointCountAll, n);
}

// GetData of the library's session shows, point by point, what the program plots.
inline void ExpectGetDataShowsWhatTheProgramPlots(Session& lib, const VnaState& prog) {
  const int n = prog.plan.NumPoints;
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(kShownChannels[c].param);
    const std::vector<double> shown =
        GetDataValues(Call(lib, "GetData", {T(kShownChannels[c].param), T(kShownChannels[c].format), D(0)}));
    ASSERT_EQ(shown.size(), static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      const double displayed = prog.arrays.PlottedValues(c + 1, k + 1, 0);
      ASSERT_NEAR(shown[k], displayed, 1e-4 * (1 + std::abs(displayed))) << "point " << k + 1;
    }
  }
}

}  // namespace vorn::remote::test
