#include "remote/remote_reference.h"

#include <cmath>

#include "base/number_text.h"
#include "instrument/numeric.h"
#include "remote/remote_call.h"
#include "state/cal_in_force.h"
#include "state/kit_state.h"
#include "sweep/enhancements.h"

namespace vorn::remote {
namespace {

struct RefPlane {
  double* length = nullptr;
  double* delay = nullptr;
  double* loss = nullptr;
  PointArray* re = nullptr;
  PointArray* im = nullptr;
  bool reflection = false;
};

RefPlane Select(VnaState& st, const std::string& param) {
  EnhancementState& e = st.enh;
  PointData& d = st.data;
  const std::string p = Upper(param);
  if (p == "S11") return {&e.RefPlaneLengthS11, &e.RefPlaneDelayS11, &e.RefPlaneLossS11, &d.CorrS11Re, &d.CorrS11Im, true};
  if (p == "S21") return {&e.RefPlaneLengthS21, &e.RefPlaneDelayS21, &e.RefPlaneLossS21, &d.CorrS21Re, &d.CorrS21Im, false};
  if (p == "S12") return {&e.RefPlaneLengthS12, &e.RefPlaneDelayS12, &e.RefPlaneLossS12, &d.CorrS12Re, &d.CorrS12Im, false};
  if (p == "S22") return {&e.RefPlaneLengthS22, &e.RefPlaneDelayS22, &e.RefPlaneLossS22, &d.CorrS22Re, &d.CorrS22Im, true};
  return {};
}

// Every point of the corrected data from one reference to another; parameters the
// calibration does not measure enter as 1e-6 + j0 when `measuredOnly`.
void ConvertData(VnaState& st, float from, float to, bool measuredOnly) {
  PointData& d = st.data;
  const CalMeasures m = measuredOnly ? MeasuredOrAll(CalInForceOf(st.cal)) : CalMeasures{true, true, true, true};
  const bool s11 = m.S11, s21 = m.S21, two = m.S12;
  for (int k = 0; k < st.plan.NumPoints && k < kMaxPoints; ++k) {
    const size_t i = static_cast<size_t>(k);
    auto in = [i](bool measured, const PointArray& a, double fill) { return measured ? a[i] : fill; };
    RenormaliseZ0(from, to, in(s11, d.CorrS11Re, 1e-6), in(s11, d.CorrS11Im, 0.0), in(two, d.CorrS12Re, 1e-6),
                  in(two, d.CorrS12Im, 0.0), in(s21, d.CorrS21Re, 1e-6), in(s21, d.CorrS21Im, 0.0),
                  in(two, d.CorrS22Re, 1e-6), in(two, d.CorrS22Im, 0.0), d.CorrS11Re[i], d.CorrS11Im[i],
                  d.CorrS12Re[i], d.CorrS12Im[i], d.CorrS21Re[i], d.CorrS21Im[i], d.CorrS22Re[i], d.CorrS22Im[i]);
  }
}

}  // namespace

std::string SetRefLoss(Session& s, const std::string& param, const VornVariant& value) {
  const RefPlane r = Select(s.state(), param);
  if (!r.loss) return "Error";
  if (ToText(value) != "?") {
    // Read as given: the answer is the number the client sent, not its 32-bit neighbour.
    const Converted<double> k = ToDouble(value);
    if (!k.ok() || !(k.value >= 0.0 && k.value < 50.0)) return "Error";
    *r.loss = k.value;
    s.state().enh.RefPlaneLossDb = k.value;
  }
  return GeneralText(*r.loss);
}

std::string SetRef(Session& s, const std::string& param, const VornVariant& value) {
  VnaState& st = s.state();
  const RefPlane r = Select(st, param);
  if (!r.length) return "Error";
  const std::string text = ToText(value);
  const double root = std::sqrt(static_cast<double>(st.enh.EffDielectric));
  if (text == "?") return GeneralText(*r.length / root);
  if (Upper(text) == "AUTO") return AutoReference(st, param);
  const Converted<double> k = ToDouble(value);
  if (!k.ok() || !(k.value > -10.0 && k.value < 10.0)) return "Error";
  *r.length = k.value * root;
  *r.delay = *r.length / kSpeedOfLight;
  return "0";
}

std::string AutoReference(VnaState& st, const std::string& param) {
  if (!AnyCalInForce(st.cal)) return "No Cal";
  const RefPlane r = Select(st, param);
  if (!r.length) return "Error";
  const int n = st.plan.NumPoints;
  if (n < 2 || n > kAutoReferenceMaxPoints || n > kMaxPoints) return "Error";
  float p = PhaseDeg((*r.re)[0], (*r.im)[0]);
  double sum = 0.0, first = 0.0;
  for (int i = 2; i <= n; ++i) {
    const float q = PhaseDeg((*r.re)[static_cast<size_t>(i - 1)], (*r.im)[static_cast<size_t>(i - 1)]);
    double d = static_cast<double>(p) - q;
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    d = d / 57.295775 / (st.plan.StepFreq * 6.2831853);
    if (i == 2) first = d;
    sum += d;
    p = q;
  }
  // Point 1 counts with the delay of point 2.
  const double meanDelay = (sum + first) / n;
  double added = meanDelay * kSpeedOfLight;
  // A reflection travels the extension twice; the stored length already in force stays.
  if (r.reflection) added /= 2.0;
  EnhancementState& e = st.enh;
  e.RefPlaneLength = static_cast<float>(*r.length + added);
  e.RefPlaneDelay = e.RefPlaneLength / kSpeedOfLight;
  *r.length = e.RefPlaneLength;
  *r.delay = e.RefPlaneDelay;
  return GeneralTextSingle(e.RefPlaneLength);
}

std::string SetSystemImpedance(VnaState& st, int ohms, bool externalMatch) {
  EnhancementState& e = st.enh;
  const float zo = static_cast<float>(ohms);
  if (ohms != 50 && !externalMatch) {
    // While the impedance was matched outside, the data in hand are at 50 ohm.
    const float from = e.ExternalZoMatch ? 50.0f : e.SystemZo;
    if (zo != from) ConvertData(st, from, zo, true);
    e.ExternalZoMatch = false;
    e.ZoConversionOn = true;
    e.SystemZo = zo;
    return "OK";
  }
  e.ZoConversionOn = ohms != 50;
  if (!e.ExternalZoMatch && e.SystemZo != 50.0f) ConvertData(st, e.SystemZo, 50.0f, false);
  e.SystemZo = ohms != 50 ? zo : 50.0f;
  e.ExternalZoMatch = ohms != 50;
  return "OK";
}

std::string SetSysZo(Session& s, int16_t ohms, const VornVariant& externalMatch) {
  if (ohms <= 10 || ohms >= 200) return "Error";
  const Converted<bool> ex = ToBool(externalMatch);
  if (!ex.ok()) return "Error";
  return SetSystemImpedance(s.state(), ohms, ex.value);
}

std::string ZConversion(const VornVariant& zoOld, const VornVariant& zoNew, const VornVariant* parts8) {
  const Converted<float> from = ToFiniteSingle(zoOld), to = ToFiniteSingle(zoNew);
  if (!from.ok() || !to.ok()) return "Error";
  double a[8];
  for (int k = 0; k < 8; ++k) {
    const Converted<double> v = ToFiniteDouble(parts8[k]);
    if (!v.ok()) return "Error";
    a[k] = v.value;
  }
  // Arguments and answer in the order 11, 21, 12, 22.
  double o[8];
  // Parameters so large that the conversion overflows have no answer.
  if (!RenormaliseZ0(from.value, to.value, a[0], a[1], a[4], a[5], a[2], a[3], a[6], a[7], o[0], o[1], o[4],
                     o[5], o[2], o[3], o[6], o[7]))
    return "Error";
  std::string t;
  for (int k = 0; k < 8; ++k) {
    if (k) t += ',';
    t += GeneralText(o[k]);
  }
  return t;
}

}  // namespace vorn::remote
