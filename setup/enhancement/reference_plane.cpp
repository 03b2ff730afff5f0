/*
 * Turns the frame's boxes into a reference-plane extension in metres and seconds, or finds one
 * from the corrected data. ApplyRefPlane and AutoRef first set the general fields of
 * EnhancementState, then copy results through PlaneOf into the fields of the active parameter,
 * from which the display functions read them back. Lengths are stored as electrical length; the
 * boxes show them divided by the square root of the dielectric constant. AutoRef takes a mean
 * delay from the phase slope and, with Check5 ticked, refines it point by point with
 * GetEnRefPlane.
 */
#include "setup/enhancement/reference_plane.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/numeric.h"
#include "state/cal_in_force.h"
#include "sweep/enhancements.h"

namespace vorn {
namespace {

// Borrowed pointers into a PointData, valid only while it lives. Both are null for an unknown
// name; AutoRef need not test them, because PlaneOf knows the same four names and is checked
// first.
struct CorrPair {
  const PointArray* re = nullptr;
  const PointArray* im = nullptr;
};

CorrPair CorrOf(const PointData& d, std::string_view p) {
  if (p == "S11") return {&d.CorrS11Re, &d.CorrS11Im};
  if (p == "S21") return {&d.CorrS21Re, &d.CorrS21Im};
  if (p == "S12") return {&d.CorrS12Re, &d.CorrS12Im};
  if (p == "S22") return {&d.CorrS22Re, &d.CorrS22Im};
  return {};
}

bool IsReflection(std::string_view p) { return p == "S11" || p == "S22"; }

// Keeps loops over the point arrays within their capacity and gives 0 for a plan without points.
int PointCount(const SweepPlan& plan) {
  if (plan.NumPoints < 1) return 0;
  return plan.NumPoints > kMaxPoints ? kMaxPoints : plan.NumPoints;
}

}  // namespace

// The result points into e, so a write through it changes the stored state directly.
ParamPlane PlaneOf(EnhancementState& e, std::string_view p) {
  if (p == "S11")
    return {&e.RefPlaneLengthS11, &e.RefPlaneDelayS11, &e.RefPlaneLossS11, &e.EnRefPlaneLenS11,
            &e.EnRefPlaneDelayS11, &e.EnRefPlaneLossS11};
  if (p == "S21")
    return {&e.RefPlaneLengthS21, &e.RefPlaneDelayS21, &e.RefPlaneLossS21, &e.EnRefPlaneLenS21,
            &e.EnRefPlaneDelayS21, &e.EnRefPlaneLossS21};
  if (p == "S12")
    return {&e.RefPlaneLengthS12, &e.RefPlaneDelayS12, &e.RefPlaneLossS12, &e.EnRefPlaneLenS12,
            &e.EnRefPlaneDelayS12, &e.EnRefPlaneLossS12};
  if (p == "S22")
    return {&e.RefPlaneLengthS22, &e.RefPlaneDelayS22, &e.RefPlaneLossS22, &e.EnRefPlaneLenS22,
            &e.EnRefPlaneDelayS22, &e.EnRefPlaneLossS22};
  return {};
}

std::string ActiveParameter(const DisplayState& d) {
  std::string p;
  for (const DisplayChannel& c : d.DisplayChannels)
    if (c.IsActive) p = c.Parameter;
  return p;
}

float ReadDielectricBoxes(bool dielectricSelected, std::string& dielectricBox, std::string& velocityBox) {
  float er = 1.0f;
  if (dielectricSelected) {
    double v = Val(dielectricBox);
    // The negated test sends NaN to the lower limit as well.
    if (!(v >= 1.0)) v = 1.0;
    if (v > kMaxEffDielectric) v = kMaxEffDielectric;
    er = static_cast<float>(v);
    dielectricBox = FormatMask(er, "#0.00");
    velocityBox = FormatMask(1.0 / std::sqrt(static_cast<double>(er)), "#0.00");
  } else {
    double v = Val(velocityBox);
    if (v > 1.0) v = 1.0;
    if (!(v >= 0.04)) v = 0.04;
    velocityBox = FormatMask(v, "#0.00");
    // A velocity factor of 0.5 gives 4, and the lower limit of 0.04 gives 625, the same ceiling as
    // kMaxEffDielectric. The constant comes from the entry before it is rounded to two decimals
    // for the box.
    er = static_cast<float>((1.0 / v) * (1.0 / v));
    dielectricBox = FormatMask(er, "#0.00");
  }
  return er;
}

void ReadDielectric(EnhancementState& e, RefPlaneFrame& f) {
  e.EffDielectric = ReadDielectricBoxes(f.Option3.Value, f.Text4, f.Text6);
}

void ApplyRefPlane(VnaState& s, RefPlaneFrame& f) {
  EnhancementState& e = s.enh;
  // With no unit selected the unit in force stays.
  if (f.ListRefPlaneInput >= 0 && f.ListRefPlaneInput < 4) e.RefPlaneUnits = kRefPlaneUnits[f.ListRefPlaneInput];
  ReadDielectric(e, f);
  // Physical to electrical length: 10 cm with a constant of 4 becomes 20, then 0.2 m after the
  // unit step. The factor applies to ns and ps entries too. ReadDielectric must come first, since
  // it sets the constant used here.
  float len = static_cast<float>(Val(f.TimeInput) * std::sqrt(static_cast<double>(e.EffDielectric)));
  if (len != 0.0f) {
    const std::string& u = e.RefPlaneUnits;
    if (u == "cm") {
      len = static_cast<float>(len * 0.01);
    } else if (u == "mm") {
      len = static_cast<float>(len * 0.001);
    } else if (u == "ns") {
      len = static_cast<float>(len * kSpeedOfLight * 1e-9);
    } else if (u == "ps") {
      len = static_cast<float>(len * kSpeedOfLight * 1e-12);
    }
  }
  if (!std::isfinite(len)) len = 0.0f;
  e.RefPlaneLength = len;
  e.RefPlaneDelay = e.RefPlaneLength / kSpeedOfLight;
  // With Check5 ticked the loss box is not read and RefPlaneLossDb keeps its value, for instance
  // the one AutoRef derived.
  if (!f.Check5.Value) {
    const double loss = Val(f.Text7);
    if (loss < 0) f.Text7 = '0';
    if (loss > 50) f.Text7 = "50";
    e.RefPlaneLossDb = Val(f.Text7);
  }
  const ParamPlane pp = PlaneOf(e, ActiveParameter(s.display));
  if (pp.valid()) {
    *pp.delay = e.RefPlaneDelay;
    *pp.length = e.RefPlaneLength;
    *pp.loss = e.RefPlaneLossDb;
  }
}

// Rotates the point by the trial length and turns the phase left over into a length correction. A
// reflection travels the line twice, hence k = 2: at 1 GHz a residual of 36 degrees on S11 shifts
// L by 36 * c / (2 * 1e9 * 360), about 15 mm. The trial must already be close, because the
// residual is known only within one turn.
double GetEnRefPlane(const VnaState& s, int j, std::string_view p, double L) {
  const CorrPair c = CorrOf(s.data, p);
  if (c.re == nullptr || j < 1 || j > kMaxPoints) return 0.0;
  const double k = IsReflection(p) ? 2.0 : 1.0;
  const double f = s.plan.StartFreq + (j - 1) * s.plan.StepFreq;
  // At 0 Hz the phase tells nothing about length, and the last line would divide by zero.
  if (f == 0.0) return L;
  const double tau = L / kSpeedOfLight;
  const size_t i = static_cast<size_t>(j - 1);
  double re = 0, im = 0;
  RotateRefPlane(s.plan, (*c.re)[i], (*c.im)[i], -k * tau, j, re, im);
  const float phi = PhaseDeg(re, im);
  return L - phi * kSpeedOfLight / (k * f * 360.0);
}

void AutoRef(VnaState& s, RefPlaneFrame& f, Prompter& prompter) {
  EnhancementState& e = s.enh;
  const CalInForce cal = CalInForceOf(s.cal);
  if (cal == CalInForce::None) {
    prompter.Message(kNoCalibrationText, kAutoRefTitle, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  // From here on the dielectric boxes and the general length are rewritten, even when a check
  // below then refuses.
  ReadDielectric(e, f);
  const std::string p = ActiveParameter(s.display);
  const ParamPlane pp = PlaneOf(e, p);
  e.RefPlaneLength = pp.valid() ? static_cast<float>(*pp.length) : 0.0f;
  // A one-parameter calibration has a plane for its own parameter only.
  if ((cal == CalInForce::S21 && p != "S21") || (cal == CalInForce::S11 && p != "S11") || !pp.valid()) {
    prompter.Message(kNoCalForGraphText, kAutoRefTitle, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (e.RefPlaneLength != 0.0f) {
    prompter.Message(kRefPlaneNotZeroText, kRefPlaneNotZeroTitle, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  const CorrPair c = CorrOf(s.data, p);
  const int n = PointCount(s.plan);
  const double step = s.plan.StepFreq;
  const bool refl = IsReflection(p);

  // The mean delay from the phase slope. Without a frequency step (CW) there is none.
  double length = 0.0;
  if (n >= 2 && step != 0.0) {
    float prev = PhaseDeg((*c.re)[0], (*c.im)[0]);
    double sum = 0.0, first = 0.0;
    for (int i = 2; i <= n; ++i) {
      const size_t k = static_cast<size_t>(i - 1);
      const float ph = PhaseDeg((*c.re)[k], (*c.im)[k]);
      float d = prev - ph;
      prev = ph;
      // Unwraps a step across the 180 degree edge: from -170 to 170, d is -340 and becomes 20.
      // This holds only while the true change between neighbouring points stays below 180 degrees.
      if (d > 180) d -= 360;
      if (d < -180) d += 360;
      // Degrees to radians, divided by the angular frequency step: a phase drop of 3.6 degrees
      // over 10 MHz is a delay of 1 ns.
      const double tau = (d / 57.295775) / (step * 6.2831853);
      if (i == 2) first = tau;
      sum += tau;
    }
    // n points give only n - 1 differences; the first counts twice so that the division by n still
    // yields an average. A delay of 1 ns is about 0.3 m, halved to 0.15 m for a reflection.
    length = (sum + first) / n * kSpeedOfLight;
    if (refl) length /= 2;
  }
  if (!std::isfinite(length)) length = 0.0;
  e.RefPlaneLength = static_cast<float>(length + e.RefPlaneLength);
  e.RefPlaneDelay = e.RefPlaneLength / kSpeedOfLight;

  if (f.Check5.Value && n >= 1) {
    for (int i = 1; i <= n; ++i) {
      const size_t k = static_cast<size_t>(i - 1);
      double li = GetEnRefPlane(s, i, p, e.RefPlaneLength);
      if (!std::isfinite(li)) li = e.RefPlaneLength;
      e.EnRefPlaneLen[k] = li;
      (*pp.enLen)[k] = li;
      e.EnRefPlaneDelay[k] = li / kSpeedOfLight;
      (*pp.enDelay)[k] = li / kSpeedOfLight;
      double m = CplxMag((*c.re)[k], (*c.im)[k]);
      // The square root gives the one-way magnitude of a reflection: 0.25 becomes 0.5, a loss of
      // about 6 dB.
      if (refl) m = std::sqrt(m);
      // A point of magnitude 0 takes the largest loss the floor allows.
      const double loss = 20 * Log10Floor(m > 0 && std::isfinite(m) ? 1.0 / m : 1e11);
      e.EnRefPlaneLoss[k] = loss;
      (*pp.enLoss)[k] = loss;
    }
    const double start = s.plan.StartFreq;
    // Chooses the point whose loss is referred to 1 GHz, taking loss to grow with the square root
    // of frequency: 2 dB at 4 GHz gives 1 dB. A sweep wholly above 1 GHz uses its first point, one
    // wholly below its last. The quotient stays a double until its range is known, so the cast to
    // int cannot overflow.
    const double cRaw = step != 0.0 ? RoundHalfEven((1e9 - start) / step) : 1.0;
    if (cRaw < 1) {
      e.RefPlaneLossDb = (*pp.enLoss)[0] / std::sqrt(start / 1e9);
    } else if (cRaw > n) {
      e.RefPlaneLossDb = (*pp.enLoss)[static_cast<size_t>(n - 1)] / std::sqrt(s.plan.StopFreq / 1e9);
    } else {
      const int ci = static_cast<int>(cRaw);
      const double fc = start + (ci - 1) * step;
      e.RefPlaneLossDb = (*pp.enLoss)[static_cast<size_t>(ci - 1)] / std::sqrt(fc / 1e9);
    }
    // A reference frequency of 0 Hz makes the division above non-finite; the loss then becomes 0.
    if (!std::isfinite(e.RefPlaneLossDb)) e.RefPlaneLossDb = 0.0;
    f.Text7 = FormatMask(e.RefPlaneLossDb, "#0.00");
  }
  f.ListRefPlaneInput = 1;
  double er = Val(f.Text4);
  if (!(er >= 1.0)) er = 1.0;
  if (er > 50.0) er = 50.0;
  e.EffDielectric = static_cast<float>(er);
  f.Text4 = FormatMask(e.EffDielectric, "#0.00");
  // Electrical metres back to physical millimetres, matching the unit selected above: 0.15 m with
  // a constant of 2.25 shows 100.000.
  f.TimeInput = FormatMask(e.RefPlaneLength / std::sqrt(static_cast<double>(e.EffDielectric)) * 1000, "###0.000");
  *pp.length = e.RefPlaneLength;
  *pp.delay = e.RefPlaneDelay;
  e.EnhancedRefPlane = f.Check5.Value;
}

// Ticking changes no state here; AutoRef sets the flag at its end. Unticking leaves the per-point
// arrays as they are.
void RefPlaneCheck5_Click(VnaState& s, RefPlaneFrame& f) {
  if (!f.Check5.Value) s.enh.EnhancedRefPlane = false;
}

// An option other than 3 counts as velocity factor. The texts are not converted; the next
// ReadDielectric reads the enabled box and rewrites both.
void RefPlaneOption_Click(RefPlaneFrame& f, int option) {
  const bool dielectric = option == 3;
  f.Option3.Value = dielectric;
  f.Option4.Value = !dielectric;
  f.Text4Ctl.Enabled = dielectric;
  f.Text6Ctl.Enabled = !dielectric;
}

void ShowStoredPlane(VnaState& s, RefPlaneFrame& f) {
  EnhancementState& e = s.enh;
  f.ListRefPlaneInput = 1;
  const ParamPlane pp = PlaneOf(e, ActiveParameter(s.display));
  const double length = pp.valid() ? *pp.length : 0.0;
  const double er = e.EffDielectric > 0 ? e.EffDielectric : 1.0;
  // Rounds to a thousandth of a millimetre before the division, so the text itself may carry more
  // decimals: 0.15 m with a constant of 4 shows 75.
  f.TimeInput = GeneralText(Val(FormatMask(length * 1000, "###0.000")) / std::sqrt(er));
}

void ShowActiveChannelPlane(VnaState& s, RefPlaneFrame& f) {
  ShowStoredPlane(s, f);
  EnhancementState& e = s.enh;
  const ParamPlane pp = PlaneOf(e, ActiveParameter(s.display));
  // Without an active parameter both fields go to 0, so the plane of the previous channel does not
  // linger.
  e.RefPlaneLength = static_cast<float>(pp.valid() ? *pp.length : 0.0);
  e.RefPlaneDelay = pp.valid() ? *pp.delay : 0.0;
}

}  // namespace vorn
