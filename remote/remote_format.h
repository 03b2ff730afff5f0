#pragma once
// The library's measured data as the texts clients receive: per point the stimulus
// (Hz, or seconds in a CW time sweep) and the value in the requested form, points
// joined by ",". Numbers use "." whatever the locale.

#include <memory>
#include <string>
#include <vector>

#include "remote/remote_traces.h"
#include "state/vna_state.h"

namespace vorn::remote {

// param "S11", "S21", "S12", "S22" or "RAWDATA"; type "REAL", "IMAG", "LOGMAG",
// "LINMAG", "PHASE", "SWR", and for S11 and S22 "R", "JX" and "REACTANCE" (compared
// exactly). point 1..NumPoints, or <= 0 for every point. "Error" for a point beyond the
// plan; an unknown parameter or type gives "Error" as each point's item. With smoothing
// on, values are the weighted moving average of the formatted values.
// "GD" is the group delay in seconds; "TD" the time-domain response, its items carrying
// the time in ns, "Error" items on a plan the transform has no size for.
std::string FormatTrace(VnaState& state, RemoteTraces& traces, const std::string& param,
                        const std::string& type, int point);

// The smoothed value at point (1-based) of values[0 .. NumPoints - 1], with the aperture
// of SmoothingPercent: a window of a points (odd from 4 on), weights 1 at the centre
// falling to 0.2 at its ends; points near either end take the nearest full window.
double SmoothPoint(const std::vector<double>& values, int numPoints, int smoothingPercent, int point);
// The same window made once for a trace, its weights worked out when it is made.
class SmoothingWindow {
public:
  SmoothingWindow() = default;
  SmoothingWindow(int numPoints, int smoothingPercent);
  double At(const std::vector<double>& values, int point) const;

private:
  int n_ = 0, h_ = 0;
  std::vector<double> weights_;  // across the window, 2 h + 1 of them
  double weightSum_ = 0.0;
};
// One request (parameter and format) over the points of a trace: what FormatTrace writes
// per point, with the trace worked out once for every point asked for.
class TraceFormatter {
public:
  TraceFormatter(VnaState& state, RemoteTraces& traces, const std::string& param, const std::string& type);
  ~TraceFormatter();
  TraceFormatter(const TraceFormatter&) = delete;
  TraceFormatter& operator=(const TraceFormatter&) = delete;
  // Appends point i's item (1 <= i <= NumPoints).
  void Item(int i, std::string& text);
  // The value part of point i's item (what follows its stimulus); false when the item
  // is no single stimulus-and-value pair (raw data, an unknown request).
  bool ValueText(int i, std::string& text);

private:
  void Value(int i, double stimulus, std::string& text);
  struct Parts;
  std::unique_ptr<Parts> p_;
};

// The value of a point in one of the formats both the live and the memory traces offer
// ("REAL" .. "SWR"); false for any other format.
bool PointValue(const std::string& type, double re, double im, double& value);

}  // namespace vorn::remote
