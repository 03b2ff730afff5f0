/*
 * Turns S-parameter points into plotted values and graph points for the channels that show them.
 * FormatPoint finds the channels, FormatChannel picks the reflection or transmission path, and
 * FormatOne builds a plan from the channel's settings, lets FormatValue fill the display arrays
 * and then maps or smooths the point. FormatPoints does the same for a whole run, mapping it at
 * once where no channel depends on point order. Group delay and the time-domain collection keep
 * state in VnaState between points, so their points must come in ascending order from 1.
 */
#include "sweep/trace_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "instrument/numeric.h"
#include "sweep/display_channels.h"
#include "sweep/time_domain.h"
#include "sweep/enhancements.h"
#include "sweep/smoothing.h"

namespace vorn {

namespace {

using namespace std::string_view_literals;

// Text equality that the compiler can inline for a literal: a length test and a
// fixed-size compare.
inline bool Is(std::string_view a, std::string_view lit) {
  // Two empty texts match without reaching memcmp, which must not be given the null pointer an
  // empty view may hold.
  return a.size() == lit.size() &&
         (lit.empty() || std::memcmp(a.data(), lit.data(), lit.size()) == 0);
}

// A value of 0.25 shows as 250 in "mU"; any other unit text leaves it unscaled.
double UnitFactor(std::string_view units) { return Is(units, "mU"sv) ? 1000.0 : 1.0; }

bool IsReflection(std::string_view p) { return Is(p, "S11"sv) || Is(p, "S22"sv); }
bool IsTransmission(std::string_view p) { return Is(p, "S21"sv) || Is(p, "S12"sv); }

enum class GraphKind { LogMag, Phase, Smith, Polar, SWR, GroupDelay, LinMag, Real, Imag, TD, None };

// One comparison per call: the length picks the candidates.
GraphKind Classify(std::string_view g) {
  // A new graph type must go under the case of its exact length, or it classifies as None and is
  // not drawn.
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

// The pass slot of a parameter (S11, S21, S12, S22), -1 for any other text.
int PassSlot(std::string_view param) {
  // The result indexes pass_, so the slots must stay within its four entries.
  if (Is(param, "S11"sv)) return 0;
  if (Is(param, "S21"sv)) return 1;
  if (Is(param, "S12"sv)) return 2;
  if (Is(param, "S22"sv)) return 3;
  return -1;
}

// The transform's input holds points 1 to 4096.
constexpr int kTDMaxInputPoint = kTDInputSize - 1;

constexpr double kTDDelay = 5e-9;

}  // namespace

unsigned TraceFormatter::MatchChannels(std::string_view param) const {
  const ChannelRange range = LayoutChannels(s_.display.ChannelLayout);
  unsigned channels = 0;
  // The clamp keeps c - 1 inside DisplayChannels whatever range the layout gives. If channels 1
  // and 3 of the range show param, the mask is 1 + 4 = 5.
  for (int c = std::max(range.first, 1); c <= std::min(range.last, kDisplayChannels); ++c)
    if (Is(s_.display.DisplayChannels[c - 1].Parameter, param)) channels |= 1u << (c - 1);
  return channels;
}

void TraceFormatter::FormatPoint(double re, double& im, int point, std::string_view param,
                                 int traceFlag) {
  const int slot = PassSlot(param);
  unsigned channels = 0;
  if (slot >= 0) {
    PassMatch& m = pass_[static_cast<std::size_t>(slot)];
    // Points 1, 2, 3 with one traceFlag match the channels once; a jump from 3 to 5, a repeated
    // point or a changed flag matches again. A layout change within an unbroken run is therefore
    // seen at the next match.
    if (point == 1 || point != m.lastPoint + 1 || traceFlag != m.traceFlag) {
      m.channels = MatchChannels(param);
      m.traceFlag = traceFlag;
    }
    // Updated on reuse too, otherwise the next point would look like a gap.
    m.lastPoint = point;
    channels = m.channels;
  } else {
    // Any other text has no slot and is matched on each call; FormatChannel then formats nothing
    // for it.
    channels = MatchChannels(param);
  }
  for (int c = 1; c <= kDisplayChannels; ++c)
    if (channels & (1u << (c - 1))) FormatChannel(re, im, point, c, traceFlag);
}

void TraceFormatter::FormatPointChannel(double re, double& im, int point, std::string_view param,
                                        int traceFlag, int channel) {
  // Checked before the channel is used as an index. This path leaves pass_ alone, so it does not
  // disturb a pass running through FormatPoint.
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
  // The graph type is the caller's, while units and memory math still come from the channel's
  // settings.
  FormatOne(true, re, im, point, channel, graphType, traceFlag);
}

void TraceFormatter::FormatTransPoint(double re, double& im, int point, int channel,
                                      std::string_view graphType, int traceFlag) {
  FormatOne(false, re, im, point, channel, graphType, traceFlag);
}

namespace {

enum class MemoryOp { None, Plus, Subtract, Divide };

// What a point of a channel's graph type does after its value is formatted.
struct KindFlags {
  bool store = true;         // mapped onto the graph
  bool smoothed = true;      // through the smoothing when it runs
  bool complexPoint = false; // "Smith" and "Polar linear" plot both parts
};

// Smith and SWR are drawn for reflection only. TD has store off because TimeDomain maps its own
// trace; with store on, its last point would be mapped a second time.
KindFlags FlagsOf(GraphKind kind, bool reflection) {
  switch (kind) {
    case GraphKind::Smith: return {reflection, false, true};
    case GraphKind::Polar: return {true, false, true};
    case GraphKind::SWR: return {reflection, true, false};
    case GraphKind::TD:
    case GraphKind::None: return {false, true, false};
    default: return {};
  }
}

}  // namespace

// Everything of a channel a point's formatting looks up by name.
struct TraceFormatter::ChannelPlan {
  GraphKind kind = GraphKind::None;
  MemoryOp memory = MemoryOp::None;
  double unitFactor = 1.0;
  KindFlags flags;
};

TraceFormatter::ChannelPlan TraceFormatter::PlanOf(bool reflection, int c, std::string_view gt) const {
  const DisplayChannel& ch = s_.display.DisplayChannels[c - 1];
  ChannelPlan plan;
  plan.kind = Classify(gt);
  // Memory math needs both a stored memory trace and the "Memory+" mode; an operator text outside
  // the three leaves the point as measured.
  if (ch.MemoryStored && Is(s_.display.TraceDisplayMode, "Memory+"sv)) {
    const std::string_view op = s_.display.MemoryMathOp;
    plan.memory = Is(op, "Plus"sv)       ? MemoryOp::Plus
                  : Is(op, "Subtract"sv) ? MemoryOp::Subtract
                  : Is(op, "Divide"sv)   ? MemoryOp::Divide
                                         : MemoryOp::None;
  }
  plan.unitFactor = UnitFactor(ch.Units);
  plan.flags = FlagsOf(plan.kind, reflection);
  return plan;
}

void TraceFormatter::FormatOne(bool reflection, double re, double& im, int n, int c,
                               std::string_view gt, int traceFlag) {
  // FormatValue indexes the arrays by n and c without a check of its own, so the bounds are kept
  // here.
  if (c < 1 || c > kDisplayChannels || n < 1 || n > kMaxPoints) return;
  const ChannelPlan plan = PlanOf(reflection, c, gt);
  FormatValue(reflection, re, im, n, c, plan, traceFlag);
  if (plan.flags.store) {
    DisplayArrays& a = s_.arrays;
    // The smoothed path hands the graph port to SmoothTrace instead of mapping the point here.
    if (plan.flags.smoothed && SmoothingRuns(s_.smoothing))
      SmoothTrace(a, s_.fmt, s_.smoothing.SmoothingPercent, s_.plan.NumPoints, graph_, c, n, traceFlag);
    else
      graph_.MapTracePoint(n, c - 1, traceFlag, a.PlottedValues(c, n, 0),
                           plan.flags.complexPoint ? a.PlottedValues(c, n, 1) : 0.0);
  }
}

// Works on copies of re and im, which is why the caller's im keeps its value through the memory
// math.
void TraceFormatter::FormatValue(bool reflection, double re, double im, int n, int c,
                                 const ChannelPlan& plan, int traceFlag) {
  DisplayArrays& a = s_.arrays;

  // Memory math.
  if (plan.memory != MemoryOp::None) {
    const double mRe = a.MemoryTrace(c, n, 0);
    const double mIm = a.MemoryTrace(c, n, 1);
    if (plan.memory == MemoryOp::Plus) {
      re += mRe;
      im += mIm;
    } else if (plan.memory == MemoryOp::Subtract) {
      re -= mRe;
      im -= mIm;
    } else {
      double qRe = 0.0, qIm = 0.0;
      CplxDiv(re, im, mRe, mIm, qRe, qIm);
      re = qRe;
      im = qIm;
    }
  }

  const double u = plan.unitFactor;
  double& pv0 = a.PlottedValues(c, n, 0);
  double& pv1 = a.PlottedValues(c, n, 1);

  switch (plan.kind) {
    // LogMag and Phase ignore the unit factor, as does Polar for reflection.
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
      break;
    case GraphKind::Polar: {
      const double k = reflection ? 1.0 : u;
      pv0 = re * k;
      pv1 = im * k;
      break;
    }
    case GraphKind::SWR:
      if (reflection) {
        float m = static_cast<float>(std::sqrt(re * re + im * im));
        // The cap keeps the denominator positive, since a magnitude of 1 would divide by zero and
        // a larger one turn the ratio negative. A magnitude of 0.5 gives 1.5 / 0.5 = 3; the cap
        // limits the result to about 199.
        if (m > 0.99f) m = 0.99f;
        const float swr = static_cast<float>((1.0 + m) / (1.0 - m));
        pv0 = swr * u;
      }
      break;
    case GraphKind::GroupDelay:
      GroupDelay(re, im, n, c);
      break;
    case GraphKind::LinMag:
    case GraphKind::Real:
    case GraphKind::Imag: {
      const double v = plan.kind == GraphKind::LinMag ? std::sqrt(re * re + im * im)
                       : plan.kind == GraphKind::Real ? re
                                                      : im;
      pv0 = v * u;
      // Reflection also keeps both parts after the memory math, not just the value shown.
      if (reflection) {
        a.TraceComplex(c, n, 0) = re;
        a.TraceComplex(c, n, 1) = im;
      }
      break;
    }
    case GraphKind::TD:
      TimeDomain(reflection, re, im, n, c, traceFlag);
      break;
    case GraphKind::None:
      break;
  }
}

void TraceFormatter::FormatPoints(const double* re, const double* im, std::ptrdiff_t stride, int count,
                                  std::string_view param, int traceFlag, int channel) {
  // The reference behaviour for every case the run path below cannot take. pointIm is a local copy
  // because the point methods take im by a non-const reference.
  auto pointByPoint = [&] {
    for (int n = 1; n <= count; ++n) {
      double pointIm = im[(n - 1) * stride];
      if (channel == 0)
        FormatPoint(re[(n - 1) * stride], pointIm, n, param, traceFlag);
      else
        FormatPointChannel(re[(n - 1) * stride], pointIm, n, param, traceFlag, channel);
    }
  };
  if (count < 1) return;
  // The run path calls FormatValue directly and so needs count and channel in range. Point by
  // point, FormatOne drops points above kMaxPoints and FormatPointChannel ignores a bad channel.
  if (count > kMaxPoints || (channel != 0 && (channel < 1 || channel > kDisplayChannels))) {
    pointByPoint();
    return;
  }
  unsigned channels = 0;
  const int slot = PassSlot(param);
  if (channel == 0) {
    if (slot < 0) {
      pointByPoint();
      return;
    }
    channels = MatchChannels(param);
  } else if (Is(s_.display.DisplayChannels[channel - 1].Parameter, param)) {
    channels = 1u << (channel - 1);
  }

  // A graph type that carries state from point to point (group delay, the time-domain
  // transform) or a smoothed one goes point by point; the others format every point
  // and then map the whole run.
  struct Shown {
    int c;
    bool reflection;
    ChannelPlan plan;
  };
  std::array<Shown, kDisplayChannels> shown{};
  int shownCount = 0;
  for (int c = 1; c <= kDisplayChannels; ++c) {
    if (!(channels & (1u << (c - 1)))) continue;
    const DisplayChannel& ch = s_.display.DisplayChannels[c - 1];
    const bool reflection = IsReflection(ch.Parameter);
    if (!reflection && !IsTransmission(ch.Parameter)) continue;
    const ChannelPlan plan = PlanOf(reflection, c, ch.GraphType);
    // One such channel sends the whole call point by point. The decision falls before any value is
    // written, so no point is formatted twice.
    if (plan.kind == GraphKind::GroupDelay || plan.kind == GraphKind::TD ||
        (plan.flags.store && plan.flags.smoothed && SmoothingRuns(s_.smoothing))) {
      pointByPoint();
      return;
    }
    shown[static_cast<std::size_t>(shownCount++)] = {c, reflection, plan};
  }
  // Leaves the record as FormatPoint would after count points: after a run of 201, point 202 with
  // the same traceFlag reuses the channels.
  if (channel == 0) {
    PassMatch& m = pass_[static_cast<std::size_t>(slot)];
    m.channels = channels;
    m.traceFlag = traceFlag;
    m.lastPoint = count;
  }

  for (int n = 1; n <= count; ++n) {
    const double pRe = re[(n - 1) * stride], pIm = im[(n - 1) * stride];
    for (int i = 0; i < shownCount; ++i) {
      const Shown& sh = shown[static_cast<std::size_t>(i)];
      FormatValue(sh.reflection, pRe, pIm, n, sh.c, sh.plan, traceFlag);
    }
  }
  DisplayArrays& a = s_.arrays;
  // The runs point into PlottedValues instead of copying it, so every value must be written before
  // the graph reads them.
  std::array<MapRun, kDisplayChannels> runs{};
  int runCount = 0;
  for (int i = 0; i < shownCount; ++i) {
    const Shown& sh = shown[static_cast<std::size_t>(i)];
    if (!sh.plan.flags.store) continue;
    runs[static_cast<std::size_t>(runCount++)] = {
        sh.c - 1, traceFlag, &a.PlottedValues(sh.c, 1, 0),
        sh.plan.flags.complexPoint ? &a.PlottedValues(sh.c, 1, 1) : nullptr, kDisplayChannels};
  }
  if (runCount > 0)
    graph_.MapTracePoints(1, count, std::span<const MapRun>(runs.data(), static_cast<std::size_t>(runCount)));
}

// Delay is the phase drop from the previous point over the angular frequency step. From 10 to -26
// degrees, d is 36; with a step of 1 MHz that is 36 / 360 / 1e6 = 1e-7 s, or 100 in "ns".
void TraceFormatter::GroupDelay(double re, double im, int n, int c) {
  const float phi = PhaseDeg(re, im);
  float& slot = s_.fmt.GroupDelayPrevPhase[c - 1];
  // The first point only starts the phase history, so a new pass does not take a difference
  // against the end of the last one.
  if (n == 1) {
    slot = phi;
    return;
  }
  float d = slot - phi;
  slot = phi;
  // Undoes a wrap at 180 degrees: from -170 to 170, d is -340 and becomes 20.
  if (d > 180.0f) d = d - 360.0f;
  if (d < -180.0f) d = d + 360.0f;
  // A CW plan has no frequency step and so no delay: it shows 0.
  const double step = s_.plan.StepFreq;
  double tau = step == 0.0 ? 0.0 : d / 57.295775 / (step * 6.2831853);
  const std::string_view units = s_.display.DisplayChannels[c - 1].Units;
  // Other unit texts leave the delay in seconds.
  if (Is(units, "ps"sv))
    tau /= 1e-12;
  else if (Is(units, "ns"sv))
    tau /= 1e-9;
  else if (Is(units, "us"sv))
    tau /= 1e-6;
  DisplayArrays& a = s_.arrays;
  a.PlottedValues(c, n, 0) = tau;
  // Point 1 has no earlier phase to compare with, so it takes the value of point 2.
  a.PlottedValues(c, 1, 0) = a.PlottedValues(c, 2, 0);
}

void TraceFormatter::SetSweepStatus(const std::string& text) {
  if (svc_.status) svc_.status->SetPanel(5, text);
}

void TraceFormatter::TimeDomain(bool reflection, double re, double im, int n, int c,
                                int traceFlag) {
  TimeDomainState& td = s_.td;
  const int numPoints = s_.plan.NumPoints;
  // Points beyond the input arrays are not stored, but still run on to the last-point test below.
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
    // While measuring with a fast bandwidth, the flag makes reflection alternate: one sweep is
    // transformed and sets it, the next clears it and returns with the old trace in place.
    // Otherwise each complete pass is transformed.
    const bool f = measuring && td.TDComputedLastSweep;
    if (f && fastBandwidth) {
      td.TDComputedLastSweep = false;
      return;
    }
    td.TDComputedLastSweep = true;
    runTransform = true;
  } else {
    // This branch clears the flag but does not set it, so it skips a pass only after a reflection
    // transform. Without TDRecompute it still redraws from the step response already held.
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
      // Armed once the transform is done; its tick raises TDRecompute again, which is cleared
      // below now that the request is served.
      if (Timer* t6 = svc_.timers.Timer6) {
        t6->SetInterval(kTimer6IntervalMs);
        t6->SetEnabled(true);
      }
      td.TDRecompute = false;
    }
  }

  const double scale = UnitFactor(s_.display.DisplayChannels[c - 1].Units);
  // Needed before the first TDSplineEval, and done on redraws without a transform too.
  TDSplineInit(td, numPoints);
  HeadlessPrompter headless;
  // The cast gives both arms the type Prompter, so the reference binds to the object itself;
  // headless must outlive the loop for the same reason.
  Prompter& prompter = svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(headless);
  for (int k = 1; k <= numPoints; ++k) {
    // Nanoseconds to seconds: with a start of 5, a step of 0.1 and k = 11, t is (1 + 5) * 1e-9 =
    // 6e-9.
    const float t = static_cast<float>(((k - 1) * td.TDStepNs + td.TDStartNs) * 1e-9);
    double& pv0 = s_.arrays.PlottedValues(c, k, 0);
    pv0 = TDSplineEval(td, numPoints, t, prompter) * scale;
    graph_.MapTracePoint(k, c - 1, traceFlag, pv0, 0.0);
  }
  // Puts the sweep's own text back over "Computing TD".
  SetSweepStatus(s_.run.SweepStatusText);
}

}  // namespace vorn
