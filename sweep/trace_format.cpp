#include "sweep/trace_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "instrument/numeric.h"
#include "setup/display_channels.h"
#include "setup/time_domain.h"
#include "sweep/enhancements.h"
#include "sweep/smoothing.h"

namespace vorn {

namespace {

using namespace std::string_view_literals;

// Text equality that the compiler can inline for a literal: a length test and a
// fixed-size compare.
inline bool Is(std::string_view a, std::string_view lit) {
  return a.size() == lit.size() &&
         (lit.empty() || std::memcmp(a.data(), lit.data(), lit.size()) == 0);
}

double UnitFactor(std::string_view units) { return Is(units, "mU"sv) ? 1000.0 : 1.0; }

bool IsReflection(std::string_view p) { return Is(p, "S11"sv) || Is(p, "S22"sv); }
bool IsTransmission(std::string_view p) { return Is(p, "S21"sv) || Is(p, "S12"sv); }

enum class GraphKind { LogMag, Phase, Smith, Polar, SWR, GroupDelay, LinMag, Real, Imag, TD, None };

// One comparison per call: the length picks the candidates.
GraphKind Classify(std::string_view g) {
  switch (g.size()) {
    case 2: return Is(g, "TD"sv) ? GraphKind::TD : GraphKind::None;
    case 3: return Is(g, "SWR"sv) ? GraphKind::SWR : GraphKind::None;
    case 4: return Is(g, "Real"sv) ? GraphKind::Real : Is(g, "Imag"sv) ? GraphKind::Imag : GraphKind::None;
    case 5: return Is(g, "Phase"sv) ? GraphKind::Phase : Is(g, "Smith"sv) ? GraphKind::Smith : GraphKind::None;
    case 6:
      return Is(g, "LogMag"sv) ? GraphKind::LogMag : Is(g, "LinMag"sv) ? GraphKind::LinMag : GraphKind::None;
    case 11: return Is(g, "Group Delay"sv) ? GraphKind::GroupDelay : GraphKind::None;
    case 12: return Is(g, "Polar linear"sv) ? GraphKind::Polar : GraphKind::None;
    default: return GraphKind::None;
  }
}

// The transform's input holds points 1 to 4096.
constexpr int kTDMaxInputPoint = kTDInputSize - 1;

constexpr double kTDDelay = 5e-9;

}  // namespace

unsigned TraceFormatter::MatchChannels(std::string_view param) const {
  const ChannelRange range = LayoutChannels(s_.display.ChannelLayout);
  unsigned channels = 0;
  for (int c = std::max(range.first, 1); c <= std::min(range.last, kDisplayChannels); ++c)
    if (Is(s_.display.DisplayChannels[c - 1].Parameter, param)) channels |= 1u << (c - 1);
  return channels;
}

void TraceFormatter::FormatPoint(double re, double& im, int point, std::string_view param,
                                 int traceFlag) {
  int slot = -1;
  if (Is(param, "S11"sv)) slot = 0;
  else if (Is(param, "S21"sv)) slot = 1;
  else if (Is(param, "S12"sv)) slot = 2;
  else if (Is(param, "S22"sv)) slot = 3;
  unsigned channels = 0;
  if (slot >= 0) {
    PassMatch& m = pass_[static_cast<std::size_t>(slot)];
    if (point == 1 || point != m.lastPoint + 1 || traceFlag != m.traceFlag) {
      m.channels = MatchChannels(param);
      m.traceFlag = traceFlag;
    }
    m.lastPoint = point;
    channels = m.channels;
  } else {
    channels = MatchChannels(param);
  }
  for (int c = 1; c <= kDisplayChannels; ++c)
    if (channels & (1u << (c - 1))) FormatChannel(re, im, point, c, traceFlag);
}

void TraceFormatter::FormatPointChannel(double re, double& im, int point, std::string_view param,
                                        int traceFlag, int channel) {
  if (channel < 1 || channel > kDisplayChannels) return;
  if (Is(s_.display.DisplayChannels[channel - 1].Parameter, param))
    FormatChannel(re, im, point, channel, traceFlag);
}

void TraceFormatter::FormatChannel(double re, double& im, int n, int c, int traceFlag) {
  const DisplayChannel& ch = s_.display.DisplayChannels[c - 1];
  if (IsReflection(ch.Parameter))
    FormatReflPoint(re, im, n, c, ch.GraphType, traceFlag);
  else if (IsTransmission(ch.Parameter))
    FormatTransPoint(re, im, n, c, ch.GraphType, traceFlag);
}

void TraceFormatter::FormatReflPoint(double re, double& im, int point, int channel,
                                     std::string_view graphType, int traceFlag) {
  FormatOne(true, re, im, point, channel, graphType, traceFlag);
}

void TraceFormatter::FormatTransPoint(double re, double& im, int point, int channel,
                                      std::string_view graphType, int traceFlag) {
  FormatOne(false, re, im, point, channel, graphType, traceFlag);
}

void TraceFormatter::FormatOne(bool reflection, double re, double& im, int n, int c,
                               std::string_view gt, int traceFlag) {
  if (c < 1 || c > kDisplayChannels || n < 1 || n > kMaxPoints) return;
  const DisplayChannel& ch = s_.display.DisplayChannels[c - 1];
  DisplayArrays& a = s_.arrays;
  const double keptIm = im;

  // Memory math.
  if (ch.MemoryStored && Is(s_.display.TraceDisplayMode, "Memory+"sv)) {
    const double mRe = a.MemoryTrace(c, n, 0);
    const double mIm = a.MemoryTrace(c, n, 1);
    const std::string_view op = s_.display.MemoryMathOp;
    if (Is(op, "Plus"sv)) {
      re += mRe;
      im += mIm;
    } else if (Is(op, "Subtract"sv)) {
      re -= mRe;
      im -= mIm;
    } else if (Is(op, "Divide"sv)) {
      double qRe = 0.0, qIm = 0.0;
      CplxDiv(re, im, mRe, mIm, qRe, qIm);
      re = qRe;
      im = qIm;
    }
  }

  const double u = UnitFactor(ch.Units);
  double& pv0 = a.PlottedValues(c, n, 0);
  double& pv1 = a.PlottedValues(c, n, 1);
  bool smoothed = true;
  bool complexPoint = false;  // "Smith" and "Polar linear" plot both parts
  bool store = true;

  const GraphKind kind = Classify(gt);
  switch (kind) {
    case GraphKind::LogMag:
      pv0 = MagTodB(re, im);
      break;
    case GraphKind::Phase:
      pv0 = PhaseDeg(re, im);
      break;
    case GraphKind::Smith:
      if (reflection) {
        pv0 = re;
        pv1 = im;
      }
      store = reflection;
      smoothed = false;
      complexPoint = true;
      break;
    case GraphKind::Polar: {
      const double k = reflection ? 1.0 : u;
      pv0 = re * k;
      pv1 = im * k;
      smoothed = false;
      complexPoint = true;
      break;
    }
    case GraphKind::SWR:
      if (reflection) {
        float m = static_cast<float>(std::sqrt(re * re + im * im));
        if (m > 0.99f) m = 0.99f;
        const float swr = static_cast<float>((1.0 + m) / (1.0 - m));
        pv0 = swr * u;
      }
      store = reflection;
      break;
    case GraphKind::GroupDelay:
      GroupDelay(re, im, n, c);
      break;
    case GraphKind::LinMag:
    case GraphKind::Real:
    case GraphKind::Imag: {
      const double v = kind == GraphKind::LinMag ? std::sqrt(re * re + im * im)
                       : kind == GraphKind::Real ? re
                                                 : im;
      pv0 = v * u;
      if (reflection) {
        a.TraceComplex(c, n, 0) = re;
        a.TraceComplex(c, n, 1) = im;
      }
      break;
    }
    case GraphKind::TD:
      TimeDomain(reflection, re, im, n, c, traceFlag);
      store = false;
      break;
    case GraphKind::None:
      store = false;
      break;
  }

  if (store) {
    if (smoothed && SmoothingRuns(s_.smoothing))
      SmoothTrace(a, s_.fmt, s_.smoothing.SmoothingPercent, s_.plan.NumPoints, graph_, c, n, traceFlag);
    else
      graph_.MapTracePoint(n, c - 1, traceFlag, pv0, complexPoint ? pv1 : 0.0);
  }
  im = keptIm;
}

void TraceFormatter::GroupDelay(double re, double im, int n, int c) {
  const float phi = PhaseDeg(re, im);
  float& slot = s_.fmt.GroupDelayPrevPhase[c - 1];
  if (n == 1) {
    slot = phi;
    return;
  }
  float d = slot - phi;
  slot = phi;
  if (d > 180.0f) d = d - 360.0f;
  if (d < -180.0f) d = d + 360.0f;
  // A CW plan has no frequency step and so no delay: it shows 0.
  const double step = s_.plan.StepFreq;
  double tau = step == 0.0 ? 0.0 : d / 57.295775 / (step * 6.2831853);
  const std::string_view units = s_.display.DisplayChannels[c - 1].Units;
  if (Is(units, "ps"sv))
    tau /= 1e-12;
  else if (Is(units, "ns"sv))
    tau /= 1e-9;
  else if (Is(units, "us"sv))
    tau /= 1e-6;
  DisplayArrays& a = s_.arrays;
  a.PlottedValues(c, n, 0) = tau;
  a.PlottedValues(c, 1, 0) = a.PlottedValues(c, 2, 0);
}

void TraceFormatter::SetSweepStatus(const std::string& text) {
  if (svc_.status) svc_.status->SetPanel(5, text);
}

void TraceFormatter::TimeDomain(bool reflection, double re, double im, int n, int c,
                                int traceFlag) {
  TimeDomainState& td = s_.td;
  const int numPoints = s_.plan.NumPoints;
  if (n <= kTDMaxInputPoint) {
    double dRe = 0.0, dIm = 0.0;
    RotateRefPlane(s_.plan, re, im, kTDDelay, n, dRe, dIm);
    td.TDInputRe[static_cast<std::size_t>(n)] = dRe;
    td.TDInputIm[static_cast<std::size_t>(n)] = dIm;
  }
  if (n != numPoints) return;
  // A plan the transform has no size for keeps what the channel showed.
  if (!TimeDomainPointsSupported(numPoints)) return;

  const bool measuring = s_.run.Measuring;
  const bool fastBandwidth = s_.plan.BandwidthIndexNew <= 7;
  bool runTransform = false;
  if (reflection) {
    const bool f = measuring && td.TDComputedLastSweep;
    if (f && fastBandwidth) {
      td.TDComputedLastSweep = false;
      return;
    }
    td.TDComputedLastSweep = true;
    runTransform = true;
  } else {
    if (!measuring) td.TDComputedLastSweep = false;
    if (td.TDComputedLastSweep && fastBandwidth) {
      td.TDComputedLastSweep = false;
      return;
    }
    runTransform = td.TDRecompute;
  }

  if (runTransform) {
    SetSweepStatus("Computing TD");
    ComputeTimeDomain(td, numPoints, td.TDWindow, td.TDTermination, td.KaiserOrder,
                      static_cast<double>(td.TDTermOhms));
    if (!reflection) {
      if (Timer* t6 = svc_.timers.Timer6) {
        t6->SetInterval(kTimer6IntervalMs);
        t6->SetEnabled(true);
      }
      td.TDRecompute = false;
    }
  }

  const double scale = UnitFactor(s_.display.DisplayChannels[c - 1].Units);
  TDSplineInit(td, numPoints);
  HeadlessPrompter headless;
  Prompter& prompter = svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(headless);
  for (int k = 1; k <= numPoints; ++k) {
    const float t = static_cast<float>(((k - 1) * td.TDStepNs + td.TDStartNs) * 1e-9);
    double& pv0 = s_.arrays.PlottedValues(c, k, 0);
    pv0 = TDSplineEval(td, numPoints, t, prompter) * scale;
    graph_.MapTracePoint(k, c - 1, traceFlag, pv0, 0.0);
  }
  SetSweepStatus(s_.run.SweepStatusText);
}

}  // namespace vorn
