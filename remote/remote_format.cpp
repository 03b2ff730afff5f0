#include "remote/remote_format.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/number_text.h"
#include "instrument/cplx.h"
#include "instrument/numeric.h"

namespace vorn::remote {
namespace {

struct Trace {
  const PointArray* re = nullptr;
  const PointArray* im = nullptr;
  bool reflection = false;
};

Trace Select(const VnaState& st, const std::string& p) {
  const PointData& d = st.data;
  if (p == "S11") return {&d.CorrS11Re, &d.CorrS11Im, true};
  if (p == "S21") return {&d.CorrS21Re, &d.CorrS21Im, false};
  if (p == "S12") return {&d.CorrS12Re, &d.CorrS12Im, false};
  if (p == "S22") return {&d.CorrS22Re, &d.CorrS22Im, true};
  return {};
}

// The value of one point, or nothing for a type the parameter does not offer.
std::optional<double> Value(const VnaState& st, const Trace& t, const std::string& type, size_t k) {
  const double re = (*t.re)[k], im = (*t.im)[k];
  if (type == "REAL") return re;
  if (type == "IMAG") return im;
  // The library's results never go below -200 dB (magnitude floored at 1e-10).
  if (type == "LOGMAG") return std::max(MagTodB(re, im), -200.0);
  if (type == "LINMAG") return std::sqrt(re * re + im * im);
  if (type == "PHASE") return static_cast<double>(PhaseDeg(re, im));
  if (type == "SWR") {
    double g = std::sqrt(re * re + im * im);
    if (g > 0.999) g = 0.999;
    return (1.0 + g) / (1.0 - g);
  }
  if (t.reflection && (type == "R" || type == "JX")) {
    const double zo = st.enh.SystemZo;
    const Cplx z = Div({-zo * (re + 1.0), -zo * im}, {re - 1.0, im});
    return type == "R" ? z.re : z.im;
  }
  return std::nullopt;
}

std::string Item(const VnaState& st, const Trace& t, const std::string& type, int point) {
  if (!t.re) return "Error";
  const std::optional<double> v = Value(st, t, type, static_cast<size_t>(point - 1));
  if (!v) return "Error";
  const SweepPlan& p = st.plan;
  const double x = p.CWMode ? (point - 1) * p.CWTime * 0.001 : p.StartFreq + (point - 1) * p.StepFreq;
  return GeneralText(x) + "," + GeneralText(*v);
}

}  // namespace

std::string FormatTrace(const VnaState& st, const std::string& param, const std::string& type, int point) {
  const int n = st.plan.NumPoints;
  const int first = point > 0 ? point : 1;
  const int last = point > 0 ? point : n;
  if (first < 1 || first > n || last > n || n > kMaxPoints) return "Error";
  const Trace t = Select(st, param);
  std::string text;
  for (int i = first; i <= last; ++i) {
    if (i > first) text += ',';
    text += Item(st, t, type, i);
  }
  return text;
}

}  // namespace vorn::remote
