#pragma once
// Turns each corrected point of a measured S-parameter into what the display channels
// show: memory math, the channel's graph type and units, the display arrays, and the
// graph's point mapper (directly or through the smoothing). A "TD" channel collects
// the sweep and shows the step response at its last point.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"

namespace vorn {

// Period of the time-domain recompute timer: a transmission step response is renewed
// about once a second while measuring.
inline constexpr uint32_t kTimer6IntervalMs = 1000;

// The tick of Timer6: the transmission formatting runs the transform on its next pass.
inline void Timer6Tick(TimeDomainState& td) { td.TDRecompute = true; }

class TraceFormatter {
public:
  TraceFormatter(VnaState& state, GraphPort& graph, const Services& services)
      : s_(state), graph_(graph), svc_(services) {}
  // The services are held by reference: a temporary is refused.
  TraceFormatter(VnaState&, GraphPort&, const Services&&) = delete;

  // Formats point (1-based) of param ("S11", "S21", "S12", "S22") on every channel of
  // the layout that shows it. traceFlag: 0 data trace, 1 memory trace. im is used in
  // place by the memory math and holds its entry value again on return. The channels
  // of a parameter are matched at point 1 of a pass and kept while the points follow
  // one another (once per sweep); any other call matches them again.
  void FormatPoint(double re, double& im, int point, std::string_view param, int traceFlag);
  // The same for one channel (1..4) whatever the layout.
  void FormatPointChannel(double re, double& im, int point, std::string_view param,
                          int traceFlag, int channel);
  // Points 1..count, point n's parts at re[(n - 1) * stride] and im[(n - 1) * stride],
  // as FormatPoint (channel 0) or FormatPointChannel called for each in turn, with the
  // graph mapping done once for the whole run where the graph type allows.
  void FormatPoints(const double* re, const double* im, std::ptrdiff_t stride, int count,
                    std::string_view param, int traceFlag, int channel = 0);

  // One point on one channel, for reflection (S11, S22) and transmission (S21, S12).
  void FormatReflPoint(double re, double& im, int point, int channel, std::string_view graphType,
                       int traceFlag);
  void FormatTransPoint(double re, double& im, int point, int channel, std::string_view graphType,
                        int traceFlag);

private:
  struct ChannelPlan;
  ChannelPlan PlanOf(bool reflection, int c, std::string_view graphType) const;
  void FormatValue(bool reflection, double re, double im, int n, int c, const ChannelPlan& plan,
                   int traceFlag);
  void FormatOne(bool reflection, double re, double& im, int n, int c, std::string_view graphType,
                 int traceFlag);
  void FormatChannel(double re, double& im, int n, int c, int traceFlag);
  // The channels (bit c - 1) of the layout that show param.
  unsigned MatchChannels(std::string_view param) const;
  void GroupDelay(double re, double im, int n, int c);
  void TimeDomain(bool reflection, double re, double im, int n, int c, int traceFlag);
  void SetSweepStatus(const std::string& text);

  VnaState& s_;
  GraphPort& graph_;
  const Services& svc_;
  // Per parameter (S11, S21, S12, S22): the channels matched for the pass in progress.
  struct PassMatch {
    int lastPoint = -1;
    int traceFlag = -1;
    unsigned channels = 0;
  };
  std::array<PassMatch, 4> pass_{};
};

}  // namespace vorn
