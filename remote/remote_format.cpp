#include "remote/remote_format.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/number_text.h"
#include "instrument/cplx.h"
#include "instrument/numeric.h"
#include "measfiles/meas_export.h"
#include "remote/remote_derived.h"

namespace vorn::remote {
namespace {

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

Cplx Impedance(float zo, double re, double im) { return Div({-zo * (re + 1.0), -zo * im}, {re - 1.0, im}); }

double Stimulus(const SweepPlan& p, int point) {
  return p.CWMode ? (point - 1) * p.CWTime * 0.001 : p.StartFreq + (point - 1) * p.StepFreq;
}

// The values of the points a request reaches, smoothed when smoothing is on.
class Values {
public:
  Values(const VnaState& st, std::function<double(size_t)> raw) : st_(st), raw_(std::move(raw)) {}
  double At(int point) {
    const SmoothingSettings& sm = st_.smoothing;
    if (!sm.SmoothOn) return raw_(static_cast<size_t>(point - 1));
    if (all_.empty()) {
      all_.resize(static_cast<size_t>(st_.plan.NumPoints));
      for (size_t k = 0; k < all_.size(); ++k) all_[k] = raw_(k);
    }
    return SmoothPoint(all_, st_.plan.NumPoints, sm.SmoothingPercent, point);
  }

private:
  const VnaState& st_;
  std::function<double(size_t)> raw_;
  std::vector<double> all_;
};

std::string RawItem(const VnaState& st, const RemoteTraces& t, int point) {
  std::string item = GeneralText(Stimulus(st.plan, point));
  for (const PointArray& a : t.RemTrace) item += ", " + GeneralText(a[static_cast<size_t>(point - 1)]);
  return item;
}

}  // namespace

bool PointValue(const std::string& type, double re, double im, double& v) {
  if (type == "REAL") v = re;
  else if (type == "IMAG") v = im;
  // The library's results never go below -200 dB (magnitude floored at 1e-10).
  else if (type == "LOGMAG") v = std::max(MagTodB(re, im), -200.0);
  else if (type == "LINMAG") v = std::sqrt(re * re + im * im);
  else if (type == "PHASE") v = static_cast<double>(PhaseDeg(re, im));
  else if (type == "SWR") {
    double g = std::sqrt(re * re + im * im);
    if (g > 0.999) g = 0.999;
    v = (1.0 + g) / (1.0 - g);
  } else {
    return false;
  }
  return true;
}

double SmoothPoint(const std::vector<double>& values, int n, int percent, int point) {
  if (n < 1 || static_cast<size_t>(n) > values.size()) return 0.0;
  int a = std::max(1, percent * n / 100);
  if (a >= 4 && a % 2 == 0) --a;
  const int h = a / 2;
  int b = point;
  if (b <= h) b = h + 1;
  if (b > n - h) b = std::max(1, n - h);
  double sum = 0.0, weights = 0.0;
  for (int j = b - h; j <= b + h; ++j) {
    if (j < 1 || j > n) continue;
    const int d = std::abs(j - b);
    const double w = (a < 4 || h < 2) ? 1.0 : std::min(1.0, 0.2 + 0.8 * (h - d) / (h - 1));
    sum += w * values[static_cast<size_t>(j - 1)];
    weights += w;
  }
  return weights > 0.0 ? sum / weights : 0.0;
}

std::string FormatTrace(VnaState& st, RemoteTraces& traces, const std::string& param,
                        const std::string& type, int point) {
  const int n = st.plan.NumPoints;
  const int first = point > 0 ? point : 1;
  const int last = point > 0 ? point : n;
  if (first < 1 || first > n || last > n || n > kMaxPoints) return "Error";
  const bool raw = param == "RAWDATA";
  const Trace t = Select(st, param);
  const bool impedance = t.reflection && (type == "R" || type == "JX" || type == "REACTANCE");
  double probe = 0.0;
  const bool gd = t.re && type == "GD";
  const bool tdRequest = t.re && type == "TD";
  const std::vector<float>* td = nullptr;
  const bool tdReady = tdRequest && TimeDomainTrace(st, traces, ParamIndexOf(param), td);
  std::vector<double> delays;
  if (gd) delays = GroupDelay(st.plan, *t.re, *t.im);
  const bool known = raw || (t.re && (impedance || gd || tdReady || PointValue(type, 0.0, 0.0, probe)));
  Values value(st, [&](size_t k) {
    if (gd) return k < delays.size() ? delays[k] : 0.0;
    double v = 0.0;
    PointValue(type, (*t.re)[k], (*t.im)[k], v);
    return v;
  });
  Values re(st, [&](size_t k) { return (*t.re)[k]; });
  Values im(st, [&](size_t k) { return (*t.im)[k]; });
  std::string text;
  for (int i = first; i <= last; ++i) {
    if (i > first) text += ',';
    if (!known) {
      text += "Error";
      continue;
    }
    if (raw) {
      text += RawItem(st, traces, i);
      continue;
    }
    if (tdReady) {
      // Time in ns and the response, both in single precision; not smoothed.
      const float time = static_cast<float>(st.td.TDStartNs + (i - 1) * st.td.TDStepNs);
      text += GeneralTextSingle(time) + "," + GeneralTextSingle((*td)[static_cast<size_t>(i - 1)]);
      continue;
    }
    const double x = Stimulus(st.plan, i);
    text += GeneralText(x) + ",";
    if (!impedance) {
      text += GeneralText(value.At(i));
      continue;
    }
    const Cplx z = Impedance(st.enh.SystemZo, re.At(i), im.At(i));
    if (type == "R") text += GeneralText(z.re);
    else if (type == "JX") text += GeneralText(z.im);
    else text += ValReactance(z.im, st.plan.CWMode ? st.plan.StartFreq / 1e6 : x / 1e6);
  }
  return text;
}

}  // namespace vorn::remote
