/*
 * Chooses the correction for one point by the calibration in force and hands it that point's error
 * terms. Where the isolation depends on the raw reflections, its terms are first rewritten in
 * vna.err and then read back, so a call changes the state besides returning S parameters.
 */
#include "sweep/correct_in_force.h"

#include "sweep/trl_convert.h"

namespace vorn {

namespace {

// The TRL lines of the enhancement settings with the kit's bands.
TrlLine Line1(const VnaState& v) {
  return {v.enh.TrlLine1ZOn ? -1 : 0, v.enh.TrlLine1ZRe, v.enh.TrlLine1ZIm,
          v.kitLines.KitLine1FMin, v.kitLines.KitLine1FMax};
}
TrlLine Line2(const VnaState& v) {
  return {v.enh.TrlLine2ZOn ? -1 : 0, v.enh.TrlLine2ZRe, v.enh.TrlLine2ZIm,
          v.kitLines.KitLine2FMin, v.kitLines.KitLine2FMax};
}

CPair OnePort(const ErrorTermSet& e, CPair m11, int k) {
  return CorrectOnePort(m11, At(e.ErrDfRe, e.ErrDfIm, k), At(e.ErrRfRe, e.ErrRfIm, k), At(e.ErrSfRe, e.ErrSfIm, k));
}

// k counts from 0, while the isolation update numbers points from 1, hence the k + 1.
void UpdateTwoPortIsolation(VnaState& vna, const SPoint& m, int k, const CalLoadReadings* loads) {
  const IsolationSettings iso{vna.cal.EnhancedIso, vna.cal.EnhIsoMeasured, vna.Variant, loads};
  UpdateIsolation2Port(vna.err, iso, m.s11.re, m.s11.im, m.s22.re, m.s22.im, k + 1);
}

}  // namespace

SPoint CorrectInForce(CalInForce cal, VnaState& vna, SPoint& m, int k, const CalLoadReadings* loads) {
  ErrorTermSet& e = vna.err;
  SPoint s{};
  switch (cal) {
    case CalInForce::None: break;
    case CalInForce::S11: s.s11 = OnePort(e, m.s11, k); break;
    case CalInForce::S21: s.s21 = CorrectResponse(m.s21, At(e.ErrIfRe, e.ErrIfIm, k), At(e.ErrTfRe, e.ErrTfIm, k)); break;
    case CalInForce::S11S21:
      s.s11 = OnePort(e, m.s11, k);
      UpdateIsolation1Path(e, vna.cal.EnhancedIso, m.s11.re, m.s11.im, k + 1);
      // Needs s.s11 already corrected and the isolation term already updated, as both enter this
      // formula.
      s.s21 = CorrectOnePath(m.s21, s.s11, At(e.ErrIfRe, e.ErrIfIm, k), At(e.ErrSfRe, e.ErrSfIm, k),
                             At(e.ErrTfRe, e.ErrTfIm, k));
      break;
    case CalInForce::TwelveTerm:
      UpdateTwoPortIsolation(vna, m, k, loads);
      s = Correct12Term(m, TwelveTermsAt(e, k));
      break;
    case CalInForce::UnknownThru:
      UpdateTwoPortIsolation(vna, m, k, loads);
      // Subtracts the isolation from m itself, so a second call on the same m would subtract it
      // twice.
      s = CorrectUnknownThru(m, At(e.ErrIfRe, e.ErrIfIm, k), At(e.ErrIrRe, e.ErrIrIm, k), BoxTermsAt(e, k));
      break;
    case CalInForce::TRL:
      // The isolation terms are taken as stored, with no update. The frequency follows from the
      // plan: start 1e6, step 1e5 and k = 10 give 2e6.
      s = CorrectTRL(m, TwelveTermsAt(e, k), vna.plan.StartFreq + k * vna.plan.StepFreq, Line1(vna), Line2(vna),
                     static_cast<double>(vna.enh.SystemZo));
      break;
  }
  return s;
}

}  // namespace vorn
