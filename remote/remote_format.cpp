/*
 * Turns points of the corrected traces into text for the data requests and the point search.
 * FormatTrace checks the point range and builds one TraceFormatter, whose Parts resolves the
 * parameter and format once and prepares the delay or time-domain trace. Item then appends
 * "x,value" for a point, and ValueText gives the value alone. Smoothing happens in Values, between
 * the raw numbers and the text, and is worked out once per formatter. State and traces are held by
 * reference, so they must outlive the formatter and stay unchanged while it is in use.
 */
#include "remote/remote_format.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "base/number_text.h"
#include "instrument/cplx.h"
#include "instrument/numeric.h"
#include "measfiles/meas_export.h"
#include "remote/remote_derived.h"

namespace vorn::remote {
namespace {

// Pointers into the state's arrays; a null re marks an unknown parameter. Only reflection traces
// (S11 and S22) can be shown as impedance.
struct Trace {
  const PointArray* re = nullptr;
  const PointArray* im = nullptr;
  bool reflection = false;
};

Trace Select(const VnaState& st, const std::string& p) {
  const PointData& d = st.data;
  switch (ParamIndexOf(p)) {
    case 0: return {&d.CorrS11Re, &d.CorrS11Im, true};
    case 1: return {&d.CorrS21Re, &d.CorrS21Im, false};
    case 2: return {&d.CorrS12Re, &d.CorrS12Im, false};
    case 3: return {&d.CorrS22Re, &d.CorrS22Im, true};
    default: return {};
  }
}

// zo * (1 + g) / (1 - g) with both parts negated, where g is the reflection. With zo = 50, g = 0
// gives -50 / -1 = 50 ohms and g = 0.5 gives -75 / -0.5 = 150 ohms.
Cplx Impedance(float zo, double re, double im) { return Div({-zo * (re + 1.0), -zo * im}, {re - 1.0, im}); }

// In CW mode the x value is a time, not a frequency: with CWTime 10, point 3 lies at 2 * 10 *
// 0.001 = 0.02.
double Stimulus(const SweepPlan& p, int point) {
  return p.CWMode ? (point - 1) * p.CWTime * 0.001 : p.StartFreq + (point - 1) * p.StepFreq;
}

// The values of the points a request reaches, smoothed when smoothing is on: the trace
// and the smoothing window are worked out once, at the first point asked for.
class Values {
public:
  Values(const VnaState& st, std::function<double(size_t)> raw) : st_(st), raw_(std::move(raw)) {}
  double At(int point) {
    const SmoothingSettings& sm = st_.smoothing;
    if (!sm.SmoothOn) return raw_(static_cast<size_t>(point - 1));
    // An empty vector means not yet worked out. A smoothed point needs its neighbours, so the
    // whole trace is read once and reused for later points.
    if (all_.empty()) {
      all_.resize(static_cast<size_t>(st_.plan.NumPoints));
      for (size_t k = 0; k < all_.size(); ++k) all_[k] = raw_(k);
      window_ = SmoothingWindow(st_.plan.NumPoints, sm.SmoothingPercent);
    }
    return window_.At(all_, point);
  }

private:
  const VnaState& st_;
  std::function<double(size_t)> raw_;
  std::vector<double> all_;
  SmoothingWindow window_;
};

std::string RawItem(const VnaState& st, const RemoteTraces& t, int point) {
  std::string item = GeneralText(Stimulus(st.plan, point));
  // Raw items are separated by a comma and a space, the other formats by a comma alone.
  for (const PointArray& a : t.RemTrace) item += ", " + GeneralText(a[static_cast<size_t>(point - 1)]);
  return item;
}

}  // namespace

// Returns false and leaves v as it was for an unknown format, which lets Parts test a format name
// with a dummy value.
bool PointValue(const std::string& type, double re, double im, double& v) {
  if (type == "REAL") v = re;
  else if (type == "IMAG") v = im;
  // The library's results never go below -200 dB (magnitude floored at 1e-10).
  else if (type == "LOGMAG") v = std::max(MagTodB(re, im), -200.0);
  else if (type == "LINMAG") v = std::sqrt(re * re + im * im);
  else if (type == "PHASE") v = static_cast<double>(PhaseDeg(re, im));
  else if (type == "SWR") {
    double g = std::sqrt(re * re + im * im);
    // Keeps the divisor above zero and limits the result to 1.999 / 0.001 = 1999. A magnitude of
    // 0.5 gives 3.
    if (g > 0.999) g = 0.999;
    v = (1.0 + g) / (1.0 - g);
  } else {
    return false;
  }
  return true;
}

SmoothingWindow::SmoothingWindow(int n, int percent) : n_(n) {
  if (n < 1) return;
  // The width in points, at least 1, and made odd from 4 up so that it has a centre. 5 percent of
  // 201 points gives 10, then 9, so h_ is 4.
  int a = std::max(1, percent * n / 100);
  if (a >= 4 && a % 2 == 0) --a;
  h_ = a / 2;
  // The weights across the window, and their sum in the order a window inside the
  // trace adds them.
  weights_.resize(static_cast<size_t>(2 * h_ + 1));
  for (int k = 0; k <= 2 * h_; ++k) {
    const int d = std::abs(k - h_);
    // Narrow windows weigh evenly, which also avoids dividing by h_ - 1 = 0. For h_ = 4 the
    // weights from the edge to the centre are 0.2, 0.467, 0.733, 1 and 1, and the sum is 5.8.
    weights_[static_cast<size_t>(k)] =
        (a < 4 || h_ < 2) ? 1.0 : std::min(1.0, 0.2 + 0.8 * (h_ - d) / (h_ - 1));
    weightSum_ += weights_[static_cast<size_t>(k)];
  }
}

double SmoothingWindow::At(const std::vector<double>& values, int point) const {
  const int n = n_, h = h_;
  if (n < 1 || static_cast<size_t>(n) > values.size()) return 0.0;
  int b = point;
  // Near an end the window slides inward instead of shrinking. With 201 points and h = 4, points 1
  // to 5 share the window around 5, and points 197 to 201 the one around 197.
  if (b <= h) b = h + 1;
  if (b > n - h) b = std::max(1, n - h);
  const double* w = weights_.data();
  double sum = 0.0;
  if (b - h >= 1 && b + h <= n) {
    const double* v = values.data() + (b - h - 1);
    for (int k = 0; k <= 2 * h; ++k) sum += w[k] * v[k];
    return weightSum_ > 0.0 ? sum / weightSum_ : 0.0;
  }
  // A window that reaches past an end (a trace shorter than the window) counts the
  // points it has.
  double weights = 0.0;
  for (int j = b - h; j <= b + h; ++j) {
    if (j < 1 || j > n) continue;
    const double wj = w[j - (b - h)];
    sum += wj * values[static_cast<size_t>(j - 1)];
    weights += wj;
  }
  return weights > 0.0 ? sum / weights : 0.0;
}

// Builds the window anew at each call; for many points of one trace, keep a SmoothingWindow and
// call At.
double SmoothPoint(const std::vector<double>& values, int n, int percent, int point) {
  return SmoothingWindow(n, percent).At(values, point);
}

// The lambdas capture this, so a Parts must stay at one address; the formatter holds it by
// unique_ptr. Members are initialised in declaration order, and t must come before impedance and
// gd, which read it.
struct TraceFormatter::Parts {
  Parts(VnaState& st, RemoteTraces& traces, const std::string& param, const std::string& type)
      : st(st), traces(traces), type(type), raw(param == "RAWDATA"), t(Select(st, param)),
        impedance(t.reflection && (type == "R" || type == "JX" || type == "REACTANCE")),
        gd(t.re && type == "GD"),
        value(st, [this](size_t k) {
          if (gd) return k < delays.size() ? delays[k] : 0.0;
          double v = 0.0;
          // this->type names the member; the constructor's type is a reference that may be gone
          // when the lambda runs.
          PointValue(this->type, (*t.re)[k], (*t.im)[k], v);
          return v;
        }),
        re(st, [this](size_t k) { return (*t.re)[k]; }),
        im(st, [this](size_t k) { return (*t.im)[k]; }) {
    double probe = 0.0;
    const bool tdRequest = t.re && type == "TD";
    tdReady = tdRequest && TimeDomainTrace(st, traces, ParamIndexOf(param), td);
    if (gd) delays = GroupDelay(st.plan, *t.re, *t.im);
    // A time-domain request on a plan without a transform size ends up unknown, since "TD" is no
    // format of PointValue.
    known = raw || (t.re && (impedance || gd || tdReady || PointValue(type, 0.0, 0.0, probe)));
  }

  VnaState& st;
  RemoteTraces& traces;
  const std::string type;
  const bool raw;
  const Trace t;
  const bool impedance;
  const bool gd;
  bool tdReady = false;
  bool known = false;
  const std::vector<float>* td = nullptr;
  std::vector<double> delays;
  Values value, re, im;
};

TraceFormatter::TraceFormatter(VnaState& st, RemoteTraces& traces, const std::string& param,
                               const std::string& type)
    : p_(std::make_unique<Parts>(st, traces, param, type)) {}

TraceFormatter::~TraceFormatter() = default;

void TraceFormatter::Value(int i, double x, std::string& text) {
  Parts& p = *p_;
  const VnaState& st = p.st;
  if (!p.impedance) {
    text += GeneralText(p.value.At(i));
    return;
  }
  // Smoothing acts on the real and imaginary parts before the impedance is formed, not on the
  // impedance.
  const Cplx z = Impedance(st.enh.SystemZo, p.re.At(i), p.im.At(i));
  if (p.type == "R") text += GeneralText(z.re);
  else if (p.type == "JX") text += GeneralText(z.im);
  else text += ValReactance(z.im, st.plan.CWMode ? st.plan.StartFreq / 1e6 : x / 1e6);
}

// Appends to text and checks no range: i must be 1..NumPoints, as FormatTrace ensures.
void TraceFormatter::Item(int i, std::string& text) {
  Parts& p = *p_;
  const VnaState& st = p.st;
  if (!p.known) {
    text += "Error";
    return;
  }
  if (p.raw) {
    text += RawItem(st, p.traces, i);
    return;
  }
  if (p.tdReady) {
    // Time in ns and the response, both in single precision; not smoothed.
    const float time = static_cast<float>(st.td.TDStartNs + (i - 1) * st.td.TDStepNs);
    text += GeneralTextSingle(time) + "," + GeneralTextSingle((*p.td)[static_cast<size_t>(i - 1)]);
    return;
  }
  const double x = Stimulus(st.plan, i);
  text += GeneralText(x) + ",";
  Value(i, x, text);
}

// Replaces the text, unlike Item. Raw data is refused because it has no single value per point.
bool TraceFormatter::ValueText(int i, std::string& text) {
  Parts& p = *p_;
  text.clear();
  if (!p.known || p.raw) return false;
  if (p.tdReady) {
    text = GeneralTextSingle((*p.td)[static_cast<size_t>(i - 1)]);
    return true;
  }
  Value(i, Stimulus(p.st.plan, i), text);
  return true;
}

std::string FormatTrace(VnaState& st, RemoteTraces& traces, const std::string& param,
                        const std::string& type, int point) {
  const int n = st.plan.NumPoints;
  // A point of 0 or less selects the whole trace. An empty plan fails the check below, as first is
  // then above n.
  const int first = point > 0 ? point : 1;
  const int last = point > 0 ? point : n;
  if (first < 1 || first > n || last > n || n > kMaxPoints) return "Error";
  TraceFormatter format(st, traces, param, type);
  std::string text;
  for (int i = first; i <= last; ++i) {
    if (i > first) text += ',';
    format.Item(i, text);
  }
  return text;
}

}  // namespace vorn::remote
