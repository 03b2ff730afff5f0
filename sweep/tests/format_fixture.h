#pragma once
// A program state with a recording graph and test services, and a formatter on them.

#include <memory>
#include <string>

#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"
#include "sweep/trace_format.h"

namespace vorn::testing {

struct FormatFixture {
  std::unique_ptr<VnaState> state = std::make_unique<VnaState>();
  VnaState& s = *state;
  RecordingGraphPort graph;
  TestServices ts;
  Services svc = ts.Get();
  TraceFormatter fmt{s, graph, svc};

  // Shows param as graphType in units on channel c.
  void Show(int c, const char* param, const char* graphType, const char* units = "U") {
    DisplayChannel& ch = s.display.DisplayChannels[c - 1];
    // Move-assigned: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning short texts.
    ch.Parameter = std::string(param);
    ch.GraphType = std::string(graphType);
    ch.Units = std::string(units);
  }
  // Plots recorded for channel c (1-based).
  std::vector<RecordingGraphPort::Mapped> PlotsOf(int c) const {
    std::vector<RecordingGraphPort::Mapped> out;
    for (const auto& m : graph.mapped)
      if (m.channelIndex == c - 1) out.push_back(m);
    return out;
  }
};

}  // namespace vorn::testing
